#!/bin/sh
# A find-and-replace session on Kortie's programming page under a virtual X server: a
# program opened from the command line, Ctrl+F, two elements of the program put down on
# the find row with two clicks each and a command of the panel on the replace row, a
# search, replace all, Ctrl+S; the saved program is read back with kortie-cli disasm, then
# Ctrl+Z and Ctrl+S bring the first bytes back. Then a macro for the conjure command,
# defined in its dialog, asks for an item when the command is put in.
# Usage: find.sh BUILD_FOLDER [KORTIE_CLI]; screenshots go to BUILD_FOLDER/tests/e2e-screenshots
# as f-*.png. Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 90 "the find session" "$0"

prepare_session f-failure.png 'f-*.png'
. "$(dirname "$0")/common.sh"
shot_prefix=f-

# The find dialog's two rows: the black runs down its middle column, find first. Sets fx
# (a point's x inside both rows, at their left), fy and ry (the rows' middles).
find_rows()
{
    eval "$(xdotool getwindowgeometry --shell "$dlg")"
    dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
    rows=$(import -window root -crop "1x${dh}+$((dx + dw / 2))+${dy}" -depth 8 txt:- 2>/dev/null | awk -F'[,:]' '
        /^[0-9]/ { y = $2 + 0; if ($0 ~ /#000000/) { if (start < 0) start = y } else if (start >= 0) { if (y - start > 20) printf "%d ", (start + y) / 2; start = -1 } }
        BEGIN { start = -1 }')
    set -- $rows
    [ $# -ge 2 ] || fail "the find dialog shows no two rows of icons (black runs: '$rows')"
    fy=$((dy + $1)) ry=$((dy + $2))
    # The rows' left edge: where the first run of 30 black pixels along the find row
    # starts (the label's black letters are narrower).
    left=$(import -window root -crop "${dw}x1+${dx}+${fy}" -depth 8 txt:- 2>/dev/null | awk -F'[,:]' '
        /^[0-9]/ { x = $1 + 0; if ($0 ~ /#000000/) { if (start < 0) start = x; if (x - start >= 30) { print start; exit } } else start = -1 }
        BEGIN { start = -1 }')
    [ -n "$left" ] || fail "the find row has no black left edge"
    fx=$((dx + left))
    findrow="390x29+${fx}+$((fy - 14))"
}

# Two clicks: one on a screen point picks up (or takes from the panel), the next puts down.
carry() { # FROMX FROMY TOX TOY WHAT REGION
    before=$(region_sum "$6")
    xdotool mousemove --sync "$1" "$2" click 1
    sleep 0.4
    xdotool mousemove --sync "$3" "$4"
    sleep 0.2
    xdotool click 1
    wait_changed "$6" "$before" "$5"
}

saved_reads() { # FILE EXPECTED WHAT
    "$cli" disasm "$1" >"$tmp/got.txt" 2>&1 || fail "$3: kortie-cli disasm failed: $(cat "$tmp/got.txt")"
    printf 'kortie-program 1\n%s\n' "$2" >"$tmp/want.txt"
    cmp -s "$tmp/want.txt" "$tmp/got.txt" ||
        fail "$3: the saved program reads '$(tr '\n' '|' <"$tmp/got.txt")', expected '$2'"
}

save_and_wait() { # WHAT
    saved=$(md5sum <"$prog")
    focus_main
    keys ctrl+s
    file_changed() { [ "$(md5sum <"$prog")" != "$saved" ]; }
    poll 50 file_changed || fail "$1: Ctrl+S did not save the program"
}

# 1. The program opened from the command line shows on the programming page.
prog=$work/prog.bpr
printf 'kortie-program 1\nstep left step step left\n' >"$tmp/prog.txt"
"$cli" asm "$tmp/prog.txt" -o "$prog" >"$tmp/asm.log" 2>&1 || fail "kortie-cli asm failed: $(cat "$tmp/asm.log")"
cp "$prog" "$tmp/original.bpr"
start_kortie "$prog"
poll 50 title_is "prog - Kortie" || fail "kortie prog.bpr is titled '$(xdotool getwindowname "$win")'"
find_page
wait_still "$grid" "the opened program"
shot 01-opened

# 2. Ctrl+F opens "Znajdż" with its two empty rows.
focus_main
keys ctrl+f
poll 50 has_window '^Znajdż$' || fail "Ctrl+F opened no find dialog"
dlg=$(find_window '^Znajdż$')
sleep 0.3
find_rows
log "find dialog rows at $fx,$fy and $fx,$ry"
shot 02-find-dialog

# 3. The program's first step and first turn left go onto the find row; the panel's turn
# right (its third icon) onto the replace row.
carry $((gx + 19)) $((gy + 14)) $((fx + 10)) $fy "putting the step on the find row" "$findrow"
carry $((gx + 39 + 19)) $((gy + 14)) $((fx + 60)) $fy "putting the turn left after it" "$findrow"
carry $((px + 2 * 39 + 19)) $((py + 14)) $((fx + 10)) $ry "putting a turn right on the replace row" \
    "390x29+${fx}+$((ry - 14))"
xdotool mousemove --sync $((dx + dw - 10)) $((dy + dh - 10))
shot 03-rows-built

# 4. "&Szukaj" (the default button: its letter is also "tej &strony"'s) shows the first occurrence as the block; "&Wszystkie" replaces both and
# tells how many.
timeout 5 xdotool windowfocus --sync "$dlg" || fail "cannot focus the find dialog"
before=$(region_sum "$grid")
keys Return
wait_changed "$grid" "$before" "searching for step, turn left"
shot 04-found
remember_windows
keys alt+w
poll 50 new_window || fail "replace all showed no count"
msg=$(new_window)
sleep 0.3
shot 05-replaced-all
timeout 5 xdotool windowfocus --sync "$msg" || fail "cannot focus the count message"
keys Return
poll 50 gone || fail "the count message did not close"

# 5. Saved: two turns right in place of the two pairs.
save_and_wait "after replace all"
saved_reads "$prog" "right step right" "after replace all"

# 6. One Ctrl+Z takes the whole run back; saved again, the bytes are the first ones.
focus_main
before=$(region_sum "$grid")
keys ctrl+z
wait_changed "$grid" "$before" "undoing replace all"
shot 06-undone
save_and_wait "after undo"
saved_reads "$prog" "step left step step left" "after undo"
cmp "$tmp/original.bpr" "$prog" >&2 || fail "after undo the saved bytes differ from the program opened"

# 7. The dialog closes with Esc.
timeout 5 xdotool windowfocus --sync "$dlg" || fail "cannot focus the find dialog"
keys Escape
poll 50 no_window '^Znajdż$' || fail "Esc did not close the find dialog"

# 8. A macro for the conjure command (the panel's eighth icon): its right button menu's
# "&Makro" opens "Definicja makra", the item step (the palette's eighth icon) goes on the
# line, OK. Then the command taken from the panel and put after the last element asks for
# an item; Return in the picker takes the one it shows, which follows the command.
conjure=7
xdotool mousemove --sync $((px + conjure * 39 + 19)) $((py + 14)) click 3
sleep 0.4
keys m
poll 50 has_window '^Definicja makra$' || fail "the panel's menu opened no macro definition"
mdlg=$(find_window '^Definicja makra$')
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$mdlg")"
mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
# The line is the black run down the dialog's middle; its frame's left column, the first
# black pixel along it, runs down the palette's frame as well.
runs_down() { # X
    import -window root -crop "1x${mh}+$1+${my}" -depth 8 txt:- 2>/dev/null | awk -F'[,:]' '
        /^[0-9]/ { y = $2 + 0; if ($0 ~ /#000000/) { if (start < 0) start = y } else if (start >= 0) { if (y - start > 20) printf "%d ", (start + y) / 2; start = -1 } }
        BEGIN { start = -1 }'
}
set -- $(runs_down $((mx + mw / 2)))
[ $# -ge 1 ] || fail "the macro dialog shows no line of icons"
liney=$((my + $1))
palx=$(import -window root -crop "${mw}x1+${mx}+${liney}" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' '/^[0-9]/ && /#000000/ { print $1; exit }')
[ -n "$palx" ] || fail "the macro line has no black frame"
palx=$((mx + palx))
set -- $(runs_down "$palx")
[ $# -ge 2 ] || fail "the macro dialog shows no palette above its line"
paly=$((my + $1))
line="$((12 * 39))x29+${palx}+$((liney - 14))"
before=$(region_sum "$line")
xdotool mousemove --sync $((palx + 7 * 39 + 19)) $paly click 1
wait_changed "$line" "$before" "clicking the item step onto the macro line"
shot 07-macro-defined
timeout 5 xdotool windowfocus --sync "$mdlg" || fail "cannot focus the macro dialog"
keys Return
poll 50 no_window '^Definicja makra$' || fail "OK did not close the macro dialog"

remember_windows
xdotool mousemove --sync $((px + conjure * 39 + 19)) $((py + 14)) click 1
sleep 0.4
xdotool mousemove --sync $((gx + 4 * 39 + 30)) $((gy + 14))
sleep 0.2
xdotool click 1
poll 50 new_window || fail "the conjure command's macro asked for no item"
picker=$(new_window)
sleep 0.5
shot 08-macro-asks
timeout 5 xdotool windowfocus --sync "$picker" || fail "cannot focus the item picker"
keys Return
poll 50 gone || fail "the item picker did not close"
sleep 0.3
shot 09-macro-played
save_and_wait "after the macro"
"$cli" disasm "$prog" >"$tmp/macro.txt" 2>&1 || fail "kortie-cli disasm after the macro failed"
set -- $(sed -n 2p "$tmp/macro.txt")
[ $# -eq 7 ] && [ "$6" = cloud ] ||
    fail "after the macro the program reads '$(tr '\n' '|' <"$tmp/macro.txt")', expected the five elements, cloud and an item"
log "the macro put in: $6 $7"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
log "passed; screenshots in $shots"
exit 0
