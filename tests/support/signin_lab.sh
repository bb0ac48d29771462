# Sourced by the tests and benchmarks that sign in to proxies as offices have them: a Kerberos
# realm of their own and squids that ask for Negotiate, NTLM, Digest or all of them at once, each
# on a free loopback port with every file in a folder of its own. Nothing in /etc changes and
# nothing runs as a system service. The user is quser with the password qpass for every scheme.
#
#   start_realm                 the realm QUOTES.TEST, whose KDC listens on a free port, with the
#                               user quser and the proxy's service HTTP/localhost in a keytab;
#                               exports KRB5_CONFIG, KRB5_KDC_PROFILE, KRB5CCNAME, KRB5_KTNAME and
#                               KRB5RCACHEDIR pointing into its folder, so that the program, curl
#                               and squid's helpers all use it. LAB is that folder.
#   get_ticket, drop_ticket     kinit quser into KRB5CCNAME, and kdestroy.
#   start_signin_squid <scheme...>
#                               squid asking for the schemes given, in that order, among
#                               negotiate, ntlm, digest and basic; "negotiate" beside "ntlm" goes
#                               through negotiate_wrapper_auth, which takes NTLM in Negotiate too.
#                               SQUID_PORT and SQUID_LOG as start_squid sets them; the program is to
#                               name it localhost, the service's host.
#   start_challenging_proxy     a proxy that answers every request with a new NTLM challenge:
#                               CHALLENGING_PORT, its log of requests CHALLENGING_LOG.
#   stop_signin_lab             ends everything started here and removes its files.

source "$(dirname "${BASH_SOURCE[0]}")/proxies.sh"
signin_support=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
REALM=QUOTES.TEST
kdc_pid=""
challenging_pid=""

start_realm() {
  local port
  LAB=$(mktemp -d /tmp/quotvane-realm.XXXXXX)
  port=$(free_port)
  chmod 755 "$LAB"
  # Squid runs its helpers as its own user, who may not read the source tree (a clone in a folder
  # of mode 700): the NTLM helper runs from a copy here.
  install -m 644 "$signin_support/ntlm_check_auth.py" "$LAB/"
  cat >"$LAB/krb5.conf" <<CONF
[libdefaults]
  default_realm = $REALM
  dns_lookup_kdc = false
  dns_lookup_realm = false
  dns_canonicalize_hostname = false
  rdns = false
[realms]
  $REALM = {
    kdc = 127.0.0.1:$port
  }
[domain_realm]
  localhost = $REALM
  .quotes.test = $REALM
CONF
  cat >"$LAB/kdc.conf" <<CONF
[kdcdefaults]
  kdc_listen = 127.0.0.1:$port
  kdc_tcp_listen = 127.0.0.1:$port
[realms]
  $REALM = {
    database_name = $LAB/principal
    key_stash_file = $LAB/stash
    acl_file = $LAB/kadm5.acl
    supported_enctypes = aes256-cts-hmac-sha1-96:normal aes128-cts-hmac-sha1-96:normal
  }
[logging]
  kdc = FILE:$LAB/kdc.log
CONF
  export KRB5_CONFIG=$LAB/krb5.conf KRB5_KDC_PROFILE=$LAB/kdc.conf KRB5CCNAME=FILE:$LAB/ccache
  export KRB5_KTNAME=FILE:$LAB/http.keytab KRB5RCACHEDIR=$LAB
  kdb5_util create -s -r "$REALM" -P quotvane-master >"$LAB/kdb.log" 2>&1
  kadmin.local -r "$REALM" -q "addprinc -pw qpass quser" >>"$LAB/kdb.log" 2>&1
  kadmin.local -r "$REALM" -q "addprinc -randkey HTTP/localhost" >>"$LAB/kdb.log" 2>&1
  kadmin.local -r "$REALM" -q "ktadd -k $LAB/http.keytab HTTP/localhost" >>"$LAB/kdb.log" 2>&1
  # squid's helpers run as the user proxy, and keep their replay cache in KRB5RCACHEDIR.
  [ "$(id -u)" != 0 ] || chown proxy:proxy "$LAB" "$LAB/http.keytab"
  krb5kdc -n -P "$LAB/kdc.pid" >"$LAB/kdc.stderr" 2>&1 &
  kdc_pid=$!
  wait_for_port "$port" 127.0.0.1 || { echo "the KDC did not start:"; cat "$LAB/kdc.stderr"; return 1; }
}

