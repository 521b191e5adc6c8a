#!/usr/bin/env bash
# Plays the desktop game the way a new player would, in a real X window with real mouse and key
# events (test ads that come up are watched to the end of their countdown and closed with their X):
# menu -> run (taps, an upgrade bought, a combo button, pause by Escape and by focus loss,
# the stick on foot by mouse drag and by keys) -> result -> Continue -> menu; settings switched off,
# the window closed, the game started again on the same data folder and the switches still off;
# the sound written to a file is checked for music and effects (and for silence once switched off).
#
# Needs Xvfb, xdotool and python3 (apt-get install xvfb xdotool python3) and the Release build the
# README makes (./run does it, or: cmake --preset release && cmake --build --preset release -j):
#   tools/tryout-desktop.sh            # QV_GAME=path/to/quelvane, QV_DISPLAY=:77, QV_OUT=/tmp/qv-tryout
# Prints every check; exits 1 when one fails, 2 when it cannot run. Not part of ./test or CI: a
# full run lasts a few minutes of real time (an idle run ends after about two).
# The places below are "X Y" pairs, split into two arguments on purpose.
# shellcheck disable=SC2086
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

GAME=${QV_GAME:-build/release/app/quelvane}
DISP=${QV_DISPLAY:-:77}
OUT=${QV_OUT:-/tmp/qv-tryout}
fails=0
checks=0

say() { printf '%s\n' "$*"; }
ok() {
  checks=$((checks + 1))
  say "ok    $*"
}
bad() {
  checks=$((checks + 1))
  fails=$((fails + 1))
  say "FAIL  $*"
}
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then ok "$what"; else bad "$what"; fi
}

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { say "needs $tool (apt-get install xvfb xdotool python3)"; exit 2; }
done
[ -x "$GAME" ] || { say "no game at $GAME: build it first (see the top of this script)"; exit 2; }

rm -rf "$OUT"
mkdir -p "$OUT"
DATA="$OUT/data"
HELPER="$OUT/xhelp.py"

# --- X and sound helpers (standard library only) -----------------------------------------------
cat >"$HELPER" <<'PY'
import array, ctypes, ctypes.util, math, struct, sys, zlib

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

def x11():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XGetImage.restype = ctypes.c_void_p
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int] + [ctypes.c_void_p] * 3
    lib.XDefaultScreen.argtypes = [ctypes.c_void_p]
    lib.XDisplayWidth.argtypes = lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    dpy = lib.XOpenDisplay(None)
    if not dpy:
        sys.exit("xhelp: cannot open the display")
    return lib, dpy

def grab(window):
    lib, dpy = x11()
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not lib.XGetGeometry(dpy, window, *(ctypes.byref(v) for v in (root, x, y, w, h, border, depth))):
        sys.exit("xhelp: no such window")
    # Only the part of the window on the screen can be read.
    rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    lib.XTranslateCoordinates(dpy, window, root.value, 0, 0, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child))
    scr = lib.XDefaultScreen(dpy)
    cw = max(1, min(w.value, lib.XDisplayWidth(dpy, scr) - rx.value))
    ch = max(1, min(h.value, lib.XDisplayHeight(dpy, scr) - ry.value))
    p = lib.XGetImage(dpy, window, 0, 0, cw, ch, 0xFFFFFFFF, 2)
    if not p:
        sys.exit("xhelp: cannot read the window")
    img = XImage.from_address(p)
    if img.bits_per_pixel != 32:
        sys.exit("xhelp: %d bits per pixel" % img.bits_per_pixel)
    raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    rows = []
    for r in range(img.height):
        line = raw[r * img.bytes_per_line:r * img.bytes_per_line + img.width * 4]
        rgb = bytearray(img.width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    lib.XCloseDisplay(dpy)
    return img.width, img.height, rows

def png(path, w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + r for r in rows), 6)) + chunk(b"IEND", b""))

