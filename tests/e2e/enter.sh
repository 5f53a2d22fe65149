# The session's arguments: the build folder (kortie in it) and kortie-cli, by default beside
# it. Sets build, kortie and cli.
session_arguments() { # BUILD_FOLDER [KORTIE_CLI]
    [ $# -ge 1 ] || { echo "usage: $0 BUILD_FOLDER [KORTIE_CLI]" >&2; exit 2; }
    build=$(cd "$1" && pwd) || exit 1
    kortie=$build/kortie
    cli=${2:-$build/kortie-cli}
}

# What every session test does first, once session_arguments has set build, kortie and cli:
# outside the virtual X server, check the tools and the programs, then run the
# calling script again inside a fresh server, bounded in time, and end with its status.
# Inside the server (KORTIE_E2E_INSIDE=1) it returns at once; prepare_session then sets up.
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
    # Sessions started at the same moment elsewhere on the machine would all try the same
    # first free display; each starts its search at a number of its own. The server keeps
    # running as it is when its last client leaves (-noreset): otherwise every short-lived
    # tool, and Kortie between two starts, leaves it resetting, and a program that connects
    # just then finds no display.
    KORTIE_E2E_INSIDE=1 timeout "$1" xvfb-run -a -n $((100 + $$ % 800)) \
        -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
        sh "$3" "$build" "$cli"
    status=$?
    [ $status -eq 124 ] && echo "e2e: FAIL: $2 took longer than $1 s" >&2
    exit $status
}

# Inside the server, before common.sh: the screenshot folder cleared of this session's old
# pictures (the patterns given), a private temporary tree with its own settings, runtime and
# working folders, and the environment Kortie runs in. Sets shots, tmp, work, failure_shot.
prepare_session() { # FAILURE_SHOT PATTERN...
    failure_shot=$1
    shift
    shots=$build/tests/e2e-screenshots
    mkdir -p "$shots"
    for pattern in "$@"; do
        # shellcheck disable=SC2086
        rm -f "$shots"/$pattern
    done
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/kortie-e2e.XXXXXX") || exit 1
    mkdir -p "$tmp/config" "$tmp/runtime" "$tmp/work" "$tmp/copy"
    chmod 700 "$tmp/runtime"
    export XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
    export LC_ALL=C.UTF-8
    unset QT_QPA_PLATFORM
    work=$tmp/work
    # The server may still be starting when the session does (its ready signal can be
    # missed on a busy machine): the session goes on only once the display answers.
    tries=0
    until xdotool getdisplaygeometry >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ $tries -ge 150 ]; then
            echo "e2e: FAIL: the virtual display $DISPLAY does not answer after 15 s" >&2
            exit 1
        fi
        sleep 0.1
    done
}
