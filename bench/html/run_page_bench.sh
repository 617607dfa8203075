#!/usr/bin/env bash
# The interactive page in headless Chromium: pages of 1,000, 10,000 and
# 100,000 tips (random trees, and a 100,000-tip ladder) written by the
# program from make_tree's trees when it draws them as figures, and by the
# tests' page_fixture otherwise; then bench/html/page_bench.mjs on each.
#
#   bench/html/run_page_bench.sh [BUILD]     (BUILD: a build with the tests, default build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# make_tree, built here as it needs nothing but the C++ library.
g++ -O2 -std=c++17 -Ibench bench/make_tree.cpp bench/tree_text.cpp -o "$work/make_tree"
pages=()
for shape in random ladder; do
  for tips in 1000 10000 100000; do
    [ "$shape" = ladder ] && [ "$tips" != 100000 ] && continue
    page="$work/$shape-$tips.html"
    if "$work/make_tree" "$tips" "$shape" 1 > "$work/tree.nwk" &&
       "$build/treeplot" "$work/tree.nwk" --look figure -o "$page" 2> /dev/null &&
       grep -q 'treeplot-data' "$page"; then
      :
    else
      seed=5
      [ "$shape" = ladder ] && seed=0
      "$build/tests/page_fixture" "$page" "$tips" "$seed"
    fi
    pages+=("$page")
  done
done
node bench/html/page_bench.mjs "${pages[@]}"
