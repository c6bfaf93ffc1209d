#!/usr/bin/env bash
# Starts the local stand-in service (when it exists) and the client. Without a display the
# client runs under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

service_pid=""
cleanup() { [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -f service/server.js ]; then
  data_dir="${HOME}/.local/share/relavo-service"
  mkdir -p "$data_dir"
  node service/server.js --rest-port 6525 --socket-port 1233 --data "$data_dir" &
  service_pid=$!
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, starting the client under a virtual X display (xvfb-run)"
  xvfb-run -a -s "-screen 0 1280x800x24" build/bin/Relavo "$@"
else
  build/bin/Relavo "$@"
fi
