#!/bin/sh
# A session with the helpers window and the symbol properties under a virtual X server: a
# program with a drawer and three helpers is opened from the command line; F2 on the drawer
# names it "Wynik" with the value 5 in "Właściwości", and Ctrl+S typed right after the
# dialog closes saves (the keys belong to the main window again); Ctrl+H opens "Pomocnicy",
# the third helper's number is dragged onto the first row and the question answered; Esc,
# Ctrl+S. The saved program is read back with kortie-cli disasm. After quitting, KORTIE.INI
# holds the helpers window's place, and a second start opens the window there.
# Usage: helpers.sh BUILD_FOLDER [KORTIE_CLI]; screenshots go to BUILD_FOLDER/tests/e2e-screenshots
# as h-*.png. Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 120 "the helpers session" "$0"

prepare_session h-failure.png 'h-*.png'
. "$(dirname "$0")/common.sh"
shot_prefix=h-

saved_reads() { # FILE EXPECTED WHAT
    "$cli" disasm "$1" >"$tmp/got.txt" 2>&1 || fail "$3: kortie-cli disasm failed: $(cat "$tmp/got.txt")"
    grep -v '^kortie-program' "$tmp/got.txt" | grep -v '^$' | sed -n '1,/^\[/p' | grep -v '^\[' >"$tmp/lines.txt"
    printf '%s\n' "$2" >"$tmp/want.txt"
    cmp -s "$tmp/want.txt" "$tmp/lines.txt" ||
        fail "$3: the saved program reads '$(tr '\n' '|' <"$tmp/lines.txt")', expected '$(tr '\n' '|' <"$tmp/want.txt")'"
}

# Ctrl+S, typed as it comes (FOCUS=main first gives the main window the keys by hand).
save_and_wait() { # WHAT [main]
    saved=$(md5sum <"$prog")
    [ "${2:-}" = main ] && focus_main
    keys ctrl+s
    file_changed() { [ "$(md5sum <"$prog")" != "$saved" ]; }
    poll 50 file_changed || fail "$1: Ctrl+S did not save the program"
}

