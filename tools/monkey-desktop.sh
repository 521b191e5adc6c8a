#!/usr/bin/env bash
# Random clicks, drags, keys and window resizes on the game in a real X window (Xvfb + xdotool),
# for a sanitizer build: anything AddressSanitizer or UndefinedBehaviorSanitizer reports ends the
# game and is printed. Not part of ./test.
#   tools/monkey-desktop.sh [SEED] [SECONDS]     settings: QV_GAME (the sanitizer build's game),
#                                                QV_DISPLAY (:95), QV_OUT (/tmp/qv-monkey)
# The sanitizer build is the test build the README makes (./test does it, or:
#   cmake --preset test && cmake --build --preset test -j).
set -u
SEED=${1:-1}
DURATION=${2:-120}
GAME=${QV_GAME:-build/test/app/quelvane}
DISP=${QV_DISPLAY:-:95}
OUT=${QV_OUT:-/tmp/qv-monkey}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)"; exit 2; }
done
[ -x "$GAME" ] || { echo "no game at $GAME: build it first (see the top of this script)"; exit 2; }
rm -rf "$OUT"
mkdir -p "$OUT"
export DISPLAY=$DISP
Xvfb "$DISP" -screen 0 1280x1024x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
XP=$!
trap 'kill $XP 2>/dev/null' EXIT
sleep 1
# Leaks inside the system's libraries (D-Bus, font configuration) are not ours to report.
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  SDL_AUDIODRIVER=dummy "$GAME" --data-dir "$OUT/data" >"$OUT/game.log" 2>&1 &
GP=$!
sleep 4
W=$(xdotool search --onlyvisible --name '^Quelvane$' 2>/dev/null | tail -1)
[ -n "$W" ] || { echo "the window did not open"; exit 2; }
RANDOM=$SEED
end=$((SECONDS + DURATION))
actions=0
while [ $SECONDS -lt $end ] && kill -0 $GP 2>/dev/null; do
  x=$((RANDOM % 540))
  y=$((RANDOM % 960))
  case $((RANDOM % 12)) in
    0 | 1 | 2 | 3 | 4 | 5) xdotool mousemove --window "$W" $x $y click 1 ;;
    6) xdotool mousemove --window "$W" $x $y mousedown 1 \
         mousemove --window "$W" $(((x + RANDOM % 200) % 540)) $(((y + RANDOM % 200) % 960)) mouseup 1 ;;
    7) xdotool key --window "$W" Escape ;;
    8) xdotool key --window "$W" w a s d ;;
    9) xdotool windowsize "$W" $((200 + RANDOM % 900)) $((300 + RANDOM % 700)) ;;
    10) xdotool key --window "$W" space ;;
    11) xdotool mousemove --window "$W" 270 745 click 1 ;; # where Play is at the default size
  esac 2>/dev/null
  actions=$((actions + 1))
  sleep 0.$((RANDOM % 3))
done
if kill -0 $GP 2>/dev/null; then
  kill $GP
  wait $GP 2>/dev/null
  alive=yes
else
  wait $GP 2>/dev/null
  alive=no
fi
reports=$(grep -cE "ERROR: AddressSanitizer|runtime error:" "$OUT/game.log")
echo "$actions actions in ${DURATION} s (seed $SEED); runs started: $(grep -c 'start_game_lv' "$OUT/game.log");" \
  "game alive at the end: $alive; sanitizer reports: $reports (log: $OUT/game.log)"
[ "$alive" = yes ] && [ "$reports" = 0 ]
