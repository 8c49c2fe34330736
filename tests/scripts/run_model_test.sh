#!/usr/bin/env bash
# scripts/run names MODEL from the caller's folder, whatever folder the script
# itself works in, and refuses a MODEL that is not a file before it installs or
# builds anything. The dry-run switch stops the script where it would install.
# Argument: the project's root.
set -u
run="$(cd "$1" && pwd)/scripts/run"
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/models dir" "$work/other"
: >"$work/models dir/part.stl"
failures=0

# Runs scripts/run from folder with one argument; checks its exit code and
# what it prints on the standard output.
expect() {
  local folder=$1 script=$2 model=$3 code=$4 printed=$5 out rc
  out=$(cd "$folder" && LUMACAST_RUN_DRY_RUN=1 "$script" "$model" 2>"$work/err")
  rc=$?
  if [ "$rc" -ne "$code" ] || [ "$out" != "$printed" ]; then
    echo "FAIL: from $folder, run '$model': exit $rc (wanted $code), printed '$out' (wanted '$printed')"
    failures=$((failures + 1))
  fi
  # A refusal says which file it could not find.
  if [ "$code" -ne 0 ] && ! grep -qF "\"$model\"" "$work/err"; then
    echo "FAIL: refusing '$model' does not name it: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
}

part="$work/models dir/part.stl"
expect "$work/models dir" "$run" part.stl 0 "$part"
expect "$work/other" "$run" "../models dir/part.stl" 0 "$part"
expect "$work" "$run" "$part" 0 "$part"
# The script called by a relative path too.
expect "$work/models dir" "$(realpath --relative-to="$work/models dir" "$run")" part.stl 0 "$part"
# Missing here, although the project root has a file of that name.
expect "$work/models dir" "$run" CMakeLists.txt 1 ""
expect "$work/models dir" "$run" missing.stl 1 ""
expect "$work" "$run" "models dir" 1 ""
expect "$work" "$run" "" 1 ""

# Without MODEL nothing is refused and nothing is opened.
out=$(cd "$work" && LUMACAST_RUN_DRY_RUN=1 "$run")
rc=$?
if [ "$rc" -ne 0 ] || [ -n "$out" ]; then
  echo "FAIL: without MODEL: exit $rc, printed '$out'"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "scripts/run: every case passed"
exit $((failures > 0))