def audio(path, start, end):
    # SDL's disk output in the format the game asks for: float32, 2 channels, 44100 Hz.
    rate = 44100
    raw = open(path, "rb").read()
    s = array.array("f")
    s.frombytes(raw[:len(raw) // 8 * 8])
    left = s[0::2]
    win = rate // 10
    last = len(left) if end < 0 else min(len(left), int(end * rate))
    loud = bright = longest = run = n = 0
    total = peak = 0.0
    for w in range(int(start * rate), last - win + 1, win):
        seg = left[w:w + win]
        e = sum(v * v for v in seg)
        rms = math.sqrt(e / win)
        hi = math.sqrt(sum((seg[i] - seg[i - 1]) ** 2 for i in range(1, win)) / win)
        peak, total, n = max(peak, max(abs(v) for v in seg)), total + e, n + 1
        run = run + 1 if rms > 0.003 else 0
        loud, longest = loud + (rms > 0.003), max(longest, run)
        # The music stays low (below about 500 Hz); clicks, shots and blasts are far brighter.
        bright += rms > 0.01 and hi / rms > 0.15
    print("%.1f %.5f %.3f %d %.1f %d" % (n / 10, math.sqrt(total / max(1, n * win)), peak, loud, longest / 10, bright))

cmd = sys.argv[1]
if cmd == "shot":
    png(sys.argv[3], *grab(int(sys.argv[2])))
elif cmd == "size":
    lib, dpy = x11()
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    lib.XGetGeometry(dpy, int(sys.argv[2]), *(ctypes.byref(v) for v in (root, x, y, w, h, border, depth)))
    print(w.value, h.value)
elif cmd == "pixel":
    w, h, rows = grab(int(sys.argv[2]))
    x, y = int(sys.argv[3]), int(sys.argv[4])
    print(*(rows[y][3 * x:3 * x + 3] if 0 <= x < w and 0 <= y < h else (0, 0, 0)))
elif cmd == "region":  # a hash of a rectangle, to see whether it changed
    w, h, rows = grab(int(sys.argv[2]))
    x, y, rw, rh = map(int, sys.argv[3:7])
    print(zlib.crc32(b"".join(r[3 * x:3 * (x + rw)] for r in rows[y:y + rh])))
elif cmd == "close":  # what a window manager sends when its close button is clicked
    lib, dpy = x11()
    ev = (ctypes.c_long * 24)()
    ev[0], ev[3], ev[4], ev[6] = 33, dpy, int(sys.argv[2]), 32  # ClientMessage, format 32
    ev[5] = lib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev[7] = lib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    lib.XSendEvent(dpy, int(sys.argv[2]), 0, 0, ctypes.byref(ev))
    lib.XSync(dpy, 0)
elif cmd == "unfocus":  # the keyboard focus goes to no window, as when another program is picked
    lib, dpy = x11()
    lib.XSetInputFocus(dpy, 0, 0, 0)
    lib.XSync(dpy, 0)
elif cmd == "watch":  # watch WINDOW X Y MIN SECONDS: until one pixel has every channel above MIN
    lib, dpy = x11()
    window, x, y, least, seconds = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
    import time
    end = time.time() + seconds
    while time.time() < end:
        p = lib.XGetImage(dpy, window, x, y, 1, 1, 0xFFFFFFFF, 2)
        if p:
            img = XImage.from_address(p)
            b, g, r = ctypes.string_at(img.data, 4)[:3]
            if min(r, g, b) > least:
                sys.exit(0)
        time.sleep(0.03)
    sys.exit(1)
elif cmd == "audio":
    audio(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
PY

# --- the display ------------------------------------------------------------------------------
XVFB_PID=""
GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$DISP
if xdotool getdisplaygeometry >/dev/null 2>&1; then
  say "using the X display already running on $DISP"
else
  Xvfb "$DISP" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || { say "Xvfb did not start on $DISP"; exit 2; }
fi

# --- driving the window -----------------------------------------------------------------------
W=""
start_game() {  # start_game NAME: starts the game with its sound going to $OUT/NAME.raw
  local name=$1
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/$name.raw" "$GAME" --no-splash --data-dir "$DATA" >"$OUT/$name.log" 2>&1 &
  GAME_PID=$!
  W=""
  for _ in $(seq 100); do
    W=$(xdotool search --onlyvisible --name '^Quelvane$' 2>/dev/null | head -1)
    [ -n "$W" ] && break
    sleep 0.1
  done
  [ -n "$W" ] || { bad "$name: the window opened"; return 1; }
  sleep 1.5  # the first frames
  # SDL may make the window again once it sets up its frame buffer: take the one there now.
  W=$(xdotool search --onlyvisible --name '^Quelvane$' 2>/dev/null | tail -1)
  [ -n "$W" ] || { bad "$name: the window stayed open"; return 1; }
  xdotool windowfocus "$W" 2>/dev/null
  ok "$name: the window opened"
}
stop_game() {  # stop_game NAME: waits for the game to end; its exit code in $GAME_RC
  GAME_RC=""
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID"
    GAME_RC=timeout
  else
    wait "$GAME_PID"
    GAME_RC=$?
  fi
  GAME_PID=""
}
click() {  # click X Y [seconds to wait after]
  close_ads
  xdotool mousemove --window "$W" "$1" "$2"
  sleep 0.05
  xdotool click 1
  sleep "${3:-0.6}"
}
key() { close_ads; xdotool key --window "$W" "$1"; sleep "${2:-0.6}"; }
shot() { python3 "$HELPER" shot "$W" "$OUT/$1.png"; }
pixel() { python3 "$HELPER" pixel "$W" "$1" "$2"; }
region() { python3 "$HELPER" region "$W" "$@"; }
logged() { grep -q -- "$2" "$OUT/$1.log"; }
wait_log() {  # wait_log NAME TEXT SECONDS
  local i
  for ((i = 0; i < $3 * 5; i++)); do
    logged "$1" "$2" && return 0
    sleep 0.2
  done
  return 1
}
# Colour tests on one pixel of the window (the layout is 540 x 960; see the coordinates below).
is() {  # is KIND X Y
  local r g b
  read -r r g b < <(pixel "$2" "$3")
  case $1 in
    green) [ "$g" -gt $((r + 50)) ] && [ "$g" -gt $((b + 40)) ] ;;
    red) [ "$r" -gt $((g + 60)) ] && [ "$r" -gt $((b + 60)) ] ;;
    blue) [ "$b" -gt $((r + 60)) ] && [ "$b" -gt $((g + 40)) ] ;;
    white) [ "$r" -gt 215 ] && [ "$g" -gt 215 ] && [ "$b" -gt 215 ] ;;
    knob) [ "$r" -gt 198 ] && [ "$g" -gt 198 ] && [ "$b" -gt 198 ] ;;  # the stick's knob (white, 80 % over anything)
    orange) [ "$r" -gt 200 ] && [ "$g" -gt 80 ] && [ "$g" -lt 175 ] && [ "$b" -lt 90 ] ;;  # combo 1, ready
    panel) [ "$r" -lt 70 ] && [ "$g" -lt 80 ] && [ "$b" -lt 100 ] ;;  # a dark popup panel
    sky) [ "$b" -gt 180 ] && [ "$b" -gt "$r" ] ;;
    bar) [ "$r" -lt 30 ] && [ "$g" -lt 30 ] && [ "$b" -lt 40 ] ;;  # the dark bars beside the picture
    strip) [ "$r" -gt 215 ] && [ "$g" -gt 215 ] && [ "$b" -gt 225 ] ;;  # the test banner's light strip
  esac
}
near() {  # near X Y R G B: the pixel is that colour, give or take 10 in each channel
  local r g b
  read -r r g b < <(pixel "$1" "$2")
  [ $((r - $3)) -le 10 ] && [ $(($3 - r)) -le 10 ] && [ $((g - $4)) -le 10 ] && [ $(($4 - g)) -le 10 ] &&
    [ $((b - $5)) -le 10 ] && [ $(($5 - b)) -le 10 ]
}
# A full-screen test ad: its backdrop's colours at the top and in the bottom corner, and its yellow
# "TEST AD" label (the banner's "AD" label is the same yellow, on a light strip).
ad_up() { near 270 5 25 29 57 && near 4 955 10 12 26 && near 25 52 255 214 64; }
ADS_CLOSED=0
press_close() {
  xdotool mousemove --window "$W" $AD_CLOSE
  sleep 0.05
  xdotool click 1
  sleep 1
}
# Closes the test ad up now, if any, the way a player does: its countdown (5 s for an interstitial)
# is waited out and its X pressed. A rewarded ad counts down 15 s and asks before an early close:
# the question is answered "Keep watching" and the X pressed again once the video has ended.
close_ads() {
  ad_up || return 0
  say "   a test ad is up: waiting for its countdown, then closing it"
  shot "ad-$ADS_CLOSED"
  ADS_CLOSED=$((ADS_CLOSED + 1))
  sleep 5.5
  press_close
  ad_up || return 0
  xdotool mousemove --window "$W" $AD_KEEP
  sleep 0.05
  xdotool click 1
  sleep 10
  local i
  for ((i = 0; i < 5; i++)); do
    press_close
    ad_up || return 0
    sleep 1
  done
  bad "a test ad closes with its X after its countdown"
}
# While the test banner shows, its strip is kept clear of the game's widgets: what hangs from the top
# moves down by the strip's height (77 pixels at 540 x 960: the top bar and its settings panel),
# what is centred by half of it (the pause panel).
banner_up() {  # banner_up [PICTURE_X PICTURE_W]: the banner's light strip across the picture's top
  is strip $((${1:-0} + 10)) 8 && is strip $((${1:-0} + ${2:-540} - 10)) 8
}
top_bar() { if banner_up; then echo "$1 $(($2 + 77))"; else echo "$1 $2"; fi; }
mid() { if banner_up; then echo "$1 $(($2 + 38))"; else echo "$1 $2"; fi; }
# The banner comes a few seconds after the start (the SDK's start-up, then the banner's load) and
# moves what follows its strip when it does: a place worked out just before it came is 77 pixels
# off by the time of the click. So a launch waits for it first (the test banner nearly always
# fills; without it the places stay where they are), and a click on a place that follows the strip
# works the place out only once any test ad is closed, right before the pointer moves.
settle_banner() {  # settle_banner [SECONDS]
  local i
  for ((i = 0; i < ${1:-8} * 5; i++)); do
    banner_up && return 0
    sleep 0.2
  done
  say "   no test banner came up within ${1:-8} s; places stay where they are without it"
}
click_top() {  # click_top X Y [seconds to wait after]: a place below the top bar's edge
  close_ads
  local at
  at=$(top_bar "$1" "$2")
  click $at "${3:-0.6}"
}
click_mid() {  # click_mid X Y [seconds to wait after]: a place on a centred panel
  close_ads
  local at
  at=$(mid "$1" "$2")
  click $at "${3:-0.6}"
}
# The same in the 394 x 700 picture of the 1000 x 700 window (at x 303; a 56-pixel strip).
wide_top() { if banner_up 303 394; then echo "$1 $(($2 + 56))"; else echo "$1 $2"; fi; }
wide_mid() { if banner_up 303 394; then echo "$1 $(($2 + 28))"; else echo "$1 $2"; fi; }
open_at() { ! is panel "$@"; }  # no popup panel over that place
wait_for() {  # wait_for KIND X Y SECONDS
  local i
  for ((i = 0; i < $4 * 5; i++)); do
    close_ads
    is "$1" "$2" "$3" && return 0
    sleep 0.2
  done
  return 1
}

