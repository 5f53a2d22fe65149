#!/bin/sh
# A program-editing session on Kortie's programming page, played with the mouse and keyboard
# under a virtual X server: commands dragged from the command panel onto the program grid,
# one change undone and made again, Save As, then the whole program selected, copied, pasted
# into a new program and saved again; then a command and an element carried by two clicks
# each. The saved files are checked byte for byte against the
# same program written in text form and put through kortie-cli asm, and the program is run.
# Every wait is a bounded poll; each run has its own settings, runtime and working folders.
# Usage: editing.sh BUILD_FOLDER [KORTIE_CLI]   (kortie in the folder, kortie-cli there too
# unless named; screenshots go to BUILD_FOLDER/tests/e2e-screenshots as e-*.png).
# Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 80 "the editing session" "$0"

prepare_session e-failure.png 'e-*.png'
. "$(dirname "$0")/common.sh"
shot_prefix=e-

# The pointer waits over the empty lower part of the grid, where it shows no tool tip.

# Drags panel icon COLUMN ROW to the end of the grid's first line, which holds COUNT
# elements, the way a hand does: press, move past the drag threshold in small steps, wait
# until the grid shows where the drop would go, release; then waits for the new element.
# The end of a line is the right half of its last cell (further right would start a new
# line). The drop place shows as a green bar in front of insertion point COUNT; the pointer
# stays in the line's upper part so that the dragged icon does not hide the bar's foot.
drag_to_grid() { # COLUMN ROW COUNT WHAT
    fromx=$((px + $1 * 39 + 19)) fromy=$((py + $2 * 29 + 14))
    tox=$((gx + 19)) toy=$((gy + 4))
    [ "$3" -gt 0 ] && tox=$((gx + ($3 - 1) * 39 + 30))
    markx=$((gx + $3 * 39)) marky=$((gy + 26))
    before=$(region_sum "$grid")
    xdotool mousemove --sync $fromx $fromy
    sleep 0.05
    xdotool mousedown 1
    i=1
    while [ $i -le 12 ]; do
        xdotool mousemove --sync $((fromx + (tox - fromx) * i / 12)) $((fromy + (toy - fromy) * i / 12))
        sleep 0.02
        i=$((i + 1))
    done
    poll 30 pixel_is $markx $marky "#00FF00" || {
        xdotool mouseup 1
        fail "$4: dragging over the grid shows no drop place in front of element $3"
    }
    xdotool mouseup 1
    rest_pointer
    wait_changed "$grid" "$before" "$4"
}

# Save As from the Program menu's shortcut, typing the path into the file dialog; waits
# until the title names the program.
save_as() { # PATH TITLE
    focus_main
    keys ctrl+a
    poll 50 has_window '^Zapisać jako\.\.\.' || fail "Ctrl+A did not open the Save As dialog"
    keys ctrl+a
    xdotool type --delay 10 "$1"
    keys Return
    poll 50 no_window '^Zapisać jako\.\.\.' || fail "the Save As dialog did not close"
    poll 50 title_is "$2" || fail "after Save As to $1 the title is '$(xdotool getwindowname "$win")'"
    poll 30 test -s "$1" || fail "Save As did not write $1"
}

# The panel's novice rows: step is the first icon, turn left the second.
step=0
left=1

# 1. A fresh start, then the programming page at the novice level (Tryby > 3 > Nowicjusz).
start_kortie
title_is "nowa scena - Kortie" || fail "a fresh start is titled '$(xdotool getwindowname "$win")'"
window_geometry
focus_main
before=$(region_sum "$winregion")
keys alt+t 3 n
wait_changed "$winregion" "$before" "switching to the programming page"
poll 30 title_is "nowy program - Kortie" || fail "the programming page is titled '$(xdotool getwindowname "$win")'"
find_page
log "main window at $winregion, panel at $px,$py, grid at $gx,$gy"
wait_still "$grid" "the empty grid"
import -window root -crop "$grid" +repage "$tmp/empty.png"
shot 01-programming

# 2. Step, step, step, turn left, step: each dragged onto the end of the first line.
n=0
for icon in $step $step $step $left $step; do
    drag_to_grid $icon 0 $n "dragging panel icon $icon as element $((n + 1))"
    n=$((n + 1))
    [ $n -eq 4 ] && import -window root -crop "$grid" +repage "$tmp/four.png"
done
shot 02-five-dragged
import -window root -crop "$grid" +repage "$tmp/five.png"

