#!/usr/bin/env bash
# Records what the program shows and prints, so that two builds can be
# compared byte for byte (diff -r of two corpora):
#   tools/corpus.sh BUILD OUT [SCRIPTS]
# BUILD is a build directory with src/lunovis and tests/lunovis_tests; OUT is
# created and must not exist.  OUT/screens/NAME holds every frame (.txt and
# .png, as --trace writes them) of one key script, the program's exit status
# and the files it left in its working directory; OUT/commands holds the
# standard output, the error output, the exit status and the written files of
# every command of the table below.  The key scripts are made by the soak's
# key generator (tests/reliability/soak_test.cpp) into OUT/scripts, unless
# SCRIPTS names a folder of *.keys scripts to replay instead.
# CORPUS_SEEDS (default 80) soak seeds of CORPUS_KEYS (default 120) keys each;
# CORPUS_JOBS (default 6) runs at once.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: tools/corpus.sh BUILD OUT [SCRIPTS]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
scripts=${3:-}
program="$build/src/lunovis"
tests="$build/tests/lunovis_tests"
seeds=${CORPUS_SEEDS:-80}
keys=${CORPUS_KEYS:-120}
jobs=${CORPUS_JOBS:-6}
clock=2026-12-22T12:30:45   # the clock of the test suite's runs

if [ -e "$out" ]; then
    echo "corpus: $out exists" >&2
    exit 2
fi
mkdir -p "$out/screens" "$out/commands"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The key scripts: the soak runs four seeds per call, shifted by LUNOVIS_SOAK_SEED.
if [ -z "$scripts" ]; then
    scripts="$out/scripts"
    mkdir -p "$scripts"
    for ((shift = 0; shift < seeds; shift += 4)); do echo $shift; done |
        xargs -P "$jobs" -I{} env LUNOVIS_SOAK_SEED={} LUNOVIS_SOAK_KEYS="$keys" LUNOVIS_SOAK_SCRIPTS="$scripts" \
            "$tests" --gtest_filter='Seeds/Soak.*' >/dev/null 2>&1 || true
fi
scripts=$(cd "$scripts" && pwd)

