#!/usr/bin/env bash
# Closes the main window, as a window manager's close button does, D seconds
# after the program starts loading a large model, and prints how long the
# process lived after the close. Each D is one run of its own.
#
#   build/release/bench/lumacast-bench-model /tmp/big.stl 708   # 2,002,224 triangles
#   bench/close_during_load.sh build/release/bin/lumacast /tmp/big.stl [D ...]
#
# Needs Xvfb, xdotool and gcc with libx11-dev. Default delays cover a
# 2-million-triangle load from its start to well after its end.
set -u
[ $# -ge 2 ] || { sed -n '2,9p' "$0"; exit 2; }
program=$1; model=$2; shift 2
delays=("$@"); [ ${#delays[@]} -gt 0 ] || delays=(0.5 1 1.5 2 2.5 3 3.5 4 5 6 7 8 10 12)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
gcc -o "$work/wm_close" "$here/wm_close.c" -lX11 || { echo "cannot build wm_close" >&2; exit 2; }
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & xv=$!
trap 'kill $xv 2>/dev/null; rm -rf "$work"' EXIT
for i in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
now() { date +%s.%N; }
printf '%8s %12s %8s\n' delay close_to_exit exit
for d in "${delays[@]}"; do
    # A fresh settings folder each run, so no run inherits another's state.
    export HOME="$work/home-$d"; mkdir -p "$HOME"
    start=$(now)
    "$program" "$model" >"$work/log-$d" 2>&1 & pid=$!
    wid=$(timeout 60 xdotool search --sync --onlyvisible --pid $pid 2>/dev/null | head -1)
    [ -n "$wid" ] || { echo "no window for D=$d"; kill $pid; wait $pid; continue; }
    # D counts from the program's start; the load begins as the window opens.
    sleep "$(echo "$start + $d - $(now)" | bc | sed 's/^-.*/0/')"
    "$work/wm_close" "$wid"
    closed=$(now)
    # Poll rather than wait: the exit is seen within 10 ms.
    while kill -0 $pid 2>/dev/null; do
        if [ "$(echo "$(now) - $closed > 30" | bc)" = 1 ]; then kill $pid; break; fi
        sleep 0.01
    done
    gone=$(now)
    wait $pid; rc=$?
    printf '%8s %12.3f %8s\n' "$d" "$(echo "$gone - $closed" | bc)" "$rc"
done
