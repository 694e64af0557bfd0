#!/usr/bin/env bash
# Builds Vexalor in Release and measures it: every figure with its goal, as
# medians, printed and written to bench/RESULTS.md with the machine's
# description. Offscreen: no display needed.
#   BENCH_REPETITIONS   repetitions of each benchmark (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=build/bench
reps=${BENCH_REPETITIONS:-5}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXALOR_TESTS=OFF -DVEXALOR_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target vexalor_bench_core vexalor_bench_window vexalor_bench_cli

export QT_QPA_PLATFORM=offscreen
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
run() {
  "$@" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | grep -E '_median"?,' >> "$csv"
}
run "$build/bench/vexalor_bench_core" --benchmark_filter='BM_Sheet'
# The start figure carries a memory counter, which the CSV output wants in a
# run of its own.
run "$build/bench/window/vexalor_bench_window" --benchmark_filter='BM_(Click|Preview)'
run "$build/bench/window/vexalor_bench_window" --benchmark_filter='BM_Start'
run "$build/bench/vexalor_bench_cli" --benchmark_filter='bundle'

# name pattern | figure | goal | unit the goal is in
table=$(awk -F, '
  function ms(v, unit) { return unit == "us" ? v / 1000 : unit == "ns" ? v / 1e6 : unit == "s" ? v * 1000 : v }
  function row(label, value, goal, unit) {
    printf "| %s | %.2f %s | < %s %s | %s |\n", label, value, unit, goal, unit, (value < goal ? "met" : "MISSED")
  }
  {
    gsub(/"/, "", $1); name = $1; sub(/_median$/, "", name)
    t = ms($3, $5)
    if (name ~ /^BM_Click\//)      { k = name; sub(/^BM_Click\//, "", k); row("click " k " until both panes are shown", t, 16, "ms") }
    else if (name ~ /^BM_Preview/) { row("preview of the largest question sheet", t, 100, "ms") }
    else if (name ~ /^BM_Start/)   { row("program start until the window is shown", t, 150, "ms"); rss = $NF }
    else if (name ~ /^BM_Cli\/bundle/) { row("vexalor-cli: 30 versions of 40 questions as a PDF bundle", t, 3000, "ms") }
    else if (name ~ /^BM_Sheet\//) { k = name; sub(/^BM_Sheet\//, "", k); row("sheet " k " from the draw to RTF bytes", t, 1, "ms") }
  }
  END { if (rss != "") row("resident memory when the window is shown", rss + 0, 60, "MB") }
' "$csv")

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
mem=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown)
report=$(cat <<MD
# Benchmark results

Medians of $reps repetitions, Release build, offscreen (no display), measured
by \`scripts/bench.sh\` on $(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown).

Machine: $cpu, $(nproc) cores, $mem, $os, Qt $qt.

| figure | median | goal | |
|---|---|---|---|
$table
MD
)
echo "$report"
echo "$report" > bench/RESULTS.md
echo >&2
echo "written to bench/RESULTS.md" >&2
