#!/usr/bin/env bash
# The interactive page in Firefox: headless Firefox opens pages written by
# the program and takes a picture of each once it has loaded; the picture
# must hold the tree's ink below the page's bar, not a blank canvas.
#
#   firefox_test.sh WORK_DIR FIXTURE LAYOUT_PAGE
#
# With CI set a missing Firefox or ImageMagick is a failure; elsewhere the
# test says which is missing and skips.
set -euo pipefail
work=$1 fixture=$2 layout_page=$3
missing() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL: $1 is missing (CI is set, so the Firefox test cannot be skipped)"
    exit 1
  fi
  echo "SKIP: $1 is missing; the Firefox test is skipped"
  exit 77
}
firefox=$(command -v firefox-esr || command -v firefox || true)
[ -n "$firefox" ] || missing "firefox (Debian package firefox-esr)"
command -v convert > /dev/null || missing "convert (Debian package imagemagick)"
mkdir -p "$work"
"$fixture" "$work/rectangular.html" 1000 7
"$layout_page" "$work/circular.html" 300 4 circular
passed=0 failed=0
for page in rectangular circular; do
  profile=$(mktemp -d)
  rm -f "$work/$page.png"
  HOME=$profile timeout 120 "$firefox" --headless --no-remote --profile "$profile" \
    --window-size=1200,800 --screenshot "$work/$page.png" "file://$work/$page.html" \
    > "$work/$page.log" 2>&1 || true
  rm -rf "$profile"
  if [ ! -s "$work/$page.png" ]; then
    echo "FAIL: $page: Firefox took no picture"; cat "$work/$page.log"
    failed=$((failed + 1)); continue
  fi
  # The share of dark pixels under the bar (the bar is about 35 pixels).
  ink=$(convert "$work/$page.png" -crop 1200x740+0+50 +repage -colorspace gray \
        -threshold 50% -negate -format '%[fx:mean]' info:)
  if awk -v ink="$ink" 'BEGIN { exit !(ink > 0.002) }'; then
    echo "ok: $page: ink on $ink of the picture"
    passed=$((passed + 1))
  else
    echo "FAIL: $page: the picture is blank where the tree is (ink $ink)"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
