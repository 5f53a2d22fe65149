#!/bin/sh
# The animator under a virtual X server: a program is opened from the command line, the
# Edit menu's "&Rysuj..." opens the painter, its "&Widok" menu the animator, whose run
# chooser takes the first and the third picture with two clicks, and the position picker a
# start and an end; "Użyj" closes the painter and puts the animated-item statement at the
# cursor; Ctrl+S saves. The saved program is read back with kortie-cli disasm. After a
# restart "Przenieś scenę" on the building page adds the scene command, found in the
# program saved again; "&Rysuj..." on that command links the building page to the program
# ("Wróć" changes nothing, "Przyjmij scenę" puts in the scene's number); an item dropped
# on the draw button opens the painter at it; "&Rysuj..." on the statement opens the
# animator on what it reads back.
# Usage: animator.sh BUILD_FOLDER [KORTIE_CLI]; screenshots go to BUILD_FOLDER/tests/e2e-screenshots
# as a-*.png. Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 120 "the animator session" "$0"

prepare_session a-failure.png 'a-*.png'
. "$(dirname "$0")/common.sh"
shot_prefix=a-


# 1. A program of one step, the cursor after it; the advanced level, as the animator writes
# statements the beginner's level does not offer.
mkdir -p "$XDG_CONFIG_HOME/kortie"
printf '[KORTIE]\nCommandPanelLevel=1\nCommandPanelHeight=2\n' >"$XDG_CONFIG_HOME/kortie/KORTIE.INI"
open_small_program

# 2. "&Rysuj..." in the Edit menu opens the painter on the program's banks.
keys alt+e
sleep 0.3
keys r
poll 100 has_window 'QZT Paint$' || fail "Rysuj in the Edit menu opened no painter"
paint=$(find_window 'QZT Paint$')
sleep 0.5
shot 01-painter

# 3. "&Animator" in the painter's "&Widok" menu: with no statement, the run chooser drops
# down at once; its first click takes the first picture, the second the third picture.
timeout 5 xdotool windowfocus --sync "$paint" || fail "cannot focus the painter"
remember_windows
keys alt+w
sleep 0.3
keys a
chooser_shown() {
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -eq 292 ] && [ "$HEIGHT" -eq 145 ] && { echo "$X $Y"; return 0; }
    done
    return 1
}
poll 50 chooser_shown || fail "the animator opened no run chooser"
set -- $(chooser_shown)
cx=$1 cy=$2
shot 02-chooser
xdotool mousemove --sync $((cx + 9)) $((cy + 7)) click 1
sleep 0.3
xdotool mousemove --sync $((cx + 2 * 292 / 15 + 9)) $((cy + 7)) click 1
poll 50 sh -c "! xdotool search --onlyvisible --pid $pid 2>/dev/null | while read w; do xdotool getwindowgeometry \$w; done | grep -q 'Geometry: 292x145'" ||
    fail "two clicks did not close the run chooser"
poll 50 has_window '^Animator$' || fail "no animator window after choosing the pictures"
anim=$(find_window '^Animator$')
sleep 0.5
shot 03-animator

# 3a. "Współrzędne początku i końca" (the third button of the bottom row) drops the position
# picker over the scene's grid: the first click takes the start, the second the end. The
# picked positions are handed over in pixels with both ends' selectors.
eval "$(xdotool getwindowgeometry --shell "$anim")"
ax=$X ay=$Y
picker_shown() {
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -eq 585 ] && [ "$HEIGHT" -eq 290 ] && { echo "$X $Y"; return 0; }
    done
    return 1
}
xdotool mousemove --sync $((ax + 406)) $((ay + 409)) click 1
poll 50 picker_shown || fail "Współrzędne początku i końca dropped no position picker"
set -- $(picker_shown)
px=$1 py=$2
xdotool mousemove --sync $((px + 100)) $((py + 60))
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove --sync $((px + 300)) $((py + 150))
sleep 0.3
shot 03a-positions
xdotool click 1
poll 50 sh -c "! xdotool search --onlyvisible --pid $pid 2>/dev/null | while read w; do xdotool getwindowgeometry \$w; done | grep -q 'Geometry: 585x290'" ||
    fail "two clicks did not close the position picker"
# The preview moves the item from the start towards the end.
sleep 0.6
shot 03b-moving

