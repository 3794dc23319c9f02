#!/usr/bin/env bash
# Brings translations/*.ts up to date with the sources: new texts are added unfinished, texts no
# longer in the code are dropped. Run after changing a text a person sees, then translate what
# is unfinished (Qt Linguist, or by hand); the test "translations_complete" fails until both
# are done.
# Usage: tools/update-translations.sh [--into FOLDER]
#   --into FOLDER  update copies of the files in FOLDER and leave translations/ alone (the check
#                  compares them with the files in the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate="${TAMREL_LUPDATE:-/usr/lib/qt6/bin/lupdate}"
folder=translations
if [ "${1:-}" = "--into" ]; then
    folder="$2"
    cp translations/*.ts "$folder"/
fi
# The screens, the layers below them, the host and its bridge, the shell theme's components. No
# source locations in the files: they would change with every edit of the code.
sources=(app/src host shell_theme/src)
# The include folders let lupdate see the namespaces that name the contexts ("tamrel::ui::...").
options=(-silent -no-obsolete -locations none -extensions cpp,h -I app/src -I shell_theme/src -I host -I engine)
for language in ru fa zh_CN; do
    "$lupdate" "${options[@]}" "${sources[@]}" -target-language "$language" \
        -ts "$folder/tamrel_$language.ts"
done
# English is the source language: only the texts that count something need an entry, for their
# singular forms.
"$lupdate" "${options[@]}" -pluralonly "${sources[@]}" -target-language en \
    -ts "$folder/tamrel_en.ts"
