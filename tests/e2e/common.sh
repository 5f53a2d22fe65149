# What both session tests share, sourced by them once the virtual X server runs: cleanup,
# failure reports with a screenshot, bounded polling, finding windows, focus, keys and
# looks at the screen. The sourcing script sets tmp, shots, failure_shot and, once Kortie
# runs, pid and win.
pid=""

cleanup()
{
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

log() { echo "e2e: $*"; }
fail()
{
    import -window root "$shots/$failure_shot" 2>/dev/null
    echo "e2e: FAIL: $*" >&2
    [ -s "$tmp/kortie.log" ] && sed 's/^/e2e: kortie says: /' "$tmp/kortie.log" >&2
    echo "e2e: the screen at the failure: $shots/$failure_shot" >&2
    exit 1
}

# poll TENTHS COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails
# after TENTHS tries.
poll()
{
    tries=$1
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" >/dev/null 2>&1 && return 0
        tries=$((tries - 1))
        sleep 0.1
    done
    return 1
}

# The visible window whose title matches the pattern (an extended regular expression).
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(find_window "$1")" ]; }
no_window() { [ -z "$(find_window "$1")" ]; }
title_is() { [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$1" ]; }
exited() { ! kill -0 "$pid" 2>/dev/null; }

# There is no window manager under the virtual server: a closed dialog leaves the input
# focus nowhere, so the main window gets it back by hand before keys are typed.
focus_main() { timeout 5 xdotool windowfocus --sync "$win" || fail "cannot focus the main window"; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }

# A checksum of a part of the screen, WxH+X+Y, and the colour of one screen pixel.
region_sum() { import -window root -crop "$1" -depth 8 rgb:- 2>/dev/null | md5sum | cut -c1-32; }
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
# Waits until the region differs from SUM, then until it has stood still for three looks.
differs() { [ "$(region_sum "$1")" != "$2" ]; }
wait_changed() { # REGION SUM WHAT
    poll 50 differs "$1" "$2" || fail "$3: the screen did not change"
    wait_still "$1" "$3"
}
wait_still() { # REGION WHAT
    last=$(region_sum "$1")
    same=0
    tries=60
    while [ $same -lt 2 ]; do
        [ $tries -gt 0 ] || fail "$2: the screen did not settle"
        tries=$((tries - 1))
        sleep 0.08
        now=$(region_sum "$1")
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
        last=$now
    done
}

# The main window's place on the screen, into wx wy ww wh.
window_geometry()
{
    eval "$(xdotool getwindowgeometry --shell "$win")"
    wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
    winregion="${ww}x${wh}+${wx}+${wy}"
}

# The program of the given text (its lines after the header, as printf reads them) saved as
# $work/prog.bpr and opened in Kortie on the programming page, its grid settled. Sets prog,
# and what find_page sets.
open_program() # TEXT
{
    prog=$work/prog.bpr
    printf "kortie-program 1\\n$1" >"$tmp/prog.txt"
    "$cli" asm "$tmp/prog.txt" -o "$prog" >"$tmp/asm.log" 2>&1 || fail "kortie-cli asm failed: $(cat "$tmp/asm.log")"
    start_kortie "$prog"
    poll 50 title_is "prog - Kortie" || fail "kortie prog.bpr is titled '$(xdotool getwindowname "$win")'"
    find_page
    wait_still "$grid" "the opened program"
}

# A program of one statement opened as open_program opens it, with the cursor at its end.
open_small_program()
{
    open_program 'step\n'
    focus_main
    keys ctrl+End
}

# Ctrl+S in the main window after "Użyj", waiting until $prog has changed; its text form
# goes to $tmp/got.txt.
save_and_disasm()
{
    saved=$(md5sum <"$prog")
    focus_main
    keys ctrl+s
    file_changed() { [ "$(md5sum <"$prog")" != "$saved" ]; }
    poll 50 file_changed || fail "Ctrl+S did not save the program after Użyj"
    "$cli" disasm "$prog" >"$tmp/got.txt" 2>&1 || fail "kortie-cli disasm failed: $(cat "$tmp/got.txt")"
    log "saved: $(tr '\n' '|' <"$tmp/got.txt")"
}

# The longest run of black down the window's middle column: sets top (its first row, from
# the window's top) and height. Calls window_geometry first.
longest_black_down_the_middle()
{
    window_geometry
    cx=$((wx + ww / 2))
    run=$(import -window root -crop "1x${wh}+${cx}+${wy}" -depth 8 txt:- 2>/dev/null | awk -F'[,:]' '
        /^[0-9]/ { y = $2 + 0; black = ($0 ~ /#000000/) }
        /^[0-9]/ { if (black) { if (start < 0) start = y; len = y - start + 1; if (len > best) { best = len; top = start } }
                   else start = -1 }
        BEGIN { start = -1; best = 0 }
        END { print top, best }')
    top=${run% *}
    height=${run#* }
}

# The programming page: the program grid is the longest run of black down the window's
# middle column (the grid is empty there while this is called); the command panel's two
# novice rows of 29-pixel icons end above the grid's 1-pixel frame, 2 pixels of spacing,
# the 6-pixel grip that sets the panel's rows and 2 more pixels of spacing. Sets gx gy (the grid's top left viewport pixel), grid (its top lines' region) and
# px py (the panel's top left pixel); the panel's place is proved by its hover frame.
find_page()
{
    # A window that has just taken its title may still be loading and painting its grid.
    tries=50
    while :; do
        longest_black_down_the_middle
        gy=$((wy + top))
        # The grid's black starts a frame's width in from the window's left edge.
        gx=
        [ "$height" -ge 150 ] && gx=$(import -window root -crop "40x1+${wx}+$((gy + 100))" -depth 8 txt:- 2>/dev/null |
            awk -F'[,:]' '/^[0-9]/ && /#000000/ { print $1; exit }')
        [ -n "$gx" ] && break
        tries=$((tries - 1))
        [ $tries -gt 0 ] || break
        sleep 0.1
    done
    [ "$height" -ge 150 ] || fail "no program grid in the window (longest black run $height pixels)"
    [ -n "$gx" ] || fail "the program grid has no black left edge"
    gx=$((wx + gx))
    grid="$((ww - 40))x87+${gx}+${gy}"
    # The page has no margins: the panel starts at the window's left edge.
    px=$wx
    py=$((gy - 1 - 2 - 6 - 2 - 2 * 29))
    # Resting on a panel icon draws a green frame round it.
    xdotool mousemove --sync $((px + 19)) $((py + 14))
    poll 30 pixel_is $((px + 1)) $((py + 14)) "#00E600" || fail "no command panel above the grid at $px,$py"
    rest_pointer
}

# The scene picture inside the page: the longest run of black down the window's middle
# column (field column 7, which a session keeps empty), 290 pixels per enlargement step.
# Sets sx sy (screen pixel of the scene's top left corner), k (enlargement) and scene.
find_scene()
{
    longest_black_down_the_middle
    [ "$height" -ge 290 ] && [ $((height % 290)) -eq 0 ] ||
        fail "no scene picture in the middle of the window (black run of $height pixels)"
    k=$((height / 290))
    sy=$((wy + top))
    # The page spans the whole window and centres the picture across it.
    sx=$((wx + (ww - 585 * k) / 2))
    scene="$((585 * k))x${height}+${sx}+${sy}"
}

# Clicks the middle of a scene field, 0-based (15 columns of 39 pixels, 10 rows of 29),
# the way a hand does: the pointer arrives, a held item catches up with it, then the click.
click_field()
{
    xdotool mousemove --sync $((sx + ($1 * 39 + 19) * k)) $((sy + ($2 * 29 + 14) * k))
    wait_still "$scene" "moving the pointer to field $1 $2"
    before=$(region_sum "$scene")
    xdotool click 1
    wait_changed "$scene" "$before" "clicking field $1 $2 (with an item held or chosen, it goes there)"
}

# The pointer out of the way, over the grid's empty lower right.
rest_pointer() { xdotool mousemove --sync $((gx + ww - 80)) $((gy + 200)); }

# Starts kortie with the given arguments in the working folder and waits for its window.
start_kortie()
{
    (cd "$work" && exec "$kortie" "$@") >"$tmp/kortie.log" 2>&1 &
    pid=$!
    poll 150 has_window ' - Kortie$' || fail "no main window 15 s after starting kortie $*"
    win=$(find_window ' - Kortie$')
}

# Waits for kortie to end by itself, and for a good exit status.
wait_exit() { # WHAT
    poll 100 exited || fail "$1: kortie is still running 10 s later"
    wait "$pid"
    rc=$?
    pid=""
    [ $rc -eq 0 ] || fail "$1: kortie ended with status $rc"
}

# A picture of the whole screen, named shot_prefix NAME .png in the screenshot folder.
shot() { import -window root "$shots/${shot_prefix:-}$1.png" || fail "cannot take the screenshot ${shot_prefix:-}$1"; }

# Kortie's windows now, and the first one that has come since (the question or message a
# step opened); gone: that window has closed again.
remember_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort >"$tmp/windows-before"; }
new_window() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort | comm -13 "$tmp/windows-before" - | head -n 1 | grep .
}
gone() { ! new_window; }
