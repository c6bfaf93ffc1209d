#!/usr/bin/env bash
# Records which of the program library's functions a start runs, and writes them to
# src/app/entry/program_startup_order.txt, the order the linker lays the library out in.
#
# Two starts of the built program (make build) run under callgrind on a virtual display, each left
# to settle for a while: one with a stored session against the stand-in service, one signed out.
# The functions of the first come first, then those only the second ran. Run it again when the
# start changes much; a stale list still links, it only lays the library out less well.
#
# Needs valgrind, Xvfb (xvfb-run), dbus-run-session, node and python3.
set -euo pipefail
cd "$(dirname "$0")/.."

settle_seconds=${SETTLE_SECONDS:-25}
program=build/bin/Relavo
library=build/bin/data/libapp.so
out=src/app/entry/program_startup_order.txt
[ -x "$program" ] && [ -f "$library" ] || { echo "build the program first (make build)" >&2; exit 1; }

work=$(mktemp -d)
service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The start benchmark leaves a signed-in home and the service's data behind when asked to.
echo "record_startup_order: seeding a signed-in home"
BENCH_HOME="$work/signed-in" BENCH_ONLY=start env -u QT_QPA_PLATFORM \
  xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- build/bench/bench_start_memory \
  >/dev/null 2>&1
mkdir -p "$work/signed-in" "$work/signed-out"

# The ports the build's settings name.
port_of() { sed -n "s|.*$1 \"[a-z]*://[^:]*:\([0-9]*\).*|\1|p" build/generated/build_settings_values.h; }
rest_port=$(port_of RELAVO_REST_BASE_URL)
socket_port=$(port_of RELAVO_SOCKET_URL)

# profile <home> <output>
profile() {
  local home=$1 output=$2
  env -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" xvfb-run -a -s "-screen 0 1920x1080x24" \
    dbus-run-session -- valgrind --tool=callgrind --demangle=no --dump-instr=no \
    --callgrind-out-file="$output" "$program" >/dev/null 2>&1 &
  local runner=$!
  sleep "$settle_seconds"
  # Background jobs ignore SIGINT; on SIGTERM valgrind still writes the profile.
  pkill -TERM -f -- "^/usr/bin/valgrind.bin .*--callgrind-out-file=$output" || true
  wait "$runner" || true
}

node service/server.js --rest-port "$rest_port" --socket-port "$socket_port" --data "$work/signed-in/service" \
  >/dev/null 2>&1 &
service_pid=$!
echo "record_startup_order: signed-in start"
profile "$work/signed-in" "$work/signed-in.callgrind"
echo "record_startup_order: signed-out start"
profile "$work/signed-out" "$work/signed-out.callgrind"

python3 - "$library" "$out" "$work/signed-in.callgrind" "$work/signed-out.callgrind" <<'EOF'
import re, sys
library, out, profiles = sys.argv[1], sys.argv[2], sys.argv[3:]
# Callgrind names each object and function once, "(id) name", and by "(id)" afterwards.
line_pattern = re.compile(r'^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$')
names, seen = [], set()
for path in profiles:
    objects, functions, current = {}, {}, None
    for line in open(path, errors='replace'):
        match = line_pattern.match(line.rstrip('\n'))
        if not match:
            continue
        kind, number, name = match.groups()
        table = objects if kind in ('ob', 'cob') else functions
        if name is not None:
            table[number] = name
        if kind == 'ob':
            current = objects.get(number, '')
        elif kind == 'fn' and current.endswith('/libapp.so'):
            # A recursion depth shows as a suffix: "name'2".
            function = re.sub(r"'\d+$", '', functions[number])
            if function not in seen and not function.startswith('0x'):
                seen.add(function)
                names.append(function)
if len(names) < 100:
    sys.exit(f'only {len(names)} functions recorded; did the program start?')
with open(out, 'w') as f:
    f.write('\n'.join(names) + '\n')
print(f'record_startup_order: {len(names)} functions written to {out}')
EOF
