# What both session tests do before anything else, sourced once their build, kortie and cli
# are known: outside the virtual X server, check the tools and the programs, then run the
# calling script again inside a fresh server, bounded in time, and end with its status.
# Inside the server (KORTIE_E2E_INSIDE=1) it returns at once.
enter_virtual_server() { # SECONDS WHAT SCRIPT
    [ "${KORTIE_E2E_INSIDE:-}" = 1 ] && return 0
    for tool in xvfb-run xdotool import compare python3; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "e2e: SKIPPED: $tool is not installed"
            exit 77
        fi
    done
    for f in "$kortie" "$cli"; do
        [ -x "$f" ] || { echo "e2e: FAIL: $f is missing; build kortie and kortie-cli first" >&2; exit 1; }
    done
    KORTIE_E2E_INSIDE=1 timeout "$1" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" sh "$3" "$build" "$cli"
    status=$?
    [ $status -eq 124 ] && echo "e2e: FAIL: $2 took longer than $1 s" >&2
    exit $status
}
