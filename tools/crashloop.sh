#!/usr/bin/env bash
# Kills the headless game with SIGKILL at random moments, N times (default 1000), while it plays
# and queues backend events, all in one data folder, and checks after every kill:
#   - the preferences store passes SQLite's integrity check;
#   - no queued event was lost: every event of the queue ("log.dat") before the run is still there,
#     in its place at the beginning (only its try count may have grown: the game retries the queue at
#     start and rewrites the file), and it holds at least one event for every run the game reported
#     with coins earned;
#   - no acknowledged preference write was lost: the best level and the gold are at least what the
#     last reported run line said (the game prints a run's line only after storing it; the idle bot
#     never spends gold);
#   - the best level never went back.
# Usage: tools/crashloop.sh [N] [BUILD_DIR]   (BUILD_DIR defaults to build/release; it must hold
# app/quelvane-sim). Prints one summary line and exits non-zero on any failed check.
set -uo pipefail
cd "$(dirname "$0")/.."
runs="${1:-1000}"
build="${2:-build/release}"
sim="$build/app/quelvane-sim"
case "$runs" in '' | *[!0-9]*) echo "N must be a whole number" >&2; exit 2 ;; esac
if [ ! -x "$sim" ]; then
  echo "no $sim: build it first (cmake --preset release && cmake --build build/release --target quelvane-sim)" >&2
  exit 2
fi
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed for the integrity check" >&2; exit 2; }

data="$(mktemp -d /tmp/qv-crashloop-XXXXXX)"
work="$(mktemp -d /tmp/qv-crashloop-work-XXXXXX)"
trap 'rm -rf "$data" "$work"' EXIT

pref() { sqlite3 "$data/prefs.db" "SELECT value FROM prefs WHERE key = '$1'" 2>/dev/null; }
fail=0
fails_integrity=0 fails_queue=0 fails_level=0 fails_gold=0 fails_events=0
killed=0 finished=0 acked_events=0 torn=0
best_before=0
start=$(date +%s.%N)
for ((i = 1; i <= runs; i++)); do
  : >"$work/prev.dat"
  [ -f "$data/log.dat" ] && cp "$data/log.dat" "$work/prev.dat"
  # Mostly the idle bot (its runs end at the tower and pay coins: events and gold); every third
  # kill the tapper, which reaches higher levels.
  bot=idle minutes=3
  if ((i % 3 == 0)); then bot=tapper minutes=10; fi
  "$sim" --seed "$i" --runs 1000 --bot "$bot" --max-minutes "$minutes" --data-dir "$data" \
    >"$work/out.txt" 2>/dev/null &
  pid=$!
  delay_ms=$((RANDOM % 1500))
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  wait "$pid" 2>/dev/null

  # 1. The store is sound.
  check="$(sqlite3 "$data/prefs.db" 'PRAGMA integrity_check' 2>&1)"
  if [ "$check" != "ok" ]; then
    fails_integrity=$((fails_integrity + 1))
    echo "kill $i: integrity check: $check" >&2
  fi
  # 2. The queue only grew: what was there before is still its beginning, but for the try counts
  #    (the second field of a line: "logId;s;tries;s;path;s;body").
  prev_lines=$(wc -l <"$work/prev.dat")
  if [ "$prev_lines" -gt 0 ] &&
    ! cmp -s <(sed 's/^\([^;]*\);s;[0-9]*;s;/\1;s;T;s;/' "$work/prev.dat") \
      <(head -n "$prev_lines" "$data/log.dat" 2>/dev/null | sed 's/^\([^;]*\);s;[0-9]*;s;/\1;s;T;s;/'); then
    fails_queue=$((fails_queue + 1))
    echo "kill $i: queued events before the run are no longer in log.dat" >&2
  fi
  if [ -f "$data/log.dat" ] && [ -s "$data/log.dat" ] && [ "$(tail -c 1 "$data/log.dat" | od -An -c | tr -d ' ')" != '\n' ]; then
    torn=$((torn + 1))
  fi
  # 3. What the game reported stayed stored.
  reported_level=$(grep -o '"best_level":[0-9]*' "$work/out.txt" | tail -1 | cut -d: -f2)
  reported_gold=$(grep -o '"gold":[0-9]*' "$work/out.txt" | tail -1 | cut -d: -f2)
  # An idle run that earned coins ends on the result screen, which pays them as gold: one event.
  if [ "$bot" = idle ]; then acked_events=$((acked_events + $(grep -c '"coins":[1-9]' "$work/out.txt"))); fi
  level=$(pref game_res_lv_normal)
  level=${level:-1}
  if [ "$level" -lt "$best_before" ] || { [ -n "$reported_level" ] && [ "$level" -lt "$reported_level" ]; }; then
    fails_level=$((fails_level + 1))
    echo "kill $i: best level $level, before $best_before, reported ${reported_level:-none}" >&2
  fi
  best_before=$level
  if [ "$bot" = idle ] && [ -n "$reported_gold" ]; then
    gold=$(pref game_res_gold)
    if [ "${gold:-0}" -lt "$reported_gold" ]; then
      fails_gold=$((fails_gold + 1))
      echo "kill $i: gold ${gold:-0} but the game reported $reported_gold" >&2
    fi
  fi
  events=0
  [ -f "$data/log.dat" ] && events=$(grep -c 'logResource' "$data/log.dat")
  if [ "$events" -lt "$acked_events" ]; then
    fails_events=$((fails_events + 1))
    echo "kill $i: $events events queued, $acked_events reported" >&2
  fi
done
end=$(date +%s.%N)
fail=$((fails_integrity + fails_queue + fails_level + fails_gold + fails_events))
printf 'crashloop: %d launches, %d killed mid-run, %d ended first; %d queued events (%d reported), torn last line %d times; best level %s; failures: integrity %d, queue %d, best level %d, gold %d, events %d; %.1f s\n' \
  "$runs" "$killed" "$finished" "$events" "$acked_events" "$torn" "$best_before" \
  "$fails_integrity" "$fails_queue" "$fails_level" "$fails_gold" "$fails_events" "$(echo "$end - $start" | bc)"
[ "$fail" -eq 0 ]
