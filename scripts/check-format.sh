#!/usr/bin/env bash
# Checks every C++ file of the tree against .clang-format, changing nothing. Prints the files
# whose layout differs and exits non-zero when there is one; exits zero when all match.
# CLANG_FORMAT names another clang-format program (the default is clang-format on the PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format not found (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi

mismatched=()
while IFS= read -r -d '' file; do
  if ! "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    mismatched+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp' '*.c')

if [ ${#mismatched[@]} -gt 0 ]; then
  echo "check-format: ${#mismatched[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${mismatched[@]}" >&2
  echo "check-format: run $format -i on them to fix" >&2
  exit 1
fi
echo "check-format: every C++ file matches .clang-format"
