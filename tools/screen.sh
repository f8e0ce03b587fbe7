# Shared by the scripts that drive the real application on an X display:
# reading the screen and waiting for it. Sourced, not run.

# pixel X Y: the colour at a point of the screen as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
        | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# wait_for SECONDS COMMAND...: polls (every $poll seconds, 0.1 unless set)
# until the command succeeds; fails once the time is up.
wait_for() {
    local end=$(( $(date +%s) + $1 )); shift
    until "$@"; do [ "$(date +%s)" -lt "$end" ] || return 1; sleep "${poll:-0.1}"; done
}

# The licence agreement's dark corner: the application is up.
agreement_shown() { [ "$(pixel 5 5)" = "16,32,46" ]; }
