#!/usr/bin/env python3
"""Writes src/app/startup_order.txt: the functions of the app that its start-up
runs, one symbol a line. A Release link lays them side by side in that order,
so the start-up reads a few pages of code instead of touching pages all over
the binary (each touched page brings its neighbours in with it).

Runs the app of a Release build under callgrind, in a fresh home as
scripts/bench_startup.py does, for --seconds (long enough under callgrind for
the first frame, the sign-in page and the silent update check), then lists
every function of the app's own binary that ran. Run it again when start-up
changes much; a list that has fallen behind costs pages, never correctness.

    xvfb-run -a -s "-screen 0 1280x1024x24" scripts/startup_order.py [--bin build-rel/bin] [--seconds 150]

With --check BINARY it only tells whether the list still names the functions
of a built app (a test runs it), and fails when under 90 % of them are there.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from bench_startup import fresh_home, home_env  # noqa: E402


def ensure_valgrind():
    if shutil.which("valgrind") and shutil.which("callgrind_control"):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.check_call(sudo + ["apt-get", "update", "-qq"])
    subprocess.check_call(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "valgrind"])


def executed_functions(profile, binary):
    """The symbols of `binary` that have a cost in a callgrind profile, in the
    order the profile first names them."""
    seen = {}
    current_object = None
    with open(profile, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                current_object = line[3:].strip()
            elif line.startswith("fn=") and current_object == binary:
                name = re.sub(r"'\d+$", "", line[3:].strip())  # callgrind marks recursion depths as 'N
                if not name.startswith("0x"):  # code without a symbol
                    seen.setdefault(name, None)
    return list(seen)


def check(binary, order_file):
    with open(order_file) as f:
        listed = [line.strip() for line in f if line.strip()]
    # Names that only a Release build has are left out of the count: the
    # initialiser named after each object file (a unity build groups the
    # files) and the C++ of compiled QML (other builds keep byte code only).
    listed = [name for name in listed
              if not name.startswith("_GLOBAL__sub_I_") and "QmlCacheGeneratedCode" not in name]
    defined = set(subprocess.check_output(["nm", "--defined-only", "--format=just-symbols", binary], text=True).split())
    present = sum(1 for name in listed if name in defined)
    share = present / len(listed) if listed else 0
    print(f"{present} of the {len(listed)} functions in {os.path.relpath(order_file, ROOT)} are in {binary}")
    if share < 0.9:
        sys.exit("the start-up order has fallen behind the code: run scripts/startup_order.py")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build-rel", "bin"), help="folder of a Release vantrel")
    parser.add_argument("--seconds", type=float, default=150)
    parser.add_argument("--out", default=os.path.join(ROOT, "src", "app", "startup_order.txt"))
    parser.add_argument("--check", metavar="BINARY", help="only check the list against a built app")
    args = parser.parse_args()
    if args.check:
        check(args.check, args.out)
        return
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display: run it under xvfb-run")
    ensure_valgrind()
    binary = os.path.realpath(os.path.join(args.bin, "vantrel"))
    home = fresh_home()
    profiles = tempfile.mkdtemp(prefix="vantrel-order-")
    env = home_env(home)
    command = ["valgrind", "--tool=callgrind", "--dump-instr=no", "--compress-strings=no", "--compress-pos=no",
               "--demangle=no", "--smc-check=all-non-file", f"--callgrind-out-file={profiles}/cg.%p", binary]
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(args.seconds)
        if proc.poll() is not None:
            sys.exit("the app ended before the profile was taken")
        # The same environment: valgrind keeps its control channel in TMPDIR.
        subprocess.run(["callgrind_control", "-d", str(proc.pid)], env=env, stdout=subprocess.DEVNULL, check=True)
        dump = f"{profiles}/cg.{proc.pid}.1"
        deadline = time.monotonic() + 120
        size = -1
        while time.monotonic() < deadline:  # until the dump has stopped growing
            time.sleep(2)
            now = os.path.getsize(dump) if os.path.exists(dump) else -1
            if now > 0 and now == size:
                break
            size = now
        if size <= 0:
            sys.exit("callgrind wrote no profile")
        functions = executed_functions(dump, binary)
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(profiles, ignore_errors=True)
    if len(functions) < 1000:
        sys.exit(f"only {len(functions)} functions ran: the app did not get far enough")
    with open(args.out, "w") as f:
        f.write("\n".join(functions) + "\n")
    print(f"{len(functions)} functions written to {os.path.relpath(args.out, ROOT)}")


if __name__ == "__main__":
    main()
