"""Headless Chromium for the console's tests: the browser, waits and checks."""

import os

from serve_helpers import need

CHROMIUM = need("chromium")
CHROMEDRIVER = need("chromedriver")

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support import expected_conditions as EC  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402,F401 (Select: for the tests)

def browser(profile, width=1400):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, f"--window-size={width},1000"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def wait_text(driver, selector, text, seconds=30):
    WebDriverWait(driver, seconds).until(
        EC.text_to_be_present_in_element((By.CSS_SELECTOR, selector), text))


def wait_until(driver, condition, what, seconds=30, state=None):
    """Waits for condition(driver); on time-out says what, and state(driver)
    when given."""
    try:
        return WebDriverWait(driver, seconds).until(lambda d: condition(d))
    except Exception:
        raise AssertionError("waited in vain for " + what +
                             (": " + str(state(driver)) if state else ""))


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def texts(driver, selector):
    return [node.text for node in driver.find_elements(By.CSS_SELECTOR, selector)]


def open_view(driver, name, ready_selector):
    driver.execute_script("location.hash = arguments[0]", name)
    wait_until(driver, lambda d: d.find_element(By.ID, "view").get_attribute("data-view") ==
               name.split("/")[0] and d.find_elements(By.CSS_SELECTOR, ready_selector),
               "the view " + name)


def set_paused(driver, paused):
    """Presses Pause or Resume: a refresh replaces the nodes a click aims at."""
    button = driver.find_element(By.ID, "pause")
    if (button.get_attribute("aria-pressed") == "true") != paused:
        button.click()


def chart_points(driver, chart):
    """How many points a chart draws, -1 while there is none."""
    return driver.execute_script(
        "const c = document.querySelector(`figure[data-chart='${arguments[0]}']`);"
        "return c ? Number(c.dataset.points) : -1;", chart)


def rendered(driver):
    return int(driver.find_element(By.ID, "view").get_attribute("data-rendered") or 0)


def calls_of(driver, function):
    return driver.execute_script(
        "return performance.getEntriesByType('resource')"
        ".filter((e) => e.name.endsWith('/api/call/' + arguments[0])).length", function)
