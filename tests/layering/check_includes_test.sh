#!/usr/bin/env bash
# The include check on small planted trees: a clean tree passes, and the same tree with every include
# planted beside each other fails, naming each planted file for its own reason and nothing else.
# Usage: check_includes_test.sh <check_includes.sh>
set -uo pipefail
check=${1:?include check}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree every rule accepts, with the spellings that must stay allowed: system and Qt headers in <>,
# the link's door into the framework, link/sync on the link, a test's fixture beside it, a benchmark
# on the tests' support, what no compiler takes as an include (one in a comment or a raw string, a
# script's comment), and what a build writes: moc's "../" and the generated resource table in build
# trees, known whatever their name by their cache or, once it is gone, by what CMake writes beside it,
# beside the root's CMakeLists.txt and deeper in tests/, which has none here; CMake's and moc's output
# in link/sync, built in place; "../" in a dot folder; trees configured inside source folders, read as
# source, and the generated table in framework/build keeps framework/'s rules. A plain folder, no git
# checkout: the check needs no git. A check that passes says nothing.
clean() {
  local moc='#include "../../../link/protocol.h"' build
  mkdir -p "$1"/{model,framework,resources,link/sync,tests/link,bench/link,.ci}
  touch "$1"/{.,model,framework,resources,link}/CMakeLists.txt
  for build in build "tests/link/kora out-2" out "tests/kora out-3"; do
    mkdir -p "$1/$build"/{link/kora_link_autogen,resources}
    printf '%s\n' "$moc" >"$1/$build/link/kora_link_autogen/moc_protocol.cpp"
    printf '#include "framework/resource_tables.h"\n' >"$1/$build/resources/resource_registry_generated.cpp"
  done
  # A build tree is known by its cache, or without it by what CMake wrote beside it: out/ as Ninja left
  # it, "kora out-3" as Make did once CMakeFiles/ went too.
  mkdir -p "$1"/{build,out}/CMakeFiles
  touch "$1"/build/CMakeCache.txt "$1/tests/link/kora out-2/CMakeCache.txt" "$1"/out/build.ninja \
    "$1/tests/kora out-3"/{cmake_install.cmake,CTestTestfile.cmake}
  # "cmake ." run in link/sync.
  mkdir -p "$1"/link/sync/{CMakeFiles,kora_link_sync_autogen}
  touch "$1"/link/sync/{CMakeLists.txt,CMakeCache.txt,build.ninja,cmake_install.cmake}
  printf '%s\n' "$moc" >"$1/link/sync/kora_link_sync_autogen/moc_read_all.cpp"
  printf '#include "..." search starts here:\n' >"$1/link/sync/CMakeFiles/CMakeOutput.log"
  printf '%s\n' "$moc" >"$1/.ci/moc_protocol.cpp"
  # "cmake -B framework/build" and "cmake -B model/build": CMake's files at the top and in each folder
  # built. The plants put what fails into model/build.
  for build in framework/build model/build; do
    mkdir -p "$1/$build"/{CMakeFiles,resources/CMakeFiles}
    touch "$1/$build"/{CMakeCache.txt,cmake_install.cmake,resources/cmake_install.cmake}
  done
  printf '#include "framework/resource_tables.h"\n' \
    >"$1/framework/build/resources/resource_registry_generated.cpp"
  printf '#include <vector>\n#include <QtWidgets/QWidget>\n' >"$1/model/store.h"
  : >"$1/framework/message_target.h"
  printf '#include "model/store.h"\n# include "framework/message_target.h"\n' >"$1/link/protocol.h"
  printf '#include "link/protocol.h"\n' >"$1/link/sync/read_all.h"
  printf '#include "link_fixture.h"\n#include "link/sync/read_all.h"\n' >"$1/tests/link/read_all_test.cpp"
  printf '#include "tests/link/link_fixture.h"\n#include "link/protocol.h"\n' >"$1/bench/link/link_bench.cpp"
  printf '%s\n' '// #include "link/sync/read_all.h"' '/*' '#include "link/sync/read_all.h"' '*/' \
    'const char* k = R"x(' '#include "link/sync/read_all.h"' ')x";' >"$1/model/notes.h"
  printf '#!/bin/sh\n# include "../link/protocol.h" in the output\n' >"$1/model/make_notes.sh"
}

failures=0
clean "$work/clean"
if ! out=$("$check" "$work/clean" 2>&1) || [ -n "$out" ]; then
  echo "FAIL clean tree: the check objects or speaks:"
  echo "$out"
  failures=$((failures + 1))
