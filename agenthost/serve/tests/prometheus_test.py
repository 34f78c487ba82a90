"""Real clients of /metrics: promtool checks a scrape, and Prometheus
scrapes agenthost serve and answers a query for a tablespace's free
ratio. Usage: prometheus_test.py AGENTHOST PLUGIN"""

import json
import os
import subprocess
import sys
import time
import urllib.parse
import urllib.request

from serve_helpers import Serve, free_port, need, scratch

PROMTOOL = need("promtool")
PROMETHEUS = need("prometheus")


def query(port, expression):
    url = f"http://127.0.0.1:{port}/api/v1/query?" + urllib.parse.urlencode({"query": expression})
    with urllib.request.urlopen(url, timeout=10) as reply:
        return json.load(reply)


def main(agenthost, plugin):
    failures = []
    with scratch() as folder:
        serve = Serve(agenthost, plugin, folder)
        prometheus = None
        try:
            scrape = serve.get("/metrics", token=False)
            check = subprocess.run([PROMTOOL, "check", "metrics"], input=scrape,
                                   capture_output=True, text=True, timeout=60)
            if check.returncode != 0:
                failures.append("promtool check metrics: " + check.stdout + check.stderr)

            port = free_port()
            config = os.path.join(folder, "prometheus.yml")
            with open(config, "w") as yml:
                yml.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                          "scrape_configs:\n  - job_name: agenthost\n"
                          f"    static_configs:\n      - targets: ['127.0.0.1:{serve.port}']\n")
            prometheus = subprocess.Popen(
                [PROMETHEUS, "--config.file=" + config,
                 "--storage.tsdb.path=" + os.path.join(folder, "tsdb"),
                 f"--web.listen-address=127.0.0.1:{port}"],
                stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "prom.log"), "w"))
            expression = 'oracle_tablespace_free_ratio{tablespace="APP_DATA"}'
            deadline = time.monotonic() + 90
            result = []
            while not result and time.monotonic() < deadline:
                time.sleep(1)
                try:
                    result = query(port, expression)["data"]["result"]
                except OSError:
                    pass  # not listening yet
            if not result:
                failures.append("Prometheus never answered " + expression)
            else:
                sample = result[0]
                if sample["metric"].get("data_source") != "agentsvr" or sample["value"][1] != "0.3092":
                    failures.append("unexpected sample " + json.dumps(sample))
                up = query(port, 'up{job="agenthost"}')["data"]["result"]
                if not up or up[0]["value"][1] != "1":
                    failures.append("the target is not up: " + json.dumps(up))
        finally:
            if prometheus is not None:
                prometheus.terminate()
                prometheus.wait(timeout=60)
            status = serve.stop()
            if status != 0:
                failures.append(f"agenthost serve exited {status}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("promtool accepted the scrape; Prometheus read APP_DATA's free ratio 0.3092")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
