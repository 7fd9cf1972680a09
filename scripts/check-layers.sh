#!/usr/bin/env bash
# Checks that every library includes only its own folder and the folders it declares in
# its project_library(<name> DEPENDS ...) line, that a declared dependency lies on a
# strictly lower layer, and that inside common the frame loop and start-up (common/app,
# common/seq) stay above the rest. A test of a library (tests/<lib>/) may include that
# library, its declared dependencies, its own test folder and tests/support. The table
# of layers in docs/layers.md must match.
#
#   scripts/check-layers.sh                 check this tree
#   scripts/check-layers.sh --root DIR      check the tree at DIR
#   scripts/check-layers.sh --self-check    prove the check fails on planted wrong includes
#                                           in a temporary copy, then check this tree
set -euo pipefail

# The layers; the table in docs/layers.md must say the same.
declare -A LAYER=(
  [common]=0
  [audio]=1
  [race]=2
  [race_console]=3 [effect]=3 [network]=3
  [seq]=4
  [testmode]=5 [tools]=5
  [debug]=6
)
# Folders of common that only the frame loop and start-up may include.
COMMON_TOP="app seq"

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

# The libraries a folder declares: the names after DEPENDS in <lib>/CMakeLists.txt.
declared_deps() {
  local file=$1/$2/CMakeLists.txt
  [[ -f $file ]] || return 0
  tr '\n' ' ' <"$file" |
    grep -oE "project_library\([[:space:]]*$2([[:space:]][^)]*)?\)" |
    sed -E 's/^project_library\([[:space:]]*[a-z_]+//; s/\)$//' |
    tr -s ' \t' '\n' | grep -v '^$' | grep -v '^DEPENDS$' || true
}

in_list() {
  local word=$1
  shift
  local w
  for w in "$@"; do
    [[ $w == "$word" ]] && return 0
  done
  return 1
}

