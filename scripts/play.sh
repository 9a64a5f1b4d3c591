#!/usr/bin/env bash
# Starts the game from its run folder, so that "../media/..." and "highscore" resolve there.
set -euo pipefail
build=${1:-build}
cd "$build/bin"
exec ./greatgulp
