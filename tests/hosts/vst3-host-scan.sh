#!/bin/sh
# Has a real VST3 host's scanner (Debian's ardour package) load the plug-in library and checks
# the class it reports. The scanner writes its cache into a temporary home, nowhere else.
#
# By hand, from a build folder:
#   LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -v \
#       plugins/LowdriftGain.vst3
# A sanitizer build also needs the runtimes the library was built with:
#   LD_PRELOAD="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)" \
#   ASAN_OPTIONS=detect_leaks=0
#
# Usage: vst3-host-scan.sh SCANNER BUNDLE [PRELOAD]
#
# The scanner runs as run-host-scanner.sh runs it (a sanitizer build's hang at its exit
# included).
set -eu
scanner=$1
bundle=$2
preload=${3:-}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT INT TERM

status=0
output=$(sh "$(dirname "$0")/run-host-scanner.sh" "$scanner" "$bundle" "$home" "$preload") ||
  status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "the scanner failed with status $status"
  exit 1
fi
if printf '%s\n' "$output" | grep -qi "error"; then
  echo "the scanner reported an error"
  exit 1
fi
printf '%s\n' "$output" | grep -q "Found Plugin: Lowdrift" || {
  echo "the scanner found no plug-in"
  exit 1
}
expected='uid="726F755170616F724C6466744C646674" name="Lowdrift" vendor="Quorvane" category="Fx" version="1.6" sdk-version="VST 3.6.5"'
found=$(find "$home" -name '*.v3i')
if [ -z "$found" ] || ! grep -q "$expected" $found; then
  echo "the scanner's cache does not hold the class as expected:"
  [ -n "$found" ] && cat $found
  exit 1
fi
