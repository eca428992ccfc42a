# The README's first session in a window of 80x24, the size terminals open
# at: the row with the cursor is always on view, each prompt where the
# cursor waits.
source "$(dirname "$0")/terminal_lib.sh" "$@"

copy_sample "$WORK/family"
start_program 80 24
wait_for_text "data files ?"
expect_cursor_on "Enter drive:\\path of PAF data files ?"
send "$WORK/family" Enter
wait_for_text "Enter base RIN"
expect_cursor_on "Enter base RIN  <ENTER> IF 1 :"
send Enter
wait_for_text "Generations"
send 13 Enter
wait_for_text "hnentafel or"
send a
wait_for_text "RIN numbers"
expect_cursor_on "Do you want to print RIN numbers on the chart [Y/N] ?"
send y
wait_for_text "Output to"
send n
wait_for_text "Do you wish"
wait_for_text "THE END"
# The chart scrolled at the bottom: the prompt is the screen's last line
# but one, and the cursor on the line below it.
expect_cursor_on "<N>ew Data Base    <S>ame Data Base  or   <Q>uit" 1
(($(cursor_y) == 23)) || fail "the cursor is on line $(cursor_y), not the bottom line"

# The descendant chart by name search: ancestor Richard Ashford, the second
# Richard the search offers; descendant Daniel James Ashford.
send s
wait_for_text "xisting Index file"
send e
wait_for_text "hnentafel or"
send d
wait_for_text "RIN numbers"
send y
wait_for_text "Ancestor"
expect_cursor_on "1> RIN if known, else [ENTER]  :"
send Enter
expect_cursor_on "2> Last NAME if RIN unknown    :"
send ashford Enter
expect_cursor_on "3> First NAME                  :"
send richard Enter
wait_for_text "RIN  52"
wait_for_text "Is this the individual you want"
expect_cursor_on "Is this the individual you want [Y/N] ?" 1
send n
wait_for_text "<C>ontinue or <Q>uit ?"
expect_cursor_on "<C>ontinue or <Q>uit ?"
send c
wait_for_text "RIN  59"
send y
wait_for_text "Descendant"
send Enter
send ashford Enter
send daniel Enter
wait_for_text "RIN  1 "
wait_for_text "Is this the individual you want"
send y
wait_for_text "Send output to"
expect_cursor_on "Send output to <D>isk file, <P>rinter"
send n
wait_for_text "10 ggrandfather of Daniel James  ASHFORD"
wait_for_text "Do you wish"
expect_cursor_on "<N>ew Data Base" 1
quit_keeping_index
echo "ok"
