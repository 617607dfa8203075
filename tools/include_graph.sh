#!/bin/sh
# Folder-to-folder include counts under src/ (main.cpp counts as "main").
# Usage: tools/include_graph.sh [project folder]
cd "${1:-.}"
for f in $(find src -name '*.cpp' -o -name '*.h'); do
  from=$(dirname "$f" | sed 's|^src/||;s|^src$|main|')
  grep -o '#include "[a-z_]*/' "$f" | sed 's|#include "||;s|/||' | while read to; do
    [ "$from" != "$to" ] && echo "$from -> $to"
  done
done | sort | uniq -c | sort -k2
