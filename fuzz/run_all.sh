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
cmake --build "$build" -j "$jobs" --target fuzz_tree_reader fuzz_newick_reader fuzz_font_loader fuzz_whole_run

mkdir -p "$build/fuzz-artifacts"
status=0
for target in tree_reader newick_reader font_loader whole_run; do
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
      -dict="fuzz/$target.dict" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$target-"; then
    echo "fuzz_$target found a fault; the input is in $build/fuzz-artifacts/" >&2
    status=1
  fi
done
exit "$status"
