#!/usr/bin/env bash
# Fuzzes the readers of user files for longer than the test run does.
# Usage: [JOBS=n] [RUNS=n] [SIDE_BY_SIDE=n] [FUZZ_BUILD=dir] tools/fuzz.sh [seconds per target, default 600] [target name ...]
# RUNS stops a target after that many inputs (whichever of time and count comes
# first); SIDE_BY_SIDE runs that many targets at once, one core each.
# With a clang that links libFuzzer, builds build-fuzz/ (or FUZZ_BUILD) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer; otherwise uses the plain
# driver of build/. What an engine finds stays as crash-* in <build>/fuzz/.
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

if [ -n "$clang" ]; then
  build=${FUZZ_BUILD:-build-fuzz}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" -DKV_LIBFUZZER=ON >/dev/null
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

# One target: its engine's output goes to <build>/fuzz/fuzz_<t>.log, its last lines here.
run_target() {
  local t=$1 length
  length=$(max_len_of "$t")
  local args=("${engine[@]}")
  args+=(-max_len="$length")
  echo "== fuzz_$t for $seconds s${RUNS:+ or $RUNS inputs}, inputs up to $length bytes"
  if (cd "$build/fuzz" && "./fuzz_$t" "${args[@]}" "corpus/$t" >"fuzz_$t.log" 2>&1); then
    tail -n 3 "$build/fuzz/fuzz_$t.log"
  else
    tail -n 30 "$build/fuzz/fuzz_$t.log"
    return 1
  fi
}

failed=()
side=${SIDE_BY_SIDE:-1}
pids=()
names=()
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$side" ]; then
    wait "${pids[0]}" || failed+=("${names[0]}")
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (inputs kept as crash-* in $build/fuzz/)" >&2
  exit 1
fi
echo "no findings"
