#!/usr/bin/env python3
"""The memory test of `lunovis serve` on loopback: the server started on a
free port in a scratch directory, then CLIENTS clients at once each asking a
picture of its own evening at the largest size (a refusal for busy asked again
a second later), for at most a minute.  Fails when a picture was not made, the
server's peak resident memory passed LIMIT_MB, or it did not end cleanly on
SIGTERM.
    tools/web/memory_test.py LUNOVIS DATA_DIR [CLIENTS [LIMIT_MB]]
"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request


def resident_mb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field):
                return int(line.split()[1]) // 1024
    return 0


def main():
    lunovis, data = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    clients = int(sys.argv[3]) if len(sys.argv) > 3 else 32
    limit = int(sys.argv[4]) if len(sys.argv) > 4 else 400
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    with tempfile.TemporaryDirectory() as work:
        server = subprocess.Popen([lunovis, "serve", "--port", str(port), "--data-dir", data], cwd=work,
                                  stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    socket.create_connection(("127.0.0.1", port)).close()
                    break
                except OSError:
                    time.sleep(0.1)
            start = resident_mb(server.pid, "VmRSS")
            made = []
            end = time.time() + 60

            def client(i):
                url = (f"http://127.0.0.1:{port}/api/map.png?date=2024-{1 + i % 12:02d}-{10 + i // 12:02d}"
                       "&size=4096x2048&resolution=2")
                while time.time() < end:
                    try:
                        urllib.request.urlopen(url, timeout=60).read()
                        made.append(i)
                        return
                    except urllib.error.HTTPError as e:
                        if e.code != 503:
                            return
                        time.sleep(1)

            threads = [threading.Thread(target=client, args=(i,)) for i in range(clients)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            peak, after = resident_mb(server.pid, "VmHWM"), resident_mb(server.pid, "VmRSS")
            print(f"{len(made)} of {clients} pictures; resident memory {start} MB at start, {peak} MB at peak, "
                  f"{after} MB after (limit {limit} MB)")
        finally:
            server.send_signal(signal.SIGTERM)
            status = server.wait(timeout=30)
    return 0 if len(made) == clients and peak <= limit and status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
