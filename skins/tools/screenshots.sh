#!/usr/bin/env bash
# Writes docs/screenshots/skins-*.png: the control gallery under several skins, one of them at
# double size, and the skin chooser. Usage: skins/tools/screenshots.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
tool="${1:?build dir}/bin/brodilo-skin-gallery"
out="$here/docs/screenshots"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
shot() { "$tool" "$@" 2> >(grep -v "plugin does not support\|XDG_RUNTIME_DIR" >&2); }
shot "$out/skins-fm.png" "FM (internal)"
shot "$out/skins-dark.png" "Тёмная"
shot "$out/skins-bordeaux.png" "Бордо"
shot "$out/skins-contrast.png" "Контраст"
shot "$out/skins-oak.png" "Дуб"
QT_SCALE_FACTOR=2 shot "$out/skins-light-200.png" "Светлая"
shot --chooser "$out/skins-chooser.png" "FM (internal)" "Мерло"
# The main window itself, when the program is built in the same folder.
main_shots="${1}/bin/skins_main_window_shots"
if [ -x "$main_shots" ]; then
    "$main_shots" "$out" skins-main-fm="FM (internal)" skins-main-dark="Тёмная" skins-main-bordeaux="Бордо" \
        skins-main-vine="Лоза" 2> >(grep -v "plugin does not support\|XDG_RUNTIME_DIR" >&2)
    QT_SCALE_FACTOR=2 "$main_shots" "$out" skins-main-contrast-200="Контраст" \
        2> >(grep -v "plugin does not support\|XDG_RUNTIME_DIR" >&2)
fi
