#!/usr/bin/env bash
# Times `kalendra --days` over the whole 31-year range as a process, with content
# of the real size, and reports wall time and peak memory (GNU time). CALENDAR is
# us (the default), general or ireland (a national calendar of the content).
# Usage: bench/days_process.sh [build-dir] [CALENDAR]
set -euo pipefail
build=${1:-build}
calendar=${2:-us}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/content_bench" --write-content "$work/data/Velicor/Content"
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
for run in 1 2 3 4 5; do
  /usr/bin/time -f "run $run: %e s wall, %U s user + %S s system, %M KB peak" \
    "$build/Kalendra.app/Contents/bin/kalendra" --days 2020-01-01 2050-12-31 "$work/out.json" "$calendar"
done
echo "listing: $(stat -c %s "$work/out.json") bytes"
