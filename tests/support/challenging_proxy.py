"""A proxy that never lets anyone in: it answers every request on a kept-alive connection with
407, offering NTLM, and every NTLM message it is sent with a fresh challenge, so that a client
that follows challenges without a bound would go on forever. Each request's first line and the
scheme of its Proxy-Authorization (never the token) go to the log, one line each.

  python3 challenging_proxy.py <port> <log>
"""
import base64
import os
import socketserver
import sys

from ntlm_check_auth import challenge_message


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        while True:
            request = self.rfile.readline()
            if not request:
                return
            scheme = "-"
            while True:
                line = self.rfile.readline()
                if line in (b"\r\n", b"\n", b""):
                    break
                name, _, value = line.decode("latin-1").partition(":")
                if name.strip().lower() == "proxy-authorization":
                    scheme = value.split()[0] if value.split() else "-"
            with open(sys.argv[2], "a", encoding="latin-1") as log:
                log.write(request.decode("latin-1").rstrip() + " " + scheme + "\n")
            offer = "NTLM"
            if scheme.upper() == "NTLM":
                offer += " " + base64.b64encode(challenge_message(os.urandom(8))).decode()
            body = b"Sign in again.\n"
            self.wfile.write(("HTTP/1.1 407 Proxy Authentication Required\r\n"
                              "Proxy-Authenticate: " + offer + "\r\n"
                              "Content-Length: " + str(len(body)) + "\r\n\r\n").encode() + body)
            self.wfile.flush()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


Server(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
