"""Scripted HTTP service for tests, on 127.0.0.1.

Run it with Debian's own interpreter (/usr/bin/python3), never the first
python3 on PATH. C++ tests start it through tests/servers/httpstub.h.

    /usr/bin/python3 httpstub.py SCRIPT.json LOG.jsonl

It listens on a free port of 127.0.0.1 (port 0), prints "PORT <n>" as its
first line on stdout, and serves until its stdin is closed (the test ends) or
the script's "time_limit" in seconds passes (default 300), whichever is first.

The script (JSON):

    {"time_limit": 60,
     "routes": [
       {"path": "/cgi-bin/ds_pids.prl",       # request path without its query;
                                              # "*" matches every path
        "replies": [ REPLY, REPLY, ... ]}]}   # served in order; the last one
                                              # repeats for later requests

A path with no route gets 404 "Not Found". A REPLY (every field optional):

    "status": 200             HTTP status
    "body": "text"            body; each character <= U+00FF is one byte
    "body_hex": "00ff41"      body as hex bytes (overrides "body")
    "repeat": 1000            the body is sent this many times over
    "headers": {"K": "V"}     extra headers; a Content-Type among them
                              takes the place of the default
                              "text/html; charset=windows-1252"
    "delay": 0.5              seconds to wait before replying
    "auth": "user:password"   Basic credentials required; a request without
                              them gets 401 with body "401 Unauthorized"
                              (that reply is not consumed from the list)
    "cut": true               send the headers and half the body, then drop
                              the connection
    "stall": 30               send the headers, then wait this long before the
                              body (a server that stops answering)

Every request is logged to LOG.jsonl before it is answered, one JSON object a
line: {"n": 1, "method": "GET", "path": "/x", "query": "a=1", "target":
"/x?a=1", "params": [["a", "1"]], "user": "u", "password": "p"} (user and
password empty when no Basic credentials came). "query" is the text as sent,
still escaped; "params" the pairs as a web service decodes them (bytes as
U+0000-U+00FF characters).
"""
import base64
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit


class Stub:
    def __init__(self, script, log_path):
        self.routes = script.get("routes", [])
        self.used = [0] * len(self.routes)
        self.lock = threading.Lock()
        self.count = 0
        self.log = open(log_path, "a", encoding="utf-8")

    def pick(self, path):
        for i, route in enumerate(self.routes):
            if route.get("path") in (path, "*"):
                return i
        return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # keep the test output quiet
        pass

    def do_GET(self):
        stub = self.server.stub
        parts = urlsplit(self.path)
        user = password = ""
        header = self.headers.get("Authorization", "")
        if header.startswith("Basic "):
            try:
                user, _, password = base64.b64decode(header[6:]).decode("latin-1").partition(":")
            except Exception:
                pass
        with stub.lock:
            stub.count += 1
            entry = {"n": stub.count, "method": "GET", "path": parts.path,
                     "query": parts.query, "target": self.path,
                     "params": parse_qsl(parts.query, keep_blank_values=True,
                                         encoding="latin-1"),
                     "user": user, "password": password}
            stub.log.write(json.dumps(entry) + "\n")
            stub.log.flush()
            index = stub.pick(parts.path)
            reply = None
            if index is not None:
                replies = stub.routes[index].get("replies") or [{}]
                k = min(stub.used[index], len(replies) - 1)
                reply = replies[k]
                wanted = reply.get("auth")
                if wanted is not None and wanted != user + ":" + password:
                    reply = {"status": 401, "body": "401 Unauthorized"}
                else:
                    stub.used[index] += 1
        if reply is None:
            reply = {"status": 404, "body": "Not Found"}
        self.answer(reply)

    def answer(self, reply):
        if reply.get("delay"):
            time.sleep(float(reply["delay"]))
        if "body_hex" in reply:
            body = bytes.fromhex(reply["body_hex"])
        else:
            body = reply.get("body", "").encode("latin-1")
        body *= int(reply.get("repeat", 1))
        try:
            self.send_response(int(reply.get("status", 200)))
            extra = reply.get("headers", {})
            if not any(key.lower() == "content-type" for key in extra):
                self.send_header("Content-Type", "text/html; charset=windows-1252")
            self.send_header("Content-Length", str(len(body)))
            for key, value in extra.items():
                self.send_header(key, value)
            self.end_headers()
            if reply.get("cut"):
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            if reply.get("stall"):
                self.wfile.flush()
                time.sleep(float(reply["stall"]))
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        script = json.load(f)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.stub = Stub(script, sys.argv[2])
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                     daemon=True).start()
    print("PORT", server.server_address[1], flush=True)

    done = threading.Event()

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            done.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    done.wait(float(script.get("time_limit", 300)))
    server.shutdown()


if __name__ == "__main__":
    main()
