#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test:
#   1. the main build (g++) and all its ctest suites, GUI tests under a private Xvfb;
#   2. every suite but the engine's numeric ones again under ThreadSanitizer, with the
#      thread-contract assertions on (sanitizer builds keep them);
#   3. the real-time check of the audio callback under RealtimeSanitizer (clang 22);
#   4. the suites of extreme inputs (value texts, fixed point) under UBSan;
#   5. the chunk and image fuzzers under ASan+UBSan, bounded by FUZZ_SECONDS (default 60);
#   6. a short run of the benchmark, to show that it works (no timing is judged).
# Build folders: build/, build-tsan/, build-rtsan/, build-ubsan/, build-fuzz/ (override
# with BUILD_ROOT).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup-debian.sh

jobs=$(nproc)
status=0
root=${BUILD_ROOT:-$top}
mkdir -p "$root"
summary=$(mktemp)
trap 'rm -f "$summary"; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT

configure() { # folder, then cmake arguments
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; exit 1; }
}
has_target() { cmake --build "$1" --target help 2>/dev/null | grep -qw "$2"; }
run_ctest() { # folder, then ctest arguments
  local dir=$1; shift
  local log; log=$(mktemp)
  set +e
  (cd "$dir" && ctest --output-on-failure --timeout 600 -j "$jobs" "$@") 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" >> "$summary" || true
  rm -f "$log"
  return "$rc"
}

# A private X server for the window tests, unless the caller has a display. The server
# is ready once its socket exists; a number another server holds (its lock file) is
# skipped, and one that exits at once is given up for the next.
start_xvfb() {
  local n
  for n in $(seq 90 99); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb_pid=$!
    for _ in $(seq 100); do
      [ -S "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  return 1
}
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null && start_xvfb || echo "no X server could be started: the window tests will fail"
fi
# The window tests fail, rather than skip, when they cannot reach that display.
export ZYL_REQUIRE_DISPLAY=${ZYL_REQUIRE_DISPLAY:-1}

echo "== main build"
configure "$root/build"
cmake --build "$root/build" -j "$jobs"
run_ctest "$root/build" || status=1

echo "== ThreadSanitizer"
configure "$root/build-tsan" -DZYL_SANITIZE=thread -DZYL_BUILD_BENCH=OFF
cmake --build "$root/build-tsan" -j "$jobs"
# The engine's numeric suites (label engine) run one thread and check no thread contract.
# The suppressions name only libraries the checker cannot see into (Pango's font threads).
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$top/scripts/tsan-suppressions.txt" \
  run_ctest "$root/build-tsan" -LE engine || status=1

echo "== RealtimeSanitizer"
CC=clang-22 CXX=clang++-22 configure "$root/build-rtsan" -DZYL_BUILD_RTSAN=ON -DZYL_BUILD_BENCH=OFF
cmake --build "$root/build-rtsan" -j "$jobs"
run_ctest "$root/build-rtsan" -L realtime || status=1

echo "== UndefinedBehaviorSanitizer on extreme inputs"
# Only the two small suites are built, which keeps this step to seconds.
configure "$root/build-ubsan" -DZYL_SANITIZE=undefined -DZYL_BUILD_BENCH=OFF
cmake --build "$root/build-ubsan" -j "$jobs" --target value_text_tests engine_numeric_tests
UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$root/build-ubsan" -L extremes || status=1

echo "== fuzzing"
CC=clang-14 CXX=clang++-14 configure "$root/build-fuzz" -DZYL_BUILD_FUZZ=ON -DZYL_BUILD_TESTS=OFF -DZYL_BUILD_BENCH=OFF
cmake --build "$root/build-fuzz" -j "$jobs"
for fuzzer in $(find "$root/build-fuzz" -maxdepth 3 -type f -name 'fuzz_*' -executable | sort); do
  name=$(basename "$fuzzer")
  corpus="$top/tests/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "-- $name for ${FUZZ_SECONDS:-60} s"
  if "$fuzzer" -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=1 "$work" > "$work.log" 2>&1; then
    tail -n 6 "$work.log"; echo "fuzz $name: 1 passed, 0 failed" >> "$summary.fuzz"
  else
    tail -n 60 "$work.log"; echo "fuzz $name: 0 passed, 1 failed" >> "$summary.fuzz"; status=1
  fi
  rm -f "$work.log"
  rm -rf "$work"
done

echo "== benchmark smoke run"
if [ -x "$root/build/bench/engine/engine_bench" ]; then
  "$root/build/bench/engine/engine_bench" --benchmark_filter='full_stereo/III_III/48000$' --benchmark_min_time=0.05
fi

passed=0; failed=0
while read -r line; do
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + t - f)); failed=$((failed + f))
done < "$summary"
if [ -f "$summary.fuzz" ]; then
  passed=$((passed + $(grep -c ': 1 passed' "$summary.fuzz" || true)))
  failed=$((failed + $(grep -c ': 0 passed' "$summary.fuzz" || true)))
  rm -f "$summary.fuzz"
fi
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
