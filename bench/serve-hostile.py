#!/usr/bin/python3
"""Measures `retidos serve` under hostile load on loopback: oversized headers and chunked bodies,
idle and slow connections, cookie-less visits, a screen filled with edits, large downloads, the
token in the address. Prints one Markdown table row per case: what the server answered, its
resident memory before and after (peak), and how long a normal request from another loopback
address waited.

Usage: [CASES=headers,chunked,...] /usr/bin/python3 bench/serve-hostile.py [RETIDOS_BINARY] [DATABASE]
(the database defaults to the 100,000-posting one of bench/serve-bench.py, made when missing).
"""
import http.client
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "retidos"))
WORK = os.environ.get("BENCH_DIR", "/tmp/retidos-bench")
DB = sys.argv[2] if len(sys.argv) > 2 else os.path.join(WORK, "serve-100k.db")
TOKEN = "um-token-de-medida-bem-comprido"
PROBE_WAIT = 30


def memory(pid):
    """(resident, peak resident) in MB."""
    fields = dict(line.split(":", 1) for line in open("/proc/%d/status" % pid))
    return tuple(int(fields[name].split()[0]) / 1024 for name in ("VmRSS", "VmHWM"))


class Server:
    def __init__(self, *options, environment=None):
        env = dict(os.environ, **(environment or {}))
        # The log goes to a file: a pipe nobody reads until the end would fill and hold the
        # server's every request.
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([BINARY, "serve", "--db", DB, "--listen", "127.0.0.1:0"] +
                                        list(options), stdout=subprocess.PIPE,
                                        stderr=self.log, text=True, env=env)
        line = self.process.stdout.readline()
        self.port = int(re.search(r":(\d+)/", line).group(1))

    def stop(self):
        self.process.terminate()
        self.process.communicate(timeout=30)
        self.log.seek(0)
        return self.log.read()


def connect(port, source="127.0.0.1", timeout=PROBE_WAIT):
    return socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0))


def status_of(sock):
    """The answer's status, or what ended the wait."""
    data = b""
    try:
        while b"\r\n" not in data:
            chunk = sock.recv(4096)
            if not chunk:
                return "closed"
            data += chunk
    except (socket.timeout, OSError) as error:
        return type(error).__name__
    return data.split(b" ")[1].decode()


def request(port, method, path, headers=None, body=b"", source="127.0.0.1"):
    """(status, headers, body, seconds) of one request through http.client from source."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=PROBE_WAIT,
                                            source_address=(source, 0))
    begin = time.monotonic()
    try:
        connection.request(method, path, body, dict({"Host": "127.0.0.1:%d" % port}, **(headers or {})))
        answer = connection.getresponse()
        return answer.status, answer.getheaders(), answer.read(), time.monotonic() - begin
    except OSError as error:
        return type(error).__name__, [], b"", time.monotonic() - begin
    finally:
        connection.close()


class Session:
    """A page's cookie and request key, from one source address."""

    def __init__(self, port, source="127.0.0.1"):
        self.port, self.source = port, source
        status, headers, page, _ = request(port, "GET", "/", source=source)
        cookie = dict(headers).get("Set-Cookie", "")
        self.cookie = cookie.split(";")[0]
        found = re.search(rb'name="retidos-chave" content="([0-9a-f]+)"', page)
        self.key = found.group(1).decode() if found else ""

    def post(self, path, body, tab=""):
        return request(self.port, "POST", path, {
            "Cookie": self.cookie, "X-Retidos-Chave": self.key, "Content-Type": "application/json",
            "Origin": "http://127.0.0.1:%d" % self.port, "X-Retidos-Aba": tab},
            json.dumps(body).encode(), self.source)

    def get(self, path):
        return request(self.port, "GET", path, {"Cookie": self.cookie}, source=self.source)


def still_open(sock):
    """Whether the server has not closed the connection (nothing to read, no end)."""
    sock.setblocking(False)
    try:
        return sock.recv(1, socket.MSG_PEEK) != b""
    except BlockingIOError:
        return True
    except OSError:
        return False


def probe(port):
    """Seconds a new client of another address waits for the page, and its status."""
    status, _, _, took = request(port, "GET", "/", source="127.0.0.2")
    return "%s in %.2f s" % (status, took)


