#!/bin/sh
# Esc and closing at every kind of wait of a run, played under a virtual X server: a long
# timed wait, a run-time question and the keyboard input window. Each program is started
# from the programming page with Ctrl+F9; the run is ended while it waits, whatever box is
# open is answered, and Kortie must still be running, on the programming page, with the
# program's file unchanged and its grid looking as before.
# Usage: waits.sh BUILD_FOLDER [KORTIE_CLI]   (screenshots go to BUILD_FOLDER/tests/e2e-screenshots).
# Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
enter_virtual_server 150 "the waits session" "$0"

prepare_session w-failure.png 'w-*.png'
. "$(dirname "$0")/common.sh"

# The main window without its status line, whose texts come and go.
main_region() { window_geometry; echo "${ww}x$((wh - 30))+${wx}+${wy}"; }
# A visible window other than the main one (the run window, a question, a message).
other_window()
{
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        t=$(xdotool getwindowname "$w" 2>/dev/null)
        [ -n "$t" ] && [ "$t" != "$1 - Kortie" ] && { echo "$w"; return 0; }
    done
    return 0
}
alive() { kill -0 "$pid" 2>/dev/null || fail "$1: kortie is gone"; }

# play NAME PROGRAM-TEXT WAIT-WINDOW-PATTERN HOW
#   HOW: "esc" presses Esc in the run window while it waits; "close" closes it.
play()
{
    name=$1
    printf 'kortie-program 1\n%s\n' "$2" >"$work/$name.txt"
    "$cli" asm "$work/$name.txt" -o "$work/$name.bpr" >"$tmp/asm.log" 2>&1 ||
        fail "kortie-cli asm of $name failed: $(cat "$tmp/asm.log")"
    before=$(md5sum <"$work/$name.bpr")
    (cd "$work" && exec "$kortie" "$name.bpr") >"$tmp/kortie.log" 2>&1 &
    pid=$!
    poll 150 has_window "^$name - Kortie\$" || fail "$name: no main window 15 s after starting"
    win=$(find_window "^$name - Kortie\$")
    sleep 0.5
    focus_main
    grid_before=$(region_sum "$(main_region)")
    keys ctrl+F9
    poll 50 has_window "^$name\$" || fail "$name: Ctrl+F9 did not open the run window"
    run=$(find_window "^$name\$")
    # The run reaches its wait: the question or the input window opens, or time passes.
    [ -n "$3" ] && { poll 50 has_window "$3" || fail "$name: the run never came to '$3'"; }
    sleep 0.6
    shot "w-$name-1-waiting"
    case $4 in
    esc)
        xdotool windowfocus --sync "$run" 2>/dev/null
        keys Escape ;;
    close)
        xdotool windowclose "$run" 2>/dev/null || true ;;
    esac
    sleep 0.5
    alive "$name after $4"
    shot "w-$name-2-after-$4"
    # Whatever box is open now (the question, the stop message) is answered with Enter
    # until no window but the main one is left.
    tries=0
    while other=$(other_window "$name") && [ -n "$other" ]; do
        alive "$name while its boxes close"
        tries=$((tries + 1))
        [ $tries -gt 20 ] && fail "$name: '$(xdotool getwindowname "$other")' never went away"
        # Esc for the run window itself (a cancelled input leaves the run in its wait),
        # Enter for a box.
        key=Return
        [ "$(xdotool getwindowname "$other" 2>/dev/null)" = "$name" ] && key=Escape
        xdotool windowfocus --sync "$other" 2>/dev/null && keys $key
        sleep 0.5
    done
    alive "$name after the run"
    sleep 0.5
    shot "w-$name-3-back"
    title_is "$name - Kortie" || fail "$name: the main window is titled '$(xdotool getwindowname "$win")'"
    [ "$(md5sum <"$work/$name.bpr")" = "$before" ] || fail "$name: the program file changed"
    focus_main
    # A stopped run leaves the element it stopped at selected and marked; going back to the
    # program's start clears both, and the page must then look as it did.
    keys ctrl+Home
    sleep 0.3
    [ "$(region_sum "$(main_region)")" = "$grid_before" ] ||
        fail "$name: the programming page does not look as it did before the run"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

play longwait "speed 5 wait 100000 step" "" esc
play question "speed 5 item:5:1 wait 100000 step" "" close
play input "drawer.int#1 assign input 5 nl wait 100000 step" "" close
play inputesc "drawer.int#1 assign input 5 nl wait 100000 step" "" esc
log "passed: Kortie outlived Esc and closing at every wait"