# Where things are in the 540 x 960 window.
PLAY="270 745"; PLAY_FACE="160 775"
SETTINGS_AT="505 35"; SETTINGS_CLOSE="441 215"   # the settings button without a banner over the bar
AD_CLOSE="488 52"         # a full-screen test ad's close button
AD_KEEP="170 539"         # "Keep watching" on a rewarded ad's early-close question
MUSIC="325 315"; MUSIC_BG="330 330"; SOUND="325 395"; SOUND_BG="330 410"
POPUP_SPOT="78 440"       # inside the settings and pause panels, clear of their texts (with the banner or not)
RESUME="270 480"
DEFENSE_TAB="445 925"; DEFENSE_TAB_OPEN="480 690"
BUY_ROW1="430 755"; VALUE_ROW1="250 740 80 30"
COMBO1="100 845"; COMBO1_FACE="45 865"
STICK="125 665"           # the stick's centre; its knob travels 75 pixels
CONTINUE="270 662"; CONTINUE_FACE="150 662"

# --- first launch: a whole run --------------------------------------------------------------
say "== first launch (fresh data folder $DATA)"
start_game first || exit 1
settle_banner
read -r ww wh < <(python3 "$HELPER" size "$W")
check "the window is 540 x 960 (it is $ww x $wh)" [ "$ww x $wh" = "540 x 960" ]
sleep 3  # the menu music plays on its own for a while
shot menu
check "the main menu shows its Play button" is green $PLAY_FACE
click $PLAY 2
check "Play starts a run" logged first "fir log[12] event=start_game_lv"
check "the run shows the arena, no popup" open_at $POPUP_SPOT
for p in "150 650" "390 640" "270 600" "120 700" "420 700"; do click $p 0.3; done  # taps on enemies coming in
key Escape 1
check "Escape pauses the run" is panel $POPUP_SPOT
shot paused
key Escape 1
check "Escape again resumes it" open_at $POPUP_SPOT
python3 "$HELPER" unfocus
sleep 1
check "losing the focus pauses the run" is panel $POPUP_SPOT
xdotool windowfocus "$W" 2>/dev/null
sleep 0.5
close_ads  # the app-open ad of the return, if one came
click_mid $RESUME 1
check "Resume (mouse) resumes it" open_at $POPUP_SPOT
click $DEFENSE_TAB 1.5
check "the Defense upgrade group opens" is blue $DEFENSE_TAB_OPEN
shot upgrades
before=$(region $VALUE_ROW1)
bought=no
for _ in $(seq 12); do  # stars come with kills: try until the first row is affordable
  click $BUY_ROW1 1
  [ "$(region $VALUE_ROW1)" != "$before" ] && { bought=yes; break; }
  sleep 4
