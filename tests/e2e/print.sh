#!/bin/sh
# A printing session on Kortie's programming page under a virtual X server: a program of 70
# rows opened from the command line, Ctrl+P opens "Druk" with the preview of the first
# page, the PDF destination chosen with its letter, "&Druk" and the file dialog's proposal
# taken with Return; the PDF file is there with one page per 28 rows (pdfinfo), and its
# first page turned into a picture (pdftoppm) shows the grid's icons. Then the options
# dialog's OK, followed by a kill of the process, leaves the new option in KORTIE.INI.
# Usage: print.sh BUILD_FOLDER [KORTIE_CLI]; screenshots go to BUILD_FOLDER/tests/e2e-screenshots
# as d-*.png. Exit status 0: passed, 1: failed, 77: skipped.
set -u

. "$(dirname "$0")/enter.sh"
session_arguments "$@"
for tool in pdfinfo pdftoppm; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e: SKIPPED: $tool is not installed (poppler-utils)"
        exit 77
    fi
done
enter_virtual_server 90 "the print session" "$0"

prepare_session d-failure.png 'd-*.png'
. "$(dirname "$0")/common.sh"
shot_prefix=d-

# 1. A program of 70 rows, each a step and a line end but the last.
prog=$work/prog.bpr
{
    echo 'kortie-program 1'
    i=1
    while [ $i -lt 70 ]; do echo 'step nl'; i=$((i + 1)); done
    echo 'step'
} >"$tmp/prog.txt"
"$cli" asm "$tmp/prog.txt" -o "$prog" >"$tmp/asm.log" 2>&1 || fail "kortie-cli asm failed: $(cat "$tmp/asm.log")"
(cd "$work" && exec "$kortie" "$prog") >"$tmp/kortie.log" 2>&1 &
pid=$!
poll 150 has_window ' - Kortie$' || fail "no main window 15 s after starting kortie"
win=$(find_window ' - Kortie$')
poll 50 title_is "prog - Kortie" || fail "kortie prog.bpr is titled '$(xdotool getwindowname "$win")'"
sleep 0.5
shot 01-opened

# 2. Ctrl+P: the print dialog with the preview of the first page.
focus_main
keys ctrl+p
poll 50 has_window '^Druk$' || fail "Ctrl+P opened no print dialog"
dlg=$(find_window '^Druk$')
sleep 0.5
shot 02-print-dialog

# 3. "do pliku PD&F" and "&Druk" (the default button): the file dialog proposes prog.pdf
# beside the program; Return takes it.
timeout 5 xdotool windowfocus --sync "$dlg" || fail "cannot focus the print dialog"
keys alt+f
sleep 0.2
keys Return
poll 50 has_window '^Zapisz wydruk jako PDF$' || fail "printing to PDF asked for no file"
fdlg=$(find_window '^Zapisz wydruk jako PDF$')
sleep 0.5
shot 03-file-dialog
timeout 5 xdotool windowfocus --sync "$fdlg" || fail "cannot focus the file dialog"
keys Return
pdf=$work/prog.pdf
written() { [ -s "$pdf" ]; }
poll 100 written || fail "no PDF file was written at $pdf"
poll 50 no_window '^Druk$' || fail "the print dialog stayed open after printing"

# 4. Three pages (28 rows fit an A4 page below its margins), the first one a picture of
# steps at the top left.
pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
[ "$pages" = 3 ] || fail "the PDF has '$pages' pages, expected 3"
pdftoppm -r 96 -png -f 1 -l 1 "$pdf" "$tmp/page" || fail "pdftoppm cannot read the PDF"
page1=$(ls "$tmp"/page-*1.png 2>/dev/null | head -n 1)
[ -n "$page1" ] || fail "pdftoppm made no picture of page 1"
cp "$page1" "$shots/d-04-pdf-page1.png"
# The first step's green at (margin + 2, margin + 2), the middle of the page white.
green=$(convert "$page1" -crop 1x1+40+40 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1)
[ "$green" = "#00FF00" ] || fail "page 1 does not start with a step (pixel $green)"

# 5. The options dialog's OK writes the settings at once: "&Błędy jako wykrzykniki" switched
# off, OK, and the process killed outright; KORTIE.INI already holds the choice.
ini=$XDG_CONFIG_HOME/kortie/KORTIE.INI
grep -q '^ShowErrors=0' "$ini" 2>/dev/null && fail "KORTIE.INI held ShowErrors=0 before the options were changed"
focus_main
keys alt+o r
poll 50 has_window '^Opcje środowiska$' || fail "Opcje > Środowisko opened no options dialog"
odlg=$(find_window '^Opcje środowiska$')
timeout 5 xdotool windowfocus --sync "$odlg" || fail "cannot focus the options dialog"
keys alt+b
sleep 0.3
shot 05-options
keys Return
poll 50 no_window '^Opcje środowiska$' || fail "the options dialog stayed open after OK"
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
grep -q '^ShowErrors=0' "$ini" 2>/dev/null || fail "after OK and a kill, KORTIE.INI has no ShowErrors=0: $(tr '\n' '|' <"$ini" 2>/dev/null)"
log "passed; screenshots in $shots"
exit 0
