#!/bin/sh
# A whole session in Kortie's main window, played with the mouse and keyboard under a
# virtual X server: choose an item, place it on the building page, Save As, walk and
# conjure on the conjuring page, save, look at the programming page, quit answering the
# question, then start again with the scene on the command line and hand a second scene
# over from a second start. The saved scene is read back with kortie-cli.
# Every wait is a bounded poll; each run has its own settings, runtime and working folders.
# Usage: session.sh BUILD_FOLDER [KORTIE_CLI]   (kortie in the folder, kortie-cli there too
# unless named; screenshots go to BUILD_FOLDER/tests/e2e-screenshots).
# Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 170 "the session" "$0"

prepare_session failure.png '[0-9]*.png' failure.png
. "$(dirname "$0")/common.sh"

dump() { "$cli" dump scene "$1" 2>&1; }
# field JSON COLUMN ROW: the code on a 0-based field of a dump.
field() { echo "$1" | python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["fields"][int(sys.argv[1])][int(sys.argv[2])])' "$2" "$3"; }
wizard() { echo "$1" | python3 -c 'import json,sys; w=json.load(sys.stdin)["wizard"]; print(w["column"], w["row"], w["direction"])'; }
expect_field() { # JSON COLUMN ROW CODE WHAT
    got=$(field "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: field ($2,$3) holds $got, expected $4"
}
file_has_field() { [ "$(field "$(dump "$1")" "$2" "$3")" = "$4" ]; }

# Quits through the scene menu's last item (its mnemonic is shared with "Zapisz").
quit_by_menu()
{
    focus_main
    keys alt+s
    keys Up Return
}

tree=31   # the third row's first item in the picker
star=109  # the eighth row's fourth item

# 1. A fresh start shows a new scene on the building page.
start_kortie
title_is "nowa scena - Kortie" || fail "a fresh start is titled '$(xdotool getwindowname "$win")'"
find_scene
log "main window at $winregion, scene at $scene"
shot 01-building-new

# 2. The picker (Edycja > Przedmiot...): two down from the first item and Enter takes the
# tree; the first click drops the held tree, the next ones place it again.
focus_main
keys alt+e p
poll 50 has_window '^Wybierz przedmiot$' || fail "the item picker did not open from the Edycja menu"
keys Down Down Return
poll 50 no_window '^Wybierz przedmiot$' || fail "Enter did not take the item in the picker"
focus_main
for f in "4 1" "6 1" "9 5"; do
    # shellcheck disable=SC2086
    click_field $f
done
shot 02-building-placed

# 3. Save As, typing the path into the file dialog.
focus_main
keys alt+s j
poll 50 has_window 'jako\.\.\.$' || fail "the Save As dialog did not open from the Scena menu"
keys ctrl+a
xdotool type --delay 10 "$work/las.S00"
keys Return
poll 50 no_window 'jako\.\.\.$' || fail "the Save As dialog did not close"
poll 50 title_is "las (scena) - Kortie" || fail "after Save As the title is '$(xdotool getwindowname "$win")'"
[ "$(wc -c <"$work/las.S00")" -eq 619 ] || fail "las.S00 is not a 619-byte scene"
saved=$(dump "$work/las.S00")
for f in "4 1" "6 1" "9 5"; do
    # shellcheck disable=SC2086
    expect_field "$saved" $f $tree "after Save As"
done
expect_field "$saved" 5 5 -1 "after Save As"
[ "$(wizard "$saved")" = "1 10 1" ] || fail "after Save As the wizard is at $(wizard "$saved"), expected 1 10 1"
cp "$work/las.S00" "$work/inne.S01"   # the scene handed over at the end

# 4. Conjuring: step east, turn north, two steps, turn east, choose the star and conjure it,
# turn north and conjure it again; each move is waited for, as a key pressed during a move
# only replaces the one waiting.
focus_main
before=$(region_sum "$winregion")
keys alt+t 2
wait_changed "$winregion" "$before" "switching to the conjuring page"
find_scene
shot 03-conjuring-start
for key in Up Left Up Up Right; do
    before=$(region_sum "$scene")
    keys "$key"
    wait_changed "$scene" "$before" "the conjuring key $key"
done
keys Return
poll 50 has_window '^Wybierz przedmiot$' || fail "Enter on the conjuring page did not open the item picker"
before=$(region_sum "$scene")
keys Down Down Down Down Down Right Right Right Return
poll 50 no_window '^Wybierz przedmiot$' || fail "Enter did not take the star in the picker"
wait_changed "$scene" "$before" "conjuring the chosen star"
focus_main
for key in Left Down; do
    before=$(region_sum "$scene")
    keys "$key"
    wait_changed "$scene" "$before" "the conjuring key $key"
done
shot 04-conjuring-done
keys ctrl+s
poll 50 file_has_field "$work/las.S00" 1 6 $star || fail "Ctrl+S on the conjuring page did not save the scene"
saved=$(dump "$work/las.S00")
expect_field "$saved" 2 7 $star "the star conjured eastwards"
expect_field "$saved" 1 6 $star "the star conjured northwards"
expect_field "$saved" 4 1 $tree "a tree placed before conjuring"
[ "$(wizard "$saved")" = "2 8 4" ] || fail "after conjuring the wizard is at $(wizard "$saved"), expected column 2 row 8 facing north (4)"

# 5. The programming page (Tryby > 3 > Nowicjusz), then back to building.
before=$(region_sum "$winregion")
keys alt+t 3 n
wait_changed "$winregion" "$before" "switching to the programming page"
poll 30 title_is "nowy program - Kortie" || fail "the programming page is titled '$(xdotool getwindowname "$win")'"
shot 05-programming
before=$(region_sum "$winregion")
keys alt+t 1
wait_changed "$winregion" "$before" "switching back to the building page"
poll 30 title_is "las (scena) - Kortie" || fail "back on the building page the title is '$(xdotool getwindowname "$win")'"
find_scene

# 6. Ctrl+S on the building page saves a further tree.
focus_main
click_field 12 3
keys ctrl+s
poll 30 file_has_field "$work/las.S00" 12 3 $tree || fail "Ctrl+S on the building page did not save the scene"

# 7. One more tree, then quit: the question about the changed scene is answered Yes.
click_field 13 8
import -window root -crop "$scene" +repage "$tmp/left.png"
shot 06-building-before-quit
quit_by_menu
poll 50 has_window '^Potwierdzenie$' || fail "quitting a changed scene asked nothing"
shot 07-quit-question
keys Return
wait_exit "quitting with Yes to saving"
saved=$(dump "$work/las.S00")
expect_field "$saved" 13 8 $tree "the tree saved by answering Yes on quitting"
expect_field "$saved" 12 3 $tree "the tree saved with Ctrl+S"
expect_field "$saved" 1 6 $star "the conjured star"
grep -q "^Scene=$work/las\$" "$XDG_CONFIG_HOME/kortie/KORTIE.INI" ||
    fail "KORTIE.INI does not remember the scene $work/las"

# 8. A new start with the scene on the command line shows what was left, pixel for pixel,
# and Save As to another folder writes the same bytes.
start_kortie "$work/las.S00"
poll 50 title_is "las (scena) - Kortie" || fail "kortie las.S00 is titled '$(xdotool getwindowname "$win")'"
find_scene
wait_still "$scene" "the reopened scene"
import -window root -crop "$scene" +repage "$tmp/again.png"
shot 08-reopened
diff=$(compare -metric AE "$tmp/left.png" "$tmp/again.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the reopened scene differs from the one left in $diff pixels"
focus_main
keys alt+s j
poll 50 has_window 'jako\.\.\.$' || fail "the Save As dialog did not open again"
keys ctrl+a
xdotool type --delay 10 "$tmp/copy/las.S00"
keys Return
poll 50 no_window 'jako\.\.\.$' || fail "the second Save As dialog did not close"
poll 50 test -s "$tmp/copy/las.S00" || fail "Save As did not write $tmp/copy/las.S00"
cmp -s "$work/las.S00" "$tmp/copy/las.S00" || fail "the reopened scene saves other bytes than were loaded"

# 9. A second start hands its scene to the running window and ends at once.
before=$(region_sum "$scene")
start=$(date +%s)
(cd "$work" && timeout 10 "$kortie" "$work/inne.S01") >"$tmp/second.log" 2>&1
rc=$?
took=$(($(date +%s) - start))
[ $rc -eq 0 ] || fail "the second start ended with status $rc: $(cat "$tmp/second.log")"
[ $took -le 5 ] || fail "the second start took $took s to hand over"
kill -0 "$pid" 2>/dev/null || fail "the first window ended when the second start handed over"
poll 50 title_is "inne (scena) - Kortie" ||
    fail "after the hand-over the first window is titled '$(xdotool getwindowname "$win")'"
wait_changed "$scene" "$before" "showing the handed-over scene"
shot 09-handed-over
[ "$(xdotool search --onlyvisible --name ' - Kortie$' | wc -l)" -eq 1 ] || fail "the second start opened a window of its own"

quit_by_menu
wait_exit "quitting an unchanged scene"
log "passed; screenshots in $shots"
exit 0
