#!/bin/sh
# The item painter, played with the mouse and keyboard under a virtual X server: a scene
# with a brick wall on field (2,2) is opened, the wall is carried onto the draw button, which
# opens the painter at 800 % on that item; a violet and yellow filled rectangle is drawn with
# the mouse, the grid is shown and hidden, the built-in bank is saved under the scene's own
# bank name, the painter is closed, and the scene shows the changed wall. The saved bank is
# read back with kortie-cli render-bank.
# Usage: painting.sh BUILD_FOLDER [KORTIE_CLI]   (screenshots: BUILD_FOLDER/tests/e2e-screenshots/p-*.png)
# Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 90 "the painting session" "$0"

prepare_session p-failure.png 'p-*.png'
. "$(dirname "$0")/common.sh"

png_pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1; }

# A scene whose field (2,2) holds item 51 of bank 0 (a brick wall, item row 3, column 5).
python3 - "$work/PARK.S00" <<'EOF' || fail "cannot write the scene"
import struct, sys
codes = [-1] * 150
codes[2 * 10 + 2] = 51
record = bytes([50, 119, 35, 69]) + struct.pack('<hhhhhBhh', 5, 1, 0, 1, 10, 0, 15, 10)
open(sys.argv[1], 'wb').write(record + b''.join(struct.pack('<i', c) for c in codes))
EOF

(cd "$work" && exec "$kortie" "$work/PARK.S00") >"$tmp/kortie.log" 2>&1 &
pid=$!
poll 150 has_window ' - Kortie$' || fail "no main window 15 s after starting kortie"
win=$(find_window ' - Kortie$')
window_geometry
# The scene picture is centred below the tool bar: its top is the first black row of the
# window's middle column.
cx=$((wx + ww / 2))
top=$(import -window root -crop "1x${wh}+${cx}+${wy}" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' '/^[0-9]/ && /#000000/ { print $2; exit }')
[ -n "$top" ] || fail "no scene picture in the main window"
sx=$((wx + (ww - 585) / 2)) sy=$((wy + top))
scene="585x290+${sx}+${sy}"
wall_x=$((sx + 2 * 39)) wall_y=$((sy + 2 * 29))
shot p-1-scene
before=$(region_sum "39x29+${wall_x}+${wall_y}")

# 1. The wall is picked up from its field and dropped on the draw button (the pencil).
xdotool mousemove --sync $((wall_x + 19)) $((wall_y + 14))
sleep 0.2
xdotool click 1
wait_still "$scene" "picking up the wall"
xdotool mousemove --sync $((wx + 300)) $((wy + 41))
sleep 0.2
xdotool mousemove --sync $((wx + 392)) $((wy + 41))
sleep 0.3
xdotool click 1
poll 100 has_window 'QZT Paint$' || fail "dropping the wall on the draw button opened no painter"
paint=$(find_window 'QZT Paint$')
eval "$(xdotool getwindowgeometry --shell "$paint")"
px=$X py=$Y pw=$WIDTH ph=$HEIGHT
log "painter at ${pw}x${ph}+${px}+${py}: $(xdotool getwindowname "$paint")"
[ $((px + pw)) -le 1024 ] && [ $((py + ph)) -le 768 ] || fail "the painter does not fit a 1024 x 768 screen"
case "$(xdotool getwindowname "$paint")" in
*"(wewnętrzny) - QZT Paint") ;;
*) fail "the built-in bank is not marked internal in the painter's title" ;;
esac
paintregion="${pw}x${ph}+${px}+${py}"
wait_still "$paintregion" "opening the painter"
shot p-2-painter-open

# 2. Foreground violet (palette colour 11, left click), background yellow (14, right click),
# the filled rectangle from the drawing palette (the second group button, sixth entry).
# The palette's second row lies 38 pixels above the window's bottom edge.
timeout 5 xdotool windowfocus --sync "$paint" || fail "cannot focus the painter"
xdotool mousemove --sync $((px + 64)) $((py + ph - 38)) click 1
xdotool mousemove --sync $((px + 115)) $((py + ph - 38)) click 3
xdotool mousemove --sync $((px + 37)) $((py + 71)) click 1
sleep 0.5
keys Down Down Down Down Down Down Return
sleep 0.3

# 3. The item is centred at 800 %: picture pixel (5,5) of the wall is 8 screen pixels a
# pixel right and down of the item's corner; drag to (30,22) in small steps.
ix=$((px + 227)) iy=$((py + 122))
xdotool mousemove --sync $((ix + 5 * 8 + 4)) $((iy + 5 * 8 + 4))
xdotool mousedown 1
i=1
while [ $i -le 10 ]; do
    xdotool mousemove --sync $((ix + 5 * 8 + 4 + 25 * 8 * i / 10)) $((iy + 5 * 8 + 4 + 17 * 8 * i / 10))
    sleep 0.03
    i=$((i + 1))
