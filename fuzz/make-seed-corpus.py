#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus from the answers of a freshly started demo server.

    fuzz/make-seed-corpus.py build/server/sonovela-demo-server

Answers go to fuzz/corpus/answer_records/<name>.json; error answers to
fuzz/corpus/error_answer/<name> as "<status> <request path>\\n<body>", the form the
error_answer target reads. Tokens in the sign-in answers are replaced by fixed stand-ins."""

import json
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

HERE = pathlib.Path(__file__).resolve().parent
LISTENER = {"email": "oyente@sonovela.test", "password": "oyente-demo"}
DJ = {"email": "dj@sonovela.test", "password": "dj-demo-sets"}


class Server:
    def __init__(self, binary, data_dir):
        self.process = subprocess.Popen([binary, "--data-dir", data_dir, "--port", "0"],
                                        stdout=subprocess.PIPE, text=True)
        for line in self.process.stdout:
            match = re.match(r"SONOVELA_DEMO_SERVER_URL=(\S+)", line)
            if match:
                self.url = match.group(1)
                return
        raise RuntimeError("the demo server ended without printing its address")

    def request(self, method, path, body=None, token=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method)
        if data is not None:
            request.add_header("Content-Type", "application/json")
        if token:
            request.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(request) as answer:
                return answer.status, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def without_tokens(body):
    answer = json.loads(body)
    for name in ("access_token", "refresh_token"):
        if name in answer:
            answer[name] = "demo-" + name.replace("_", "-")
    return json.dumps(answer).encode()


def main():
    binary = sys.argv[1]
    answers = HERE / "corpus" / "answer_records"
    errors = HERE / "corpus" / "error_answer"
    answers.mkdir(parents=True, exist_ok=True)
    errors.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as data_dir:
        server = Server(binary, data_dir)
        try:
            def answer(name, method, path, body=None, token=None, expected=200):
                status, text = server.request(method, path, body, token)
                if status != expected:
                    raise RuntimeError(f"{method} {path}: {status} {text!r}")
                (answers / f"{name}.json").write_bytes(text)
                return text

            def error(name, method, path, expected, body=None, token=None):
                status, text = server.request(method, path, body, token)
                if status != expected:
                    raise RuntimeError(f"{method} {path}: expected {expected}, got {status}")
                (errors / name).write_bytes(f"{status} {path}\n".encode() + text)

            login = without_tokens(answer("login", "POST", "/auth/login", LISTENER))
            (answers / "login.json").write_bytes(login)
            listener = json.loads(server.request("POST", "/auth/login", LISTENER)[1])["access_token"]
            dj = json.loads(server.request("POST", "/auth/login", DJ)[1])["access_token"]

            answer("discover", "GET", "/sessions", token=listener)
            answer("top10", "GET", "/sessions/top10", token=listener)
            answer("pending_rating", "GET", "/users/me/sessions/pending-rating", token=listener)
            discovered = json.loads(answer("discovered", "GET", "/users/me/sessions/discovered", token=listener))
            answer("started", "GET", "/users/me/sessions/started", token=listener)
            answer("profile_me", "GET", "/profile/me", token=listener)
            answer("profile_me_dj", "GET", "/profile/me", token=dj)
            own = json.loads(answer("my_own_dj_sessions", "GET", "/profile/me/dj/my-sessions", token=dj))
            answer("session_details", "GET", f"/sessions/{discovered[0]['id']}/details", token=listener)
            answer("genre_update", "PATCH", f"/sessions/{own[0]['id']}", {"genre": "Techno"}, token=dj)
            dj_id = json.loads(server.request("GET", "/profile/me", token=dj)[1])["id"]
            answer("dj_profile", "GET", f"/djs/{dj_id}/profile", token=listener)
            collectives = json.loads(answer("collectives", "GET", "/collectives/", token=listener))
            answer("collective_members", "GET", f"/collectives/{collectives[0]['id']}/members", token=listener)
            answer("achievements", "GET", "/achievements", token=listener)
            answer("unlocked_achievements", "GET", "/achievements/my-unlocked", token=listener)
            answer("stream_url", "GET", f"/sessions/stream_url/{own[0]['drive_file_id']}", token=dj)
            answer("join_collective", "POST", f"/collectives/{collectives[-1]['id']}/join",
                   {"password": "vinilo-demo"}, token=listener)

            error("login_refused", "POST", "/auth/login", 401, {"email": LISTENER["email"], "password": "no"})
            error("expired_token", "GET", "/sessions", 401, token="1.2.3")
            error("wrong_current_password", "PUT", "/auth/change-password", 401,
                  {"current_password": "no", "new_password": "otra-clave-larga"}, token=listener)
            error("unknown_session", "GET", "/sessions/999999/details", 404, token=listener)
            error("details_not_voted", "GET", f"/sessions/{own[0]['id']}/details", 403, token=listener)
            error("vote_out_of_range", "POST", f"/sessions/{discovered[0]['id']}/vote", 400, {"stars": 11},
                  token=listener)
            error("already_member", "POST", f"/collectives/{collectives[-1]['id']}/join", 409,
                  {"password": "vinilo-demo"}, token=listener)
        finally:
            server.stop()


if __name__ == "__main__":
    main()
