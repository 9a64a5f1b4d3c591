#!/usr/bin/env bash
# Applies the house style (.clang-format) to every C++ file git knows of.
# With --check it changes nothing and fails, naming the files, when any file is not in that style.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.hpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files follow the house style"
else
  clang-format -i "${files[@]}"
fi
