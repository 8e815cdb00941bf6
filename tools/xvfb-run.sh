#!/usr/bin/env bash
# Runs a command against an X server of its own (Xvfb, 1024 x 768 x 24 unless XVFB_SCREEN
# says otherwise) on the SDL backend: for timing the program and the benchmarks in a real
# window. The server picks a free display itself and goes when the command ends.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG ...]" >&2
  exit 2
fi
screen=${XVFB_SCREEN:-1024x768x24}
fifo=$(mktemp -u)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -br -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
number=""
read -r -t 10 number <&3 || true
if [ -z "$number" ]; then
  echo "$0: Xvfb did not start" >&2
  exit 1
fi
# The server's pid, for benchmarks that put it on a processor of their choosing.
export DISPLAY=":$number" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} HANAMO_XSERVER_PID=$server
"$@"