# One key script in a working directory of its own.
replay() {
    local script=$1 name
    name=$(basename "$script" .keys)
    local dir="$work/screens-$name" frames="$out/screens/$name"
    mkdir -p "$dir" "$frames"
    local status=0
    (cd "$dir" && "$program" --frontend=headless --clock="$clock" --trace="$frames" <"$script" >"$frames/stdout" 2>"$frames/stderr") || status=$?
    echo "$status" >"$frames/status"
    for f in "$dir"/*; do [ -e "$f" ] && cp "$f" "$frames/file-$(basename "$f")"; done
    rm -rf "$dir"
}
export -f replay
export program clock out work
find "$scripts" -name '*.keys' | sort | xargs -P "$jobs" -I{} bash -c 'replay "$1"' _ {}

# The commands: each line is a name and the arguments, run in a working
# directory of its own; the files it writes are kept.
places=(
    "mecca --lat 21.4225 --lon 39.8262 --tz 3"
    "london --lat 51.5074 --lon -0.1278 --tz 0 --summer"
    "jakarta --lat -6.2088 --lon 106.8456 --tz 7 --height 8"
    "capetown --lat -33.9249 --lon 18.4241 --tz 2"
    "reykjavik --lat 64.1466 --lon -21.9426 --tz 0"
    "newyork --lat 40.7128 --lon -74.0060 --tz -5 --summer --height 10"
)
moments=(
    "2024-03-11 --date 2024-03-11 --time 19:00"
    "2024-04-09 --date 2024-04-09 --time 18:30 --ut"
    "2023-03-22 --date 2023-03-22 --time 12:00"
    "2025-06-25 --date 2025-06-25 --time 21:15:30 --lt"
    "2000-01-07 --date 2000-01-07 --time 17:00"
    "1990-12-17 --date 1990-12-17 --time 06:45"
)
table="$work/commands.txt"
{
    for p in "${places[@]}"; do
        for m in "${moments[@]}"; do
            set -- $p
            pn=$1; shift; pa="$*"
            set -- $m
            mn=$1; shift; ma="$*"
            for c in 0 1 2 3 4 5 6 7 8 9 10 11 12; do
                echo "summary-$pn-$mn-c$c summary $pa $ma --criterion $c"
                echo "summaryjson-$pn-$mn-c$c summary $pa $ma --criterion $c --json"
            done
            echo "summary-$pn-$mn-geo summary $pa $ma --geocentric --no-refraction --sunset geometric"
            echo "summary-$pn-$mn-topo summary $pa $ma --topocentric --refraction --sunset apparent --json"
            for y in sunset best minus5; do echo "summary-$pn-$mn-y$y summary $pa $ma --criterion 12 --yallop $y --json"; done
            for c in 0 8 12; do
                echo "hijri-$pn-$mn-c$c hijri $pa $ma --criterion $c"
                echo "hijrijson-$pn-$mn-c$c hijri $pa $ma --criterion $c --json"
            done
            echo "starchart-$pn-$mn starchart $pa $ma --png out.png --json"
            echo "sky-$pn-$mn sky $pa $ma --png out.png --labels"
            echo "hemisphere-$pn-$mn sky $pa $ma --png out.png --view hemisphere --json"
            echo "closeup-$pn-$mn closeup $pa $ma --png out.png --craters"
        done
    done
    echo "eclipses-2024 eclipses 2024 2030"
    echo "eclipsesjson-1990 eclipses 1990 1999 --json"
    echo "eclipses-bad eclipses 3000"
    for d in 2024-03-11 2024-04-09 2023-03-22 2025-06-25; do
        for c in 0 8 12; do
            echo "scan-$d-c$c scan --date $d --criterion $c --step 5 --threads 4 --png out.png --map split"
            echo "scanjson-$d-c$c scan --date $d --criterion $c --step 5 --threads 4 --json"
            echo "map-$d-c$c map --date $d --criterion $c --resolution 5 --threads 4 --png out.png --csv out.csv"
            echo "mapjson-$d-c$c map --date $d --criterion $c --resolution 5 --threads 4 --json"
        done
    done
    echo "bad-option summary --lat 95"
    echo "bad-command frobnicate"
} >"$table"

command_run() {
    local name=$1
    shift
    local dir="$work/command-$name" dest="$out/commands/$name"
    mkdir -p "$dir" "$dest"
    local status=0
    (cd "$dir" && "$program" "$@" >"$dest/stdout" 2>"$dest/stderr") || status=$?
    echo "$status" >"$dest/status"
    for f in "$dir"/*; do [ -e "$f" ] && cp "$f" "$dest/file-$(basename "$f")"; done
    rm -rf "$dir"
}
export -f command_run
xargs -P "$jobs" -L1 bash -c 'command_run "$@"' _ <"$table"
# The atlas list runs after the import, in the import's directory.
atlasdir="$work/command-atlas"
mkdir -p "$atlasdir" "$out/commands/atlas"
(cd "$atlasdir" && "$program" atlas --import "$here/data/cities.csv" >"$out/commands/atlas/import" 2>&1 &&
    "$program" atlas --list >"$out/commands/atlas/list" 2>&1) || echo "atlas failed" >"$out/commands/atlas/status"
cp "$atlasdir/TOWNS.DAT" "$out/commands/atlas/file-TOWNS.DAT" 2>/dev/null || true

echo "corpus: $(find "$scripts" -name '*.keys' | wc -l) key scripts, $(find "$out/screens" -type f | wc -l) screen files," \
    "$(find "$out/commands" -mindepth 1 -maxdepth 1 -type d | wc -l) commands in $out"
