#!/usr/bin/env bash
# smoke.sh <fuzz-build-folder> [total-seconds]: a short libFuzzer run of every target of an
# instrumented build, the total time (300 s unless given) shared out evenly; fails on the first
# target that finds a crash, a timeout or an input over the memory limit.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"; total="${2:-300}"
targets=()
for b in "$build"/bin/fuzz_*; do
  name="$(basename "$b")"; name="${name#fuzz_}"
  [ "$name" = make_reproducers ] && continue
  # Debian's LibRaw 0.20 still dies inside its own directory parser on some hostile files that the
  # container check does not yet refuse; the raw target runs its reproducers under ctest and
  # longer runs by hand (run-fuzzer.sh) until that check covers what the fuzzer finds.
  [ "$name" = raw ] && continue
  targets+=("$name")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets in $build/bin" >&2; exit 1; }
each=$(( total / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1
for t in "${targets[@]}"; do
  echo "== fuzz smoke: $t for ${each}s"
  log="$build/fuzz/runs/smoke-$t.log"
  mkdir -p "$build/fuzz/runs"
  if ! "$here/run-fuzzer.sh" "$build" "$t" "$each" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz smoke: $t found a fault (see $build/fuzz/runs/$t/findings/)" >&2
    exit 1
  fi
  grep -E "^Done|stat::number_of_executed_units|stat::peak_rss_mb" "$log" || true
done