done
xdotool mouseup 1
wait_still "$paintregion" "drawing the rectangle"
shot p-3-drawn
[ "$(pixel $((ix + 15 * 8 + 4)) $((iy + 12 * 8 + 4)))" = "#FFFF00" ] || fail "the rectangle is not filled yellow"
[ "$(pixel $((ix + 5 * 8 + 4)) $((iy + 10 * 8 + 4)))" = "#AA55FF" ] || fail "the rectangle's outline is not violet"
case "$(xdotool getwindowname "$paint")" in
*"(wewnętrzny) - QZT Paint") ;;
*) fail "the title changed before saving" ;;
esac

# 4. The pixel grid at 800 %, shown and hidden again.
keys ctrl+g
wait_still "$paintregion" "showing the grid"
shot p-4-grid
grid=$(pixel $((ix + 15 * 8 + 7)) $((iy + 12 * 8 + 4)))
[ "$grid" = "#AAAAAA" ] || [ "$grid" = "#777777" ] || fail "no grid line at 800 % (found $grid)"
keys ctrl+g
wait_still "$paintregion" "hiding the grid"

# 5. Ctrl+S: the built-in bank asks for a name; the scene's own bank file is given.
keys ctrl+s
poll 50 has_window '^Zapisz plik banku$' || fail "saving the built-in bank asked for no name"
sleep 0.5
shot p-5-save-as
keys ctrl+a
xdotool type --delay 20 "$work/PARK.B00"
keys Return
poll 50 no_window '^Zapisz plik banku$' || fail "the save dialog did not close"
poll 50 test -f "$work/PARK.B00" || fail "no PARK.B00 was written"
poll 30 eval '[ "$(xdotool getwindowname "$paint")" = "PARK.B00 - QZT Paint" ]' ||
    fail "the title after saving is '$(xdotool getwindowname "$paint")'"

# 6. Zakończ closes the saved painter without a question; the scene shows the new wall.
xdotool mousemove --sync $((px + 650)) $((py + ph - 16)) click 1
poll 50 no_window 'QZT Paint$' || fail "the painter did not close"
wait_changed "39x29+${wall_x}+${wall_y}" "$before" "the scene after saving the bank"
shot p-6-scene-after
[ "$(pixel $((wall_x + 15)) $((wall_y + 12)))" = "#FFFF00" ] || fail "the scene's wall has no yellow inside"
[ "$(pixel $((wall_x + 5)) $((wall_y + 10)))" = "#AA55FF" ] || fail "the scene's wall has no violet outline"

# 7. The saved bank read back by kortie-cli.
"$cli" render-bank "$work/PARK.B00" --png "$tmp/bank.png" || fail "render-bank cannot read PARK.B00"
[ "$(png_pixel "$tmp/bank.png" $((195 + 15)) $((87 + 12)))" = "#FFFF00" ] || fail "PARK.B00 has no yellow inside"
[ "$(png_pixel "$tmp/bank.png" $((195 + 5)) $((87 + 5)))" = "#AA55FF" ] || fail "PARK.B00 has no violet corner"
[ "$(png_pixel "$tmp/bank.png" $((195 + 30)) $((87 + 22)))" != "#FFFF00" ] || fail "the far edges are not exclusive"
# 8. Esc at every wait: the painter opened again on the same wall and changed; Esc asks the
# save question, Esc there cancels (the painter stays), and "Nie" closes without saving.
focus_main
xdotool mousemove --sync $((wall_x + 19)) $((wall_y + 14))
sleep 0.2
xdotool click 1
wait_still "$scene" "picking up the wall again"
xdotool mousemove --sync $((wx + 392)) $((wy + 41))
sleep 0.3
xdotool click 1
poll 100 has_window 'QZT Paint$' || fail "the painter did not open a second time"
paint=$(find_window 'QZT Paint$')
[ "$(xdotool getwindowname "$paint")" = "PARK.B00 - QZT Paint" ] ||
    fail "the saved bank opens as '$(xdotool getwindowname "$paint")'"
timeout 5 xdotool windowfocus --sync "$paint" || fail "cannot focus the painter"
wait_still "$paintregion" "opening the painter again"
xdotool mousemove --sync $((ix + 20 * 8 + 4)) $((iy + 14 * 8 + 4)) click 1
keys Escape
poll 50 has_window '^Zmiany$' || fail "Esc on a changed bank asked nothing"
shot p-7-question
keys Escape
poll 50 no_window '^Zmiany$' || fail "Esc did not cancel the save question"
has_window 'QZT Paint$' || fail "cancelling the question closed the painter"
timeout 5 xdotool windowfocus --sync "$paint" || fail "cannot focus the painter again"
keys Escape
poll 50 has_window '^Zmiany$' || fail "the second Esc asked nothing"
keys Tab space
poll 50 no_window 'QZT Paint$' || fail "answering no did not close the painter"
"$cli" render-bank "$work/PARK.B00" --png "$tmp/bank2.png" || fail "render-bank cannot read PARK.B00 again"
cmp -s "$tmp/bank.png" "$tmp/bank2.png" || fail "closing without saving changed PARK.B00"
exited && fail "kortie ended"
log "passed"
exit 0
