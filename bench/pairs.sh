# What the benches share (sourced, not run): the build's programs and the working folder; and,
# for those that pair a report with its floor, runs of the floor and the report taken in turn,
# so that both see the same load of the machine.
#   source bench/pairs.sh [BUILD_DIR]   (default: build; RUNS pairs, default 3; BENCH_DIR)
# The caller sets floor_db and floor_sql: the floor is the sqlite3 command running floor_sql on
# floor_db, its output to /dev/null.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
runs=${RUNS:-3}
work=${BENCH_DIR:-/tmp/retidos-bench}
mkdir -p "$work"
gen="$build/retidos-bench-gen"
retidos="$build/retidos"
[ -x "$gen" ] && [ -x "$retidos" ] || { echo "Compile antes: cmake --build $build" >&2; exit 2; }

# seconds_and_peak COMMAND...: one run, its output to /dev/null; prints "seconds KiB".
seconds_and_peak() {
  local stats="$work/.time"
  /usr/bin/time -o "$stats" -f "%e %M" "$@" >/dev/null 2>&1 || { echo "Falhou: $*" >&2; exit 1; }
  tail -n 1 "$stats"
}

median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

# pair NAME COMMAND...: RUNS pairs of the floor and the command in turn; one Markdown table row
# of the median seconds of each, their ratio and the command's peak memory.
pair() {
  local name=$1; shift
  local floors=() times=() peak=0 out
  for _ in $(seq "$runs"); do
    out=$(seconds_and_peak sqlite3 "$floor_db" "$floor_sql")
    floors+=("${out% *}")
    out=$(seconds_and_peak "$@")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  local floor time
  floor=$(printf '%s\n' "${floors[@]}" | median)
  time=$(printf '%s\n' "${times[@]}" | median)
  awk -v n="$name" -v f="$floor" -v t="$time" -v k="$peak" \
    'BEGIN { printf "| %s | %.2f | %.2f | %.2f | %d |\n", n, f, t, t / f, k / 1024 }'
}

# table_head: the machine, and the table's heading.
table_head() {
  echo "Machine: $(nproc) cores; $(date -u +%Y-%m-%dT%H:%MZ); load $(cut -d' ' -f1-3 /proc/loadavg)."
  echo "Median of $runs pairs, wall seconds; peak resident memory of the run."
  echo
  echo "| run | floor (s) | run (s) | run / floor | peak (MiB) |"
  echo "|---|---|---|---|---|"
}
