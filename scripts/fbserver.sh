#!/usr/bin/env bash
# A private Firebird 3 server for tests of the shared journal: listens on 127.0.0.1 on a free
# port, runs from its own root folder (configuration, plugin links, message file, its own
# security database with a SYSDBA password of its own) and never touches the system's server.
#
#   fbserver.sh start [ROOT]  starts it (ROOT: an empty or missing folder; default a new temporary
#                             one) and prints FBSERVER_ROOT=, FBSERVER_PORT=, FBSERVER_PASSWORD=
#                             lines, also kept in ROOT/server.env
#   fbserver.sh stop ROOT     stops it and removes ROOT
#   FBSERVER_OWNER=PID        with start: the server is also stopped and ROOT removed when
#                             process PID ends (a test that crashes leaves nothing running)
#   FBSERVER_PASSWORD=...     with start: SYSDBA's password (default: a new random one)
#   FBSERVER_PROGRAM=PATH     the server program (default /usr/sbin/firebird)
#
# Exit status 2: the server program is not installed (package firebird3.0-server).
set -euo pipefail

fb_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
server="${FBSERVER_PROGRAM:-/usr/sbin/firebird}" # the SuperServer program
marker=.brodilo-fbserver

die() {
    echo "fbserver: $*" >&2
    exit 1
}

listening() { # port
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

random_port() {
    echo $((20000 + (RANDOM * 32768 + RANDOM) % 40000))
}

start() {
    local root="${1:-}"
    [ -x "$server" ] || { echo "fbserver: $server is missing (install firebird3.0-server)" >&2; exit 2; }
    command -v isql-fb >/dev/null || { echo "fbserver: isql-fb is missing (install firebird3.0-utils)" >&2; exit 2; }
    if [ -z "$root" ]; then
        root="$(mktemp -d "${TMPDIR:-/tmp}/brodilo-fbserver.XXXXXX")"
    else
        mkdir -p "$root"
        [ -z "$(ls -A "$root")" ] || die "$root is not empty"
    fi
    root="$(cd "$root" && pwd)"
    touch "$root/$marker"
    mkdir -p "$root/lock" "$root/tmp" "$root/data"
    ln -s "$fb_lib/plugins" "$root/plugins"
    # The character sets' module is refused through a linked folder or file (WIN1251 stays
    # undefined), so it is copied.
    mkdir "$root/intl"
    cp "$fb_lib/intl/libfbintl.so" "$root/intl/"
    cp -L "$fb_lib/intl/fbintl.conf" "$root/intl/"
    cp "$fb_lib/firebird.msg" "$root/firebird.msg"
    : >"$root/databases.conf"
    : >"$root/plugins.conf"

    local password="${FBSERVER_PASSWORD:-$(head -c 9 /dev/urandom | od -An -tx1 | tr -d ' \n')}"
    export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp"

    local attempt port pid=""
    for attempt in 1 2 3 4 5 6 7 8; do
        port="$(random_port)"
        listening "$port" && continue
        cat >"$root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
ServerMode = Super
UdfAccess = None
ExternalFileAccess = None
EOF
        if [ ! -e "$root/security3.fdb" ]; then
            # The security database, made the way the server package makes its own, then SYSDBA's password.
            (
                export LANG=C
                echo "create database '$root/security3.fdb';" | isql-fb -q
                isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$root/security3.fdb"
                printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" \
                    | isql-fb -q -user SYSDBA "$root/security3.fdb"
            ) >"$root/setup.log" 2>&1 || die "could not create the security database: $(cat "$root/setup.log")"
        fi
        setsid "$server" >"$root/server.out" 2>&1 </dev/null &
        pid=$!
        echo "$pid" >"$root/server.pid"
        local i
        for i in $(seq 1 200); do
            kill -0 "$pid" 2>/dev/null || break
            listening "$port" && break
            sleep 0.05
        done
        if kill -0 "$pid" 2>/dev/null && listening "$port"; then
            {
                echo "FBSERVER_ROOT=$root"
                echo "FBSERVER_PORT=$port"
                echo "FBSERVER_PASSWORD=$password"
            } | tee "$root/server.env"
            if [ -n "${FBSERVER_OWNER:-}" ]; then
                local self
                self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
                setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -e "$2" ]; do sleep 1; done
                                [ -e "$2" ] && exec bash "$3" stop "$2"' watch "$FBSERVER_OWNER" "$root" "$self" \
                    >/dev/null 2>&1 </dev/null &
            fi
            return 0
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    done
    die "the server did not start: $(cat "$root/server.out" 2>/dev/null)"
}

stop() {
    local root="${1:-}"
    [ -n "$root" ] && [ -e "$root/$marker" ] || die "$root is not a folder made by fbserver.sh start"
    if [ -s "$root/server.pid" ]; then
        local pid i
        pid="$(cat "$root/server.pid")"
        if kill "$pid" 2>/dev/null; then
            for i in $(seq 1 100); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.05
            done
            kill -9 "$pid" 2>/dev/null || true
        fi
    fi
    rm -rf "$root"
}

case "${1:-}" in
    start) start "${2:-}" ;;
    stop) stop "${2:-}" ;;
    *)
        echo "usage: $0 start [ROOT] | stop ROOT" >&2
        exit 64
        ;;
esac
