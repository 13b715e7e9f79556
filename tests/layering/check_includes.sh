#!/usr/bin/env bash
# Fails when an include is not named on its folder's line of the allow list below, which writes the
# layer order down (docs/architecture.md, "Folders and layers"); when a source in a top folder without
# a line includes a project header; when a project header is named other than by its path from the
# root in quotes ("../", <folder/...> and a path from the including file's folder all compile, and
# would slip past the list); or when an include reaches into a folder the check does not read.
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
# whole: a folder that holds what CMake writes in each folder it builds (its cache, CMakeFiles/,
# cmake_install.cmake, CTestTestfile.cmake, build.ninja), so one that lost its cache is known too, and
# that is no source: it has no CMakeLists.txt and lies in none of the folders with one below the root
# (so a stray build.ninja in resources/skin hides nothing; out/ or build/test beside the root's
# CMakeLists.txt are build trees). In a folder read that CMake wrote into, its CMakeFiles/ and
# *_autogen/, which CMake and moc fill, are left out as well. Each folder left out is listed too
# (tagged "!", files "f"), with why, so that an include reaching into one is caught. A tree configured
# inside a source folder (model/build) is read as source, so its generated files meet the rules of the
# folder it lies in; it is listed (tagged "t", with that source folder) so that a failure in it says
# so. It is known by two of CMake's files, as CMake writes at least CMakeFiles/ and cmake_install.cmake
# in each folder it builds: one alone is a stray in a source folder.
mapfile -d '' -t listed < <(find . -path './.*' -prune \( -type d -printf '!%P\tdot folder\0' -o -true \) -o -path './*' -printf '%y %P\0' |
  awk '
  BEGIN {
    RS = ORS = "\0"
  }
  /^!/ {
    print
    next
  }
  {
    kind[++n] = substr($0, 1, 1)
    path[n] = substr($0, 3)
    name[n] = path[n]
    sub(/.*\//, "", name[n])
    up[n] = substr(path[n], 1, length(path[n]) - length(name[n]) - 1)
    if (kind[n] == "d") {
      if (name[n] == "CMakeFiles")
        marks[up[n]]++
    } else if (name[n] ~ /^(CMakeCache\.txt|cmake_install\.cmake|CTestTestfile\.cmake|build\.ninja)$/) {
      marks[up[n]]++
    } else if (name[n] == "CMakeLists.txt") {
      source[up[n]] = 1
    }
  }
  END {
    # find lists a folder before what it holds.
    for (i = 1; i <= n; i++) {
      if (kind[i] == "d") {
        p = path[i]
        u = up[i]
        inSource[p] = u != "" && (source[u] || inSource[u])
        out[p] = out[u]
        if (out[p])
          continue
        home[p] = source[u] ? u : home[u]
        tree[p] = tree[u]
        if (tree[p] == "" && inSource[p] && !source[p] && marks[p] >= 2) {
          tree[p] = p
          print "t" p "\t" home[p]
        }
        if (marks[p] && !source[p] && !inSource[p])
          out[p] = "build tree"
        else if (marks[u] && name[i] ~ /^CMakeFiles$|_autogen$/)
          out[p] = "output of CMake and moc"
        if (out[p])
          print "!" p "\t" out[p]
      } else if (kind[i] ~ /^[fl]$/ && up[i] != "" && !out[up[i]]) {
        print "f" path[i]
      }
    }
  }' | LC_ALL=C sort -z)
files=()
skipped=
trees=
for entry in "${listed[@]}"; do
  case $entry in
    f*) files+=("${entry:1}") ;;
    '!'*) skipped+="${entry:1}"$'\n' ;;
    t*) trees+="${entry:1}"$'\n' ;;
  esac
done
# The project's top folders, and every file in them that is not binary: an include can name any file.
mapfile -t folders < <(printf '%s\n' "${files[@]}" | sed -n 's|^\([^/]*\)/.*|\1|p' | sort -u)
top=$(IFS='|'; echo "${folders[*]}")

# Every include of the sources as file:line:#include <operand>, read once (include_lines.awk).
lines=$(printf '%s\0' "${files[@]}" | xargs -0 -r grep -IlsZ '' | xargs -0 -r awk -f "$here/include_lines.awk")