# Prints one line per include that breaks the rules; the caller counts them.
check_tree() {
  local tree=$1 lib dep rest file line text inc first second owner
  local -A allowed=()
  for lib in "${!LAYER[@]}"; do
    [[ -d $tree/$lib ]] || continue
    local deps
    deps=$(declared_deps "$tree" "$lib" | paste -sd ' ')
    allowed[$lib]="$lib${deps:+ $deps}"
    for dep in $deps; do
      if [[ -z ${LAYER[$dep]+x} ]]; then
        echo "$lib/CMakeLists.txt: $lib declares DEPENDS $dep, which is not a library in the layer table"
      elif ((LAYER[$dep] >= LAYER[$lib])); then
        echo "$lib/CMakeLists.txt: $lib (layer ${LAYER[$lib]}) declares DEPENDS $dep (layer ${LAYER[$dep]}); a dependency must be on a lower layer"
      fi
    done
  done
  # The documented table must say what the build says.
  if [[ -f $tree/docs/layers.md ]]; then
    local row want
    for lib in "${!LAYER[@]}"; do
      [[ -n ${allowed[$lib]+x} ]] || continue
      row=$(grep -E "^\| [0-9]+ \| \`$lib\` \|" "$tree/docs/layers.md" | tr -d '`' | tr -s ' ' || true)
      want="| ${LAYER[$lib]} | $lib | ${allowed[$lib]// /, } |"
      [[ $row == "$want" ]] || echo "docs/layers.md: the table should have the row '$want' (found '${row:-nothing}')"
    done
  fi
  # Every library folder the build knows must be in the table.
  local listed
  listed=$(sed -nE 's/^set\(PROJECT_LIBRARIES (.*)\)/\1/p' "$tree/CMakeLists.txt" 2>/dev/null || true)
  for lib in $listed; do
    [[ -n ${LAYER[$lib]+x} ]] || echo "CMakeLists.txt: library $lib has no layer in scripts/check-layers.sh"
  done

  local scan=()
  for lib in "${!LAYER[@]}"; do
    [[ -d $tree/$lib ]] && scan+=("$lib")
    [[ -d $tree/tests/$lib ]] && scan+=("tests/$lib")
  done
  ((${#scan[@]})) || return 0
  (cd "$tree" || exit 1; grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' \
     '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${scan[@]}" || true) |
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    text=${rest#*:}
    rest=${rest%%:*}
    [[ $text =~ \"([^\"]*)\" ]] && inc=${BASH_REMATCH[1]}
    first=${inc%%/*}
    if [[ $file == tests/* ]]; then
      owner=${file#tests/}
      owner=${owner%%/*}
    else
      owner=${file%%/*}
    fi
    if [[ $inc != */* ]]; then
      # A bare name is the including file's neighbour or, failing that, the top level.
      if [[ ! -e $tree/${file%/*}/$inc && -e $tree/$inc ]]; then
        echo "$file:$rest: #include \"$inc\": the top level (main.cpp and its wiring) sits above every library"
      fi
      continue
    fi
    if [[ $first == tests ]]; then
      second=${inc#tests/}
      second=${second%%/*}
      if [[ $file != tests/* ]]; then
        echo "$file:$rest: #include \"$inc\": library code may not include tests"
      elif [[ $second != support && $second != "$owner" ]]; then
        echo "$file:$rest: #include \"$inc\": a test of $owner may include tests/$owner and tests/support only"
      fi
      continue
    fi
    [[ -n ${LAYER[$first]+x} ]] || continue
    # shellcheck disable=SC2086
    if ! in_list "$first" ${allowed[$owner]}; then
      if [[ $file == tests/* ]]; then
        echo "$file:$rest: #include \"$inc\": a test of $owner may include only: ${allowed[$owner]} tests/$owner tests/support"
      else
        echo "$file:$rest: #include \"$inc\": $owner (layer ${LAYER[$owner]}) may include only: ${allowed[$owner]}"
      fi
      continue
    fi
    if [[ $owner == common && $file != tests/* && $first == common ]]; then
      local from=${file#common/} to=${inc#common/}
      from=${from%%/*}
      to=${to%%/*}
      # shellcheck disable=SC2086
      if in_list "$to" $COMMON_TOP && ! in_list "$from" $COMMON_TOP; then
        echo "$file:$rest: #include \"$inc\": inside common only common/app and common/seq may include common/$to"
      fi
    fi
  done
}

run_check() {
  local tree=$1 out
  out=$(check_tree "$tree")
  if [[ -n $out ]]; then
    echo "$out" >&2
    echo "check-layers: $(wc -l <<<"$out") problem(s) with the layers (see docs/layers.md)" >&2
    return 1
  fi
  echo "check-layers: the includes keep to the layers"
}

# Writes one wrong file into a fresh copy and expects the check to fail naming it (or
# the file given last).
expect_caught() {
  local copy=$1 planted=$2 content=$3 named=${4:-$2} out
  rm -rf "$copy"
  mkdir -p "$copy"
  cp "$root"/*.txt "$root"/*.md "$root"/*.cpp "$root"/*.h "$copy/" 2>/dev/null || true
  for lib in "${!LAYER[@]}"; do
    [[ -d $root/$lib ]] && cp -r "$root/$lib" "$copy/"
  done
  [[ -d $root/tests ]] && cp -r "$root/tests" "$copy/"
  [[ -d $root/docs ]] && cp -r "$root/docs" "$copy/"
  mkdir -p "$copy/$(dirname "$planted")"
  printf '%s\n' "$content" >"$copy/$planted"
  if out=$(run_check "$copy" 2>&1); then
    echo "check-layers self-check: the check passed a tree with $planted: $content" >&2
    return 1
  fi
  if ! grep -qF "$named" <<<"$out"; then
    echo "check-layers self-check: the check failed but did not name $named:" >&2
    echo "$out" >&2
    return 1
  fi
  echo "self-check: caught $(grep -F "$named" <<<"$out" | head -1)"
}

self_check() {
  local tmp
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  expect_caught "$tmp/t" common/util/LayerProbe.cpp '#include "audio/clAudio.h"'
  expect_caught "$tmp/t" audio/LayerProbe.h '#  include "race/LayerProbe.h"'
  expect_caught "$tmp/t" network/LayerProbe.cpp '#include "effect/LayerProbe.h"'
  expect_caught "$tmp/t" common/gl/LayerProbe.cpp '#include "common/seq/clSeqControl.h"'
  expect_caught "$tmp/t" common/LayerProbe.cpp '#include "common/app/AppMain.h"'
  expect_caught "$tmp/t" common/LayerProbe.cpp '#include "main.cpp"'
  expect_caught "$tmp/t" tests/audio/LayerProbe_test.cpp '#include "race/LayerProbe.h"'
  expect_caught "$tmp/t" tests/audio/LayerProbe_test.cpp '#include "tests/common/draw/DrawTestScene.h"'
  expect_caught "$tmp/t" common/LayerProbe.cpp '#include "tests/support/TempFolder.h"'
  expect_caught "$tmp/t" race/CMakeLists.txt 'project_library(race DEPENDS common network)'
  expect_caught "$tmp/t" effect/CMakeLists.txt 'project_library(effect DEPENDS common audio race)' docs/layers.md
  run_check "$root"
}

case ${1:-} in
  "") run_check "$root" ;;
  --root) run_check "$(cd "$2" && pwd)" ;;
  --self-check) self_check ;;
  *)
    echo "usage: $0 [--root DIR | --self-check]" >&2
    exit 2
    ;;
esac
