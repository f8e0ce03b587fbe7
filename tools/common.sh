# Shared by run.sh and test.sh: install the Debian packages, configure, build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages [LIST]: the Debian packages of a list (default: the host's).
install_packages() {
    local list=${1:-$ROOT/tools/debian-packages.txt} missing
    missing=$(grep -v '^#' "$list" | while read -r pkg; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || echo "$pkg"
    done)
    if [ -n "$missing" ]; then
        echo "Installing: $(echo $missing)"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        # shellcheck disable=SC2086
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
    fi
}

# configure DIR [cmake options...]
configure() {
    local dir=$1; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# virtual_display COMMAND...: runs a command under its own virtual X server.
# The server number starts at a random point: "-a" alone races with other
# virtual servers started at the same moment on a shared machine. The server
# must not reset when its last client leaves: a test program starting during
# the reset cannot connect.
virtual_display() {
    xvfb-run -a -n $((200 + RANDOM % 700)) -s "-screen 0 800x480x24 -noreset" "$@"
}