done
check "buying Health raises its value" [ "$bought" = yes ]
shot bought
if wait_for orange $COMBO1_FACE 90; then
  ok "the combo gauge fills and enables combo button 1"
  click $COMBO1 1
  check "combo button 1 asks for its rewarded ad" logged first "fir log[12] event=show_ads_reward_call"
else
  bad "the combo gauge fills and enables combo button 1"
fi
say "   waiting for the tower to fall (an idle tower lasts about two minutes), A held down"
# The archer on foot has a fifth of its health among the enemies that felled the tower and may
# fall within a second, hiding the stick: A is held from before the fall so the knob is pushed
# at once, and a check that finds no stick at all is skipped (a knob seen elsewhere fails).
read -r sx sy <<<"$STICK"
xdotool keydown --window "$W" a
# Watched from one process at 30 checks a second: the time on foot can be short.
# A test ad coming up meanwhile is closed between the watches.
seen=no
for _ in $(seq 40); do
  if python3 "$HELPER" watch "$W" $((sx - 70)) "$sy" 198 10; then seen=yes; break; fi
  close_ads
done
if [ "$seen" = yes ]; then
  ok "the tower falls and the stick shows, pushed left by the held A"
  shot on-foot-key
  xdotool keyup --window "$W" a
  sleep 0.1
  xdotool mousemove --window "$W" "$sx" "$sy" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do xdotool mousemove --window "$W" $((sx + step * 12)) "$sy"; sleep 0.02; done
  sleep 0.1
  shot on-foot-drag
  if is knob $((sx + 70)) "$sy"; then ok "dragging the stick with the mouse held moves its knob"
  elif is knob "$sx" "$sy" || is knob $((sx - 70)) "$sy"; then bad "dragging the stick with the mouse held moves its knob"
  else say "skip  the stick was gone (the archer fell) before the drag could be seen"; fi
  xdotool mouseup 1
