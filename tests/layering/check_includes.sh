#!/usr/bin/env bash
# Fails when an include runs against the layer order: model <- link <- link/sync <- UI, framework apart
# from the tables in resources/, and among the UI folders each below its users; or when it names a
# project header other than by its path from the root in quotes ("../", <folder/...> and a path from
# the including file's folder all compile, and would slip past the layer rules).
# Usage: check_includes.sh <source root>
set -uo pipefail
root=${1:?source root}
cd "$root" || exit 2
status=0
include='#[[:space:]]*include[[:space:]]*'

# The project's top folders; build trees (which hold moc's "../" includes) are no sources.
mapfile -t folders < <(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' -printf '%f\n' | sort)
top=$(IFS='|'; echo "${folders[*]}")

# Every include line of the sources, as file:line:text, read once.
lines=$( ((${#folders[@]})) && find "${folders[@]}" \( -name CMakeFiles -o -name '*_autogen' \) -prune -o \
  -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 |
  xargs -0 -r grep -nHE "^[[:space:]]*$include")

# includes <pattern> <folder> [<subfolder left out>]: the include lines below a folder whose "path or
# <path matches
includes() {
  if [ -n "${3:-}" ]; then
    grep -E "^$2/[^:]*:[0-9]+:[[:space:]]*$include$1" <<<"$lines" | grep -v "^$3/"
  else
    grep -E "^$2/[^:]*:[0-9]+:[[:space:]]*$include$1" <<<"$lines"
  fi
}

# report <what is wrong> <hits>
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}

# forbid <folder> <pattern of included paths> <why> [<subfolder left out>]
forbid() {
  report "$1/ must not include $2 ($3)" "$(includes "[\"<]($2)" "$1" "${4:-}")"
}

# One spelling for a project header: its path from the root, in quotes.
for f in "${folders[@]}"; do
  report "$f/: a project header is named from the root, never through ../" "$(includes '[<"][^">]*\.\./' "$f")"
  [ -n "$top" ] && report "$f/: a project header is included in quotes, not <...>" "$(includes "<($top)/" "$f")"
  # Tests keep their fixtures beside them; everywhere else a quoted path starts at a top folder.
  [ "$f" = tests ] || report "$f/: a quoted include starts at a top folder, as in \"model/dsp_model.h\"" \
    "$(includes '"' "$f" | grep -vE "$include\"($top)/")"
done

# Each folder includes only what its CMake library links, so every arrow points down:
#   model, framework < link < link/sync, resources < controls, graph < dialogs < mixer < mainwindow < app;
#   sim (the device side) stands beside the console on model and link.
ui='app/|controls/|dialogs/|graph/|mainwindow/|mixer/|sim/'
forbid framework "resources/|model/|link/|$ui" "the engines read the tables through framework/resource_tables.h"
forbid model "framework/|resources/|link/|$ui" "the model builds without Qt and steps by direction"
forbid link "link/sync/|resources/|$ui" "the link is widget-free and below the transfers built on it" link/sync
forbid link/sync "resources/|$ui" "the transfers are widget-free"
forbid resources "link/|$ui" "the tables are data for the framework and the windows"
forbid graph "resources/|link/|app/|controls/|dialogs/|mainwindow/|mixer/|sim/" "the view is told its values by its owner"
forbid controls "link/|app/|dialogs/|graph/|mainwindow/|mixer/|sim/" "a control talks to its owner by message"
forbid dialogs "app/|graph/|mainwindow/|mixer/|sim/" "a secondary dialog serves the windows above it"
forbid mixer "link/|app/|graph/|mainwindow/|sim/" "the mixer writes the store; the main window's sync sends it"
forbid mainwindow "app/|sim/" "the start-up runs the main window, not the other way"
forbid app "sim/" "the console reaches a device only through the link"
forbid sim "framework/|resources/|app/|controls/|dialogs/|graph/|mainwindow/|mixer/" "the device side has no windows"
# The link's one door into the framework: the window face, which brings the message numbers.
report "link/ includes from framework/ only message_target.h" \
  "$(includes '"framework/' link | grep -v '"framework/message_target.h"')"
# The curve model and the view's geometry build without widgets: of framework/ only the plain types.
hits=$(grep -nE "^[[:space:]]*${include}[<\"](framework/|Q[A-Z]*Widget|QtWidgets|graph/spectrum\.h)" \
  graph/bezier* graph/spectrum_geometry* 2>/dev/null | grep -v '"framework/win_types.h"')
report "graph/'s curve model uses no widgets (framework/win_types.h only)" "$hits"
exit $status
