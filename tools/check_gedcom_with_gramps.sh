#!/usr/bin/env bash
# Has Gramps import a GEDCOM file and report what it finds wrong in it: the
# check of an export by a second program. Not part of the test suite (Gramps
# is large and optional); needs Debian's `gramps`.
#
#   tools/check_gedcom_with_gramps.sh FILE.ged
#   tools/check_gedcom_with_gramps.sh DATADIR     exports DATADIR first, with
#                                                 $KINROW (default build/release/kinrow)
#
# Exit status 0 when Gramps reports "No errors detected", 1 when it reports
# anything else, 2 when it cannot be run.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 FILE.ged | DATADIR" >&2
  exit 2
fi
if ! command -v gramps >/dev/null 2>&1; then
  echo "$0: gramps is not installed (apt-get install --no-install-recommends gramps)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

file=$1
if [ -d "$file" ]; then
  kinrow=${KINROW:-$(dirname "$0")/../build/release/kinrow}
  "$kinrow" export "$file" "$work/export.ged"
  file="$work/export.ged"
fi
if [ ! -r "$file" ]; then
  echo "$0: cannot read $file" >&2
  exit 2
fi

# A home of its own, so the check touches no Gramps settings or family trees
# of the user's.
mkdir -p "$work/home"
set +e
HOME="$work/home" gramps -y -C check -i "$file" >"$work/out" 2>&1
status=$?
set -e
# The import's report, without the progress counter and GTK's chatter.
report=$(tr '\r' '\n' <"$work/out" | sed -n 's/.*\(GEDCOM import report:.*\)/\1/p; /^ *Line [0-9]/p; /[Ee]rror/p' | sort -u)
echo "$report"
if [ "$status" -ne 0 ]; then
  echo "$0: gramps ended with status $status" >&2
  tail -n 20 "$work/out" >&2
  exit 1
fi
if grep -q "No errors detected" "$work/out"; then
  echo "$file: Gramps detected no errors"
  exit 0
fi
echo "$file: Gramps reported problems (above)" >&2
exit 1
