# `cmake --install` into a fresh prefix: the program, its manual page, the
# README and the sample data set, and the installed program charts the
# installed sample from another directory.
set -euo pipefail
BUILD_DIR=$3
PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-install.XXXXXX")
trap 'rm -rf "$PREFIX"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$PREFIX.log" 2>&1 || { cat "$PREFIX.log" >&2; rm -f "$PREFIX.log"; fail "cmake --install"; }
rm -f "$PREFIX.log"
for file in bin/kinrow share/man/man1/kinrow.1 share/doc/kinrow/README.md \
            share/kinrow/samples/family/INDIV2.DAT share/kinrow/samples/family/MARR2.DAT \
            share/kinrow/samples/family/NAME2.DAT; do
  [ -f "$PREFIX/$file" ] || fail "$file was not installed"
done

"$PREFIX/bin/kinrow" --version | head -n 1 | grep -Eq '^kinrow [0-9]+\.[0-9]+\.[0-9]+$' || fail "installed --version"

command -v man >/dev/null || fail "man is not installed"
MANPAGER=cat MANWIDTH=80 man -l "$PREFIX/share/man/man1/kinrow.1" >"$PREFIX/page.txt" 2>"$PREFIX/page.err" ||
  fail "man -l: $(cat "$PREFIX/page.err")"
grep -q "EXIT STATUS" "$PREFIX/page.txt" || fail "the installed page does not read as a manual page"

# From the root directory: build an index of 13 generations on the sample,
# the Ahnentafel chart to the disk, quit keeping the index.
SAMPLE="$PREFIX/share/kinrow/samples/family"
(cd / && printf '\r13\ranDqk' | "$PREFIX/bin/kinrow" "$SAMPLE" >/dev/null) || fail "the installed program on the installed sample"
grep -q "AHNENTAFEL CHART" "$SAMPLE/AHNENTAF.TXT" || fail "no chart from the installed sample"
echo "install test passed"
