#!/usr/bin/env bash
# Builds every libFuzzer target (tests/fuzz, navsdk) with clang (build-fuzz/) and runs
# each for the given time, starting from its committed seeds (seeds_of below).
# New inputs go to build-fuzz/corpus/<target>/; a crash leaves its input in
# build-fuzz/ and fails the run.
#   tools/fuzz.sh [SECONDS per target, default 60]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
seconds=${1:-60}
install_packages
install_packages "$ROOT/tools/debian-packages-fuzz.txt"

configure "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORDO_FUZZ=ON -DORDO_BUILD_TESTS=OFF -DORDO_BUILD_BENCH=OFF
mapfile -t targets < <(cmake --build "$ROOT/build-fuzz" --target help \
    | sed -n 's/^\(fuzz_[a-z0-9_]*\):.*/\1/p' | grep -v '_autogen' | sort -u)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 1; }
nice -n 10 cmake --build "$ROOT/build-fuzz" --target "${targets[@]}"

# seeds_of NAME: a target's seed directory; the GPS path starts from the
# receiver captures, the station reader from its sample file.
seeds_of() {
    case $1 in
        nmea) echo "$ROOT/tests/gps/fixtures" ;;
        stationfile) echo "$ROOT/navsdk/tides/fuzz/seeds" ;;
        *) echo "$ROOT/tests/fuzz/corpus/$1" ;;
    esac
}
# The captures are long; receivers send lines of at most a few hundred bytes.
options_of() {
    case $1 in
        nmea) echo "-max_len=2048" ;;
    esac
}

for target in "${targets[@]}"; do
    name=${target#fuzz_}
    seeds=$(seeds_of "$name")
    corpus=$ROOT/build-fuzz/corpus/$name
    mkdir -p "$corpus"
    inputs=("$corpus")
    [ -d "$seeds" ] && inputs+=("$seeds")
    log=$ROOT/build-fuzz/$target.log
    status=0
    program=$(find "$ROOT/build-fuzz" -type f -perm -u+x -name "$target" | head -1)
    (cd "$ROOT/build-fuzz" && nice -n 10 "$program" -max_total_time="$seconds" \
        -print_final_stats=1 $(options_of "$name") "${inputs[@]}" >"$log" 2>&1) || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-0} executions in $seconds s, corpus $(ls "$corpus" | wc -l) inputs"
    if [ $status -ne 0 ]; then
        grep -E '^(==|SUMMARY|artifact_prefix)|ERROR|runtime error' "$log" | head -40
        echo "$target failed (full log: $log)"
        exit 1
    fi
done