fi

# name | file | planted line (printf's %b reads \n and \\) | what the check must say | a file made beside
# (a folder when it ends in /)
plants=(
  'link below link/sync|link/device_link.cpp|#include "link/sync/read_all.h"|link/ may include only'
  'parent path from model|model/image.cpp|#include "../link/protocol.h"|never through ../'
  'angle brackets from model|model/image.cpp|#include <link/protocol.h>|in quotes, not <...>'
  'path from the including folder|link/device_link.cpp|#include "sync/read_all.h"|starts at a top folder'
  'no space after include|model/image.cpp|#include"link/protocol.h"|model/ may include only'
  'model on a test fixture|model/image.cpp|#include "tests/support/fixture.h"|model/ may include only'
  'link on a benchmark|link/device_link.cpp|#include "bench/support/timer.h"|link/ may include only|bench/support/timer.h'
  'link/sync on a fuzz harness|link/sync/read_all.h|#include "fuzz/fuzz_support.h"|link/sync/ may include only|fuzz/fuzz_support.h'
  'link/sync through a framework header|link/sync/read_all.h|#include "framework/dialog.h"|link/sync/ may include only'
  'a new folder as a side door|model/image.cpp|#include "common/door.h"|model/ includes common/, a folder with no line|common/door.h'
  'a new folder reaching down|common/door.h|#include "model/store.h"|common/ has no line in the allow list'
  'a test on a new folder|tests/link/read_all_test.cpp|#include "common/door.h"|tests/ includes common/|common/door.h'
  'a folder named build, not ignored|builders/make_tables.cpp|#include "model/store.h"|builders/ has no line'
  'a build folder by its name only|build-old/link/moc_protocol.cpp|#include "../../link/protocol.h"|never through ../'
  'a folder holding a build tree|tests/link/sync_test.cpp|#include "../link/protocol.h"|never through ../|tests/link/out/CMakeCache.txt'
  'a stray build.ninja in a resource folder|resources/skin/skin_paint.cpp|#include "link/sync/read_all.h"|resources/ may include only|resources/skin/build.ninja'
  'a stray CTestTestfile.cmake|resources/strings/strings_en.cpp|#include "dialogs/setup.h"|resources/ may include only|resources/strings/CTestTestfile.cmake'
  'a stray cmake_install.cmake|resources/templates/setup_dialog.cpp|#include "link/protocol.h"|resources/ may include only|resources/templates/cmake_install.cmake'
  'a stray CMakeFiles/ in a framework folder|framework/testing/fake_timer.cpp|#include "link/protocol.h"|framework/ may include only|framework/testing/CMakeFiles/'
  'a stray cache in a model folder|model/sub/sub_store.cpp|#include "link/protocol.h"|model/ may include only|model/sub/CMakeCache.txt'
  'a stray build.ninja two folders down|resources/layout/dense/dense_table.cpp|#include "dialogs/setup.h"|resources/ may include only|resources/layout/dense/build.ninja'
  'a test on a build tree|tests/link/moc_test.cpp|#include "build/link/kora_link_autogen/moc_protocol.cpp"|reaches into build/'
  'a test on a build tree beside it|tests/link/gen_test.cpp|#include "kora out-2/resources/resource_registry_generated.cpp"|reaches into tests/link/kora out-2/'
  'a build tree in angle brackets|model/image.cpp|#include <out/link/kora_link_autogen/moc_protocol.cpp>|reaches into out/'
  'moc output of a folder built in place|link/sync/read_all.h|#include "link/sync/kora_link_sync_autogen/moc_read_all.cpp"|reaches into link/sync/kora_link_sync_autogen/'
  'a test on a dot folder|tests/link/ci_test.cpp|#include ".ci/moc_protocol.cpp"|reaches into .ci/'
  'a source folder built in place|link/sync/read_all.h|#include "dialogs/setup.h"|link/sync/ may include only|dialogs/setup.h'
  'a tree configured in a source folder|model/build/resources/resource_registry_generated.cpp|#include "framework/resource_tables.h"|model/ may include only'
  'the tree named once, at its top|model/build/resources/gen_store.cpp|#include "link/protocol.h"|model/build/ is a build tree inside the sources (model/ has'
  'a folder named as moc names one|model/notes_autogen/moc_notes.cpp|#include "../link/protocol.h"|never through ../'
  'after a comment|model/image.cpp|/* x */ #include "link/sync/read_all.h"|model/ may include only'
  'after a comment of two lines|model/image.cpp|/* x\n */ #include "link/sync/read_all.h"|model/ may include only'
  'a comment inside the directive|model/image.cpp| # /* x */ include /* y */ "link/protocol.h"|model/ may include only'
  'a digraph|model/image.cpp|%:include "link/protocol.h"|model/ may include only'
  'a line joined at a backslash|model/image.cpp|#inc\\\nlude "link/protocol.h"|model/ may include only'
  'import|model/image.cpp|#import "link/protocol.h"|model/ may include only'
  'after a string holding a comment|model/image.cpp|const char* k = "/*";\n#include "link/protocol.h"|model/ may include only'
  'a doubled slash|link/device_link.cpp|#include "link//sync/read_all.h"|link/ may include only'
  'a dot folder|link/device_link.cpp|#include "link/./sync/read_all.h"|link/ may include only'
  'a doubled slash in angle brackets|model/image.cpp|#include <link//protocol.h>|in quotes, not <...>'
)
# Every file is read, whatever its name.
for name in store.hh store.hxx store.inl store.ipp store.tpp store.cxx store.c tables.inc params.def tables 'store.h~'; do
  plants+=("model/$name|model/$name|#include \"link/protocol.h\"|model/ may include only")
