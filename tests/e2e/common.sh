# Shared by the end-to-end scripts: sourced with the command that starts the
# application as the script's arguments (the executable, or an emulator and
# the executable). Each script gets a fresh sandbox and settings directory.
set -u
APP=("$@")
fail() { echo "FAIL: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "needs an X display (run the suite under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing"
command -v import >/dev/null || fail "imagemagick is missing"

tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
log=$XDG_DATA_HOME/ordo-gps/sandbox/shell-commands.log
auto_settings=$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf

# Pixel colour at x,y of the screen as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
        | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
# A card with one FAT partition in the sandbox's reader, for the unit to
# mount; card_mounted: the unit has (its recorded mount table says so).
insert_card() {
    local dev=$XDG_DATA_HOME/ordo-gps/sandbox/dev
    mkdir -p "$dev"
    rm -f "$dev/mmcblk0p1"
    PATH=$PATH:/usr/sbin:/sbin mkfs.fat -C "$dev/mmcblk0p1" 1024 >/dev/null \
        || fail "cannot make a FAT card image (dosfstools)"
    : > "$dev/mmcblk0"
}
card_mounted() {
    grep -qs " [^ ]*/run/media/mmcblk0p1 " "$XDG_DATA_HOME/ordo-gps/sandbox/proc/self/mountinfo"
}
agreement_shown() { [ "$(pixel 5 5)" = "16,32,46" ]; }
agreement_gone() { ! agreement_shown; }
running() { grep -q "^systemctl stop serial-getty@ttyS3.service$" "$log" 2>/dev/null; }
exited() { ! kill -0 $app 2>/dev/null; }

# Starts the application and waits for the agreement screen (slow under an
# emulator, hence the generous limit).
start_app() {
    "${APP[@]}" &
    app=$!
    wait_for 120 agreement_shown || fail "the agreement screen did not appear"
}

accept_agreement() {
    xdotool mousemove 400 240
    xdotool key F12
    wait_for 30 agreement_gone || fail "F12 did not accept the agreement"
    wait_for 30 running || fail "the run state did not reach Running"
    echo "agreement accepted, unit running"
}

# wait_for_exit SECONDS: the application ends in time with status 0.
wait_for_exit() {
    local start status
    start=$(date +%s)
    wait_for "$1" exited || fail "the application did not quit within $1 s"
    wait $app; status=$?
    [ $status -eq 0 ] || fail "the application exited with status $status"
    echo "quit after $(( $(date +%s) - start )) s"
}
