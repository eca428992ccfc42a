# While the program waits on a printer command that does not end, the
# chart is on the screen, and Ctrl-C ends the program, the terminal
# restored and the command ended with it.
source "$(dirname "$0")/terminal_lib.sh" "$@"

copy_sample "$WORK/family"
# The command takes the chart's PDF (it fits in the pipe) and never ends.
start_program "KINROW_PRINTER='pdf:|echo \$\$ >$WORK/command.pid; exec sleep 300'"
wait_for_text "data files ?"
send "$WORK/family" Enter
wait_for_text "Enter base RIN"
send Enter
wait_for_text "Number of Generations"
send 13 Enter
wait_for_text "hnentafel"
send a
wait_for_text "RIN numbers"
send y
wait_for_text "Output to"
send p
# The whole chart is drawn before the wait for the command.
wait_for_text "Created by KINROW.EXE"
poll "the printer command to start" test -s "$WORK/command.pid"
command=$(cat "$WORK/command.pid")
screen_has "Do you wish" && fail "the end menu came before the printer command ended"
send C-c
expect_status 130
expect_terminal_restored
command_gone() { [[ ! -e /proc/$command ]] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$command/stat"; }
poll "the printer command to end" command_gone
echo "ok"
