#!/bin/sh
# Runs a command with an audio server of its own whose only output is a null sink, so the
# players go through a real audio output on a machine without a sound card. The server
# lives in a private folder and ends with the command. Skips (status 77) where the audio
# server is not installed.
# Usage: with_null_sink.sh COMMAND [ARGS...]
set -u
command -v pulseaudio >/dev/null 2>&1 || { echo "pulseaudio is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
export HOME="$dir" XDG_RUNTIME_DIR="$dir" PULSE_SERVER="unix:$dir/native"
unset KORTIE_SILENT
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=kortie_null" \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" >"$dir/server.log" 2>&1 &
server=$!
i=0
while [ ! -S "$dir/native" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "the audio server did not start:"; cat "$dir/server.log"; exit 1
    fi
    sleep 0.1
done
KORTIE_EXPECT_AUDIO=1 "$@"
