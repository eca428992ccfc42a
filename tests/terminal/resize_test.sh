# A window made smaller than 80x24 during a run shows one centred line
# saying how large it must be; made large enough again, the screen comes
# back whole, what was typed meanwhile included. A larger window works too.
source "$(dirname "$0")/terminal_lib.sh" "$@"

size_line="KINROW needs a window of at least 80 columns by 24 rows"
start_program 80 24
wait_for_text "data files ?"
send_and_wait miss

tm resize-window -t "$SESSION" -x 60 -y 20
wait_for_text "$size_line"
send ing  # typed while the window is too small
# Only the size line, centred on the middle line.
screen_text | sed 's/ *$//' >"$WORK/small"
[[ $(grep -c . "$WORK/small") == 1 ]] || fail "more than the size line on the small screen: $(cat "$WORK/small")"
[[ $(sed -n 10p "$WORK/small") == "  $size_line" ]] || fail "the size line is not centred: $(grep . "$WORK/small")"

tm resize-window -t "$SESSION" -x 80 -y 24
wait_for_text "data files ?  missing"
screen_has "KINROW.EXE" || fail "the title is not back"
if screen_has "$size_line"; then fail "the size line stayed"; fi
expect_cursor_on "Enter drive:\\path of PAF data files ?  missing"

# A taller window keeps the history above, and the screen on its last rows.
line_has() { screen_text | sed -n "${1}p" | grep -qF -- "$2"; }
tm resize-window -t "$SESSION" -x 100 -y 40
poll "the title on line 16 of the larger window" line_has 16 "KINROW.EXE"
expect_cursor_on "Enter drive:\\path of PAF data files ?  missing"
send Enter
wait_for_text "e-enter or"
expect_cursor_on "Press <R>e-enter or <Q>uit" 1
send q
wait_for_text "Do you wish"
quit_keeping_index
echo "ok"
