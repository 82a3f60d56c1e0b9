#!/usr/bin/env python3
"""Tray benchmark: the CPU time the app spends hidden in the tray, beside the
same app with an empty hidden window.

Each run starts build/bin/bench_tray_app in a fresh home with one profile that
launches silently (hidden in the tray) and starts the proxy at once, so the core runs and the
traffic poll ticks; a client sends traffic through the core's mixed port all
along. Once drawing has paused, the app's CPU time (user + system) is read
over the measuring window. The baseline is the same program with
"--empty-window": the same start-up, core, timers and tray, without the views.
Runs alternate between the two; the medians and their ratio are reported.

    xvfb-run -a -s "-screen 0 1280x1024x24" scripts/bench_tray.py [--runs 3] [--seconds 60]
"""
import argparse
import http.server
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bench_startup import home_env  # noqa: E402
BIN = os.path.join(os.path.dirname(HERE), "build", "bin")
TICK = os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fresh_home(mixed_port):
    home = tempfile.mkdtemp(prefix="vantrel-bench-tray-")
    for d in ("data", "config", "cache", "runtime", "tmp"):
        os.makedirs(os.path.join(home, d))
    os.chmod(os.path.join(home, "runtime"), 0o700)
    os.makedirs(os.path.join(home, "data", "Vantrel"))
    config = {
        "appSettingProps": {"autoCheckUpdate": False, "silentLaunch": True, "autoRun": True},
        "patchClashConfig": {"mixed-port": mixed_port},
        "currentProfileId": 1,
    }
    with open(os.path.join(home, "data", "Vantrel", "shared_preferences.json"), "w") as f:
        json.dump({"version": 6, "config": json.dumps(config)}, f)
    # Everything goes out directly: the traffic needs no node, and the one
    # node is there because a profile must have one.
    with open(os.path.join(home, "profile.yaml"), "w") as f:
        f.write("proxies:\n  - {name: node, type: http, server: 127.0.0.1, port: 9}\n"
                "proxy-groups:\n  - {name: Proxy, type: select, proxies: [DIRECT, node]}\n"
                "rules:\n  - MATCH,DIRECT\n")
    return home


def cpu_seconds(pid):
    """User plus system time of one process, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def children(pid):
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return found


class Payload(http.server.BaseHTTPRequestHandler):
    body = b"x" * 65536

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", str(len(self.body)))
        self.end_headers()
        self.wfile.write(self.body)

    def log_message(self, *args):
        pass


class Traffic:
    """Fetches a loopback page through the core's mixed port every 100 ms."""

    def __init__(self, mixed_port):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Payload)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        proxy = urllib.request.ProxyHandler({"http": f"http://127.0.0.1:{mixed_port}"})
        self.opener = urllib.request.build_opener(proxy)
        self.stop = threading.Event()
        self.fetched = 0
        self.threads = [threading.Thread(target=self.server.serve_forever, daemon=True),
                        threading.Thread(target=self.run, daemon=True)]
        for t in self.threads:
            t.start()

    def run(self):
        while not self.stop.wait(0.1):
            try:
                with self.opener.open(self.url, timeout=2) as reply:
                    reply.read()
                self.fetched += 1
            except OSError:
                pass  # the core is not listening yet

    def close(self):
        self.stop.set()
        self.server.shutdown()
        self.server.server_close()


def run_once(empty_window, seconds, settle):
    port = free_port()
    home = fresh_home(port)
    env = home_env(home)
    program = [os.path.join(BIN, "bench_tray_app"), "--profile", os.path.join(home, "profile.yaml")]
    program += ["--empty-window"] if empty_window else []
    log_path = os.path.join(home, "log.txt")
    traffic = Traffic(port)
    with open(log_path, "w") as log:
        proc = subprocess.Popen(program, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        # Drawing pauses a while after the hidden start; the traffic must be flowing.
        deadline = time.monotonic() + 60
        while True:
            with open(log_path) as f:
                text = f.read()
            if "pause" in text.split() and traffic.fetched > 0:
                break
            if proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"{' '.join(program)} never paused with traffic flowing:\n{text[-2000:]}")
            time.sleep(0.2)
        time.sleep(settle)
        cores = children(proc.pid)
        app_start = cpu_seconds(proc.pid)
        core_start = sum(cpu_seconds(c) for c in cores)
        fetched_start = traffic.fetched
        time.sleep(seconds)
        app = cpu_seconds(proc.pid) - app_start
        core = sum(cpu_seconds(c) for c in cores) - core_start
        fetched = traffic.fetched - fetched_start
    finally:
        proc.kill()
        proc.wait()
        traffic.close()
        shutil.rmtree(home, ignore_errors=True)
    if fetched == 0:
        raise RuntimeError("no traffic went through the core while measuring")
    return app, core


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3, help="pairs of runs")
    parser.add_argument("--seconds", type=float, default=60, help="length of the measuring window")
    parser.add_argument("--settle", type=float, default=2, help="seconds after the pause before measuring")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display: run it under xvfb-run")
    results = {"app": [], "empty": []}
    for i in range(args.runs):
        # Alternate which runs first, so drift hits both alike.
        order = [("app", False), ("empty", True)] if i % 2 == 0 else [("empty", True), ("app", False)]
        for name, empty in order:
            app, core = run_once(empty, args.seconds, args.settle)
            results[name].append((app, core))
            print(f"run {i + 1} {name:5s} app {app * 1000:8.0f} ms   core {core * 1000:8.0f} ms", flush=True)
    med = {k: (statistics.median(a for a, _ in v), statistics.median(c for _, c in v)) for k, v in results.items()}
    print(f"runs: {args.runs} pairs of {args.seconds:.0f} s hidden in the tray, medians")
    print(f"app window    CPU {med['app'][0] * 1000:8.0f} ms   (core {med['app'][1] * 1000:6.0f} ms)")
    print(f"empty window  CPU {med['empty'][0] * 1000:8.0f} ms   (core {med['empty'][1] * 1000:6.0f} ms)")
    ratio = med["app"][0] / med["empty"][0] if med["empty"][0] > 0 else float("inf")
    print(f"ratio         {ratio:.2f}x (target at most 1.20x)")


if __name__ == "__main__":
    main()
