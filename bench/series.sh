#!/usr/bin/env bash
# Runs the quiet-machine series of bench/README.md in one go, in its order:
# the slicing pairs (ours then PrusaSlicer's: on the bench model a warm-up
# pair, then ten pairs; then three pairs on each model of make_bench_models.py,
# each model's print file at 1, 2, 4 and 8 threads with its SHA-256 after its
# pairs), the workspace idle benchmark, the load job, the preview opened 30
# times, three preview pairs (ours under /usr/bin/time, then the G-code viewer
# on PrusaSlicer's G-code of the bench model) and closes during and just after
# a large load. Prints the figures as the programs print them, with the time
# and load average between the parts.
#
#   bench/series.sh [BUILD_DIR] > series.txt
#
# BUILD_DIR is a Release build with the benchmarks (default build/release).
# Files: WORK (default /tmp/lumacast-series) gets an empty settings folder,
# the bench model, the models of make_bench_models.py, the bench print file,
# the 2-million-triangle model and the peer's G-code unless they are there
# already. Needs what the programs and scripts it runs need: Xvfb,
# prusa-slicer, prusa-gcodeviewer, xdotool, cc, python3. Leave the machine
# alone meanwhile (about 12 minutes on 8 cores).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
bin=$build/bench
work=${WORK:-/tmp/lumacast-series}
mkdir -p "$work/config"
model=$work/noisy_sphere.stl
printfile=$work/bench.lcp
big=$work/big.stl
gcode=$work/peer.gcode

mark() { echo "== $1 $(date -u +%H:%M:%S), load average $(cut -d' ' -f1-3 /proc/loadavg)"; }

[ -s "$model" ] || "$bin/lumacast-bench-model" "$model" >/dev/null
small_models="cube sphere_200k twisted_gear"
for name in $small_models; do
    [ -s "$work/$name.stl" ] || python3 "$here/make_bench_models.py" "$work" >/dev/null
done
[ -s "$big" ] || "$bin/lumacast-bench-model" "$big" 708 >/dev/null
[ -s "$printfile" ] || "$bin/lumacast-slice-bench" --config "$work/config" --out "$printfile" "$model" >/dev/null

# ours MODEL / peer MODEL GCODE: one slicing run, its wall time and peak.
ours() {
    /usr/bin/time -f "ours %e s, peak %M KiB" "$bin/lumacast-slice-bench" --config "$work/config" --threads 8 \
        --out "$work/ours.lcp" "$1" 2>&1 | grep '^ours'
}
peer() {
    /usr/bin/time -f "peer %e s, peak %M KiB" prusa-slicer --export-gcode --layer-height 0.05 \
        --first-layer-height 0.05 --perimeters 2 --perimeter-generator classic --extrusion-width 0.1 \
        --fill-density 20% --fill-pattern rectilinear --top-solid-layers 3 --bottom-solid-layers 3 \
        -o "$2" "$1" 2>&1 | grep '^peer'
}
same_print_file() {
    "$bin/lumacast-slice-bench" --config "$work/config" --threads 1,2,4,8 --out "$work/ours.lcp" "$1" 2>&1 |
        grep -E '^threads|identical|peak'
    sha256sum "$work/ours.lcp"
}

mark "slicing pair"
ours "$model" >/dev/null
peer "$model" "$gcode" >/dev/null
for i in $(seq 1 10); do echo "pair $i: $(ours "$model") | $(peer "$model" "$gcode")"; done
same_print_file "$model"

for name in $small_models; do
    mark "slicing pair, $name"
    for i in 1 2 3; do
        echo "$name pair $i: $(ours "$work/$name.stl") | $(peer "$work/$name.stl" "$work/peer_$name.gcode")"
    done
    same_print_file "$work/$name.stl"
done

mark "workspace idle"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/lumacast-workspace-idle-bench" 2>&1 | grep -E '^(model|idle)'

mark "load job"
"$bin/lumacast-load-job-bench" --rounds 3 2>&1 | grep -vE '^load average'

mark "preview opened 30 times"
xvfb-run -a -s "-screen 0 1600x1200x24" "$bin/lumacast-preview-reopen-bench" --rounds 30 "$printfile" 2>&1 |
    grep -E '^(round|after)'

for r in 1 2 3; do
    mark "preview pair $r"
    xvfb-run -a -s "-screen 0 1600x1000x24" /usr/bin/time -f "peak %M KiB" \
        "$bin/lumacast-preview-bench" --samples 4 "$printfile" 2>&1 | grep -E '^(/|  [0-9m]|read|layers|peak)'
    "$here/peer_gcodeviewer.sh" -r 1 -s 75 "$gcode" 2>&1 | grep -E '^run'
done

mark "close during and just after a large load"
"$here/close_during_load.sh" "$build/bin/lumacast" "$big" 0.5 1 1.5 2 2.5 3 3.5 4 5 6
mark "end"