def row(case, answer, before, after, probe_text=""):
    print("| %s | %s | %.0f → %.0f (peak %.0f) | %s |" % (case, answer, before[0], after[0], after[1],
                                                          probe_text))


def headers_case():
    server = Server()
    before = memory(server.process.pid)
    sock = connect(server.port)
    sock.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
    line = b"X-Linha: " + b"a" * 1000 + b"\r\n"
    sent = 0
    try:
        while sent < 160 * 1024 * 1024:
            sock.sendall(line * 1024)
            sent += len(line) * 1024
        sock.sendall(b"\r\n")
    except OSError:
        pass
    answer = status_of(sock)
    row("160 MB of 1 KB header lines", "%s after %d MB sent" % (answer, sent // 2**20), before,
        memory(server.process.pid), probe(server.port))
    server.stop()


def chunked_case():
    server = Server()
    session = Session(server.port)
    before = memory(server.process.pid)
    body = json.dumps({"name": "pCodigoPessoa", "value": "1," * (4 * 2**20) + "7"}).encode()
    sock = connect(server.port)
    sock.sendall(("POST /api/editar HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nCookie: %s\r\n"
                  "X-Retidos-Chave: %s\r\nContent-Type: application/json\r\n"
                  "Transfer-Encoding: chunked\r\n\r\n" % (server.port, session.cookie, session.key)).encode())
    try:
        for at in range(0, len(body), 65536):
            part = body[at:at + 65536]
            sock.sendall(b"%x\r\n%s\r\n" % (len(part), part))
        sock.sendall(b"0\r\n\r\n")
    except OSError:
        pass
    row("chunked 8 MB edit", status_of(sock), before, memory(server.process.pid))
    server.stop()


def idle_case(count, slow):
    server = Server()
    before = memory(server.process.pid)
    held = []
    for i in range(count):
        try:
            # Sixteen a source address, as many clients on one network.
            sock = connect(server.port, "127.0.1.%d" % (1 + i // 16))
            if slow:
                sock.sendall(b"GET / HTTP/1.1\r\n")
            held.append(sock)
        except OSError:
            pass
    if slow:
        for _ in range(2):
            time.sleep(2)
            for sock in held:
                try:
                    sock.sendall(b"X-Devagar: 1\r\n")
                except OSError:
                    pass
    what = "%d %s connections" % (count, "slow-header (a line every 2 s)" if slow else "idle")
    probe_text = probe(server.port)
    kept = sum(1 for sock in held if still_open(sock))
    row(what, "%d kept open by the server" % kept, before, memory(server.process.pid), probe_text)
    for sock in held:
        sock.close()
    server.stop()


def silent_case():
    """How long the server keeps a connection that sends nothing, and one that sent a request."""
    server = Server()
    before = memory(server.process.pid)
    lasted = []
    for first in (b"", b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"):
        sock = connect(server.port)
        sock.sendall(first)
        start = time.monotonic()
        sock.settimeout(PROBE_WAIT)
        try:
            while sock.recv(65536):
                pass
        except OSError:
            pass
        lasted.append(time.monotonic() - start)
        sock.close()
    row("a silent connection; one idle after a request", "closed after %.0f s; after %.0f s" %
        tuple(lasted), before, memory(server.process.pid))
    server.stop()


def visits_case():
    server = Server()
    before = memory(server.process.pid)
    for _ in range(200):
        request(server.port, "GET", "/")
    late = Session(server.port, "127.0.0.2")
    status = late.post("/api/editar", {"name": "pQuebra", "value": "2"})[0] if late.key else "no page"
    row("200 cookie-less GET / then a visitor's edit", "visitor: %s" % status, before,
        memory(server.process.pid))
    server.stop()


def edits_case():
    server = Server()
    session = Session(server.port)
    before = memory(server.process.pid)
    codes = "1," * 30000 + "7"
    answers = {}
    for _ in range(60):
        answer = session.post("/api/editar", {"name": "pCodigoPessoa", "value": codes})
        taken = answer[0] == 200 and b"refusal" not in answer[2]
        answers["taken" if taken else "refused"] = answers.get("taken" if taken else "refused", 0) + 1
    for name, value in (("pCodigoPessoa", ""), ("pDataInicial", "01/01/2026"), ("pDataFinal", "31/12/2026")):
        session.post("/api/editar", {"name": name, "value": value})
    after = memory(server.process.pid)
    status, _, body, _ = session.post("/api/imprimir", {"companies": [1], "format": "txt"})
    run = json.loads(body).get("run", "")
    while run:
        state = json.loads(session.get("/api/execucoes/" + run)[2])
        if state["state"] not in ("queued", "running"):
            break
        time.sleep(0.1)
    outcome = (state["state"] + " " + state.get("message", "")).strip() if run else body.decode()
    row("60 edits of 60 KB, then a run", "%s; run: %s" % (answers, outcome), before, after)
    server.stop()


def memory_case():
    """200 sessions (20 from each of 10 addresses), each with 8 tabs filled with 60 KB edits
    until the server refuses them."""
    server = Server()
    before = memory(server.process.pid)
    codes = "1," * 30000 + "7"
    answers = {}
    begin = time.monotonic()
    for address in range(1, 11):
        for _ in range(20):
            session = Session(server.port, "127.0.1.%d" % address)
            for tab in range(8):
                for _ in range(6):
                    status, _, body, _ = session.post(
                        "/api/editar", {"name": "pCodigoPessoa", "value": codes}, "aba%d" % tab)
                    answer = "taken" if status == 200 and b"refusal" not in body else str(status)
                    answers[answer] = answers.get(answer, 0) + 1
    took = time.monotonic() - begin
    row("200 sessions × 8 tabs of 60 KB edits", "%s in %.0f s" % (answers, took), before,
        memory(server.process.pid), probe(server.port))
    server.stop()


def download_case():
    server = Server()
    session = Session(server.port)
    for name, value in (("pDataInicial", "01/01/2026"), ("pDataFinal", "31/12/2026")):
        session.post("/api/editar", {"name": name, "value": value})
    run = json.loads(session.post("/api/imprimir", {"companies": [1], "format": "txt"})[2])["run"]
    while json.loads(session.get("/api/execucoes/" + run)[2])["state"] in ("queued", "running"):
        time.sleep(0.2)
    before = memory(server.process.pid)
    socks = []
    for _ in range(5):
        sock = connect(server.port)
        sock.sendall(("GET /resultados/%s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nCookie: %s\r\nConnection: close\r\n\r\n" %
                      (run, server.port, session.cookie)).encode())
        socks.append(sock)
    sizes = [0] * len(socks)

    def read(index):
        while True:
            data = socks[index].recv(1 << 20)
            if not data:
                break
            sizes[index] += len(data)
        socks[index].close()

    readers = [threading.Thread(target=read, args=(i,)) for i in range(len(socks))]
    for reader in readers:
        reader.start()
    for reader in readers:
        reader.join()
    received = sum(sizes)
    row("five fetches of the result (%.0f MB each)" % (received / 5 / 2**20), "read", before,
        memory(server.process.pid))
    server.stop()


def token_in_address_case():
    server = Server(environment={"RETIDOS_SERVE_TOKEN": TOKEN})
    before = memory(server.process.pid)
    status, headers, _, _ = request(server.port, "POST", "/entrar?token=" + TOKEN,
                                    {"Content-Type": "application/x-www-form-urlencoded"})
    cookie = "cookie" if "Set-Cookie" in dict(headers) else "no cookie"
    row("POST /entrar?token=…", "%s, %s" % (status, cookie), before, memory(server.process.pid))
    log = server.stop()
    print("| log lines / token in log | %d / %s | | |" % (len(log.splitlines()), TOKEN in log))


CASES = {
    "headers": headers_case,
    "chunked": chunked_case,
    "idle": lambda: idle_case(200, False),
    "slow": lambda: idle_case(40, True),
    # More idle connections than the server takes, from many addresses each at its limit.
    "flood": lambda: idle_case(300, False),
    "silent": silent_case,
    "visits": visits_case,
    "edits": edits_case,
    "memory": memory_case,
    "download": download_case,
    "token": token_in_address_case,
}


def main():
    if not os.path.exists(DB):
        os.makedirs(WORK, exist_ok=True)
        subprocess.run([os.path.join(os.path.dirname(BINARY), "retidos-bench-gen"), "--db", DB,
                        "--rows", "100000"], check=True)
    print("| case | answer | server RSS MB | a client of 127.0.0.2 |")
    print("|---|---|---|---|")
    for name in os.environ.get("CASES", ",".join(CASES)).split(","):
        CASES[name]()

main()
