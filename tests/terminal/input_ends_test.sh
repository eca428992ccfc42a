# A script of keys on standard input that ends before the program does ends
# it with a non-zero status; the screen still went to standard output.
set -euo pipefail
KINROW=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-input.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

status=0
printf '%s\r\n' "$WORK/missing" | "$KINROW" >"$WORK/screen.out" 2>"$WORK/stderr.out" || status=$?
[[ $status == 2 ]] || { echo "FAIL: exit status $status, expected 2"; cat "$WORK/stderr.out"; exit 1; }
grep -qF "KINROW.EXE" "$WORK/screen.out" || { echo "FAIL: no title on standard output"; exit 1; }
grep -qF ">e-enter or <" "$WORK/screen.out" || { echo "FAIL: the data-not-found prompt was not shown"; exit 1; }

status=0
"$KINROW" </dev/null >/dev/null 2>&1 || status=$?
[[ $status == 2 ]] || { echo "FAIL: exit status $status with no input at all"; exit 1; }
echo "ok"
