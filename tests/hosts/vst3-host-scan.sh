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
# With PRELOAD (a sanitizer build), the scanner process can hang in its own exit handlers once
# its work is done (a C library's locale lock is left inconsistent there; a library built
# without sanitizers exits cleanly). The scan is then judged by what the scanner wrote and the
# hanging process is ended.
set -eu
scanner=$1
bundle=$2
preload=${3:-}
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT INT TERM

env HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  LD_LIBRARY_PATH="$(dirname "$scanner")" LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 \
  "$scanner" -f -v "$bundle" >"$home/output" 2>&1 &
pid=$!
waited=0
while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 60 ]; do
  if [ -n "$preload" ] && grep -q "Saved VST3 plugin cache" "$home/output" && [ "$waited" -ge 5 ]; then
    kill "$pid"
    break
  fi
  sleep 1
  waited=$((waited + 1))
done
status=0
wait "$pid" || status=$?
pid=
output=$(cat "$home/output")
printf '%s\n' "$output"
if [ "$status" -ne 0 ] && ! { [ -n "$preload" ] && [ "$status" -eq 143 ]; }; then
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
