#!/usr/bin/env bash
# The include check on small planted trees: a clean tree passes, and each planted include fails it for
# its own reason.
# Usage: check_includes_test.sh <check_includes.sh>
set -uo pipefail
check=${1:?include check}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree every rule accepts, with the spellings that must stay allowed: system and Qt headers in <>,
# the link's door into the framework, link/sync on the link, a test's fixture beside it, a benchmark
# on the tests' support, and moc's "../" in a build tree.
clean() {
  mkdir -p "$1"/{model,framework,link/sync,tests/link,bench/link,build/link/kora_link_autogen}
  printf '#include <vector>\n#include <QtWidgets/QWidget>\n' >"$1/model/store.h"
  : >"$1/framework/message_target.h"
  printf '#include "model/store.h"\n# include "framework/message_target.h"\n' >"$1/link/protocol.h"
  printf '#include "link/protocol.h"\n' >"$1/link/sync/read_all.h"
  printf '#include "link_fixture.h"\n#include "link/sync/read_all.h"\n' >"$1/tests/link/read_all_test.cpp"
  printf '#include "tests/link/link_fixture.h"\n#include "link/protocol.h"\n' >"$1/bench/link/link_bench.cpp"
  printf '#include "../../../link/protocol.h"\n' >"$1/build/link/kora_link_autogen/moc_protocol.cpp"
}

failures=0
clean "$work/clean"
if ! out=$("$check" "$work/clean" 2>&1); then
  echo "FAIL clean tree: the check objects:"
  echo "$out"
  failures=$((failures + 1))
fi

# name | file (made when missing) | planted line | what the check must say | a file made beside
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
)
# Every spelling of a C or C++ source is read.
for ext in hh hxx inl ipp tpp cxx c; do
  plants+=("model/store.$ext|model/store.$ext|#include \"link/protocol.h\"|model/ may include only")
done
for row in "${plants[@]}"; do
  IFS='|' read -r name file line expected beside <<<"$row"
  tree="$work/${name//[ \/]/_}"
  clean "$tree"
  if [ -n "$beside" ]; then
    mkdir -p "$(dirname "$tree/$beside")"
    : >"$tree/$beside"
  fi
  mkdir -p "$(dirname "$tree/$file")"
  echo "$line" >>"$tree/$file"
  if out=$("$check" "$tree" 2>&1); then
    echo "FAIL $name: the check passed $file: $line"
    failures=$((failures + 1))
  elif ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL $name: the check failed, but without \"$expected\":"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
exit $((failures > 0))
