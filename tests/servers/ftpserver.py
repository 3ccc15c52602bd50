"""A real FTP server for tests, on 127.0.0.1 (python3-pyftpdlib).

Run it with Debian's own interpreter (/usr/bin/python3), never the first
python3 on PATH. C++ tests start it through tests/servers/ftpserver.h.

    /usr/bin/python3 ftpserver.py ROOT USER PASSWORD LOG [OPTION ...]

One user, USER with PASSWORD, whose home is the folder ROOT (full rights).
It listens on a free port of 127.0.0.1, prints "PORT <n>" as its first line
on stdout, and serves until its stdin is closed (the test ends) or five
minutes pass. A wrong password is refused at once (no pause).

Every command line received is appended to LOG (one line each, the password
of PASS replaced by "***") before it is handled.

Options, to play a misbehaving server:
    stall=VERB:SECONDS   before handling VERB (e.g. RETR) the server stops
                         answering for SECONDS (the whole server waits)
    drop=VERB            on VERB the server closes the control connection
    garbage              directory listings (MLSD, LIST, NLST) are random bytes
    nomlsd               the server does not know MLSD (a LIST-only server)
    start=/home/user     the folder a log-in starts in (made when missing)
    norenameover         RNTO onto a name that exists is refused (a server
                         that renames over no existing file)
    norename             every RNTO is refused (after RNFR took its name)
"""
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, log_path = sys.argv[1:5]
    options = sys.argv[5:]
    stalls, drops, garbage, nomlsd, start = {}, set(), False, False, None
    norenameover, norename = False, False
    for o in options:
        if o.startswith("stall="):
            verb, seconds = o[6:].split(":")
            stalls[verb.upper()] = float(seconds)
        elif o.startswith("drop="):
            drops.add(o[5:].upper())
        elif o == "garbage":
            garbage = True
        elif o == "nomlsd":
            nomlsd = True
        elif o == "norenameover":
            norenameover = True
        elif o == "norename":
            norename = True
        elif o.startswith("start="):
            start = o[6:]
            os.makedirs(os.path.join(root, start.lstrip("/")), exist_ok=True)

    logging.basicConfig(level=logging.ERROR)
    logging.getLogger("pyftpdlib").setLevel(logging.ERROR)
    log = open(log_path, "a", encoding="latin-1", buffering=1)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    class Handler(FTPHandler):
        auth_failed_timeout = 0
        banner = "test server ready."

        def on_login(self, username):
            if start:
                self.fs.cwd = start

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ***" if cmd == "PASS" else line
            log.write(shown + "\n")
            if cmd in stalls:
                time.sleep(stalls[cmd])
            if cmd in drops:
                self.close()
                return
            if nomlsd and cmd == "MLSD":
                self.respond("500 Command \"MLSD\" not understood.")
                return
            if garbage and cmd in ("MLSD", "LIST", "NLST"):
                self._send_garbage()
                return
            return super().pre_process_command(line, cmd, arg)

        def ftp_RNTO(self, path):
            if norename or (norenameover and os.path.lexists(path)):
                self._rnfr = None
                self.respond("550 Rename refused.")
                return
            return super().ftp_RNTO(path)

        def _send_garbage(self):
            junk = bytes((i * 37 + 11) % 256 for i in range(3000))
            self.push_dtp_data(junk, isproducer=False, cmd="LIST")

    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    server.max_cons = 16
    print("PORT", server.socket.getsockname()[1], flush=True)

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Timer(300, lambda: os._exit(0)).start()
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
