#!/usr/bin/env bash
# The print preview's time: a print-out of every section (made on the virtual
# clock, 20 pages), cut to its first 5 and 10 pages and doubled (39 pages: the
# last page of one and the first of the other are one), each turned into PNG
# pages and a PDF by pcl-preview RUNS times (each time once under /usr/bin/time
# for its peak resident size, once timed alone); prints the median wall time
# and peak of each, the time per page, and the PNG files' total size. Then,
# with the 20-page file, the page benchmarks of vireo_bench (one page's dots,
# and its PNG at every zlib level).
# Usage: bench/preview.sh [out-folder] [runs]   (default build/out, 7)
set -euo pipefail
out=$(cd "${1:-build/out}" && pwd)
runs=${2:-7}
work=$(mktemp -d /tmp/vireo-preview.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$out/47demo.dat" "$work/"
cd "$work"
echo y | VIREO_HOST=headless VIREO_CLOCK=virtual "$out/47demo" print >/dev/null || true

# The first N pages: the bytes up to the N-th reset (ESC E).
python3 - <<'PY'
data = open("47demo.pcl", "rb").read()
def first(n):
    end = -1
    for _ in range(n):
        end = data.index(b"\x1bE", end + 1)
    return data[:end + 2]
for n in (5, 10):
    open(f"p{n}.pcl", "wb").write(first(n))
open("p20.pcl", "wb").write(data)
open("p40.pcl", "wb").write(data + data)
PY

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-6s %6s %10s %12s %12s %10s\n' file pages median-s per-page-ms peak-KiB png-KiB
for f in p5 p10 p20 p40; do
  : >times.txt
  : >peaks.txt
  for _ in $(seq "$runs"); do
    rm -rf pages && mkdir pages
    /usr/bin/time -f '%e %M' -o one.txt "$out/pcl-preview" --png-prefix pages/page --pdf pages/all.pdf "$f.pcl" >log.txt
    start=$(date +%s%N)
    "$out/pcl-preview" --png-prefix pages/page --pdf pages/all.pdf "$f.pcl" >log.txt
    end=$(date +%s%N)
    awk -v n=$(( end - start )) 'BEGIN { printf "%.4f\n", n / 1e9 }' >>times.txt
    awk '{ print $2 }' one.txt >>peaks.txt
  done
  pages=$(ls pages/page-*.png | wc -l)
  t=$(median <times.txt)
  printf '%-6s %6s %10s %12s %12s %10s\n' "$f" "$pages" "$t" \
    "$(awk -v t="$t" -v p="$pages" 'BEGIN { printf "%.2f", t * 1000 / p }')" "$(median <peaks.txt)" \
    "$(du -ck pages/page-*.png | tail -n 1 | cut -f 1)"
done

if [ -x "$out/vireo_bench" ]; then
  VIREO_BENCH_PCL="$work/p20.pcl" "$out/vireo_bench" --benchmark_filter=Preview \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^-|Benchmark'
fi
