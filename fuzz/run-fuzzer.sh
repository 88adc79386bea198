#!/usr/bin/env bash
# run-fuzzer.sh <fuzz-build-folder> <target> <seconds> [libFuzzer options...]
# Runs one libFuzzer target of an instrumented build (-DQORVA_FUZZ=ON) for the given time. The run
# starts from the target's seeds and reproducers and keeps what it finds in
# <fuzz-build-folder>/fuzz/runs/<target>/ (corpus/ for new inputs, findings/ for crashes,
# timeouts and inputs over the memory limit), so the committed seeds stay as they are.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$1" && pwd)"; target="$2"; seconds="$3"; shift 3
binary="$build/bin/fuzz_$target"
[ -x "$binary" ] || { echo "no fuzz target $binary" >&2; exit 2; }
runs="$build/fuzz/runs/$target"
mkdir -p "$runs/corpus" "$runs/findings"
dict=()
[ -f "$here/$target.dict" ] && dict=(-dict="$here/$target.dict")
seeds=()
for d in "$here/corpus/$target" "$build/fuzz/repro/$target"; do
  [ -d "$d" ] && seeds+=("$d")
done
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -max_len=1048576 -len_control=100 -print_final_stats=1 -artifact_prefix="$runs/findings/" \
  "${dict[@]}" "$@" "$runs/corpus" "${seeds[@]}"
