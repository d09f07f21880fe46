#!/usr/bin/env bash
# Fuzzes the readers of user files for longer than the test run does.
# Usage: [JOBS=n] [RUNS=n] [SIDE_BY_SIDE=n] [FUZZ_BUILD=dir] tools/fuzz.sh [seconds per target, default 600] [target name ...]
# RUNS stops a target after that many inputs (whichever of time and count comes
# first); SIDE_BY_SIDE runs that many targets at once, one core each.
# With a clang that links libFuzzer, builds build-fuzz/ (or FUZZ_BUILD) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer; otherwise uses the plain
# driver of build/. What an engine finds stays as crash-* in <build>/fuzz/.
# Each target's count of inputs is shown; the script fails when a target finds
# something, when a target ran no mutated input, or when a libFuzzer build ends up
# without libFuzzer (KV_LIBFUZZER not ON in its cache).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(free_format matrix_file series_file readinp freadobs comparison_file site_data_file species_file
           calibration_parameters calibration_observations prior_file veg_comparison settings_values
           display_settings_values morvix_comparison_file precip_keyword chain_file status_file)
fi

# Readers of lines keep at most 64 KiB of a line: their inputs reach past that.
max_len_of() {
  case "$1" in
    prior_file|veg_comparison|settings_values|display_settings_values|morvix_comparison_file|precip_keyword|\
    chain_file|status_file) echo 70000 ;;
    *) echo 4096 ;;
  esac
}

clang=""
for c in clang++ clang++-14; do
  command -v "$c" >/dev/null || continue
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
  if "$c" -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then clang=$c; fi
  rm -rf "$probe"
  [ -n "$clang" ] && break
done

# The value of a variable in a build directory's cache, empty when there is none.
cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null | head -n 1; }

if [ -n "$clang" ]; then
  build=${FUZZ_BUILD:-build-fuzz}
  compiler=$(command -v "$clang")
  # A cache made with another compiler would be wiped by CMake itself, and with it
  # KV_LIBFUZZER: such a directory is configured afresh.
  fresh=()
  if [ -f "$build/CMakeCache.txt" ] &&
     { [ "$(cached "$build" CMAKE_CXX_COMPILER)" != "$compiler" ] || [ "$(cached "$build" KV_LIBFUZZER)" != ON ]; }; then
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
    -DKV_LIBFUZZER=ON >/dev/null
  if [ "$(cached "$build" KV_LIBFUZZER)" != ON ]; then
    echo "KV_LIBFUZZER is not ON in $build/CMakeCache.txt: the targets would not be fuzzed by libFuzzer" >&2
    exit 1
  fi
  engine=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048)
  [ -n "${RUNS:-}" ] && engine+=(-runs="$RUNS")
  libfuzzer=1
else
  build=${FUZZ_BUILD:-build}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  engine=(-seconds="$seconds" -seed="$RANDOM")
  libfuzzer=0
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# "<inputs> <mutated>" of a target's log: libFuzzer's "Done N runs" less the runs
# of its start ("#N INITED"), or the plain driver's closing line; empty when the
# log has neither.
input_counts() {
  local log=$1 done inited
  if grep -q "mutated inputs ran without a finding" "$log"; then
    sed -n 's/^\([0-9]*\) corpus inputs and \([0-9]*\) mutated inputs ran without a finding$/\1 \2/p' "$log" |
      tail -n 1 | awk '{ print $1 + $2, $2 }'
    return
  fi
  done=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
  inited=$(sed -n 's/^#\([0-9]*\)[[:space:]]*INITED.*/\1/p' "$log" | tail -n 1)
  [ -n "$done" ] && echo "$done" "$(( done - ${inited:-0} ))"
  return 0
}

# One target: its engine's output goes to <build>/fuzz/fuzz_<t>.log, its last lines
# here. Returns 1 for a finding, 2 when it ran no mutated input.
run_target() {
  local t=$1 length counts
  length=$(max_len_of "$t")
  local args=("${engine[@]}")
  args+=(-max_len="$length")
  local log="$build/fuzz/fuzz_$t.log"
  echo "== fuzz_$t for $seconds s${RUNS:+ or $RUNS inputs}, inputs up to $length bytes"
  if ! (cd "$build/fuzz" && "./fuzz_$t" "${args[@]}" "corpus/$t" >"fuzz_$t.log" 2>&1); then
    tail -n 30 "$log"
    return 1
  fi
  tail -n 3 "$log"
  counts=$(input_counts "$log")
  read -r inputs mutated <<<"${counts:-0 0}"
  echo "fuzz_$t: $inputs inputs, $mutated of them mutated"
  [ "$mutated" -gt 0 ] || return 2
}

failed=()
unfuzzed=()
side=${SIDE_BY_SIDE:-1}
pids=()
names=()
# Waits for the target of pids[$1] and files it by its result.
collect() {
  local rc=0
  wait "${pids[$1]}" || rc=$?
  case $rc in
    0) ;;
    2) unfuzzed+=("${names[$1]}") ;;
    *) failed+=("${names[$1]}") ;;
  esac
}
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$side" ]; then
    collect 0
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  collect "$i"
done
status=0
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (inputs kept as crash-* in $build/fuzz/)" >&2
  status=1
fi
if [ ${#unfuzzed[@]} -gt 0 ]; then
  echo "no mutated input ran in: ${unfuzzed[*]} (see fuzz_<target>.log in $build/fuzz/)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "no findings"
exit $status