else
  xdotool keyup --window "$W" a
  if is knob "$sx" "$sy"; then bad "the stick shows but the held A does not push it"
  else bad "the tower falls and the stick shows"; fi
fi
if wait_log first "complete_game_lv" 120; then
  ok "the run ends on the result screen"
  sleep 1.5
  shot result
  close_ads
  check "the result screen shows Continue" is green $(mid $CONTINUE_FACE)
  click_mid $CONTINUE 2.5
  check "Continue goes back to the menu (and asks for its interstitial)" logged first "fir log[12] event=show_ads_full_call"
  check "the menu shows Play again" wait_for green $PLAY_FACE 5
  shot menu-after-run
else
  bad "the run ends on the result screen"
fi

# Settings: both switches off, then the window is closed.
close_ads
click_top $SETTINGS_AT 1
check "the settings panel opens" is panel $POPUP_SPOT
check "music is on at first" is green $(top_bar $MUSIC_BG)
check "sound is on at first" is green $(top_bar $SOUND_BG)
click_top $MUSIC 0.8
click_top $SOUND 0.8
shot settings-off
check "the music switch shows off" is red $(top_bar $MUSIC_BG)
check "the sound switch shows off" is red $(top_bar $SOUND_BG)
key Escape 1
check "Escape closes the settings panel" open_at $POPUP_SPOT
key Escape 1
check "Escape on the menu leaves the game running" kill -0 "$GAME_PID"
sleep 2  # a stretch with everything off, for the sound check below
python3 "$HELPER" close "$W"
stop_game first
check "closing the window quits cleanly (exit code $GAME_RC)" [ "$GAME_RC" = 0 ]

