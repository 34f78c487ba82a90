"""The web console in headless Chromium: open it with the token URL, call
1011 and see its rows, open the deadlock view and see the three sessions in
the picture, end one with the button and see "no deadlock"; end another
from the session view.
Usage: browser_test.py AGENTHOST PLUGIN [SCREENSHOT.png]"""

import os
import sys
import tempfile

from serve_helpers import Serve, need, scratch

CHROMIUM = need("chromium")
CHROMEDRIVER = need("chromedriver")

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support import expected_conditions as EC  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--window-size=1400,1000"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def wait_text(driver, selector, text, seconds=30):
    WebDriverWait(driver, seconds).until(
        EC.text_to_be_present_in_element((By.CSS_SELECTOR, selector), text))


def main(agenthost, plugin, screenshot=None):
    with scratch() as folder, tempfile.TemporaryDirectory(prefix="chromium-") as profile:
        serve = Serve(agenthost, plugin, folder)
        driver = None
        try:
            driver = browser(profile)
            driver.get(serve.url)
            wait_text(driver, "#functions", "1011 mf_GetSession")
            if "token=" in driver.current_url:
                raise AssertionError("the token stayed in the address bar: " + driver.current_url)

            driver.find_element(By.CSS_SELECTOR, '#functions button[data-function="1011"]').click()
            driver.find_element(By.ID, "call").click()
            wait_text(driver, "#call-reply", "19 rows")
            rows = driver.find_elements(By.CSS_SELECTOR, "#call-reply table.reply tbody tr")
            expanded = driver.find_elements(By.CSS_SELECTOR, "#call-reply dl.expanded")
            if len(rows) + len(expanded) != 19:
                raise AssertionError(f"1011 shows {len(rows)} rows and {len(expanded)} lists")
            wait_text(driver, "#call-reply", "PaymentService")
            driver.find_element(By.ID, "expand-wide").click()
            rows = driver.find_elements(By.CSS_SELECTOR, "#call-reply table.reply tbody tr")
            if len(rows) != 19 or driver.find_elements(By.CSS_SELECTOR, "#call-reply dl.expanded"):
                raise AssertionError(f"as a plain table 1011 shows {len(rows)} rows")
            driver.find_element(By.ID, "expand-wide").click()

            driver.find_element(By.ID, "show-deadlock").click()
            wait_text(driver, "#deadlock-summary", "3 sessions in deadlock cycles")
            WebDriverWait(driver, 30).until(EC.presence_of_element_located(
                (By.CSS_SELECTOR, "#deadlock-picture svg g.node")))
            nodes = driver.find_elements(By.CSS_SELECTOR, "#deadlock-picture svg g.node")
            picture = driver.find_element(By.ID, "deadlock-picture").text
            for session in ["sid 41, serial# 2905", "sid 57, serial# 3318", "sid 63, serial# 1142"]:
                if session not in picture:
                    raise AssertionError(session + " is not in the picture: " + picture)
            if len(nodes) != 3:
                raise AssertionError(f"the picture has {len(nodes)} sessions")
            if screenshot:
                driver.save_screenshot(screenshot)

            driver.find_element(By.CSS_SELECTOR,
                                '#deadlock-reply button.end-session[data-sid="57"]').click()
            alert = WebDriverWait(driver, 10).until(EC.alert_is_present())
            if "57,3318" not in alert.text:
                raise AssertionError("the confirmation names another session: " + alert.text)
            alert.accept()
            wait_text(driver, "#deadlock-summary", "no deadlock")
            wait_text(driver, "#deadlock-status", "session 57,3318: 0")
            wait_text(driver, "#deadlock-picture", "No deadlock")

            # The session view ends a session by its id alone.
            driver.find_element(By.ID, "show-sessions").click()
            wait_text(driver, "#sessions-reply", "18 rows")
            driver.find_element(By.CSS_SELECTOR,
                                '#sessions-reply button.end-session[data-sid="63"]').click()
            alert = WebDriverWait(driver, 10).until(EC.alert_is_present())
            alert.accept()
            wait_text(driver, "#sessions-status", "session 63: 0")
            wait_text(driver, "#sessions-reply", "17 rows")
        finally:
            if driver is not None:
                driver.quit()
            status = serve.stop()
        if status != 0:
            raise AssertionError(f"agenthost serve exited {status}")
    print("the console called 1011, drew the deadlock, ended session 57 and one more")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
