#!/usr/bin/env bash
# CheckTestNamespaces.cmake passes a tree whose test files each keep their code
# in the namespace named after the file, and refuses, naming the file, one
# without a namespace or with another name.
# Arguments: the project's root, the cmake program.
set -u
check="$(cd "$1" && pwd)/cmake/CheckTestNamespaces.cmake"
cmake=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Writes tests/<folder>/<file> with namespace name ("" for none).
testFile() {
  local path=$work/$1/tests/$2 name=$3
  mkdir -p "$(dirname "$path")"
  if [ -n "$name" ]; then
    printf '#include <gtest/gtest.h>\n\nnamespace %s {\n\nTEST(A, B) {}\n\n} // namespace %s\n' "$name" "$name" >"$path"
  else
    printf '#include <gtest/gtest.h>\n\nTEST(A, B) {}\n' >"$path"
  fi
}

# Runs the check on tree; wants code and, when refused, the file named.
expect() {
  local tree=$1 code=$2 named=$3 out rc
  out=$("$cmake" -DSOURCE_DIR="$work/$tree" -P "$check" 2>&1)
  rc=$?
  if [ $((rc != 0)) -ne "$code" ] || { [ -n "$named" ] && ! grep -qF "$named" <<<"$out"; }; then
    echo "FAIL: $tree: exit $rc (wanted refused=$code), printed: $out"
    failures=$((failures + 1))
  fi
}

for tree in good none wrong; do
  testFile $tree model/MeshWrite_test.cpp mesh_write_test
  testFile $tree slice/GCodeEncoder_test.cpp gcode_encoder_test
  testFile $tree standard/Vector3D_test.cpp vector3_d_test
done
testFile none slice/Plain_test.cpp ""
testFile wrong slice/Wrong_test.cpp other_test

expect good 0 ""
expect none 1 "tests/slice/Plain_test.cpp"
expect wrong 1 "tests/slice/Wrong_test.cpp: its namespace is other_test, not wrong_test"

[ "$failures" -eq 0 ] && echo "CheckTestNamespaces.cmake: every case passed"
exit $((failures > 0))
