#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60), starting from the checked-in seed corpus. New
# inputs go to a work corpus in the build folder, never into fuzz/corpus.
# A crash, a sanitizer report, a leak or a hang fails the script and leaves
# the input in <build>/fuzz-artifacts/; make such an input a regression case
# in tests/tree or tests/drawing.
#
#   fuzz/run_all.sh [seconds] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build="${2:-build-fuzz}"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ "$jobs" -gt 8 ]; then jobs=8; fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTREEPLOT_FUZZ=ON -DTREEPLOT_TESTS=OFF > /dev/null
targets="tree_reader newick_reader font_loader whole_run command_line"
cmake --build "$build" -j "$jobs" $(for t in $targets; do echo --target "fuzz_$t"; done)

mkdir -p "$build/fuzz-artifacts"
status=0
for target in $targets; do
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work" "fuzz/corpus/$target"
  # Each target's scratch folders go under a folder of its own, which must
  # be empty again when the target has ended, and no new folder of ours may
  # be left in /tmp (where a target that ignores TMPDIR would put it).
  scratch="$(mktemp -d "${TMPDIR:-/tmp}/treeplot-fuzz-$target-XXXXXX")"
  ours_before="$(ls -d /tmp/treeplot-fuzz-run-* /tmp/treeplot-fuzz-cli-* 2>/dev/null | sort || true)"
  echo "== fuzz_$target for ${seconds}s"
  if ! TMPDIR="$scratch" "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
      -dict="fuzz/$target.dict" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$target-"; then
    echo "fuzz_$target found a fault; the input is in $build/fuzz-artifacts/" >&2
    status=1
    continue
  fi
  ours_after="$(ls -d /tmp/treeplot-fuzz-run-* /tmp/treeplot-fuzz-cli-* 2>/dev/null | sort || true)"
  left="$(comm -13 <(echo "$ours_before") <(echo "$ours_after"))"
  if [ -n "$(ls -A "$scratch")" ] || [ -n "$left" ]; then
    echo "fuzz_$target left its temporary folders behind:" >&2
    ls -A "$scratch" >&2
    echo "$left" >&2
    status=1
    continue
  fi
  rm -rf "$scratch"
done
exit "$status"
