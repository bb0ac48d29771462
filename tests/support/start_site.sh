# Sourced by the end-to-end scripts. start_site <site program> <port> [arguments...] starts a site
# program (one that takes --port, such as the sample site) in the background so that the program
# under test finds it on 127.0.0.1:<port>, and waits until it accepts connections; stop_site ends
# what start_site started.
#
# When QUOTVANE_TLS_FRONT names the TLS front (the program was built for https), the site serves
# on a free port of its own and the front ends TLS on <port> in front of it, on the site's address,
# with a certificate for that address from a CA it makes at start. SSL_CERT_FILE is then exported
# naming that CA, so that the program, which trusts what OpenSSL's default verify paths hold,
# trusts the front.

# The address the program looks for its site on: 127.0.0.1, or ::1 for a build whose site host is
# the IPv6 loopback address (QUOTVANE_DEMO_LISTEN, set by the tests' registration).
listen=${QUOTVANE_DEMO_LISTEN:-127.0.0.1}

# Waits until something accepts connections on port $1 of the site's address (or of address $2).
wait_for_port() {
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/${2:-$listen}/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Fails, saying why, when something accepts connections on the site's address and port $1: loads
# meant to find no site there would not fail.
expect_no_site() {
  if (exec 3<>"/dev/tcp/$listen/$1") 2>/dev/null; then
    echo "something listens on port $1; the loads would not fail"
    return 1
  fi
}

start_site() {
  local site=$1 port=$2
  shift 2
  if [ -z "${QUOTVANE_TLS_FRONT:-}" ]; then
    "$site" ${QUOTVANE_DEMO_LISTEN:+--listen "$listen"} --port "$port" "$@" >/dev/null &
    site_pid=$!
    wait_for_port "$port" || { echo "the site did not start on port $port"; return 1; }
    return 0
  fi
  site_dir=$(mktemp -d)
  "$site" --port 0 "$@" >"$site_dir/site.out" &
  site_pid=$!
  # The site's first line names the address it took.
  local backend=""
  for _ in $(seq 50); do
    backend=$(grep -o -m 1 '127\.0\.0\.1:[0-9]*' "$site_dir/site.out" | cut -d: -f2 || true)
    [ -n "$backend" ] && break
    sleep 0.1
  done
  [ -n "$backend" ] || { echo "the site did not say which port it took"; return 1; }
  "$QUOTVANE_TLS_FRONT" ${QUOTVANE_DEMO_LISTEN:+--listen "$listen"} --port "$port" \
    --backend "$backend" --ca-out "$site_dir/ca.pem" &
  front_pid=$!
  wait_for_port "$port" && [ -s "$site_dir/ca.pem" ] ||
    { echo "the TLS front did not start on port $port"; return 1; }
  export SSL_CERT_FILE=$site_dir/ca.pem
  echo "TLS front on port $port before the site on port $backend"
}

stop_site() {
  local pid
  for pid in ${front_pid:-} ${site_pid:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "${site_dir:-}" ] || rm -rf "$site_dir"
}
