#!/usr/bin/env bash
# Fails when an include runs against the layer order: model <- link <- UI, framework apart from the
# tables in resources/, and among the UI folders each below its users.
# Usage: check_includes.sh <source root>
set -uo pipefail
root=${1:?source root}
cd "$root" || exit 2
status=0

# forbid <folder> <pattern of included paths> <why>
forbid() {
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($2)" "$1")
  if [ -n "$hits" ]; then
    echo "$1/ must not include $2 ($3):"
    echo "$hits"
    status=1
  fi
}

# Each folder includes only what its CMake library links, so every arrow points down:
#   model, framework < link, resources < controls, graph < dialogs < mixer < mainwindow < app;
#   sim (the device side) stands beside the console on model and link.
ui='app/|controls/|dialogs/|graph/|mainwindow/|mixer/|sim/'
forbid framework "resources/|model/|link/|$ui" "the engines read the tables through framework/resource_tables.h"
forbid model "framework/|resources/|link/|$ui" "the model builds without Qt and steps by direction"
forbid link "resources/|$ui" "the link is widget-free"
forbid resources "link/|$ui" "the tables are data for the framework and the windows"
forbid graph "resources/|link/|app/|controls/|dialogs/|mainwindow/|mixer/|sim/" "the view is told its values by its owner"
forbid controls "link/|app/|dialogs/|graph/|mainwindow/|mixer/|sim/" "a control talks to its owner by message"
forbid dialogs "app/|graph/|mainwindow/|mixer/|sim/" "a secondary dialog serves the windows above it"
forbid mixer "link/|app/|graph/|mainwindow/|sim/" "the mixer writes the store; the main window's sync sends it"
forbid mainwindow "app/|sim/" "the start-up runs the main window, not the other way"
forbid app "sim/" "the console reaches a device only through the link"
forbid sim "framework/|resources/|app/|controls/|dialogs/|graph/|mainwindow/|mixer/" "the device side has no windows"
# The link's one door into the framework: the window face, which brings the message numbers.
hits=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"framework/' link |
  grep -v '"framework/message_target.h"')
if [ -n "$hits" ]; then
  echo "link/ includes from framework/ only message_target.h:"
  echo "$hits"
  status=1
fi
# The curve model and the view's geometry build without widgets: of framework/ only the plain types.
hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+[<"](framework/|Q[A-Z]*Widget|QtWidgets|graph/spectrum\.h)' \
  graph/bezier* graph/spectrum_geometry* 2>/dev/null | grep -v '"framework/win_types.h"')
if [ -n "$hits" ]; then
  echo "graph/'s curve model uses no widgets (framework/win_types.h only):"
  echo "$hits"
  status=1
fi
exit $status
