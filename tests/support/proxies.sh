# Sourced by the tests that go through real proxies, each an instance of its own on a free
# loopback port, with its files in a folder of its own; nothing runs as a system service.
#
#   start_squid [auth|peer <port>|with <file>]
#                                    squid as an HTTP proxy: SQUID_PORT, its log SQUID_LOG. With
#                                    "auth" it takes only the user quser with the password qpass
#                                    (Basic); with "peer" it sends every http request to the site
#                                    on 127.0.0.1:<port>, whatever its name; "with" takes its
#                                    authentication and access lines from <file>. It alone resolves
#                                    quotes.test, to 127.0.0.1.
#   start_dante                      dante as a SOCKS5 proxy, with or without the user qsocks and
#                                    the password qsockspass: DANTE_PORT, its log DANTE_LOG. It
#                                    alone resolves quotes.test, to 127.0.0.1.
#   stop_proxies                     ends every proxy started here.
#   free_port                        prints a loopback port nothing listens on.
#
# squid refuses to run as root and takes the user proxy instead, so its folder is that user's;
# dante runs in a mount namespace of its own, where its own hosts, resolver and password files
# stand in for the system's, which stay as they are.

source "$(dirname "${BASH_SOURCE[0]}")/start_site.sh"
proxy_pids=()
proxy_dirs=()

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_squid() {
  local mode=${1:-} dir port
  dir=$(mktemp -d /tmp/quotvane-squid.XXXXXX)
  port=$(free_port)
  chmod 755 "$dir"
  printf '127.0.0.1 quotes.test\n' >"$dir/hosts"
  {
    printf 'http_port 127.0.0.1:%s\n' "$port"
    printf 'pid_filename %s/squid.pid\ncache_log %s/cache.log\n' "$dir" "$dir"
    printf 'access_log stdio:%s/access.log squid\ncoredump_dir %s\nhosts_file %s/hosts\n' \
      "$dir" "$dir" "$dir"
    # No name server is ever asked: every name the tests use is in the hosts file.
    cat <<'CONF'
visible_hostname quotes-test-proxy
strip_query_terms off
cache_store_log none
cache deny all
cache_mem 8 MB
pinger_enable off
dns_nameservers 127.0.0.1
dns_timeout 2 seconds
shutdown_lifetime 0 seconds
CONF
    case $mode in
      auth)
        printf 'auth_param basic program /usr/lib/squid/basic_ncsa_auth %s/passwd\n' "$dir"
        printf 'auth_param basic children 1 startup=1 idle=1\nauth_param basic realm quotes-test\n'
        printf 'acl authed proxy_auth REQUIRED\nhttp_access allow localhost authed\n'
        ;;
      peer)
        printf 'cache_peer 127.0.0.1 parent %s 0 no-query no-digest originserver default name=site\n' "$2"
        printf 'cache_peer_access site allow all\nnever_direct allow all\n'
        printf 'http_access allow localhost\n'
        ;;
      with) cat "$2" ;;
      *) printf 'http_access allow localhost\n' ;;
    esac
    printf 'http_access deny all\n'
  } >"$dir/squid.conf"
  printf 'quser:%s\n' "$(openssl passwd -apr1 qpass)" >"$dir/passwd"
  [ "$(id -u)" != 0 ] || chown -R proxy:proxy "$dir"
  squid -N -n "quotvane$port" -f "$dir/squid.conf" >"$dir/stderr.log" 2>&1 &
  proxy_pids+=($!)
  proxy_dirs+=("$dir")
  wait_for_port "$port" 127.0.0.1 || { echo "squid did not start:"; cat "$dir/stderr.log" "$dir/cache.log"; return 1; }
  SQUID_PORT=$port SQUID_LOG=$dir/access.log
}

start_dante() {
  local dir port namespace
  dir=$(mktemp -d /tmp/quotvane-dante.XXXXXX)
  port=$(free_port)
  chmod 755 "$dir"
  printf '127.0.0.1 localhost\n127.0.0.1 quotes.test\n' >"$dir/hosts"
  printf 'nameserver 127.0.0.1\n' >"$dir/resolv.conf"
  printf 'root:x:0:0:root:/root:/bin/sh\nnobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n' >"$dir/passwd"
  printf 'qsocks:x:64999:65534::/nonexistent:/usr/sbin/nologin\n' >>"$dir/passwd"
  printf 'qsocks:%s:19000:0:99999:7:::\n' "$(openssl passwd -6 qsockspass)" >"$dir/shadow"
  chmod 600 "$dir/shadow"
  # A client offering no authentication gets none; one offering user and password must pass them.
  cat >"$dir/danted.conf" <<CONF
logoutput: $dir/danted.log
internal: 127.0.0.1 port = $port
external: 127.0.0.1
clientmethod: none
socksmethod: username none
user.privileged: root
user.unprivileged: nobody
client pass {
  from: 127.0.0.0/8 to: 0.0.0.0/0
  log: error
}
socks pass {
  from: 127.0.0.0/8 to: 127.0.0.0/8
  command: connect
  log: connect disconnect error
}
socks block {
  from: 0.0.0.0/0 to: 0.0.0.0/0
  log: connect error
}
CONF
  if [ "$(id -u)" = 0 ]; then namespace="unshare -m"; else namespace="unshare -rm"; fi
  $namespace sh -c "mount --bind $dir/hosts /etc/hosts && mount --bind $dir/resolv.conf /etc/resolv.conf &&
    mount --bind $dir/passwd /etc/passwd && mount --bind $dir/shadow /etc/shadow &&
    exec danted -f $dir/danted.conf -p $dir/danted.pid" >"$dir/stderr.log" 2>&1 &
  proxy_pids+=($!)
  proxy_dirs+=("$dir")
  wait_for_port "$port" 127.0.0.1 || { echo "dante did not start:"; cat "$dir/stderr.log"; return 1; }
  DANTE_PORT=$port DANTE_LOG=$dir/danted.log
}

stop_proxies() {
  local pid dir
  for pid in "${proxy_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${proxy_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  for dir in "${proxy_dirs[@]}"; do
    rm -rf "$dir"
  done
  proxy_pids=()
  proxy_dirs=()
}
