# The program draws on the terminal's normal screen: what the terminal
# showed before it, and every line of a chart that scrolls off, stay in the
# terminal's history, during the run and after it; the last screen stays
# where it was, the shell's prompt below it.
source "$(dirname "$0")/terminal_lib.sh" "$@"

copy_sample "$WORK/family"
printf 'EARLIER LINE ONE\nEARLIER LINE TWO\n' >"$WORK/before.txt"

# The chart as the screen shows it, from its first banner on: the lines of
# the chart file in rows of 80 columns, the code page 437 letters as UTF-8.
expected_chart() {
  tr -d '\r' <"$WORK/family/AHNENTAF.TXT" | fold -b -w 80 | iconv -f CP437 -t UTF-8 | sed 's/ *$//' |
    sed -n '/^+* Generation  1 /,$p'
}

expect_history_holds_chart() {
  expected_chart >"$WORK/expected"
  [[ $(wc -l <"$WORK/expected") -gt 100 ]] || fail "the chart file is too short: $(wc -l <"$WORK/expected") lines"
  history_text >"$WORK/history"
  local first
  first=$(grep -n -m1 -F -x -- "$(head -n 1 "$WORK/expected")" "$WORK/history" | cut -d: -f1)
  [[ -n $first ]] || fail "the first banner is not in the history ($1)"
  tail -n "+$first" "$WORK/history" | head -n "$(wc -l <"$WORK/expected")" >"$WORK/found"
  diff "$WORK/expected" "$WORK/found" >"$WORK/diff" || fail "the history differs from the chart ($1): $(head -n 20 "$WORK/diff")"
  # What the terminal showed before comes first.
  local earlier title
  earlier=$(grep -n -m1 -F -x "EARLIER LINE TWO" "$WORK/history" | cut -d: -f1)
  title=$(grep -n -m1 -F "KINROW.EXE" "$WORK/history" | cut -d: -f1)
  [[ -n $earlier && -n $title && $earlier -lt $title && $title -lt $first ]] ||
    fail "the earlier contents are not above the program's in the history ($1)"
}

start_program 80 24
wait_for_text "data files ?"
send "$WORK/family" Enter
wait_for_text "Enter base RIN"
send Enter
wait_for_text "Generations"
send 13 Enter
wait_for_text "hnentafel or"
send a
wait_for_text "RIN numbers"
send y
wait_for_text "Output to"
send d
wait_for_text "Do you wish"
expect_history_holds_chart "at the end menu"

quit_keeping_index
expect_history_holds_chart "after the end"
screen_has "Do you want to <K>eep or <E>rase your Index file ?" || fail "the last screen is gone"
keep_row=$(screen_text | grep -n -m1 -F "eep or" | cut -d: -f1)
(($(cursor_y) + 1 > keep_row)) || fail "the cursor is not below the last screen"
echo "ok"
