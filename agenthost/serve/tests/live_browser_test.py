"""The console watching a living lab (agenthost serve --live): the charts
gain points over two refreshes, a blocking tree formed by the workload
appears, the deadlock view shows a cycle, the person ends a session of it
after confirming and the cycle is gone, and later the view lights up with
a cycle that the lab forms anew.
Usage: live_browser_test.py AGENTHOST PLUGIN [SCREENSHOT_FOLDER]"""

import os
import sys
import tempfile

from browser_helpers import (By, EC, Select, WebDriverWait, browser, chart_points, check,
                             open_view, set_paused, wait_text, wait_until)
from serve_helpers import Serve, scratch

# The seed's own chain ends at this session.
SEED_ROOT = "94"


# Read in one script, as the refreshes replace the nodes at any moment.
RINGS = """
return [...document.querySelectorAll('#deadlock-picture svg.ring')].map(
    (ring) => [...ring.querySelectorAll('g.node')].map((node) => node.dataset.sid));
"""
ROOTS = "return [...document.querySelectorAll('#blocking-tree > li')].map((li) => li.dataset.sid);"


def rings(driver):
    """The sids of each cycle the deadlock view draws."""
    return [frozenset(ring) for ring in driver.execute_script(RINGS)]


def shoot(driver, screenshots, name):
    if screenshots:
        driver.save_screenshot(os.path.join(screenshots, name))


def main(agenthost, plugin, screenshots=None):
    with scratch() as folder, tempfile.TemporaryDirectory(prefix="chromium-") as profile:
        serve = Serve(agenthost, plugin, folder, extra_ini="[serve]\ncollect_interval_s = 2\n",
                      serve_args=["--live", "--speed", "20", "--seed", "4"])
        driver = None
        try:
            driver = browser(profile)
            driver.get(serve.url)
            wait_text(driver, '[data-tile="Deadlock"]', "cycle")
            Select(driver.find_element(By.ID, "interval")).select_by_value("5")

            open_view(driver, "charts", 'figure[data-chart="sessions"] canvas')
            points = lambda d: chart_points(d, "sessions")
            first = points(driver)
            wait_until(driver, lambda d: points(d) >= first + 2, "the charts gaining points", 40)

            open_view(driver, "blocking", "#blocking-summary")
            wait_until(driver, lambda d: set(d.execute_script(ROOTS)) - {SEED_ROOT},
                       "a blocking tree that the workload formed", 90)
            shoot(driver, screenshots, "console-blocking.png")

            open_view(driver, "deadlock", "#deadlock-summary")
            wait_until(driver, lambda d: rings(d), "a cycle in the deadlock view", 60)
            set_paused(driver, True)
            seen = set(rings(driver))
            ended = sorted(rings(driver)[0])
            sid = ended[0]
            driver.find_element(By.CSS_SELECTOR,
                                f'#view button.end-session[data-sid="{sid}"]').click()
            alert = WebDriverWait(driver, 10).until(EC.alert_is_present())
            check(f"session {sid}," in alert.text, "the confirmation names " + alert.text)
            alert.accept()
            wait_text(driver, "#status", f"session {sid},")
            wait_text(driver, "#status", ": ended")
            wait_until(driver, lambda d: frozenset(ended) not in rings(d) and
                       sid not in {s for ring in rings(d) for s in ring},
                       "the ended cycle to go", 30,
                       lambda d: (d.find_element(By.ID, "status").text, rings(d)))
            set_paused(driver, False)
            wait_until(driver, lambda d: any(ring not in seen for ring in rings(d)),
                       "the living lab to form a cycle anew", 90)
            open_view(driver, "overview", ".tiles")
            shoot(driver, screenshots, "console-overview.png")
            open_view(driver, "charts", 'figure[data-chart="sessions"] canvas')
            shoot(driver, screenshots, "console-charts.png")
        finally:
            if driver is not None:
                driver.quit()
            status = serve.stop()
        check(status == 0, f"agenthost serve --live exited {status}")
    print("the console watched the living lab: charts grew, a chain and a deadlock formed, "
          "the ended cycle went and a new one came")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
