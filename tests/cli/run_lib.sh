# Shared by the tests that run the program as a process on a key script.
# The sourcing test sets KINROW (the program) and WORK (its scratch
# directory) first, or has start_work set them.

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_work NAME PROGRAM SOURCE_DIR: KINROW (the program, made absolute)
# and SOURCE_DIR from the test's arguments, and WORK, a scratch directory
# named after the test and removed when it ends.
start_work() {
  KINROW=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  SOURCE_DIR=$3
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-$1.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
}

# read_only_sample: the sample data set copied to $WORK/family ($data) and
# made read-only, as a chart command must leave it; `kept WHAT` fails when
# a run changed it (a file's bytes, names or modes).
read_only_sample() {
  data=$WORK/family
  mkdir -p "$data"
  cp "$SOURCE_DIR"/samples/family/*.DAT "$data/"
  chmod a-w "$data"
  sample_before=$(ls -lA "$data"; cd "$data" && md5sum ./*.DAT)
}
kept() {
  local now
  now=$(ls -lA "$data"; cd "$data" && md5sum ./*.DAT)
  [ "$now" = "$sample_before" ] || fail "$1: the data set changed: $(diff <(echo "$sample_before") <(echo "$now"))"
}

# run KEYS ARGS...: the keys on standard input; status in $status, the
# screen output in $WORK/out, standard error in $WORK/err. The keys come
# from a file, not a pipe, so a run that ends before reading every key is
# not reported as the writer's SIGPIPE.
run() {
  local keys=$1
  shift
  set +e
  printf "$keys" >"$WORK/keys"
  "$KINROW" "$@" <"$WORK/keys" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}

# copy_sample DIR: the sample's three PAF files in DIR, and nothing else of
# samples/family (an index or chart files a session left there stay out).
copy_sample() {
  mkdir -p "$1"
  cp "$SOURCE_DIR/samples/family/INDIV2.DAT" "$SOURCE_DIR/samples/family/MARR2.DAT" \
    "$SOURCE_DIR/samples/family/NAME2.DAT" "$1/"
}
