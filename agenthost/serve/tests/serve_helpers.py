"""agenthost serve as a process of a test's own, on a loopback port it picks."""

import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import urllib.request


def need(program):
    """The path of program; the test fails, not skips, when it is missing."""
    path = shutil.which(program)
    if path is None:
        sys.exit(f"FAIL: {program} is not installed (scripts/install-deps.sh installs it)")
    return path


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Serve:
    """Starts `agenthost --config ... serve --listen 127.0.0.1:0` (and
    serve_args) over a fresh lab in folder and reads the URL that it prints."""

    def __init__(self, agenthost, plugin, folder, extra_ini="", serve_args=()):
        config = os.path.join(folder, "agenthost.ini")
        with open(config, "w") as ini:
            ini.write("[data_sources]\nagentsvr = lab.db\n" + extra_ini)
        self.process = subprocess.Popen(
            [agenthost, "--config", config, "--library", plugin,
             "serve", "--listen", "127.0.0.1:0", *serve_args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        # Read on threads of their own, so that a full pipe never stalls the server.
        self.lines = queue.Queue()
        self.output = []
        threading.Thread(target=self._drain, args=(self.process.stdout, True), daemon=True).start()
        threading.Thread(target=self._drain, args=(self.process.stderr, False),
                         daemon=True).start()
        self.url = None
        try:
            while self.url is None:
                line = self.lines.get(timeout=60)
                if line is None:
                    raise RuntimeError("agenthost serve ended: " + "".join(self.output))
                if line.startswith("open "):
                    self.url = line.split()[1]
        except queue.Empty:
            self.process.kill()
            raise RuntimeError("agenthost serve printed no URL")
        self.base = self.url.split("/?")[0]
        self.port = int(self.base.rsplit(":", 1)[1])
        self.token = self.url.split("token=")[1]

    def _drain(self, stream, announce):
        for line in stream:
            self.output.append(line)
            if announce:
                self.lines.put(line)
        if announce:
            self.lines.put(None)

    def get(self, path, token=True):
        request = urllib.request.Request(self.base + path)
        if token:
            request.add_header("Authorization", "Bearer " + self.token)
        with urllib.request.urlopen(request, timeout=60) as reply:
            return reply.read().decode()

    def stop(self):
        """SIGTERM; the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()


def scratch():
    return tempfile.TemporaryDirectory(prefix="agenthost-serve-")