# includes <pattern> <folder>: the include lines below a folder whose "path or <path matches
includes() {
  grep -E "^$2/[^:]*:[0-9]+:[[:space:]]*$include$1" <<<"$lines"
}

# Every hit reported, file:line:#include <operand>, for the word on build trees at the end.
said=

# report <what is wrong> <hits>
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    said+="$2"$'\n'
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
  said+="$hits"$'\n'
  status=1
fi

# No include reaches into a folder left out above: what it names would be read by no rule. A path is
# taken from the root and, in quotes, also from the including file's folder, where the compiler looks
# first.
hits=$(awk -v skipped="$skipped" '
  BEGIN {
    n = split(skipped, row, "\n")
    for (r = 1; r <= n; r++)
      if ((tab = index(row[r], "\t")) > 0)
        why[substr(row[r], 1, tab - 1)] = substr(row[r], tab + 1)
  }
  # The path with "//", "./" and "../" taken out; "" when it climbs above the root.
  function tidy(path,   part, m, i, k, kept, joined) {
    m = split(path, part, "/")
    k = 0
    for (i = 1; i <= m; i++) {
      if (part[i] == "" || part[i] == ".")
        continue
      if (part[i] != "..")
        kept[++k] = part[i]
      else if (k-- == 0)
        return ""
    }
    joined = kept[1]
    for (i = 2; i <= k; i++)
      joined = joined "/" kept[i]
    return joined
  }
  # The folder left out that holds the path, or "".
  function leftOut(path,   i, j) {
    i = 0
    while ((j = index(substr(path, i + 1), "/")) > 0) {
      i += j
      if (substr(path, 1, i - 1) in why)
        return substr(path, 1, i - 1)
    }
    return ""
  }
  match($0, /:[0-9]+:#include /) {
    file = substr($0, 1, RSTART - 1)
    operand = substr($0, RSTART + RLENGTH)
    if (!match(operand, /^("[^"]*"|<[^>]*>)/))
      next
    path = substr(operand, 2, RLENGTH - 2)
    into = leftOut(tidy(path))
    if (into == "" && operand ~ /^"/)
      into = leftOut(tidy(file "/../" path))
    if (into == "")
      next
    if (!(into in seen))
      seen[into] = ++kinds
    text[seen[into]] = text[seen[into]] $0 "\n"
    folder[seen[into]] = into
  }
  END {
    for (k = 1; k <= kinds; k++)
      printf "an include reaches into %s/ (%s), which this check does not read:\n%s", folder[k],
        why[folder[k]], text[k]
  }' <<<"$lines")
if [ -n "$hits" ]; then
  echo "$hits"
  said+="$hits"$'\n'
  status=1
fi

# The curve model and the view's geometry build without widgets: of framework/ only the plain types,
# their conversion to QColor and the palette, all header-only.
hits=$(grep -E "^graph/(bezier|spectrum_geometry)[^/:]*:[0-9]+:${include}[<\"](framework/|Q[A-Z]*Widget|QtWidgets|graph/spectrum\.h)" \
  <<<"$lines" | grep -vE '"framework/(win_types|to_color|skin_palette)\.h"')
report "graph/'s curve model uses no widgets (framework/win_types.h, to_color.h and skin_palette.h only)" "$hits"

# A file failed in a tree configured inside a source folder: one line for the tree, not one per file.
awk -v trees="$trees" -v belong="beside the root's CMakeLists.txt, as build/, or outside the sources" '
  BEGIN {
    n = split(trees, row, "\n")
    for (r = 1; r <= n; r++)
      if ((tab = index(row[r], "\t")) > 0)
        home[substr(row[r], 1, tab - 1)] = substr(row[r], tab + 1)
  }
  match($0, /:[0-9]+:#include /) {
    file = substr($0, 1, RSTART - 1)
    for (t in home)
      if (index(file, t "/") == 1 && !told[t]++)
        print t "/ is a build tree inside the sources (" home[t] "/ has a CMakeLists.txt), so it is" \
          " checked as source; build trees belong " belong
  }' <<<"$said"
exit $status
