#!/usr/bin/env bash
# Runs one fuzz target of fuzz/ for a while: tools/fuzz.sh TARGET SECONDS [libFuzzer flags...]
# Builds it in the test build (clang, AddressSanitizer + UndefinedBehaviorSanitizer, libFuzzer).
# New inputs go to build/test/fuzz/work/TARGET; the seeds in fuzz/corpus/TARGET are only read.
# Findings are written to build/test/fuzz/findings/TARGET/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS [libFuzzer flags...]" >&2
  echo "targets: $(ls fuzz/*.cpp 2>/dev/null | xargs -n1 basename 2>/dev/null | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target="$1"; seconds="$2"; shift 2
if [ ! -f "fuzz/$target.cpp" ]; then
  echo "no fuzz target fuzz/$target.cpp" >&2
  exit 2
fi
case "$seconds" in ''|*[!0-9]*) echo "SECONDS must be a whole number, not '$seconds'" >&2; exit 2;; esac
./tools/deps.sh
cmake --preset test >/dev/null
cmake --build --preset test --target "fuzz_$target"
work="build/test/fuzz/work/$target"
findings="build/test/fuzz/findings/$target"
mkdir -p "$work" "$findings"
seeds=()
[ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  "build/test/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$work" "${seeds[@]}"