# The helpers window's list: its rows' left edge is the first pixel, along the window's
# middle line, of the list's frame; its top the first frame pixel down the number column.
# Sets hx hy hw hh (the window) and lx ly (the list's top left inside its frame).
find_list()
{
    hwin=$(find_window '^Pomocnicy$')
    [ -n "$hwin" ] || fail "no helpers window"
    eval "$(xdotool getwindowgeometry --shell "$hwin")"
    hx=$X hy=$Y hw=$WIDTH hh=$HEIGHT
    # The list fills the window above its button bar; its background is the button face,
    # and its first row's header icons start 32 pixels in: the first icon pixel that is not
    # the face colour along the first row's middle tells where the list begins.
    face=$(pixel $((hx + hw / 2)) $((hy + hh / 3)))
    found=$(import -window root -crop "${hw}x$((hh / 2))+${hx}+${hy}" -depth 8 txt:- 2>/dev/null | awk -F'[,: ]+' -v face="$face" '
        /^[0-9]/ { x = $1 + 0; y = $2 + 0; c = ($0 ~ face) ? 0 : 1
                   # the frame: a column of non-face pixels at the far left of the list
                   if (c && x >= 4 && x < 30 && !(y in left)) left[y] = x }
        END { best = 0; for (y in left) n[left[y]]++; for (x in n) if (n[x] > best) { best = n[x]; bx = x }
              top = -1; for (y in left) if (left[y] == bx && (top < 0 || y + 0 < top)) top = y + 0; print bx, top }')
    lx=$((hx + ${found% *} + 2)) ly=$((hy + ${found#* } + 2))
    log "helpers window at ${hx},${hy} ${hw}x${hh}, list at $lx,$ly"
}

# 1. The program opened from the command line: a drawer set to 1, then three helpers.
open_program 'drawer.int#40 assign 1\nhelper item:0:1 left\nhelper item:0:2 right\nhelper item:0:3 step\n'
shot 01-opened

# 2. F2 on the drawer (the cursor at the program's start) opens its properties; the name
# "Wynik" and the value 5 are typed and Return accepts.
focus_main
keys ctrl+Home F2
poll 50 has_window '^Właściwości$' || fail "F2 on the drawer opened no properties"
dlg=$(find_window '^Właściwości$')
sleep 0.3
timeout 5 xdotool windowfocus --sync "$dlg" || fail "cannot focus the properties dialog"
keys ctrl+a
xdotool type --delay 60 Wynik
keys Tab ctrl+a 5
shot 02-naming
keys Return
poll 50 no_window '^Właściwości$' || fail "Return did not close the properties dialog"

# 3. Ctrl+S at once, with no help for the focus: the main window has the keys again.
save_and_wait "right after the properties dialog"
"$cli" disasm "$prog" >"$tmp/named.txt" 2>&1 || fail "kortie-cli disasm after naming failed"
grep -q '^drawer.int:Wynik assign 1$' "$tmp/named.txt" ||
    fail "the named drawer is not in the program: '$(tr '\n' '|' <"$tmp/named.txt")'"
grep -q '"Wynik=5"' "$tmp/named.txt" || fail "the drawer's value 5 is not in the symbols: '$(tr '\n' '|' <"$tmp/named.txt")'"
shot 03-named

# 4. Ctrl+H: "Pomocnicy" with three rows; the third row's number dragged onto the first
# row, and "Przesunąć pomocnika tu?" answered with Return (Yes).
focus_main
keys ctrl+h
poll 50 has_window '^Pomocnicy$' || fail "Ctrl+H opened no helpers window"
sleep 0.4
find_list
shot 04-helpers
remember_windows
xdotool mousemove --sync $((lx + 16)) $((ly + 2 * 29 + 14)) mousedown 1
sleep 0.2
xdotool mousemove --sync $((lx + 16)) $((ly + 29 + 8))
sleep 0.1
xdotool mousemove --sync $((lx + 16)) $((ly + 14))
sleep 0.2
xdotool mouseup 1
poll 50 new_window || fail "dragging the third helper onto the first asked nothing"
question=$(new_window)
sleep 0.3
shot 05-move-question
timeout 5 xdotool windowfocus --sync "$question" || fail "cannot focus the question"
keys Return
poll 50 gone || fail "the question did not close"
sleep 0.3
shot 06-moved

# 5. Esc closes the window; saved, the third helper comes first.
timeout 5 xdotool windowfocus --sync "$hwin" || fail "cannot focus the helpers window"
keys Escape
poll 50 no_window '^Pomocnicy$' || fail "Esc did not close the helpers window"
save_and_wait "after the move" main
saved_reads "$prog" "drawer.int:Wynik assign 1
helper item:0:3 step
helper item:0:1 left
helper item:0:2 right" "after the move"

# 6. Quit by the Program menu's "&Opuść": KORTIE.INI keeps the helpers window's place.
focus_main
keys alt+p
sleep 0.3
keys o o Return
wait_exit "quitting"
ini="$XDG_CONFIG_HOME/kortie/KORTIE.INI"
for key in HelpersLeft HelpersTop HelpersWidth HelpersHeight; do
    grep -q "^$key=[0-9]" "$ini" || fail "KORTIE.INI has no $key: $(tr '\n' '|' <"$ini")"
done
width=$(sed -n 's/^HelpersWidth=//p' "$ini" | tr -d '\r')
log "helpers window kept at $(grep '^Helpers' "$ini" | tr '\n' ' ')"

# 7. Started again with the saved program, Ctrl+H opens the window as wide as it was, on
# the moved helpers.
start_kortie "$prog"
poll 50 title_is "prog - Kortie" || fail "the second start is titled '$(xdotool getwindowname "$win")'"
find_page
focus_main
keys ctrl+h
poll 50 has_window '^Pomocnicy$' || fail "Ctrl+H opened no helpers window after the restart"
sleep 0.4
hwin=$(find_window '^Pomocnicy$')
eval "$(xdotool getwindowgeometry --shell "$hwin")"
[ "$WIDTH" -eq "$width" ] || fail "the helpers window is $WIDTH wide after the restart, $width before"
shot 07-reopened
log "passed; screenshots in $shots"
exit 0