get_ticket() {
  kinit quser <<<qpass >/dev/null
}

drop_ticket() {
  kdestroy -q 2>/dev/null || true
}

# The helper's own lines for each scheme, NTLM's checking the password against a users file with
# MD4 from OpenSSL's legacy provider.
ntlm_helper() {
  printf '/usr/bin/env OPENSSL_CONF=%s/openssl.cnf /usr/bin/python3 %s/ntlm_check_auth.py %s/users' \
    "$LAB" "$LAB" "$LAB"
}

kerberos_helper() {
  printf '/usr/lib/squid/negotiate_kerberos_auth -s GSS_C_NO_NAME -k %s/http.keytab' "$LAB"
}

start_signin_squid() {
  local conf scheme ntlm=no
  conf=$(mktemp "$LAB/squid-auth.XXXXXX")
  printf 'quser:qpass\n' >"$LAB/users"
  printf 'quser:%s\n' "$(openssl passwd -apr1 qpass)" >"$LAB/passwd"
  cat >"$LAB/openssl.cnf" <<'CONF'
openssl_conf = openssl_init
[openssl_init]
providers = provider_sect
[provider_sect]
default = default_sect
legacy = legacy_sect
[default_sect]
activate = 1
[legacy_sect]
activate = 1
CONF
  [[ " $* " != *" ntlm "* ]] || ntlm=yes
  {
    for scheme in "$@"; do
      case $scheme in
        negotiate)
          if [ $ntlm = yes ]; then
            printf 'auth_param negotiate program /usr/lib/squid/negotiate_wrapper_auth --ntlm %s --kerberos %s\n' \
              "$(ntlm_helper)" "$(kerberos_helper)"
          else
            printf 'auth_param negotiate program %s\n' "$(kerberos_helper)"
          fi
          printf 'auth_param negotiate children 4 startup=1 idle=1\nauth_param negotiate keep_alive on\n'
          ;;
        ntlm)
          printf 'auth_param ntlm program %s\n' "$(ntlm_helper)"
          printf 'auth_param ntlm children 4 startup=1 idle=1\nauth_param ntlm keep_alive on\n'
          ;;
        digest)
          printf 'auth_param digest program /usr/lib/squid/digest_file_auth %s/users\n' "$LAB"
          printf 'auth_param digest children 1 startup=1 idle=1\nauth_param digest realm quotes-test\n'
          ;;
        basic)
          printf 'auth_param basic program /usr/lib/squid/basic_ncsa_auth %s/passwd\n' "$LAB"
          printf 'auth_param basic children 1 startup=1 idle=1\nauth_param basic realm quotes-test\n'
          ;;
      esac
    done
    printf 'acl authed proxy_auth REQUIRED\nhttp_access allow localhost authed\n'
  } >"$conf"
  chmod 644 "$conf"
  start_squid with "$conf"
}

start_challenging_proxy() {
  CHALLENGING_PORT=$(free_port) CHALLENGING_LOG=$LAB/challenging.log
  : >"$CHALLENGING_LOG"
  /usr/bin/python3 "$signin_support/challenging_proxy.py" "$CHALLENGING_PORT" "$CHALLENGING_LOG" \
    >"$LAB/challenging.stderr" 2>&1 &
  challenging_pid=$!
  wait_for_port "$CHALLENGING_PORT" 127.0.0.1 ||
    { echo "the challenging proxy did not start:"; cat "$LAB/challenging.stderr"; return 1; }
}

stop_signin_lab() {
  local pid
  stop_proxies
  for pid in $challenging_pid $kdc_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  challenging_pid="" kdc_pid=""
  [ -z "${LAB:-}" ] || rm -rf "$LAB"
}
