# cairo and fontconfig as the running program meets them: not among the
# libraries it is linked with, not loaded by a run that draws no PDF page (a
# session that builds an index, --version), loaded by one that does
# (`kinrow render`). The dynamic loader's own record (LD_DEBUG=files) says
# which libraries each run opened.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work pdflibs "$@"

pdf_libraries='libcairo|libfontconfig|libpixman|libfreetype|libX11|libxcb'

# What the loader opened, one file name a line, from its record in $1:
# each file it maps gets a link map.
opened() { sed -n 's/.*file=\([^ ]*\) .*generating link map.*/\1/p' "$1" | sort -u; }

readelf -d "$KINROW" >"$WORK/dynamic"
! grep -E "NEEDED.*($pdf_libraries)" "$WORK/dynamic" >/dev/null || fail "kinrow is linked with: $(grep -E NEEDED "$WORK/dynamic")"

LD_DEBUG=files "$KINROW" --version >/dev/null 2>"$WORK/version.log"
opened "$WORK/version.log" >"$WORK/version.opened"
[ -s "$WORK/version.opened" ] || fail "the loader's record names no library: $(head -5 "$WORK/version.log")"
! grep -E "$pdf_libraries" "$WORK/version.opened" >/dev/null || fail "--version loaded: $(cat "$WORK/version.opened")"

# A session: an index of 13 generations on the sample, the chart to the
# disk, quit keeping the index.
copy_sample "$WORK/family"
export LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/session.log"
run '\r13\ranDqk' "$WORK/family"
unset LD_DEBUG LD_DEBUG_OUTPUT
[ "$status" = 0 ] || fail "the session exited $status: $(cat "$WORK/err")"
cat "$WORK"/session.log.* >"$WORK/session.log"
opened "$WORK/session.log" >"$WORK/session.opened"
[ -s "$WORK/session.opened" ] || fail "the loader's record of the session names no library"
! grep -E "$pdf_libraries" "$WORK/session.opened" >/dev/null || fail "a session that draws no page loaded: $(cat "$WORK/session.opened")"

# Drawing pages loads them.
printf 'one line\r\n' >"$WORK/line.escp"
LD_DEBUG=files "$KINROW" render "$WORK/line.escp" >/dev/null 2>"$WORK/render.log"
opened "$WORK/render.log" >"$WORK/render.opened"
grep -q "libcairo.so.2" "$WORK/render.opened" || fail "render did not load cairo: $(cat "$WORK/render.opened")"
grep -q "libfontconfig.so.1" "$WORK/render.opened" || fail "render did not load fontconfig: $(cat "$WORK/render.opened")"
[ -s "$WORK/line.pdf" ] || fail "render made no PDF"
echo "pdf libraries passed"
