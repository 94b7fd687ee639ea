# Shared by run.sh and test.sh: install the Debian packages that are missing, then configure.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        [ -z "$pkg" ] && continue
        case "$pkg" in \#*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$here/scripts/packages.txt"
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        as_root apt-get update -qq
        # The Firebird server package is only for the tests' private server: its system
        # service must not start. A policy-rc.d that refuses service starts is put in place
        # for the install when the machine has none.
        local policy=/usr/sbin/policy-rc.d own_policy=
        if [ ! -e "$policy" ]; then
            as_root sh -c "printf '#!/bin/sh\nexit 101\n' > $policy && chmod 755 $policy"
            own_policy=1
        fi
        local rc=0
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || rc=$?
        [ -n "$own_policy" ] && as_root rm -f "$policy"
        [ "$rc" -eq 0 ] || return "$rc"
    fi
}

njobs() {
    nproc 2>/dev/null || echo 2
}

configure_and_build() { # build-dir, cmake args..., -- targets...
    local dir="$1"; shift
    local args=() targets=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    targets=("$@")
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    cmake -S "$here" -B "$dir" -G Ninja "${args[@]}"
    if [ "${#targets[@]}" -gt 0 ]; then
        cmake --build "$dir" -j "$(njobs)" --target "${targets[@]}"
    else
        cmake --build "$dir" -j "$(njobs)"
    fi
}
