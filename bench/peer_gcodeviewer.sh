#!/bin/bash
# Times PrusaSlicer's G-code viewer (prusa-gcodeviewer) on a G-code file, as
# the peer of lumacast-preview-bench: when its toolpaths first show, and its
# resident and peak resident memory along the way.
#
#   bench/peer_gcodeviewer.sh [-r RUNS] [-s SECONDS] [-g WxH+X+Y] [-l] GCODE
#
# Each run starts its own Xvfb (1600 x 1000, 24 bits), then the viewer, and
# every 0.1 s reads a small region of the screen (default 240x160+896+560:
# where the viewer's unmaximized window shows the plate centre and the object
# on it) and the viewer's VmRSS, VmHWM and CPU time, with bench/peer_watch.c
# (built here with cc; reading the pixels costs well under a millisecond,
# where a screenshot tool started every few hundred ms slowed the X server and
# the viewer with it). The first sample in which more than 5 % of the region's
# pixels have the toolpaths' warm colours (red minus blue above 64 of 255; the
# plate is grey, the progress dialog white and blue) marks the first frame with
# the toolpaths. The run goes on to SECONDS (default 40) for the memory; a
# screenshot of the whole screen is kept at the end (last.png); then the viewer
# and the Xvfb are ended. Prints one line per run and the medians.
#
# With -l, after SECONDS the run also changes the layer as the preview bench
# does (to the middle, 90 % of the height, the top, the middle again) by
# dragging the upper thumb of the viewer's layer slider with xdotool (the
# slider of the unmaximized window at 1600 x 1000 runs from y 885, the first
# layer, to y 412, the top, at x 1375), and times each change from the drag's
# move to the first changed frame of the 3-D view (region 500x400+700+420);
# the mouse button is let go 0.3 s after the move.
#
# The viewer needs an en_US.UTF-8 locale, otherwise it opens with a language
# error box: it is made once into a folder of this script's own
# (localedef ... DIR/en_US.UTF-8) and passed with LOCPATH.
#
# Needs: prusa-gcodeviewer, Xvfb, cc with the X11 headers, localedef; import
# (ImageMagick) for the last screenshot; xdotool for -l.
set -u

runs=3
seconds=40
region=240x160+896+560
layers=0
while getopts "r:s:g:l" opt; do
    case $opt in
    l) layers=1 ;;
    r) runs=$OPTARG ;;
    s) seconds=$OPTARG ;;
    g) region=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 [-r RUNS] [-s SECONDS] [-g WxH+X+Y] [-l] GCODE" >&2
    exit 2
fi
gcode=$(readlink -f "$1")
for tool in prusa-gcodeviewer Xvfb cc localedef; do
    command -v $tool >/dev/null || { echo "$tool not found" >&2; exit 2; }
done
if [ $layers = 1 ] && ! command -v xdotool >/dev/null; then
    echo "xdotool not found (needed for -l)" >&2
    exit 2
fi

work=${PEER_WORK:-/tmp/peer_gcodeviewer}
mkdir -p "$work"
locales=$work/locale
if [ ! -d "$locales/en_US.UTF-8" ]; then
    mkdir -p "$locales"
    localedef -i en_US -f UTF-8 "$locales/en_US.UTF-8" || exit 1
fi

watch=$work/peer_watch
here=$(dirname "$(readlink -f "$0")")
if [ ! -x "$watch" ] || [ "$here/peer_watch.c" -nt "$watch" ]; then
    cc -O2 -o "$watch" "$here/peer_watch.c" -lX11 || exit 1
fi
IFS='x+' read -r rw rh rx ry <<<"$region"

now() { date +%s.%N; }

slider_top=412
slider_bottom=885
# Drags the layer slider's upper thumb from FROM_Y to TO_Y; prints the seconds
# from the move to the first changed frame of the 3-D view.
layer_change() {
    local viewer=$1 from=$2 to=$3 dir=$4
    local t0
    t0=$(now)
    "$watch" "$viewer" "$t0" 700 420 500 400 20 15 changes >"$dir/changes" &
    local watcher=$!
    sleep 1
    xdotool mousemove 1375 "$from"
    sleep 0.5
    xdotool mousedown 1
    sleep 0.3
    xdotool mousemove 1375 "$to"
    local moved
    moved=$(echo "$(now) - $t0" | bc)
    sleep 0.3
    xdotool mouseup 1
    wait $watcher
    awk -v m="$moved" '$1 > m { printf "%.2f", $1 - m; found = 1; exit } END { if (!found) printf "none" }' "$dir/changes"
}

one_run() {
    local dir=$1
    rm -rf "$dir" && mkdir -p "$dir"
    # Xvfb picks a free display and writes its number to the pipe.
    exec {fd}<> <(:)
    Xvfb -displayfd $fd -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    local display
    read -r -t 10 display <&$fd
    exec {fd}>&-
    if [ -z "$display" ]; then
        echo "Xvfb did not start" >&2
        kill $xvfb 2>/dev/null
        return 1
    fi
    export DISPLAY=:$display
    local t0
    t0=$(now)
    LOCPATH=$locales LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 prusa-gcodeviewer "$gcode" >"$dir/viewer.log" 2>&1 &
    local viewer=$!
    "$watch" $viewer "$t0" "$rx" "$ry" "$rw" "$rh" 100 "$seconds" >"$dir/samples"
    local changes=""
    if [ $layers = 1 ] && [ -d /proc/$viewer ]; then
        local y_mid=$((slider_bottom - (slider_bottom - slider_top) / 2))
        local y_90=$((slider_bottom - (slider_bottom - slider_top) * 9 / 10))
        local from=$slider_top to
        for to in $y_mid $y_90 $slider_top $y_mid; do
            changes="$changes $(layer_change $viewer $from $to "$dir")"
            from=$to
        done
    fi
    command -v import >/dev/null && import -silent -window root "$dir/last.png" 2>/dev/null
    kill $viewer 2>/dev/null
    sleep 1
    kill -9 $viewer 2>/dev/null
    kill $xvfb 2>/dev/null
    wait $viewer $xvfb 2>/dev/null

    # seconds fraction rss hwm cpu, one line per sample
    local first before peak rss_at
    read -r first before rss_at < <(awk '$2 > 0.05 { printf "%s %s %.0f\n", $1, prev, $3 / 1024; exit } { prev = $1 }' "$dir/samples")
    peak=$(awk '{ if ($4 > m) m = $4 } END { printf "%.0f", m / 1024 }' "$dir/samples")
    echo "${first:-none} $before $peak ${rss_at:-0}" >"$dir/result"
    echo "$changes" >"$dir/layer_changes"
}

echo "peer: prusa-gcodeviewer $gcode ($(stat -c %s "$gcode") bytes), $runs runs of $seconds s, region $region"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq 1 "$runs"); do
    one_run "$work/run_$r" || exit 1
    read -r first before peak rss_at <"$work/run_$r/result"
    echo "run $r: toolpaths shown by $first s (none at $before s), RSS then $rss_at MiB," \
        "peak RSS in $seconds s $peak MiB; load average $(cut -d' ' -f1 /proc/loadavg)"
    [ $layers = 1 ] && echo "run $r: layer changes to the middle, 90 %, the top, the middle:" \
        "$(cat "$work/run_$r/layer_changes") s"
done
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median: toolpaths shown by $(for r in $(seq 1 "$runs"); do cut -d' ' -f1 "$work/run_$r/result"; done | median) s," \
    "peak RSS $(for r in $(seq 1 "$runs"); do cut -d' ' -f3 "$work/run_$r/result"; done | median) MiB"
