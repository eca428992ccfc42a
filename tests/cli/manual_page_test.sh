# The manual page passes mandoc's lint without a single message.
set -euo pipefail
SOURCE_DIR=$2
command -v mandoc >/dev/null || { echo "FAIL: mandoc is not installed" >&2; exit 1; }
set +e
messages=$(mandoc -Tlint -W warning "$SOURCE_DIR/man/kinrow.1" 2>&1)
status=$?
set -e
if [ "$status" != 0 ] || [ -n "$messages" ]; then
  echo "FAIL: mandoc -Tlint (status $status):" >&2
  echo "$messages" >&2
  exit 1
fi
# Every option that --help names is in the manual page too.
for option in $("$1" --help | grep -Eo -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" "$SOURCE_DIR/man/kinrow.1" ||
    { echo "FAIL: the manual page does not describe $option" >&2; exit 1; }
done
echo "manual page passed"
