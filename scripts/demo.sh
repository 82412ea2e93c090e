#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the plug-in, installs it for VST hosts (~/.vst)
# with its manual (~/Documents), and renders a short generated test signal through it
# into a WAV file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup-debian.sh
build=${BUILD_ROOT:-$top}/build
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$(nproc)"
out=${1:-$top/demo.wav}
if [ -x "$build/tools/host/zyl-host" ] && [ -f "$build/plugin/ZylDunlace.so" ]; then
  mkdir -p "$HOME/.vst"
  install -m 0755 "$build/plugin/ZylDunlace.so" "$HOME/.vst/ZylDunlace.so"
  echo "installed $HOME/.vst/ZylDunlace.so"
  # The manual, where the window's manual button opens it (below ~/Documents).
  cmake --install "$build" --component manual --prefix "$HOME"
  "$build/tools/host/zyl-host" "$HOME/.vst/ZylDunlace.so" demo --out "$out"
else
  "$build/tools/engine-render/engine-render" --out "$out"
fi
