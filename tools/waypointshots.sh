#!/usr/bin/env bash
# Pictures of the waypoint and route forms for the documentation, in both
# colour schemes and both languages: run under a virtual X server from the
# repository root, e.g.
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/waypointshots.sh build/ordo-gps docs/menus
set -u
out=$(realpath "$2")
source "$(dirname "$0")/../tests/e2e/common.sh" "$1"
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.2; done; sleep 0.6; }
shot() { import -window root "$out/$1-$suffix.png"; echo "$out/$1-$suffix.png"; }

for lang in en fr; do
    for scheme in light dark; do
        suffix=$lang-$scheme
        rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
        mkdir -p "$XDG_CONFIG_HOME/Fenwold"
        printf '[General]\nlanguage=%d\nmenu_colors=%d\n' "$([ $lang = fr ] && echo 1 || echo 0)" \
            "$([ $scheme = dark ] && echo 1 || echo 0)" >"$auto_settings"
        start_app
        accept_agreement
        sleep 2
        keys F11;                  shot waypoint-edit
        keys F12;                  shot user-keypad
        keys F10 F2 F2 F2 F2 F12   # save the captured waypoint
        sleep 2.5
        keys F9 F4 F2 F4 F4 F2;    shot waypoints-and-routes
        keys F4 F2 F2 F2 F2 F4 F12; shot ok-cancel
        keys F10 F3 F12 F2 F2 F12; shot waypoint-keypad
        kill -TERM $app
        wait_for_exit 10
    done
done
