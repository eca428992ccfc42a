# The Debian package as `cpack -G DEB` makes it from the build tree: only
# what is installed, the program stripped, the manual page and the
# changelog compressed, a copyright file, a real description; and lintian,
# where it is installed, finds no error in it.
set -euo pipefail
BINARY_DIR=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-package.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v cpack >/dev/null || fail "cpack is not installed"
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed: no Debian package to check"; exit 0; }
cpack -G DEB -B "$WORK/out" --config "$BINARY_DIR/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
deb=$(ls "$WORK/out"/kinrow_*.deb)
[ -f "$deb" ] || fail "no package was made: $(cat "$WORK/cpack.log")"

# What it holds: the installed files, nothing of the tests, benchmarks or
# tools.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$WORK/files"
cat >"$WORK/expected" <<'LIST'
./usr/bin/kinrow
./usr/share/doc/kinrow/README.md
./usr/share/doc/kinrow/changelog.gz
./usr/share/doc/kinrow/copyright
./usr/share/kinrow/samples/family.txt
./usr/share/kinrow/samples/family/INDIV2.DAT
./usr/share/kinrow/samples/family/MARR2.DAT
./usr/share/kinrow/samples/family/NAME2.DAT
./usr/share/man/man1/kinrow.1.gz
LIST
diff -u "$WORK/expected" "$WORK/files" >"$WORK/diff" || fail "the package holds other files: $(cat "$WORK/diff")"

mkdir "$WORK/root"
dpkg-deb -x "$deb" "$WORK/root"
readelf -S "$WORK/root/usr/bin/kinrow" >"$WORK/sections"
if grep -Eq '\.symtab|\.debug_' "$WORK/sections"; then fail "the program is not stripped"; fi
"$WORK/root/usr/bin/kinrow" --version | grep -Eq '^kinrow [0-9]+\.[0-9]+\.[0-9]+$' || fail "the packaged program does not run"
gzip -dc "$WORK/root/usr/share/man/man1/kinrow.1.gz" | grep -q '^\.TH KINROW 1' || fail "the manual page is not the program's"
gzip -dc "$WORK/root/usr/share/doc/kinrow/changelog.gz" | head -n 1 | grep -Eq '^kinrow \([0-9.]+\) ' ||
  fail "the changelog does not begin with the package's entry"
grep -q "Copyright" "$WORK/root/usr/share/doc/kinrow/copyright" || fail "the copyright file names no copyright"

dpkg-deb -f "$deb" Description >"$WORK/description"
[ "$(wc -l <"$WORK/description")" -ge 4 ] || fail "the description has no extended text: $(cat "$WORK/description")"
if dpkg-deb -f "$deb" Maintainer | grep -q localhost; then fail "the maintainer's address is on localhost"; fi

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: the package's contents were checked, not its policy"
  exit 0
fi
# lintian's status says whether it found an error (or could not check).
lintian --allow-root --fail-on error "$deb" >"$WORK/lintian" 2>&1 || fail "lintian: $(cat "$WORK/lintian")"
echo "package test passed"