done

# All plants side by side in one tree, checked in one run: each in a file of its own (its row's number
# after the stem of the name), which the check must name under what it must say, and nothing else.
tree="$work/plants"
clean "$tree"
folders=()
for i in "${!plants[@]}"; do
  IFS='|' read -r name file line expected beside <<<"${plants[i]}"
  base=${file##*/}
  stem=${base%%.*}
  file="${file%/*}/${stem}_$i${base#"$stem"}"
  plants[i]="$name|$file|$line|$expected|$beside"
  folders+=("$tree/${file%/*}" "$tree/${beside%/*}")
done
mkdir -p "${folders[@]}"
for row in "${plants[@]}"; do
  IFS='|' read -r name file line expected beside <<<"$row"
  [[ -z $beside || $beside == */ ]] || : >"$tree/$beside"
  printf '%b\n' "$line" >"$tree/$file"
done
if out=$("$check" "$tree" 2>&1); then
  echo "FAIL planted tree: the check passed it"
  failures=$((failures + 1))
fi
# What the check says of each file: each hit, file:line:#include <operand>, follows its heading; the
# line on a build tree in the sources comes after all hits, and counts for each file failed in it.
declare -A said=() told=()
heading=
while IFS= read -r hit; do
  if [[ $hit =~ ^([^:]+):[0-9]+:#include ]]; then
    said[${BASH_REMATCH[1]}]+="$heading"$'\n'
  elif [[ $hit =~ ^(.+)/\ is\ a\ build\ tree\ inside\ the\ sources ]]; then
    told[$hit]=$((${told[$hit]:-0} + 1))
    for file in "${!said[@]}"; do
      [[ $file != "${BASH_REMATCH[1]}"/* ]] || said[$file]+="$hit"$'\n'
    done
  elif [[ $hit == *: ]]; then
    heading=$hit
  else
    echo "FAIL planted tree: the check says \"$hit\""
    failures=$((failures + 1))
  fi
done <<<"$out"
for row in "${plants[@]}"; do
  IFS='|' read -r name file line expected beside <<<"$row"
  if [ -z "${said[$file]+set}" ]; then
    echo "FAIL $name: the check passed $file: $line"
    failures=$((failures + 1))
  elif [[ ${said[$file]} != *"$expected"* ]]; then
    echo "FAIL $name: the check failed $file, but without \"$expected\":"
    printf '%s' "${said[$file]}"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  unset 'said[$file]'
done
# The line on a build tree: once, and only where a row asks for it.
for note in "${!told[@]}"; do
  asked=
  for row in "${plants[@]}"; do
    IFS='|' read -r name file line expected beside <<<"$row"
    [[ $note != *"$expected"* ]] || asked=1
  done
  if [ -z "$asked" ]; then
    echo "FAIL planted tree: the check says \"$note\""
    failures=$((failures + 1))
  elif ((told[$note] > 1)); then
    echo "FAIL planted tree: the check says ${told[$note]} times \"$note\""
    failures=$((failures + 1))
  fi
done
for file in "${!said[@]}"; do
  echo "FAIL planted tree: the check objects to $file, which holds no plant:"
  grep -F -- "$file:" <<<"$out"
  failures=$((failures + 1))
done
exit $((failures > 0))
