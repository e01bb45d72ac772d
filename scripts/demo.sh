#!/usr/bin/env bash
# The demo: builds QUMO, starts the sample meter server on a free port, writes that port into the
# demo's mod.json and runs the demo host with the module. With a display it opens a 1280x720
# window (close it, or press Ctrl-C, to stop); without one it writes a screenshot after a few
# seconds of live data. The server ends together with the demo host.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset demo -j "$(qumo_jobs)"  # the module, the demo host and the meter server only

build=$PWD/build/default
run_dir=$build/demo
mkdir -p "$run_dir"
cp "$build/tools/qumo_demo_host" "$run_dir/"
# Korean names need a Korean font; the executable's directory is one of the places looked in.
cp /usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf "$run_dir/"

server_log=$run_dir/meter_server.log
"$build/tools/qumo_meter_server" --port 0 --interval 1000 >"$server_log" 2>&1 &
server_pid=$!
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
}
trap stop_server EXIT
trap 'exit 130' INT TERM

port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^meter_server: listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$server_log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "demo: the sample meter server did not start:" >&2
  cat "$server_log" >&2
  exit 1
fi
echo "demo: sample meter server on 127.0.0.1:$port (log: $server_log)"

# The module takes its port from mod.json alone: keep the user's other settings, set the port.
settings=$run_dir/mod.json
if [ -f "$settings" ] && grep -q '"websocket_port"' "$settings"; then
  sed -i "s/\(\"websocket_port\" *: *\)\"[^\"]*\"/\1\"$port\"/" "$settings"
else
  printf '{ "websocket_port" : "%s" }\n' "$port" >"$settings"
fi

module=$build/src/qumo.so
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$run_dir/qumo_demo_host" --module "$module"; then
  echo "demo: window closed; settings saved in $settings"
else
  picture=$run_dir/qumo-demo.png
  "$run_dir/qumo_demo_host" --module "$module" --screenshot "$picture" --seconds "${QUMO_DEMO_SECONDS:-5}"
  echo "demo: no display, so the demo ran off screen; its picture is $picture"
fi