# 3. Undo takes the last step away again; a step dragged once more puts it back.
focus_main
before=$(region_sum "$grid")
keys ctrl+z
wait_changed "$grid" "$before" "undoing the last drop"
import -window root -crop "$grid" +repage "$tmp/undone.png"
diff=$(compare -metric AE "$tmp/four.png" "$tmp/undone.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the grid after undo differs from the grid of four elements in $diff pixels"
shot 03-undone
drag_to_grid $step 0 4 "dragging a step after the undo"
import -window root -crop "$grid" +repage "$tmp/again.png"
diff=$(compare -metric AE "$tmp/five.png" "$tmp/again.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the grid after undo and a new drop differs from before in $diff pixels"
shot 04-dropped-again

# 4. Save As writes the five elements; the same program from its text form has the same bytes.
first=$work/first.bpr
save_as "$first" "first (program) - Kortie"
shot 05-saved
printf 'kortie-program 1\nstep step step left step\n' >"$tmp/expected.txt"
"$cli" asm "$tmp/expected.txt" -o "$tmp/expected.bpr" >"$tmp/asm.log" 2>&1 ||
    fail "kortie-cli asm of the expected program failed: $(cat "$tmp/asm.log")"
"$cli" disasm "$first" >"$tmp/first.txt" 2>&1 || fail "kortie-cli disasm $first failed: $(cat "$tmp/first.txt")"
cmp -s "$tmp/expected.txt" "$tmp/first.txt" ||
    fail "the saved program reads as '$(tr '\n' '|' <"$tmp/first.txt")', expected '$(tr '\n' '|' <"$tmp/expected.txt")'"
cmp "$tmp/expected.bpr" "$first" >&2 || fail "the saved program's bytes differ from kortie-cli asm's"

# 5. Run: from column 0 row 9 facing east, three steps east, a turn north and one step.
"$cli" run "$first" >"$tmp/run.json" 2>&1 || fail "kortie-cli run $first failed: $(cat "$tmp/run.json")"
where=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); w=d["wizard"]; print(d["status"], w["column"], w["row"], w["direction"])' "$tmp/run.json") ||
    fail "kortie-cli run printed no summary: $(cat "$tmp/run.json")"
[ "$where" = "normal 3 8 4" ] ||
    fail "the run ended '$where' (status column row direction), expected 'normal 3 8 4' (north is 4)"

# 6. All of it selected with the keyboard (Ctrl+A is Save As on this page), copied, a new
# program, pasted and saved elsewhere: the same bytes.
# A click on the empty grid offers the commands in a pop-up; Esc closes it.
xdotool mousemove --sync $((gx + 200)) $((gy + 29 * 3 + 14)) click 1
sleep 0.3
shot 06-commands-offered
keys Escape
sleep 0.2
rest_pointer
focus_main
before=$(region_sum "$grid")
keys ctrl+Home shift+ctrl+End
wait_changed "$grid" "$before" "selecting the whole program"
import -window root -crop "$grid" +repage "$tmp/selected.png"
shot 06-selected-all
keys ctrl+c
before=$(region_sum "$grid")
keys ctrl+n
if poll 10 has_window '^Potwierdzenie$'; then
    # The program was saved unchanged: Yes writes the same bytes again.
    log "Ctrl+N asked about saving the unchanged program; answering Yes"
    keys Return
    poll 50 no_window '^Potwierdzenie$' || fail "the question before a new program did not go away"
    focus_main
fi
poll 50 title_is "nowy program - Kortie" || fail "after Ctrl+N the title is '$(xdotool getwindowname "$win")'"
wait_changed "$grid" "$before" "emptying the grid for a new program"
import -window root -crop "$grid" +repage "$tmp/new.png"
diff=$(compare -metric AE "$tmp/empty.png" "$tmp/new.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the new program's grid differs from the empty one at the start in $diff pixels"
shot 07-new
before=$(region_sum "$grid")
keys ctrl+v
wait_changed "$grid" "$before" "pasting the copied program"
import -window root -crop "$grid" +repage "$tmp/pasted.png"
diff=$(compare -metric AE "$tmp/selected.png" "$tmp/pasted.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the pasted program (selected) differs from the copied one on the screen in $diff pixels"
shot 08-pasted
second=$tmp/copy/second.bpr
save_as "$second" "second (program) - Kortie"
shot 09-saved-copy
cmp "$first" "$second" >&2 || fail "the pasted program saves other bytes than the copied one"

# 7. Click and click: a click on the panel's turn left takes it, a click on the grid after
# the last step puts it down; a click on the first turn left picks it up and a click past
# the last element puts it down there. Ctrl+S saves what the grid shows.
xdotool mousemove --sync $((gx + 300)) $((gy + 29 * 3 + 14)) click 1
sleep 0.5
before=$(region_sum "$grid")
xdotool mousemove --sync $((px + left * 39 + 19)) $((py + 14)) click 1
sleep 0.5
xdotool mousemove --sync $((gx + 4 * 39 + 30)) $((gy + 14))
sleep 0.2
shot 10-carried
xdotool click 1
wait_changed "$grid" "$before" "putting down the turn left taken from the panel"
sleep 0.5
before=$(region_sum "$grid")
xdotool mousemove --sync $((gx + 3 * 39 + 19)) $((gy + 14)) click 1
sleep 0.5
xdotool mousemove --sync $((gx + 5 * 39 + 30)) $((gy + 14))
sleep 0.2
xdotool click 1
wait_changed "$grid" "$before" "moving the first turn left with two clicks"
rest_pointer
shot 11-clicked
focus_main
saved=$(md5sum <"$second")
keys ctrl+s
file_changed() { [ "$(md5sum <"$second")" != "$saved" ]; }
poll 50 file_changed || fail "Ctrl+S did not save the program after the clicks"
"$cli" disasm "$second" >"$tmp/clicked.txt" 2>&1 || fail "kortie-cli disasm $second failed: $(cat "$tmp/clicked.txt")"
printf 'kortie-program 1\nstep step step step left left\n' >"$tmp/expected-clicked.txt"
cmp -s "$tmp/expected-clicked.txt" "$tmp/clicked.txt" ||
    fail "after the clicks the program reads '$(tr '\n' '|' <"$tmp/clicked.txt")', expected 'step step step step left left'"

# 8. Leave through the Program menu's "Opuść" (after Nowy, Otwórz, Zapisz, Zapisz jako,
# Drukuj, Start and Statystyka; the programs saved last follow it): nothing is left
# unsaved, nothing is asked.
focus_main
keys alt+p
keys Down Down Down Down Down Down Down Return
wait_exit "leaving a saved program"
log "passed; screenshots in $shots"
exit 0
