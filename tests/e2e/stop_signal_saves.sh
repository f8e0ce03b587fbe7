#!/usr/bin/env bash
# Stops the application from outside, as a service manager (SIGTERM, while
# running) and Ctrl+C (SIGINT, on the agreement screen) do: each time it must
# save what powering off saves and quit without asking for "poweroff".
source "$(dirname "$0")/common.sh"

for stop in TERM INT; do
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    start_app
    [ $stop = TERM ] && accept_agreement
    [ -f "$auto_settings" ] && fail "automatic settings exist before the stop"
    kill -$stop $app
    wait_for_exit 30
    [ -f "$auto_settings" ] || fail "SIG$stop: the automatic settings were not saved"
    grep -qx "poweroff" "$log" 2>/dev/null && fail "SIG$stop: poweroff was asked for"
    echo "SIG$stop: settings saved, no poweroff"
    app=
done
echo "2 passed, 0 failed"
