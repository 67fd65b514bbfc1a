#!/bin/sh
# Runs a real host's plug-in scanner (Debian's ardour package) on one plug-in with a home of the
# caller's, which receives the scanner's cache and its output (HOME/output), and prints that
# output.
#
# Usage: run-host-scanner.sh SCANNER PLUGIN HOME [PRELOAD]
#
# With PRELOAD (the sanitizer runtimes a sanitized library needs), the scanner can hang in its
# own exit handlers once its work is done (a C library's locale lock is left inconsistent there,
# whatever library it scanned). Once it has said that it saved its cache, it gets a second to
# exit and is then ended: the cache it wrote is the scan's verdict. Without PRELOAD it must exit
# by itself.
#
# Exit status: the scanner's, 0 when it was ended after saving its cache, 1 when it ran for a
# minute.
set -eu
scanner=$1
plugin=$2
home=$3
preload=${4:-}
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT INT TERM

# Made before the scanner starts, so that the first look at it finds it.
: >"$home/output"

env HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  LD_LIBRARY_PATH="$(dirname "$scanner")" LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 \
  "$scanner" -f -v "$plugin" >"$home/output" 2>&1 &
pid=$!
# Tenths of a second.
waited=0
saved_at=
ended=
while kill -0 "$pid" 2>/dev/null; do
  # A scanner that exits meanwhile keeps its own status.
  if [ "$waited" -ge 600 ]; then
    kill "$pid" 2>/dev/null && ended=timeout
    break
  fi
  if [ -n "$preload" ] && [ -z "$saved_at" ] && grep -q "Saved VST[23] plugin cache" "$home/output"; then
    saved_at=$waited
  fi
  if [ -n "$saved_at" ] && [ $((waited - saved_at)) -ge 10 ]; then
    kill "$pid" 2>/dev/null && ended=saved
    break
  fi
  sleep 0.1
  waited=$((waited + 1))
done
status=0
wait "$pid" || status=$?
pid=
cat "$home/output"
case $ended in
  timeout)
    echo "the scanner ran for a minute"
    exit 1
    ;;
  saved) exit 0 ;;
esac
exit "$status"
