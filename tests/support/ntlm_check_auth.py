"""An NTLM helper for squid that really checks the password: it answers a client's first message
with a challenge of its own and takes only an NTLMv2 answer computed from a password in the users
file ("user:password" lines; the domain is whatever the client names, in the domain field or after
the user's "@"). LM and NTLMv1 answers are refused, as a proxy that never takes them would.

squid's helper protocol, one line each way: "YR <type 1>" -> "TT <type 2>",
"KK <type 3>" -> "AF <user>" or "NA <reason>".

  python3 ntlm_check_auth.py <users file>

MD4 lives in OpenSSL's legacy provider, which the caller switches on through OPENSSL_CONF.
"""
import base64
import hashlib
import hmac
import os
import struct
import sys

NEGOTIATE_UNICODE = 0x00000001
REQUEST_TARGET = 0x00000004
NEGOTIATE_NTLM = 0x00000200
ALWAYS_SIGN = 0x00008000
TARGET_TYPE_DOMAIN = 0x00010000
EXTENDED_SESSION_SECURITY = 0x00080000
TARGET_INFO = 0x00800000
NEGOTIATE_128 = 0x20000000
NEGOTIATE_56 = 0x80000000

DOMAIN = "QUOTES".encode("utf-16-le")
SERVER = "PROXY".encode("utf-16-le")


def read_users(path):
    users = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            user, _, password = line.rstrip("\n").partition(":")
            users[user.upper()] = password
    return users


def challenge_message(challenge):
    """A type 2 message offering NTLMv2 with target information, as a domain server sends."""
    info = b""
    for kind, value in ((2, DOMAIN), (1, SERVER)):
        info += struct.pack("<HH", kind, len(value)) + value
    info += struct.pack("<HH", 0, 0)
    flags = (NEGOTIATE_UNICODE | REQUEST_TARGET | NEGOTIATE_NTLM | ALWAYS_SIGN | TARGET_TYPE_DOMAIN
             | EXTENDED_SESSION_SECURITY | TARGET_INFO | NEGOTIATE_128 | NEGOTIATE_56)
    head = 48
    return (b"NTLMSSP\0" + struct.pack("<I", 2) + struct.pack("<HHI", len(DOMAIN), len(DOMAIN), head)
            + struct.pack("<I", flags) + challenge + b"\0" * 8
            + struct.pack("<HHI", len(info), len(info), head + len(DOMAIN)) + DOMAIN + info)


def field(message, offset):
    length, _, start = struct.unpack_from("<HHI", message, offset)
    if start + length > len(message):
        raise ValueError("a field runs past the message")
    return message[start:start + length]


def check(message, challenge, users):
    """The user an authenticate (type 3) message proves, or raises ValueError saying why not."""
    if not challenge:
        raise ValueError("no challenge was sent")
    if message[:8] != b"NTLMSSP\0" or struct.unpack_from("<I", message, 8)[0] != 3:
        raise ValueError("not an authenticate message")
    answer = field(message, 20)
    flags = struct.unpack_from("<I", message, 60)[0]
    encoding = "utf-16-le" if flags & NEGOTIATE_UNICODE else "latin-1"
    domain = field(message, 28).decode(encoding)
    user = field(message, 36).decode(encoding)
    if len(answer) <= 24:
        raise ValueError("no NTLMv2 answer")
    # A name in user@domain form comes whole with no domain, as a domain controller takes it.
    password = users.get(user.split("@")[0].upper() if not domain else user.upper())
    if password is None:
        raise ValueError("unknown user")
    nt_hash = hashlib.new("md4", password.encode("utf-16-le")).digest()
    key = hmac.new(nt_hash, (user.upper() + domain).encode("utf-16-le"), "md5").digest()
    proof, blob = answer[:16], answer[16:]
    if not hmac.compare_digest(proof, hmac.new(key, challenge + blob, "md5").digest()):
        raise ValueError("wrong password")
    return (domain + "\\" if domain else "") + user


def main():
    users = read_users(sys.argv[1])
    challenge = b""
    for line in sys.stdin:
        verb, _, blob = line.strip().partition(" ")
        try:
            message = base64.b64decode(blob, validate=True)
            if verb == "YR":
                challenge = os.urandom(8)
                reply = "TT " + base64.b64encode(challenge_message(challenge)).decode()
            elif verb == "KK":
                proven = check(message, challenge, users)
                challenge = b""
                reply = "AF " + proven
            else:
                reply = "BH unexpected " + verb
        except (ValueError, struct.error) as error:
            reply = "NA " + str(error)
        sys.stdout.write(reply + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
