#!/usr/bin/env python3
"""A loopback stand-in for the REST server with just enough to sign in and open a VIP DJ's profile.

POST /auth/login answers a token pair; GET /profile/me answers a profile after an optional delay
(so the loading screen stays up). GET /sessions/top10 lists one session by a VIP DJ, whose public
profile (with a picture served from here) is GET /djs/5/profile. Prints the chosen port on its first
line, then serves until killed.

With --sessions N it also answers full lists of N sessions: Discover (GET /sessions), the listener's
discovered, started and pending-rating lists, and a TOP 10 of ten (the VIP DJ's session first). Every
session streams the same generated audio (GET /sessions/stream_url/<id> names it): a 44.1 kHz stereo
16-bit WAV of --audio-minutes of a soft tone, served with byte ranges; listening reports are accepted.
"""
import argparse
import http.server
import json
import math
import re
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


AUDIO_RATE = 44100
AUDIO_CHANNELS = 2
AUDIO_SAMPLE_BYTES = 2


def audio_second():
    """One second of a quiet 440 Hz tone, both channels; it repeats seamlessly (a whole number of cycles)."""
    frames = bytearray()
    for frame in range(AUDIO_RATE):
        sample = int(3000 * math.sin(2 * math.pi * 440 * frame / AUDIO_RATE))
        frames += struct.pack("<hh", sample, sample)
    return bytes(frames)


def wav_header(data_bytes):
    byte_rate = AUDIO_RATE * AUDIO_CHANNELS * AUDIO_SAMPLE_BYTES
    return (b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, AUDIO_CHANNELS, AUDIO_RATE, byte_rate,
                                    AUDIO_CHANNELS * AUDIO_SAMPLE_BYTES, 8 * AUDIO_SAMPLE_BYTES)
            + b"data" + struct.pack("<I", data_bytes))


class GeneratedWav:
    """A long WAV made of one repeated second, produced on demand for any byte range."""

    def __init__(self, minutes):
        self.second = audio_second()
        self.header = wav_header(len(self.second) * 60 * minutes)
        self.size = len(self.header) + len(self.second) * 60 * minutes

    def chunks(self, start, end):
        """The bytes [start, end), in pieces of at most one second."""
        position = start
        while position < end:
            if position < len(self.header):
                piece = self.header[position:min(end, len(self.header))]
            else:
                offset = (position - len(self.header)) % len(self.second)
                piece = self.second[offset:offset + min(end - position, len(self.second) - offset)]
            yield piece
            position += len(piece)


def session_lists(count, duration_ms, base_url):
    """The lists of `count` sessions, in the server's member order."""
    genres = ["Techno / Hypnotic Techno", "House / Deep House", "Ambient", "Drum and Bass / Liquid", None]
    anonymized = [{"id": i, "drive_file_id": "bench-%d" % i, "genre": genres[i % len(genres)],
                   "placeholder_title": "Sesión Misteriosa #%d" % i, "duration_ms": duration_ms,
                   "progress_ms": None, "is_completed": False} for i in range(1, count + 1)]
    detailed = [{"id": i, "title": "Set de prueba %d" % i, "drive_file_id": "bench-%d" % i,
                 "drive_file_name": "set-%d.wav" % i, "genre": genres[i % len(genres)],
                 "average_rating": round(5 + (i % 50) / 10, 1), "total_votes": i % 40, "status": "processed",
                 "created_at": "2025-01-01T00:00:00", "dj_id": 100 + i % 20, "dj_username": "dj_%d" % (i % 20),
                 "dj_profile_picture_url": None, "dj_average_rating": 7.5, "dj_rating_is_public": True,
                 "dj_is_vip": False, "user_given_rating": 1 + i % 5, "play_count": i % 9,
                 "duration_ms": duration_ms, "progress_ms": None, "is_completed": True} for i in range(1, count + 1)]
    started = [{"id": i, "placeholder_title": "Sesión Misteriosa #%d" % i, "genre": genres[i % len(genres)],
                "drive_file_id": "bench-%d" % i, "progress_ms": 61_000 * i % duration_ms,
                "last_listened_at": "2025-01-02T00:00:00"} for i in range(1, count + 1)]
    top10 = [dict(session, id=i + 1, average_rating=9.2 - i / 10) for i, session in enumerate(detailed[:10])]
    top10[0].update({"title": "Set de madrugada", "dj_id": 5, "dj_username": "aurora_vip", "dj_is_vip": True,
                     "dj_profile_picture_url": base_url + "/pictures/aurora.png"})
    return {"/sessions": anonymized, "/users/me/sessions/pending-rating": anonymized,
            "/users/me/sessions/discovered": detailed, "/users/me/sessions/started": started,
            "/sessions/top10": top10}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--profile-delay", type=float, default=0.0, help="seconds before /profile/me answers")
    parser.add_argument("--sessions", type=int, default=0, help="sessions in each list (0: only the TOP 10 of one)")
    parser.add_argument("--audio-minutes", type=int, default=20, help="length of the generated stream")
    options = parser.parse_args()

    picture = png_picture()
    audio = GeneratedWav(options.audio_minutes) if options.sessions else None
    lists = {}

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

        def answer_audio(self):
            start, end = 0, audio.size
            requested = re.fullmatch(r"bytes=(\d+)-(\d*)", self.headers.get("Range", ""))
            if requested:
                start = min(int(requested.group(1)), audio.size)
                end = min(int(requested.group(2)) + 1, audio.size) if requested.group(2) else audio.size
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end - 1, audio.size))
            else:
                self.send_response(200)
            self.send_header("Content-Type", "audio/wav")
            self.send_header("Accept-Ranges", "bytes")
            self.send_header("Content-Length", str(end - start))
            self.end_headers()
            try:
                for piece in audio.chunks(start, end):
                    self.wfile.write(piece)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the player closed the stream (a seek, a stop)

        def answer_session_lists(self):
            if not lists:
                lists.update(session_lists(options.sessions, options.audio_minutes * 60_000, self.base_url()))
            if self.path in lists:
                self.answer(200, lists[self.path])
                return True
            if self.path.startswith("/sessions/stream_url/"):
                self.answer(200, {"stream_url": self.base_url() + "/audio/stream.wav"})
                return True
            if self.path == "/audio/stream.wav":
                self.answer_audio()
                return True
            return False

        def do_POST(self):
            self.rfile.read(int(self.headers.get("Content-Length", 0)))
            if self.path == "/auth/login":
                self.answer(200, {"access_token": "bench-access-token", "refresh_token": "bench-refresh-token"})
            elif options.sessions and self.path.startswith("/users/me/sessions/"):
                self.answer(200, {})  # listening reports
            else:
                self.answer(404, {"error": "not scripted"})

        def do_GET(self):
            if options.sessions and self.answer_session_lists():
                return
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