# 4. "Użyj" (the fourth button of the animator's top row) closes the painter and puts the
# statement in.
eval "$(xdotool getwindowgeometry --shell "$anim")"
ax=$X ay=$Y aw=$WIDTH ah=$HEIGHT
log "animator at ${aw}x${ah}+${ax}+${ay}"
xdotool mousemove --sync $((ax + 406)) $((ay + 22)) click 1
poll 100 no_window 'QZT Paint$' || fail "Użyj did not close the painter"
poll 50 no_window '^Animator$' || fail "Użyj did not close the animator"
sleep 0.5
shot 04-used

# 5. Saved: the step, then the statement for pictures 1 to 3 of bank 0.
save_and_disasm
grep -q 'anim item:0:1 item:0:3' "$tmp/got.txt" ||
    fail "the saved program holds no statement for pictures 1 to 3: '$(tr '\n' '|' <"$tmp/got.txt")'"
grep -q 'animstart pixelx 100 pixely 60 animend pixelx 300 pixely 150' "$tmp/got.txt" ||
    fail "the saved statement holds not the two picked positions: '$(tr '\n' '|' <"$tmp/got.txt")'"
grep -q '^step' "$tmp/got.txt" || fail "the step before the statement is gone: '$(tr '\n' '|' <"$tmp/got.txt")'"
cp "$tmp/got.txt" "$tmp/first.txt"

# 6. Quit and start again on the saved program: it reads the same.
focus_main
keys alt+p
sleep 0.3
keys o o Return
poll 100 exited || fail "quitting: kortie is still running 10 s later"
wait "$pid"
pid=""
start_kortie "$prog"
poll 50 title_is "prog - Kortie" || fail "the second start is titled '$(xdotool getwindowname "$win")'"
find_page
wait_still "$grid" "the reopened program"
shot 05-reopened
"$cli" disasm "$prog" >"$tmp/again.txt" 2>&1 || fail "kortie-cli disasm after the restart failed"
cmp -s "$tmp/first.txt" "$tmp/again.txt" || fail "the program reads otherwise after the restart"

# 6a. With the cursor at the end, "Przenieś scenę" on the building page (the tool bar button
# after the draw button) puts the scene-building command and the scene's number at the
# program's cursor. Saved from the programming page, the command follows the statement.
focus_main
keys ctrl+End
window_geometry
before=$(region_sum "$winregion")
keys alt+t 1
wait_changed "$winregion" "$before" "switching to the building page"
sleep 0.5
shot 05a-building
log "building page titled '$(xdotool getwindowname "$win")'"
xdotool mousemove --sync $((wx + 432)) $((wy + 41)) click 1
# The new scene carries the program's name, so no question is expected; should one come,
# "Tak" (the default button) goes on.
if poll 15 has_window '^Przenoszę scenę$'; then
    shot 05b-question
    keys Return
    poll 50 no_window '^Przenoszę scenę$' || fail "the question of Przenieś scenę did not close on Return"
fi
focus_main
before=$(region_sum "$winregion")
keys alt+t 3 a
wait_changed "$winregion" "$before" "switching back to the programming page"
poll 50 title_is "prog - Kortie" || fail "Tryby > 3 did not switch back to the program"
saved=$(md5sum <"$prog")
keys ctrl+s
poll 50 file_changed || fail "Ctrl+S did not save the program after Przenieś scenę"
"$cli" disasm "$prog" >"$tmp/got.txt" 2>&1 || fail "kortie-cli disasm failed: $(cat "$tmp/got.txt")"
log "saved: $(tr '\n' '|' <"$tmp/got.txt")"
grep -q 'anim item:0:1 item:0:3' "$tmp/got.txt" || fail "the statement is gone after Przenieś scenę"
grep -q 'buildscene' "$tmp/got.txt" ||
    fail "the saved program holds no scene command after Przenieś scenę: '$(tr '\n' '|' <"$tmp/got.txt")'"
shot 05c-transferred

