#!/usr/bin/env bash
# Fuzzes the readers of user files for longer than the test run does.
# Usage: [JOBS=n] tools/fuzz.sh [seconds per target, default 600] [target name ...]
# With a clang that links libFuzzer, builds build-fuzz/ with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer; otherwise uses the plain
# driver of build/. What an engine finds stays as crash-* in <build>/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(free_format matrix_file series_file readinp freadobs comparison_file site_data_file species_file
           calibration_parameters calibration_observations)
fi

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
  build=build-fuzz
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" -DKV_LIBFUZZER=ON >/dev/null
  engine=(-max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048)
else
  build=build
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  engine=(-seconds="$seconds" -seed="$RANDOM")
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

failed=()
for t in "${targets[@]}"; do
  echo "== fuzz_$t for $seconds s"
  (cd "$build/fuzz" && "./fuzz_$t" "${engine[@]}" "corpus/$t") || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (inputs kept as crash-* in $build/fuzz/)" >&2
  exit 1
fi
echo "no findings"
