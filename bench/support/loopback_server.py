#!/usr/bin/env python3
"""A loopback stand-in for the REST server with just enough to sign in and open a VIP DJ's profile.

POST /auth/login answers a token pair; GET /profile/me answers a profile after an optional delay
(so the loading screen stays up). GET /sessions lists --discover-rows anonymous sessions (none by
default). GET /sessions/top10 lists one session by a VIP DJ, whose public profile (with a picture
served from here) is GET /djs/5/profile. Prints the chosen port on its first line, then serves
until killed.
"""
import argparse
import http.server
import json
import struct
import time
import zlib


def png_picture(side=256):
    """A plain square picture, enough for the avatar."""
    row = b"\x00" + bytes((0x30, 0x80, 0xA0)) * side
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * side))
            + chunk(b"IEND", b""))


def discover_sessions(count):
    """The Discover list: anonymous sessions, as the server writes them; every fifth has no genre."""
    sessions = []
    for number in range(1, count + 1):
        session = {"id": number, "drive_file_id": "bench-discover-%d" % number,
                   "placeholder_title": "Sesión anónima número %d" % number}
        if number % 5:
            session["genre"] = "Techno / Minimal"
        sessions.append(session)
    return sessions


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--profile-delay", type=float, default=0.0, help="seconds before /profile/me answers")
    parser.add_argument("--discover-rows", type=int, default=0, help="sessions GET /sessions answers")
    options = parser.parse_args()

    picture = png_picture()
    discover_answer = json.dumps(discover_sessions(options.discover_rows)).encode()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def base_url(self):
            return "http://127.0.0.1:%d" % self.server.server_address[1]

        def answer(self, status, body, content_type="application/json"):
            data = body if isinstance(body, bytes) else json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", content_type)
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
            elif self.path == "/sessions/top10":
                self.answer(200, [{"id": 1, "title": "Set de madrugada", "drive_file_id": "bench-1",
                                   "genre": "Techno / Hypnotic Techno", "average_rating": 9.2, "total_votes": 12,
                                   "status": "processed", "created_at": "2025-01-01T00:00:00", "dj_id": 5,
                                   "dj_username": "aurora_vip", "dj_is_vip": True,
                                   "dj_profile_picture_url": self.base_url() + "/pictures/aurora.png"}])
            elif self.path == "/djs/5/profile":
                self.answer(200, {"id": 5, "username": "aurora_vip", "email": "", "is_dj": True, "is_vip": True,
                                  "created_at": "2025-01-01T00:00:00", "average_dj_rating": 9.2,
                                  "profile_picture_url": self.base_url() + "/pictures/aurora.png",
                                  "bio": "Residente de madrugada. Vinilo, paciencia y bajos profundos.",
                                  "social_links": {"soundcloud": "soundcloud.com/aurora",
                                                   "instagram": "https://instagram.com/aurora"}})
            elif self.path == "/sessions":
                self.answer(200, discover_answer)
            elif self.path == "/pictures/aurora.png":
                self.answer(200, picture, "image/png")
            else:
                self.answer(404, {"error": "not scripted"})

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
