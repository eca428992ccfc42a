# The rooms of src/ include only the rooms below them, and only platform/
# includes the operating system's headers.
set -euo pipefail
SOURCE_DIR=$2
if ! out=$(bash "$SOURCE_DIR/tools/check_rooms.sh" "$SOURCE_DIR" 2>&1); then
  echo "FAIL: includes against the order of the rooms:" >&2
  echo "$out" >&2
  exit 1
fi
# The checker itself sees a wrong include: a copy of the tree with one.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/text" "$work/src/flow"
printf '#include "flow/program.h"\n' > "$work/src/text/upward.cc"
printf '#include <unistd.h>\n' > "$work/src/flow/system.cc"
if out=$(bash "$SOURCE_DIR/tools/check_rooms.sh" "$work" 2>&1); then
  echo "FAIL: the checker passed an upward include and a system header outside platform/" >&2
  exit 1
fi
grep -q 'text/upward.cc: text includes flow' <<<"$out" || { echo "FAIL: upward include not named: $out" >&2; exit 1; }
grep -q 'flow/system.cc: flow includes the system header <unistd.h>' <<<"$out" || { echo "FAIL: system header not named: $out" >&2; exit 1; }
echo "rooms passed"
