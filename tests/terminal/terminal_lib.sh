# Shared by the terminal tests: runs the built program in a detached tmux
# session (its own server socket) and polls the pane with a bounded wait.
# Usage from a test: source "$(dirname "$0")/terminal_lib.sh" "$@"
set -euo pipefail

KINROW=$(realpath "$1")
SOURCE_DIR=${2:-}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-terminal.XXXXXX")
SOCKET="kinrow-test-$$-$RANDOM"
SESSION=kinrow

cleanup() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

fail() {
  echo "FAIL: $*" >&2
  if tm has-session -t "$SESSION" 2>/dev/null; then
    echo "--- screen:" >&2
    tm capture-pane -p -t "$SESSION" >&2 || true
  fi
  exit 1
}

# Starts the program in an 80x25 (or the given size) pane through a wrapper
# that records the terminal mode before and after it and its exit status in
# $WORK. The wrapper's pid file names the program's own process; the
# wrapper first prints $WORK/before.txt when there is one, as the earlier
# contents of the terminal. Arguments after the size go to env, so they may
# be VAR=value or -u VAR.
#   start_program [columns rows] [VAR=value | -u VAR ...]
start_program() {
  local columns=80 rows=25
  if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    columns=$1
    rows=$2
    shift 2
  fi
  local environment=("$@")
  cat >"$WORK/wrapper.sh" <<WRAPPER
cd "$WORK"
ulimit -c 0
stty -g >"$WORK/stty.before"
if [ -f "$WORK/before.txt" ]; then cat "$WORK/before.txt"; fi
status=0
env ${environment[*]:-} bash -c 'echo \$\$ >"$WORK/pid"; exec "\$0"' "$KINROW" || status=\$?
stty -g >"$WORK/stty.after"
echo \$status >"$WORK/status"
# The pane stays for the test to read; the server is killed at the end.
read -r _
WRAPPER
  # A new server can fail to come up on a loaded machine ("server exited
  # unexpectedly"); a second and third try are cheap.
  local try
  for try in 1 2 3; do
    if tm new-session -d -s "$SESSION" -x "$columns" -y "$rows" "bash $WORK/wrapper.sh"; then return 0; fi
    tm kill-server >/dev/null 2>&1 || true
    rm -f "$WORK/pid" "$WORK/status" "$WORK/stty.before" "$WORK/stty.after"
  done
  fail "tmux could not start a session"
}

# Polls until `test_command` succeeds, for at most 10 seconds. The program
# runs in tmux's own process and tmux tells nobody when a pane changes, so
# the only way to wait for a screen or a file the wrapper writes is to look
# again after a short pause; the deadline keeps a test that waits for
# something that never comes from hanging.
poll() {
  local what=$1
  shift
  local deadline=$((SECONDS + 10))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.05
  done
}

screen_text() { tm capture-pane -p -J -t "$SESSION"; }
# The terminal's history and screen, trailing blanks removed.
history_text() { tm capture-pane -p -S - -t "$SESSION" | sed 's/ *$//'; }
# The screen line the cursor is on (0 is the top line), and that line.
cursor_y() { tm display-message -p -t "$SESSION" '#{cursor_y}'; }
cursor_line() { screen_text | sed -n "$(($(cursor_y) + 1))p"; }
# Whether the cursor's line holds `text` (or the line `offset` above it does).
cursor_on() {
  local text=$1 offset=${2:-0} y
  y=$(cursor_y)
  ((y >= offset)) && screen_text | sed -n "$((y - offset + 1))p" | grep -qF -- "$text"
}
# Fails unless the cursor comes to rest on the line that holds `text` (or
# `offset` lines below it). The keys just sent may not have been taken yet,
# and a screen is drawn a piece at a time, so it is looked at again, as
# wait_for_text does, until the deadline.
expect_cursor_on() {
  local text=$1 offset=${2:-0} deadline=$((SECONDS + 10))
  until cursor_on "$text" "$offset"; do
    ((SECONDS < deadline)) || fail "\"$text\" is not on the cursor's line (line $(cursor_y), offset $offset)"
    sleep 0.05
  done
}
screen_has() { screen_text | grep -qF -- "$1"; }
wait_for_text() { poll "\"$1\" on the screen" screen_has "$1"; }
wait_for_end() { poll "the program to end" test -s "$WORK/status"; }
program_pid() {
  poll "the program to start" test -s "$WORK/pid"
  cat "$WORK/pid"
}
send() { tm send-keys -t "$SESSION" "$@"; }
# Sends keys and waits until the screen shows that they were taken.
send_and_wait() {
  local before
  before=$(screen_text)
  send "$@"
  poll "the screen to change after $*" screen_differs "$before"
}
screen_differs() { [[ $(screen_text) != "$1" ]] || test -s "$WORK/status"; }

expect_status() {
  wait_for_end
  local status
  status=$(cat "$WORK/status")
  [[ $status == "$1" ]] || fail "exit status $status, expected $1"
}

expect_terminal_restored() {
  wait_for_end
  [[ -s $WORK/stty.before ]] || fail "no terminal mode recorded before the run"
  [[ $(cat "$WORK/stty.before") == "$(cat "$WORK/stty.after")" ]] ||
    fail "terminal mode changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"
}

# From the end menu: Q, then K at the keep-or-erase question; the program
# ends normally and the terminal is as it was.
quit_keeping_index() {
  send q
  wait_for_text "eep or"
  send k
  expect_status 0
  expect_terminal_restored
}

stop_session() {
  tm kill-server >/dev/null 2>&1 || true
  rm -f "$WORK/status" "$WORK/pid" "$WORK/stty.before" "$WORK/stty.after"
}

# copy_sample DIR: the sample's three PAF files in DIR, and nothing else of
# samples/family (an index or chart files a session left there stay out).
copy_sample() {
  mkdir -p "$1"
  cp "$SOURCE_DIR/samples/family/INDIV2.DAT" "$SOURCE_DIR/samples/family/MARR2.DAT" \
    "$SOURCE_DIR/samples/family/NAME2.DAT" "$1/"
}
