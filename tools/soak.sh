#!/usr/bin/env bash
# Soak: the bot plays MINUTES of game time (default 60) in one headless process built with
# AddressSanitizer, its resident memory sampled every half second. After a warm-up (the first run
# of ten game minutes, or the first tenth of the time when shorter) resident memory must stay
# within 5 % of its level at the end of the warm-up, and the sanitizer must report nothing.
# Usage: tools/soak.sh [MINUTES] [BUILD_DIR]   (BUILD_DIR defaults to build/test: the sanitizer
# build; it must hold app/quelvane-sim). Not part of ./test. Prints a summary line; the samples
# are kept in the file it names.
set -uo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
build="${2:-build/test}"
sim="$build/app/quelvane-sim"
case "$minutes" in '' | *[!0-9]*) echo "MINUTES must be a whole number" >&2; exit 2 ;; esac
[ "$minutes" -ge 1 ] || { echo "MINUTES must be at least 1" >&2; exit 2; }
if [ ! -x "$sim" ]; then
  echo "no $sim: build the sanitizer build first (cmake --preset test && cmake --build build/test --target quelvane-sim)" >&2
  exit 2
fi
data="$(mktemp -d /tmp/qv-soak-XXXXXX)"
samples="$(mktemp /tmp/qv-soak-rss-XXXXXX.txt)"
errors="$(mktemp /tmp/qv-soak-stderr-XXXXXX.txt)"
trap 'rm -rf "$data"' EXIT

per_run=10
runs=$(((minutes + per_run - 1) / per_run))
[ "$minutes" -lt "$per_run" ] && per_run=$minutes && runs=1
start=$(date +%s.%N)
# AddressSanitizer holds freed blocks in a quarantine (256 MB by default) before reusing them, so
# with it resident memory climbs with the amount freed, not with what is live: it is turned off
# here (leaks and every other error are still reported). Pass ASAN_OPTIONS to choose otherwise.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
QV_LOG_LEVEL=warning \
  "$sim" --seed 11 --runs "$runs" --bot tapper --max-minutes "$per_run" --data-dir "$data" \
  >"$data/out.txt" 2>"$errors" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  lines=$(wc -l <"$data/out.txt")
  [ -n "$rss" ] && echo "$(date +%s.%N) $lines $rss" >>"$samples"
  sleep 0.5
done
wait "$pid"
rc=$?
end=$(date +%s.%N)
done_runs=$(wc -l <"$data/out.txt")
game_seconds=$(grep -o '"game_seconds":[0-9.]*' "$data/out.txt" | cut -d: -f2 | paste -sd+ | bc)
# Warm-up: until the first run's line (several runs), or the first tenth of the samples.
python3 - "$samples" "$runs" <<'PY' >"$data/verdict.txt"
import sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
runs = int(sys.argv[2])
if len(rows) < 4:
    print("too-few-samples 0 0 0 0"); sys.exit()
if runs > 1:
    after = [r for r in rows if int(r[1]) >= 1]
    warm = [r for r in rows if int(r[1]) < 1]
else:
    cut = max(1, len(rows) // 10)
    warm, after = rows[:cut], rows[cut:]
if not warm or not after:
    print("too-few-samples 0 0 0 0"); sys.exit()
base = int(warm[-1][2])
peak = max(int(r[2]) for r in after)
final = int(after[-1][2])
growth = 100.0 * (peak - base) / base
print(f"{'flat' if growth < 5.0 else 'GROWS'} {base} {peak} {final} {growth:.2f}")
PY
read -r verdict base peak final growth <"$data/verdict.txt"
reports=$(grep -c -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$errors")
printf 'soak: %s game minutes in %d runs (%s game s, %d runs done) in %.0f wall s; resident after warm-up %s KiB, peak %s KiB, last %s KiB: growth %s %% (%s); exit %d, sanitizer reports %d; samples in %s, stderr in %s\n' \
  "$minutes" "$runs" "${game_seconds:-0}" "$done_runs" "$(echo "$end - $start" | bc)" "$base" "$peak" "$final" "$growth" "$verdict" \
  "$rc" "$reports" "$samples" "$errors"
[ "$rc" -eq 0 ] && [ "$reports" -eq 0 ] && [ "$verdict" = flat ]
