"""The alerts through the real tools: agenthost serve --live at a high
speed, Debian's Prometheus scraping it with oracle_rules.yml loaded and
Debian's Alertmanager receiving from it, all on loopback. The seed's
deadlock is ended first; the test waits until the living lab forms one of
its own, sees OracleDeadlock firing in Alertmanager, ends a session of each
cycle through the JSON API and sees the alert resolve.
Usage: end_to_end_test.py AGENTHOST PLUGIN"""

import json
import os
import subprocess
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "agenthost", "serve", "tests"))

from serve_helpers import Serve, free_port, need, scratch  # noqa: E402

PROMETHEUS = need("prometheus")
ALERTMANAGER = need("prometheus-alertmanager")
RULES = os.path.join(HERE, "..", "oracle_rules.yml")
# Instance seconds per second: a deadlock forms every few instance minutes,
# so every few real seconds here.
SPEED = "20"


def fetch(url, body=None, token=None):
    request = urllib.request.Request(url, data=None if body is None else json.dumps(body).encode())
    if body is not None:
        request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.load(reply)


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = condition()
        except OSError:
            found = None  # not listening yet
        if found:
            return found
        time.sleep(0.5)
    raise AssertionError(f"waited {seconds} s in vain for {what}")


def cycles(serve):
    """One (sid, serial#) of each deadlock cycle that 1016 reports."""
    reply = fetch(serve.base + "/api/call/1016", {}, serve.token)
    dataset = reply["datasets"][0]
    names = [field["name"] for field in dataset["fields"]]
    first = {}
    for row in dataset["rows"]:
        member = dict(zip(names, row))
        first.setdefault(member["Id"], (int(member["sid"]), int(member["serial#"])))
    return list(first.values())


def end_deadlocks(serve):
    for sid, serial in cycles(serve):
        reply = fetch(serve.base + "/api/call/1017", {"sid": sid, "serial#": serial}, serve.token)
        if reply["result"] != 0:
            raise AssertionError(f"1017 could not end {sid},{serial}: {json.dumps(reply)}")


def deadlock_alerts(port):
    alerts = fetch(f"http://127.0.0.1:{port}/api/v2/alerts")
    return [a for a in alerts if a["labels"].get("alertname") == "OracleDeadlock"]


def start(folder, name, command):
    log = open(os.path.join(folder, name + ".log"), "w")
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)


def main(agenthost, plugin):
    with scratch() as folder:
        serve = Serve(agenthost, plugin, folder, extra_ini="[serve]\ncollect_interval_s = 1\n",
                      serve_args=["--live", "--speed", SPEED, "--seed", "2"])
        tools = []
        try:
            alertmanager_port, prometheus_port = free_port(), free_port()
            with open(os.path.join(folder, "alertmanager.yml"), "w") as yml:
                yml.write("route:\n  receiver: nobody\n  group_wait: 0s\n  group_interval: 1s\n"
                          "receivers:\n  - name: nobody\n")
            tools.append(start(folder, "alertmanager", [
                ALERTMANAGER, "--config.file=" + os.path.join(folder, "alertmanager.yml"),
                "--storage.path=" + os.path.join(folder, "alertmanager"),
                f"--web.listen-address=127.0.0.1:{alertmanager_port}",
                "--cluster.listen-address="]))
            with open(os.path.join(folder, "prometheus.yml"), "w") as yml:
                yml.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                          "  evaluation_interval: 1s\n"
                          f"rule_files:\n  - {RULES}\n"
                          "alerting:\n  alertmanagers:\n    - static_configs:\n"
                          f"        - targets: ['127.0.0.1:{alertmanager_port}']\n"
                          "scrape_configs:\n  - job_name: agenthost\n"
                          f"    static_configs:\n      - targets: ['127.0.0.1:{serve.port}']\n")
            tools.append(start(folder, "prometheus", [
                PROMETHEUS, "--config.file=" + os.path.join(folder, "prometheus.yml"),
                "--storage.tsdb.path=" + os.path.join(folder, "tsdb"),
                f"--web.listen-address=127.0.0.1:{prometheus_port}"]))

            end_deadlocks(serve)  # the seed's: the alert must come from the living lab
            formed = wait_for("the living lab to form a deadlock", lambda: cycles(serve), 90)
            print("the workload formed a deadlock:", formed)
            firing = wait_for("OracleDeadlock firing in Alertmanager",
                              lambda: [a for a in deadlock_alerts(alertmanager_port)
                                       if a["status"]["state"] == "active"], 120)
            if firing[0]["labels"].get("data_source") != "agentsvr":
                raise AssertionError("the alert names another data source: " + json.dumps(firing))
            print("Alertmanager has", firing[0]["labels"]["alertname"], "firing")
            end_deadlocks(serve)
            wait_for("OracleDeadlock to resolve", lambda: not deadlock_alerts(alertmanager_port), 60)
            print("ended a session of each cycle; the alert resolved")
        finally:
            for tool in tools:
                tool.terminate()
                tool.wait(timeout=60)
            status = serve.stop()
        if status != 0:
            raise AssertionError(f"agenthost serve --live exited {status}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
