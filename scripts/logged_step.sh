# Sourced by the build scripts that make parts outside the tree.
# logged_step NAME LOG COMMAND... runs the command in a subshell of its own that stops at its first
# failing command, with its output in LOG; when it fails, it prints the end of the log and ends the
# calling script. Call it outside any condition: there `set -e` would be ignored, down into the
# subshell.
logged_step() {
  local name="$1" log_file="$2" status
  shift 2
  set +e
  ( set -e; "$@" ) >"$log_file" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    tail -40 "$log_file" >&2
    echo "$name failed; the whole log is $log_file" >&2
    exit 1
  fi
}