read -r secs rms peak _ longest bright < <(python3 "$HELPER" audio "$OUT/first.raw" 0 -1)
say "   first.raw: $secs s, rms $rms, peak $peak, longest sound ${longest} s, bright moments $bright"
check "the sound is not silent" python3 -c "import sys; sys.exit(not ($rms > 0.005 and $peak > 0.05))"
read -r _ _ _ _ menu_longest menu_bright < <(python3 "$HELPER" audio "$OUT/first.raw" 0 3.5)
check "music plays on the menu before any click (${menu_longest} s unbroken)" \
  python3 -c "import sys; sys.exit(not ($menu_longest >= 3.0))"
# The music has bright notes of its own: the run's clicks, shots and blasts must add clearly more
# bright moments per second than the menu music alone makes.
check "effects sound during the run ($bright bright moments in $secs s; the menu music alone: $menu_bright in 3.5 s)" \
  python3 -c "import sys; sys.exit(not ($bright >= 5 and $bright / max($secs, 1.0) > 1.5 * $menu_bright / 3.5))"
last=$(python3 -c "print(max(0, $secs - 1.5))")
read -r _ _ off_peak _ _ _ < <(python3 "$HELPER" audio "$OUT/first.raw" "$last" -1)
check "with both switches off the last moments are silent (peak $off_peak)" \
  python3 -c "import sys; sys.exit(not ($off_peak < 0.001))"

# --- second launch: the switches stayed off ---------------------------------------------------
say "== second launch (same data folder)"
start_game second || exit 1
settle_banner
close_ads
click_top $SETTINGS_AT 1
shot settings-second
check "the settings panel opens" is panel $POPUP_SPOT
check "music is still off" is red $(top_bar $MUSIC_BG)
check "sound is still off" is red $(top_bar $SOUND_BG)
click_top $SETTINGS_CLOSE 1
check "its close button closes it" open_at $POPUP_SPOT
xdotool windowsize "$W" 450 800
sleep 1
read -r ww wh < <(python3 "$HELPER" size "$W")
shot resized
check "the picture follows a resize to 450 x 800 (it is $ww x $wh)" [ "$ww x $wh" = "450 x 800" ]
check "and is still drawn (sky at the top)" is sky 225 150
# A landscape window: the portrait picture in the middle between dark bars, clicks found in it.
xdotool windowmove "$W" 0 0
xdotool windowsize "$W" 1000 700
sleep 1
shot wide
check "a 1000 x 700 window shows dark bars beside the picture" is bar 60 350
check "and the picture in the middle (sky)" is sky 631 131
# The picture is 394 x 700 at x 303 (its pixels are 0.73 of the 540 x 960 layout's).
click $(wide_top 671 26) 1
check "the settings button is found in the middle picture" is panel $(wide_mid 376 241)
key Escape 1
check "Escape closes the panel again" open_at $(wide_mid 376 241)
click 100 543 1
check "a click on a bar does nothing" open_at $(wide_mid 376 241)
xdotool windowsize "$W" 540 960
sleep 1
click $PLAY 3
check "a second run starts" logged second "fir log[12] event=start_game_lv"
python3 "$HELPER" close "$W"
stop_game second
check "closing the window in a run quits cleanly (exit code $GAME_RC)" [ "$GAME_RC" = 0 ]
read -r secs2 _ peak2 _ _ _ < <(python3 "$HELPER" audio "$OUT/second.raw" 0 -1)
check "nothing sounded in the second launch ($secs2 s, peak $peak2)" \
  python3 -c "import sys; sys.exit(not ($secs2 > 3 and $peak2 < 0.001))"

say "== $((checks - fails)) passed, $fails failed (pictures, logs and sound in $OUT)"
[ "$fails" -eq 0 ]
