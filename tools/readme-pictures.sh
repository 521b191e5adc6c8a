#!/bin/sh
# Makes the README pictures (screenshot-menu.png, screenshot-quests.png, screenshot-run.png) with
# the Release build, headless, from the script docs/screenshots.txt, into the folder given on the
# command line. To refresh the committed pictures: tools/readme-pictures.sh docs
#   QV_BUILD_DIR   the build folder to take app/quelvane from (default build/release, the README's)
set -eu

if [ "$#" -ne 1 ] || [ -z "$1" ]; then
    echo "usage: tools/readme-pictures.sh OUTDIR   (the folder the two pictures are written to)" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QV_BUILD_DIR:-$root/build/release}
case $build in /*) ;; *) build=$PWD/$build ;; esac
prog=$build/app/quelvane
if [ ! -x "$prog" ]; then
    echo "readme-pictures: $prog is not built; run: cmake --preset release && cmake --build --preset release -j" >&2
    exit 1
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT INT TERM
for f in screenshot-menu.png screenshot-quests.png screenshot-run.png; do rm -f "$out/$f"; done
# The script writes its pictures into the folder the program runs in.
if ! (cd "$out" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prog" --no-splash --data-dir "$data" \
    --script "$root/docs/screenshots.txt" >"$data/log.txt" 2>&1); then
    cat "$data/log.txt" >&2
    echo "readme-pictures: the game failed while making the pictures" >&2
    exit 1
fi
for f in screenshot-menu.png screenshot-quests.png screenshot-run.png; do
    if [ ! -s "$out/$f" ]; then
        cat "$data/log.txt" >&2
        echo "readme-pictures: $out/$f was not written" >&2
        exit 1
    fi
done
echo "readme-pictures: wrote screenshot-menu.png, screenshot-quests.png and screenshot-run.png into $out"
