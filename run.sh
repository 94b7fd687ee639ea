#!/usr/bin/env bash
# Installs what is missing, builds, creates the journal beside the program if there is none,
# and starts Brodilo with its own folder as the current directory.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

ensure_packages
build="$here/build/release"
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DBRODILO_BENCH=OFF -- brodilo brodilo-newdb

bin="$build/bin"
if [ ! -e "$bin/vino.fdb" ]; then
    echo "Создаю новый журнал: $bin/vino.fdb"
    "$bin/brodilo-newdb" "$bin/vino.fdb"
fi

# A desktop entry that starts the program in its own folder, so the card template is found.
cp "$here/data/brodilo.svg" "$bin/brodilo.svg"
sed "s|@BIN@|$bin|g" "$here/data/brodilo.desktop.in" > "$bin/brodilo.desktop"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Бродило собрано ($bin/brodilo), но запустить окно негде: нет графического дисплея (DISPLAY не задан)." >&2
    echo "Запустите ./run.sh в графическом сеансе." >&2
    exit 1
fi

cd "$bin"
exec ./brodilo "$@"
