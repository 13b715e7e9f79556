#!/usr/bin/env bash
# Fails when an include runs against the layer order: model <- link <- UI, framework apart from the
# tables in resources/. Usage: check_includes.sh <source root>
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

ui='app/|controls/|dialogs/|graph/|mainwindow/|mixer/|sim/'
forbid framework "resources/|model/|link/|$ui" "the engines read the tables through framework/resource_tables.h"
forbid model "framework/|resources/|link/|$ui" "the model builds without Qt and steps by direction"
forbid link "resources/|$ui" "the link is widget-free"
forbid graph "resources/|link/|app/|controls/|dialogs/|mainwindow/|mixer/|sim/" "the view is told its values by its owner"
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
