#!/usr/bin/env python3
"""HTTPS test server for the updater tests.

Serves the files under --root over TLS on 127.0.0.1 (a free port, printed as
the first line of stdout), and a few endpoints that misbehave on purpose:

  /redirect-https/<path>  302 to https://localhost:<port>/<path>
  /redirect-http/<path>   302 to http://localhost:<port>/<path>
  /stall-body/<n>         200 with Content-Length n, 16 bytes of it, then silence
  /stall-headers          silence before any response
  /status/<code>          that status with a short body

Every requested path is appended to --log, one per line. A stalling endpoint
appends its path to --stall-log once the client's system has taken every
byte sent before the silence, so that a test can let its clock run out then.
"""

import argparse
import fcntl
import functools
import http.server
import os
import ssl
import struct
import sys
import termios
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    log_path = None
    stall_log_path = None
    log_lock = threading.Lock()

    def log_message(self, format, *args):  # keep the test output quiet
        pass

    def record(self):
        with Handler.log_lock, open(Handler.log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")

    def stall(self):
        """Waits until the client's system has acknowledged every byte sent,
        notes the stall, then stays silent."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            queued = fcntl.ioctl(self.connection.fileno(), termios.TIOCOUTQ, b"\0" * 4)
            if struct.unpack("i", queued)[0] == 0:
                break
            time.sleep(0.001)
        with Handler.log_lock, open(Handler.stall_log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        time.sleep(120)

    def do_GET(self):
        self.record()
        port = self.server.server_address[1]
        if self.path.startswith("/redirect-https/"):
            return self.redirect("https://localhost:%d/%s" % (port, self.path[len("/redirect-https/"):]))
        if self.path.startswith("/redirect-http/"):
            return self.redirect("http://localhost:%d/%s" % (port, self.path[len("/redirect-http/"):]))
        if self.path.startswith("/stall-body/"):
            length = int(self.path[len("/stall-body/"):])
            self.send_response(200)
            self.send_header("Content-Length", str(length))
            self.end_headers()
            self.wfile.write(b"x" * 16)
            self.wfile.flush()
            self.stall()
            return
        if self.path == "/stall-headers":
            self.stall()
            return
        if self.path.startswith("/status/"):
            code = int(self.path[len("/status/"):])
            body = b"status page\n"
            self.send_response(code)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        return super().do_GET()

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--stall-log", required=True)
    args = parser.parse_args()

    Handler.log_path = args.log
    Handler.stall_log_path = args.stall_log
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    sys.stdout.write("%d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
