#!/bin/sh
# The table of areas and files under a virtual X server: a program is opened from the
# command line and "Tablica &plików" in the Edit menu opens the table window. A picture's
# name is typed into the first cell of "Obrazy", copied with Ctrl+C and pasted with Ctrl+V
# into the cell below; "&Oglądaj" (F3) shows that picture in a window of its own, which
# Esc closes; "&Użyj" (Ctrl+Enter) closes the table and puts "picture 2" at the program's
# cursor. Ctrl+S saves, and kortie-cli disasm finds the reference and both entries. F2 on
# the reference opens the table on its entry, and "&Użyj" changes it to the entry chosen.
# Usage: table.sh BUILD_FOLDER [KORTIE_CLI]; screenshots go to BUILD_FOLDER/tests/e2e-screenshots
# as t-*.png. Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 120 "the table session" "$0"

prepare_session t-failure.png 't-*.png'
. "$(dirname "$0")/common.sh"
shot_prefix=t-

# 1. A program of one step, the cursor after it, and a picture in its folder; the advanced
# level, which has the table of files.
mkdir -p "$XDG_CONFIG_HOME/kortie"
printf '[KORTIE]\nCommandPanelLevel=1\nCommandPanelHeight=2\n' >"$XDG_CONFIG_HOME/kortie/KORTIE.INI"
convert -size 120x80 xc:'#2060C0' -fill '#F0D000' -draw 'circle 60,40 60,15' "BMP3:$work/las.bmp" ||
    fail "cannot make the picture"
open_small_program

# 2. "Tablica &plików" in the Edit menu.
# Its letter "p" is also that of "&Pomocnicy...", which comes first: the second "p" moves on
# to it and Return opens it.
keys alt+e
sleep 0.3
keys p p Return
poll 100 has_window '^Tablica$' || fail "Tablica plików in the Edit menu opened no table window"
table=$(find_window '^Tablica$')
timeout 5 xdotool windowfocus --sync "$table" || fail "cannot focus the table window"
sleep 0.5
shot 01-table

# 3. The first picture cell (four columns right of the areas): a name typed in, copied and
# pasted into the cell below.
keys Right Right Right Right
xdotool type --delay 60 'las.bmp'
keys Return
sleep 0.2
keys ctrl+c Down ctrl+v
sleep 0.3
shot 02-pasted

# 4. "&Oglądaj" (F3) on the pasted entry: the picture in a window of its own; Esc closes it.
remember_windows
keys F3
poll 50 has_window '^las\.bmp$' || fail "Oglądaj showed no window for las.bmp"
viewer=$(find_window '^las\.bmp$')
sleep 0.5
shot 03-viewed
eval "$(xdotool getwindowgeometry --shell "$viewer")"
# The picture's yellow circle stands in the middle of the viewer.
yellow=$(pixel $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))
[ "$yellow" = "#F0D000" ] || fail "the viewer does not show the picture (middle pixel $yellow)"
timeout 5 xdotool windowfocus --sync "$viewer" || fail "cannot focus the viewer"
keys Escape
poll 50 no_window '^las\.bmp$' || fail "Esc did not close the viewer"
has_window '^Tablica$' || fail "closing the viewer closed the table window"

# 5. "&Użyj" with Ctrl+Enter: the table closes and the reference goes in at the cursor.
timeout 5 xdotool windowfocus --sync "$table" || fail "cannot focus the table window again"
keys ctrl+Return
poll 50 no_window '^Tablica$' || fail "Użyj did not close the table window"
sleep 0.5
shot 04-used

# 6. Saved: the step, then picture 2; the table holds both entries.
save_and_disasm
grep -q '^step picture 2' "$tmp/got.txt" || fail "the saved program holds no 'picture 2' after the step"
[ "$(grep -c 'las.bmp' "$tmp/got.txt")" -eq 2 ] || fail "the saved table does not hold las.bmp twice"

# 7. F2 after the reference opens the table on its entry; Up moves to the first picture and
# "&Użyj" makes the element refer to it, in place of the old number.
focus_main
keys ctrl+End F2
poll 100 has_window '^Tablica$' || fail "F2 on the picture reference opened no table window"
table=$(find_window '^Tablica$')
timeout 5 xdotool windowfocus --sync "$table" || fail "cannot focus the table window opened by F2"
sleep 0.3
shot 05-f2
keys Up ctrl+Return
poll 50 no_window '^Tablica$' || fail "Użyj did not close the table window opened by F2"
saved=$(md5sum <"$prog")
focus_main
keys ctrl+s
poll 50 file_changed || fail "Ctrl+S did not save the program after the reference changed"
"$cli" disasm "$prog" >"$tmp/got.txt" 2>&1 || fail "kortie-cli disasm failed: $(cat "$tmp/got.txt")"
log "saved: $(tr '\n' '|' <"$tmp/got.txt")"
grep -qx 'step picture 1' "$tmp/got.txt" || fail "Użyj did not change the reference to 'picture 1'"
shot 06-changed
log "passed; screenshots in $shots"
exit 0
