#!/usr/bin/env bash
# tools/fuzz.sh on a stubbed build directory: cmake, clang and the fuzz targets are
# stand-ins, so what is checked is the script's own verdict, in seconds.
# Usage: fuzz_script_test.sh <source dir>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stubs=$work/stubs
mkdir -p "$stubs"

# cmake: configuring writes the cache as CMake would. A cache made with another
# compiler is wiped unless --fresh is given, and KV_LIBFUZZER falls back to OFF
# (as STUB_LIBFUZZER=OFF makes it do in any case); building does nothing.
cat >"$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
[ "$1" = "--build" ] && exit 0
build="" fresh=0 compiler="" libfuzzer=OFF
while [ $# -gt 0 ]; do
  case $1 in
    -B) build=$2; shift ;;
    --fresh) fresh=1 ;;
    -DCMAKE_CXX_COMPILER=*) compiler=${1#*=} ;;
    -DKV_LIBFUZZER=*) libfuzzer=${1#*=} ;;
  esac
  shift
done
cache=$build/CMakeCache.txt
old=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache" 2>/dev/null || true)
if [ -n "$old" ] && [ "$old" != "$compiler" ] && [ $fresh -eq 0 ]; then libfuzzer=OFF; fi
[ "${STUB_LIBFUZZER:-}" = OFF ] && libfuzzer=OFF
mkdir -p "$build"
printf 'CMAKE_CXX_COMPILER:FILEPATH=%s\nKV_LIBFUZZER:BOOL=%s\n' "$compiler" "$libfuzzer" >"$cache"
STUB
# clang++: links libFuzzer when STUB_CLANG=yes, else fails the probe.
cat >"$stubs/clang++" <<'STUB'
#!/usr/bin/env bash
[ "${STUB_CLANG:-}" = yes ] || exit 1
while [ $# -gt 0 ]; do [ "$1" = -o ] && : >"$2"; shift; done
STUB
cp "$stubs/clang++" "$stubs/clang++-14"
chmod +x "$stubs"/*

failures=0
# run <name> <clang yes|no> <expected exit: 0 or 1> <target's log> <target's exit> <cache before or -> <texts expected in the output>...
run() {
  local name=$1 clang=$2 expected=$3 log=$4 target_rc=$5 cache=$6
  shift 6
  local build=$work/$name
  mkdir -p "$build/fuzz"
  [ "$cache" != - ] && printf '%s\n' "$cache" >"$build/CMakeCache.txt"
  printf '#!/usr/bin/env bash\nprintf "%%s\\n" %q\nexit %d\n' "$log" "$target_rc" >"$build/fuzz/fuzz_free_format"
  chmod +x "$build/fuzz/fuzz_free_format"
  local out rc=0
  out=$(cd "$source_dir" && PATH="$stubs:$PATH" STUB_CLANG=$clang STUB_LIBFUZZER=${STUB_LIBFUZZER:-} \
        FUZZ_BUILD="$build" tools/fuzz.sh 1 free_format 2>&1) || rc=$?
  local ok=1
  if [ $(( rc != 0 )) -ne "$expected" ]; then ok=0; echo "$name: exit $rc"; fi
  for text in "$@"; do
    if [ "${text:0:1}" = "!" ]; then
      grep -qF -- "${text:1}" <<<"$out" && { ok=0; echo "$name: says \"${text:1}\""; }
    else
      grep -qF -- "$text" <<<"$out" || { ok=0; echo "$name: does not say \"$text\""; }
    fi
  done
  if [ $ok -eq 0 ]; then
    failures=$((failures + 1))
    printf '%s\n' "--- output of $name:" "$out" "---"
  fi
}

inited=$'#2\tINITED cov: 10 ft: 10 corp: 1/10b exec/s: 0 rss: 30Mb'
# libFuzzer wanted but off in the cache: nothing would be fuzzed by it.
STUB_LIBFUZZER=OFF run libfuzzer_off yes 1 "$inited"$'\nDone 2 runs in 1 second(s)' 0 - \
  "KV_LIBFUZZER is not ON" "!no findings"
# A cache of another compiler is configured afresh and keeps libFuzzer on.
run other_compiler yes 0 "$inited"$'\nDone 5002 runs in 1 second(s)' 0 \
  $'CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/g++\nKV_LIBFUZZER:BOOL=OFF' \
  "fuzz_free_format: 5002 inputs, 5000 of them mutated" "no findings"
# libFuzzer that ran its corpus only.
run libfuzzer_corpus_only yes 1 "$inited"$'\nDone 2 runs in 1 second(s)' 0 - \
  "fuzz_free_format: 2 inputs, 0 of them mutated" "no mutated input ran in: free_format" "!no findings"
# The plain driver: its closing line counts.
run plain_none no 1 "3 corpus inputs and 0 mutated inputs ran without a finding" 0 - \
  "fuzz_free_format: 3 inputs, 0 of them mutated" "no mutated input ran in: free_format" "!no findings"
run plain_some no 0 "3 corpus inputs and 700 mutated inputs ran without a finding" 0 - \
  "fuzz_free_format: 703 inputs, 700 of them mutated" "no findings"
# A log without any count is no proof of fuzzing.
run no_count no 1 "something else" 0 - "fuzz_free_format: 0 inputs, 0 of them mutated" "!no findings"
# A finding.
run finding no 1 "==1==ERROR: AddressSanitizer" 1 - "findings in: free_format" "!no findings"

if [ $failures -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
