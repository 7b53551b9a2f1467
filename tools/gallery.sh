#!/usr/bin/env bash
# Screenshots of the whole family, for a person to review at a glance: for every app (or the ones named)
# its main screen, and for each menu its top bar opens (store, fortune wheel, leaderboard, other apps,
# no ads, settings, and the chain under the bar) that menu as the tap opened it. Each shot is a run of its
# own with a fresh data folder: headless, drawn off-screen with --screenshot after an --input script has
# tapped the menu's button, so no display is needed.
#
#   tools/gallery.sh [-o DIR] [-j JOBS] [APP...]     e.g. tools/gallery.sh -o /tmp/gallery Corvane Dalmor
#
# DIR (default build/gallery) receives <App>-main.png and <App>-<menu>.png; an app whose screen has no
# such button gets no shot of that menu. The app is the optimised build (built first when missing);
# TOVAK_BIN names another binary. JOBS runs (default 3) go at a time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/gallery"
jobs=3
while getopts "o:j:" flag; do
  case $flag in
    o) out=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: tools/gallery.sh [-o DIR] [-j JOBS] [APP...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bin=${TOVAK_BIN:-}
if [ -z "$bin" ]; then
  bin="$root/build/release/app/tovak"
  if [ ! -x "$bin" ]; then
    "$root/scripts/deps.sh"
    cmake --preset release >/dev/null
    cmake --build --preset release --target tovak >/dev/null
  fi
fi
apps=("$@")
if [ ${#apps[@]} -eq 0 ]; then
  for dir in "$root"/assets/Apps/*/; do apps+=("$(basename "$dir")"); done
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# menu name, then the object its button is named after
menus=(
  "store|Store Button"
  "wheel|Fortune Wheel Button"
  "leaderboard|Leaderboard Button"
  "more-apps|More Apps Button"
  "no-ads|Remove Ads Button"
  "settings|Settings Button"
  "chain|Endless Chain Button"
)

# One shot: app, shot name, the button to tap (none for the main screen).
shoot() {
  local app=$1 shot=$2 button=${3:-}
  local dir="$work/$app-$shot" script="$work/$app-$shot.input" file="$out/$app-$shot.png"
  mkdir -p "$dir"
  {
    echo "wait 3s"
    if [ -n "$button" ]; then
      printf 'tap "%s"\n' "$button"
      echo "wait 1.5s"
    fi
  } >"$script"
  if ! "$bin" --app "$app" --data-dir "$dir" --seed 1 --frames 300 --screenshot "$file" --input "$script" \
      >"$dir/log" 2>&1; then
    echo "gallery: $app $shot failed (log: kept in $out/$app-$shot.log)" >&2
    cp "$dir/log" "$out/$app-$shot.log"
    return 0
  fi
  if grep -q 'no active object named' "$dir/log"; then
    rm -f "$file"  # this app's screen has no such button
    return 0
  fi
  echo "$file"
}
export -f shoot
export bin work out

for app in "${apps[@]}"; do
  echo "$app|main|"
  for menu in "${menus[@]}"; do echo "$app|${menu%%|*}|${menu#*|}"; done
done | xargs -P "$jobs" -d '\n' -n 1 bash -c 'IFS="|" read -r a s b <<<"$1"; shoot "$a" "$s" "$b"' shoot
