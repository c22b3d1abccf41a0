#!/usr/bin/env python3
"""A loopback stand-in for the REST server with just enough to sign in.

POST /auth/login answers a token pair; GET /profile/me answers a profile after an optional delay
(so the loading screen stays up). Prints the chosen port on its first line, then serves until killed.
"""
import argparse
import http.server
import json
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--profile-delay", type=float, default=0.0, help="seconds before /profile/me answers")
    options = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def answer(self, status, body):
            data = json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_POST(self):
            self.rfile.read(int(self.headers.get("Content-Length", 0)))
            if self.path == "/auth/login":
                self.answer(200, {"access_token": "bench-access-token", "refresh_token": "bench-refresh-token"})
            else:
                self.answer(404, {"error": "not scripted"})

        def do_GET(self):
            if self.path == "/profile/me":
                time.sleep(options.profile_delay)
                self.answer(200, {"id": 1, "username": "bench", "email": "bench@example.com"})
            else:
                self.answer(404, {"error": "not scripted"})

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