# 6b. The program link: "&Rysuj..." on the scene command (before the last element) sends the user
# to the building page, where "Wróć" and "Przyjmij scenę" stand in place of the exit button.
# "Wróć" goes back with the program unchanged; after the next scene (the green arrow right
# of the number), "Przyjmij scenę" puts that scene's number in place of the old one.
link_scene() {
    focus_main
    keys ctrl+End Left Left
    before=$(region_sum "$winregion")
    keys alt+e
    sleep 0.3
    keys r
    wait_changed "$winregion" "$before" "Rysuj on the scene command (the linked building page)"
    sleep 0.5
}
link_scene
shot 05d-linked
before=$(region_sum "$winregion")
xdotool mousemove --sync $((wx + 514)) $((wy + 41)) click 1
wait_changed "$winregion" "$before" "Wróć on the linked building page"
poll 50 title_is "prog - Kortie" || fail "Wróć did not go back to the program: '$(xdotool getwindowname "$win")'"
saved=$(md5sum <"$prog")
keys ctrl+s
sleep 1
file_changed && fail "Wróć changed the program: '$("$cli" disasm "$prog" | tr '\n' '|')'"
link_scene
before=$(region_sum "$winregion")
xdotool mousemove --sync $((wx + 308)) $((wy + 41)) click 1
wait_changed "$winregion" "$before" "the next scene on the linked building page"
sleep 0.5
shot 05e-next-scene
before=$(region_sum "$winregion")
xdotool mousemove --sync $((wx + 554)) $((wy + 41)) click 1
wait_changed "$winregion" "$before" "Przyjmij scenę"
poll 50 title_is "prog - Kortie" || fail "Przyjmij scenę did not go back to the program: '$(xdotool getwindowname "$win")'"
saved=$(md5sum <"$prog")
keys ctrl+s
poll 50 file_changed || fail "Ctrl+S did not save the program after Przyjmij scenę"
"$cli" disasm "$prog" >"$tmp/got.txt" 2>&1 || fail "kortie-cli disasm failed: $(cat "$tmp/got.txt")"
log "saved: $(tr '\n' '|' <"$tmp/got.txt")"
tr '\n' ' ' <"$tmp/got.txt" | grep -q 'buildscene *int"1"' ||
    fail "the accepted scene is not scene 01 in the program: '$(tr '\n' '|' <"$tmp/got.txt")'"
shot 05f-accepted

# 6c. A drop on the draw button: a tree from the item picker goes on a field, then an apple
# tree chosen next on another; the tree picked up from its field and dropped on the draw
# button (the pencil) opens the painter at the tree, not at the apple tree now current, and
# the tree goes back to its field. Leaving the page, the changed scene is not saved.
focus_main
before=$(region_sum "$winregion")
keys alt+t 1
wait_changed "$winregion" "$before" "switching to the building page"
find_scene
keys alt+e p
poll 50 has_window '^Wybierz przedmiot$' || fail "the item picker did not open from the Edycja menu"
keys Down Down Return
poll 50 no_window '^Wybierz przedmiot$' || fail "Enter did not take the item in the picker"
focus_main
click_field 4 2
keys alt+e p
poll 50 has_window '^Wybierz przedmiot$' || fail "the item picker did not open again"
keys Right Right Return
poll 50 no_window '^Wybierz przedmiot$' || fail "Enter did not take the second item in the picker"
focus_main
click_field 9 2
click_field 4 2
shot 05g-held
xdotool mousemove --sync $((wx + 392)) $((wy + 41)) click 1
poll 100 has_window 'QZT Paint$' || fail "the tree dropped on the draw button opened no painter"
paint=$(find_window 'QZT Paint$')
sleep 0.5
shot 05h-painter-at-item
keys Escape
poll 50 no_window 'QZT Paint$' || fail "Esc did not close the painter opened by the drop"
focus_main
sleep 0.5
shot 05i-back
focus_main
before=$(region_sum "$winregion")
keys alt+t 3 a
# The changed scene is not wanted: "Nie" leaves it unsaved.
poll 50 has_window '^Potwierdzenie$' || fail "leaving the changed scene asked nothing"
keys n
poll 50 no_window '^Potwierdzenie$' || fail "Nie did not close the question about the scene"
wait_changed "$winregion" "$before" "switching back to the programming page"

# 7. "&Rysuj..." with the cursor on the statement opens the animator on what it reads back:
# three pictures, without the chooser.
focus_main
keys ctrl+Home Right
keys alt+e
sleep 0.3
keys r
poll 100 has_window '^Animator$' || fail "Rysuj on the statement opened no animator"
sleep 0.5
chooser_shown && fail "the animator on a statement opened the run chooser"
shot 06-read-back
log "passed; screenshots in $shots"
exit 0
