#!/usr/bin/python3
"""Measures `retidos serve`: several runs from as many sessions at once (the run queue's
parallelism), and the time from Imprimir to the first progress the page can show. Writes
bench/serve-results.md and puts it into bench/results.md.

Usage: /usr/bin/python3 bench/serve-bench.py [BUILD_DIR]
"""
import http.cookiejar
import json
import os
import re
import statistics
import subprocess
import sys
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
WORK = os.environ.get("BENCH_DIR", "/tmp/retidos-bench")
SESSIONS = 8
ROWS = 100000


class Session:
    def __init__(self, url):
        self.url = url
        self.opener = urllib.request.build_opener(
            urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()))
        page = self.opener.open(url).read().decode()
        self.key = re.search(r'name="retidos-chave" content="([0-9a-f]+)"', page).group(1)

    def post(self, path, body):
        request = urllib.request.Request(self.url + path.lstrip("/"), json.dumps(body).encode(), {
            "Content-Type": "application/json", "X-Retidos-Chave": self.key})
        return json.load(self.opener.open(request))

    def get(self, path):
        return json.load(self.opener.open(self.url + path.lstrip("/")))


def start_server(db, jobs):
    server = subprocess.Popen([os.path.join(BUILD, "retidos"), "serve", "--db", db, "--listen",
                               "127.0.0.1:0", "--jobs", str(jobs)], stdout=subprocess.PIPE, text=True)
    return server, server.stdout.readline().strip()[len("Servindo em "):]


def ready_session(url):
    session = Session(url)
    session.post("/api/editar", {"name": "pDataInicial", "value": "01/01/2026"})
    session.post("/api/editar", {"name": "pDataFinal", "value": "31/12/2026"})
    return session


def parallel(db, jobs, output):
    """Wall seconds for SESSIONS runs started together."""
    server, url = start_server(db, jobs)
    try:
        sessions = [ready_session(url) for _ in range(SESSIONS)]
        begin = time.monotonic()
        runs = [s.post("/api/imprimir", {"companies": [1], "format": output})["run"] for s in sessions]
        pending = set(range(SESSIONS))
        while pending:
            for i in list(pending):
                if sessions[i].get("/api/execucoes/" + runs[i])["state"] not in ("queued", "running"):
                    pending.discard(i)
            time.sleep(0.01)
        return time.monotonic() - begin
    finally:
        server.terminate()
        server.wait()


def first_progress(db, tries=5):
    """Median milliseconds from the Imprimir request to the first progress step, idle server."""
    server, url = start_server(db, 1)
    try:
        session = ready_session(url)
        times = []
        for _ in range(tries):
            begin = time.monotonic()
            run = session.post("/api/imprimir", {"companies": [1], "format": "txt"})["run"]
            while session.get("/api/execucoes/" + run)["step"] == 0:
                time.sleep(0.002)
            times.append((time.monotonic() - begin) * 1000)
            while session.get("/api/execucoes/" + run)["state"] == "running":
                time.sleep(0.01)
        return statistics.median(times)
    finally:
        server.terminate()
        server.wait()


def single(db, output):
    begin = time.monotonic()
    subprocess.run([os.path.join(BUILD, "retidos"), "run", "--db", db, "--empresas", "1", "--quiet",
                    "--param", "pDataInicial=01/01/2026", "--param", "pDataFinal=31/12/2026",
                    "--output", os.path.join(WORK, "serve-one." + output)], check=True,
                   stdout=subprocess.DEVNULL)
    return time.monotonic() - begin


def main():
    os.makedirs(WORK, exist_ok=True)
    db = os.path.join(WORK, "serve-100k.db")
    if not os.path.exists(db):
        subprocess.run([os.path.join(BUILD, "retidos-bench-gen"), "--db", db, "--rows", str(ROWS),
                        "--estabs", "5", "--persons", "2000"], check=True, stdout=subprocess.DEVNULL)
    cores = os.cpu_count()
    default_jobs = max(1, cores // 2)
    lines = ["## serve", "",
             "%d sessions each start one run of a %d-posting company at once; wall seconds until "
             "all have ended (`bench/serve-bench.py`, %d cores)." % (SESSIONS, ROWS, cores), "",
             "| output | one `retidos run` | --jobs 1 | --jobs 4 | --jobs %d (default) |" % default_jobs,
             "|---|---|---|---|---|"]
    for output in ("txt", "pdf"):
        figures = [single(db, output)] + [parallel(db, jobs, output) for jobs in (1, 4, default_jobs)]
        lines.append("| %s | " % output + " | ".join("%.2f" % f for f in figures) + " |")
    lines += ["", "Time from the Imprimir request to the first progress step the page can show "
              "(idle server, median of 5): %.0f ms." % first_progress(db)]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(ROOT, "bench", "serve-results.md"), "w") as out:
        out.write(text)
    results = os.path.join(ROOT, "bench", "results.md")
    with open(results) as f:
        current = f.read()
    current = re.sub(r"## serve\n.*?(?=\n## |\Z)", "", current, flags=re.S).rstrip("\n") + "\n"
    if "\n## Notes" in current:
        current = current.replace("\n## Notes", "\n" + text + "\n## Notes", 1)
    else:
        current += "\n" + text
    with open(results, "w") as f:
        f.write(current)
    print(text)


if __name__ == "__main__":
    main()
