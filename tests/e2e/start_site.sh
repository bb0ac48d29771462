# Sourced by the end-to-end scripts: starts the sample site on port $1 with any further
# arguments, in the background as $site_pid, and waits until it accepts connections.
start_site() {
  local site=$1 port=$2
  shift 2
  "$site" --port "$port" "$@" >/dev/null &
  site_pid=$!
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the sample site did not start on port $port"
  return 1
}
