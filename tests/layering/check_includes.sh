#!/usr/bin/env bash
# Fails when an include is not named on its folder's line of the allow list below, which writes the
# layer order down (docs/architecture.md, "Folders and layers"); when a source in a top folder without
# a line includes a project header; or when a project header is named other than by its path from the
# root in quotes ("../", <folder/...> and a path from the including file's folder all compile, and
# would slip past the list).
# Usage: check_includes.sh <source root>
set -uo pipefail
root=${1:?source root}
here=$(cd "$(dirname "$0")" && pwd)
cd "$root" || exit 2
status=0
include='#[[:space:]]*include[[:space:]]*'

# What each folder may include: the folder, then folders (each with its subfolders, unless a subfolder
# has a line of its own, as link/sync has) and single headers. Anything else fails.
product='model framework resources link link/sync controls graph dialogs mixer mainwindow app sim'
allow="
model       model
framework   framework
link        link model framework/message_target.h
link/sync   link/sync link model framework/message_target.h
resources   resources framework model
controls    controls resources framework model
graph       graph framework model
dialogs     dialogs controls resources framework link/sync link model
mixer       mixer dialogs controls resources framework model
mainwindow  mainwindow mixer dialogs graph controls resources framework link/sync link model
app         app mainwindow mixer dialogs graph controls resources framework link/sync link model
sim         sim link model
tests       tests $product
bench       bench tests $product
fuzz        fuzz $product
"

# Every file below the top folders (those not starting with a dot), with no git: a checkout, a release
# tarball and a plain copy are read alike. A build tree, which holds moc's "../" includes, is left out
# whatever its name and depth: a folder with no CMakeLists.txt that holds what CMake writes in each
# folder it builds (its cache, CMakeFiles/, cmake_install.cmake, CTestTestfile.cmake, build.ninja), so
# one that lost its cache is known too. A folder with a CMakeLists.txt is source, read even when built
# in place; then only its CMakeFiles/ and *_autogen/, which CMake and moc fill, are left out.
mapfile -d '' -t files < <(find . -path './.*' -prune -o -path './*' -printf '%y %P\0' | awk '
  BEGIN {
    RS = ORS = "\0"
  }
  {
    kind[++n] = substr($0, 1, 1)
    path[n] = substr($0, 3)
    name[n] = path[n]
    sub(/.*\//, "", name[n])
    up[n] = substr(path[n], 1, length(path[n]) - length(name[n]) - 1)
    if (kind[n] == "d") {
      if (name[n] == "CMakeFiles")
        built[up[n]] = 1
    } else if (name[n] ~ /^(CMakeCache\.txt|cmake_install\.cmake|CTestTestfile\.cmake|build\.ninja)$/) {
      built[up[n]] = 1
    } else if (name[n] == "CMakeLists.txt") {
      source[up[n]] = 1
    }
  }
  END {
    # find lists a folder before what it holds.
    for (i = 1; i <= n; i++) {
      if (kind[i] == "d")
        out[path[i]] = out[up[i]] || (built[path[i]] && !source[path[i]]) ||
          (built[up[i]] && name[i] ~ /^CMakeFiles$|_autogen$/)
      else if (kind[i] ~ /^[fl]$/ && up[i] != "" && !out[up[i]])
        print path[i]
    }
  }' | LC_ALL=C sort -z)
# The project's top folders, and every file in them that is not binary: an include can name any file.
mapfile -t folders < <(printf '%s\n' "${files[@]}" | sed -n 's|^\([^/]*\)/.*|\1|p' | sort -u)
top=$(IFS='|'; echo "${folders[*]}")

# Every include of the sources as file:line:#include <operand>, read once (include_lines.awk).
lines=$(printf '%s\0' "${files[@]}" | xargs -0 -r grep -IlsZ '' | xargs -0 -r awk -f "$here/include_lines.awk")

# includes <pattern> <folder>: the include lines below a folder whose "path or <path matches
includes() {
  grep -E "^$2/[^:]*:[0-9]+:[[:space:]]*$include$1" <<<"$lines"
}

# report <what is wrong> <hits>
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}

# One spelling for a project header: its path from the root, in quotes.
for f in "${folders[@]}"; do
  report "$f/: a project header is named from the root, never through ../" "$(includes '[<"][^">]*\.\./' "$f")"
  [ -n "$top" ] && report "$f/: a project header is included in quotes, not <...>" "$(includes "<($top)/" "$f")"
  # Tests keep their fixtures beside them; everywhere else a quoted path starts at a top folder.
  [ "$f" = tests ] || report "$f/: a quoted include starts at a top folder, as in \"model/dsp_model.h\"" \
    "$(includes '"' "$f" | grep -vE "$include\"($top)/")"
done

# The allow list, on every quoted include that starts at a top folder. A file and a header belong to
# the longest folder of the list their path starts with.
hits=$(awk -v allow="$allow" -v top="$top" '
  BEGIN {
    rows = split(allow, row, "\n")
    for (r = 1; r <= rows; r++) {
      n = split(row[r], word, " ")
      if (n == 0)
        continue
      line[word[1]] = word[2]
      for (w = 2; w <= n; w++) {
        may[word[1], word[w]] = 1
        if (w > 2)
          line[word[1]] = line[word[1]] " " word[w]
      }
    }
    split(top, tops, "|")
    for (t in tops)
      isTop[tops[t]] = 1
  }
  function folderOf(path,   f, best) {
    best = ""
    for (f in line)
      if (index(path "/", f "/") == 1 && length(f) > length(best))
        best = f
    return best
  }
  function hit(what) {
    if (!(what in seen)) {
      seen[what] = ++kinds
      kind[kinds] = what
    }
    text[seen[what]] = text[seen[what]] $0 "\n"
  }
  {
    file = $0
    sub(/:.*/, "", file)
    if (!match($0, /#[ \t]*include[ \t]*"[^"]*"/))
      next
    path = substr($0, RSTART, RLENGTH)
    sub(/^[^"]*"/, "", path)
    sub(/"$/, "", path)
    # "link//sync/..." and "link/./sync/..." name link/sync too.
    while (sub(/\/\.\//, "/", path))
      ;
    gsub(/\/\/+/, "/", path)
    first = path
    sub(/\/.*/, "", first)
    if (!(first in isTop))
      next
    from = folderOf(file)
    if (from == "") {
      top_of_file = file
      sub(/\/.*/, "", top_of_file)
      hit(top_of_file "/ has no line in the allow list, so it may include nothing of the project")
      next
    }
    to = folderOf(path)
    if (to == "")
      hit(from "/ includes " first "/, a folder with no line in the allow list")
    else if (!((from, to) in may) && !((from, path) in may))
      hit(from "/ may include only " line[from])
  }
  END {
    for (k = 1; k <= kinds; k++)
      printf "%s:\n%s", kind[k], text[k]
  }' <<<"$lines")
if [ -n "$hits" ]; then
  echo "$hits"
  status=1
fi

# The curve model and the view's geometry build without widgets: of framework/ only the plain types,
# their conversion to QColor and the palette, all header-only.
hits=$(grep -E "^graph/(bezier|spectrum_geometry)[^/:]*:[0-9]+:${include}[<\"](framework/|Q[A-Z]*Widget|QtWidgets|graph/spectrum\.h)" \
  <<<"$lines" | grep -vE '"framework/(win_types|to_color|skin_palette)\.h"')
report "graph/'s curve model uses no widgets (framework/win_types.h, to_color.h and skin_palette.h only)" "$hits"
exit $status
