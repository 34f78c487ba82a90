"""The web console in headless Chromium, as a DBA uses it: the first page
at a glance, the sessions sorted and filtered, a session's SQL and waits,
the blocking tree from its root, the deadlock drawn from the one 1016 reply
of each refresh, ending a session of it after confirming, the charts of the
server's history gaining points, the header on one line at 800 px, and the lab's Chinese names drawn as
characters by an installed CJK font.
Usage: browser_test.py AGENTHOST PLUGIN [SCREENSHOT_FOLDER]"""

import os
import subprocess
import sys
import tempfile

from browser_helpers import (By, EC, Select, WebDriverWait, browser, calls_of, chart_points, check,
                             open_view, rendered, set_paused, texts, wait_text, wait_until)
from serve_helpers import Serve, need, scratch

FC_LIST = need("fc-list")

# Draws a text in an element's font on a canvas; two different characters
# that come out the same are the missing-glyph box.
GLYPHS = """
const font = getComputedStyle(arguments[0]).font;
const draw = (text) => {
  const canvas = document.createElement('canvas');
  canvas.width = 48;
  canvas.height = 32;
  const context = canvas.getContext('2d');
  context.font = font;
  context.fillText(text, 4, 24);
  return canvas.toDataURL();
};
return arguments[1].map(draw);
"""


def check_font():
    families = subprocess.run([FC_LIST, ":lang=zh", "family"], capture_output=True, text=True,
                              check=True).stdout
    check(families.strip(), "no font for Chinese is installed (fonts-wqy-zenhei)")


def check_chinese_drawn(driver, cell):
    # 研 and 发 of WORKGROUP\研发部-PC07, against two unassigned code points.
    drawn = driver.execute_script(GLYPHS, cell, ["\u7814", "\u53d1", "\U0003fffd", "\U0003fffc"])
    check(drawn[2] == drawn[3], "the probe cannot tell a missing glyph")
    check(drawn[0] != drawn[1] and drawn[2] not in drawn[:2],
          "Chinese is drawn as boxes in the font " +
          driver.execute_script("return getComputedStyle(arguments[0]).fontFamily", cell))


def check_first_page(driver, serve):
    wait_text(driver, "#instance", "orcl 19.0.0.0.0 on dbhost01, up ")
    check("token=" not in driver.current_url, "the token stayed in the address bar")
    check(".so" not in driver.find_element(By.TAG_NAME, "header").text,
          "the header shows the library's path")
    wait_text(driver, '[data-tile="Deadlock"]', "3 sessions in 1 cycle")
    check("bad" in driver.find_element(By.CSS_SELECTOR, '[data-tile="Deadlock"]')
          .get_attribute("class"), "the deadlock tile is not marked")
    check(driver.find_element(By.CSS_SELECTOR, '[data-tile="Locks waiting"] .tile-value').text
          == "5", "the locks waiting are not those of 1012")
    bars = driver.find_elements(By.CSS_SELECTOR, ".fullest .bar-row")
    check([bar.get_attribute("data-tablespace") for bar in bars][:3] ==
          ["APP_INDEX", "ARCHIVE_2019", "SYSTEM"], "the fullest tablespaces are not first")
    check("bad" in bars[0].find_element(By.CSS_SELECTOR, ".bar-fill").get_attribute("class"),
          "APP_INDEX at 100 % used is not marked")
    check(texts(driver, '#functions a[data-function="1007"]') == ["1007 Dictionary cache hit ratio"],
          "the menu shows no readable name: " + str(texts(driver, '#functions a')))


def check_sessions(driver):
    open_view(driver, "sessions", "#view table.reply")
    wait_text(driver, "#view .count", "19 rows")
    rows = driver.find_elements(By.CSS_SELECTOR, "#view table.reply tbody tr")
    ended = {row.find_element(By.CSS_SELECTOR, "td:nth-child(2)").text:
             bool(row.find_elements(By.CSS_SELECTOR, "button.end-session")) for row in rows}
    check(not any(ended[sid] for sid in ["1", "2", "3", "4", "5", "6"]),
          "End is offered for background processes")
    check(ended["33"] and ended["72"], "End is not offered for user sessions")
    button = driver.find_element(By.CSS_SELECTOR, 'button.end-session[data-sid="33"]')
    check(button.rect["x"] + button.rect["width"] <= driver.execute_script("return innerWidth"),
          "the End button is off-screen")
    header = driver.find_element(By.CSS_SELECTOR, 'th[data-column="USED_MEMORY"]')
    check("(KB)" in header.text, "the memory column has no unit: " + header.text)
    cell = driver.find_element(By.XPATH, "//td[contains(., '研发部-PC07')]")
    check(cell.text == "WORKGROUP\\研发部-PC07", "the machine reads " + cell.text)
    check_chinese_drawn(driver, cell)

    # A numeric column sorts largest first, by value, and the other way round
    # on a second click; then a filter keeps what names a program.
    order = []
    for _ in range(2):
        driver.find_element(By.CSS_SELECTOR, 'th[data-column="SID"] button').click()
        order.append(texts(driver, "#view table.reply tbody tr td:nth-child(2)")[:3])
    check(order == [["120", "115", "108"], ["1", "2", "3"]], "sorted by SID: " + str(order))
    driver.find_element(By.CSS_SELECTOR, "#view input.filter").send_keys("财务月结")
    wait_text(driver, "#view .count", "2 of 19 rows")
    check(sorted(texts(driver, "#view table.reply tbody tr td:nth-child(2)")) == ["72", "85"],
          "the filter kept other rows")


def check_session_and_blocking(driver):
    open_view(driver, "session/72", "#session-sql")
    wait_text(driver, "#session-sql", "UPDATE fin.gl_period SET closed")
    wait_text(driver, "#session-waits", "waits for\nsid 85")
    open_view(driver, "blocking", "#blocking-tree")
    roots = driver.find_elements(By.CSS_SELECTOR, "#blocking-tree > li")
    check([root.get_attribute("data-sid") for root in roots] == ["94"],
          "the root blockers are " + str([r.get_attribute("data-sid") for r in roots]))
    chain = [node.get_attribute("data-sid")
             for node in driver.find_elements(By.CSS_SELECTOR, "#blocking-tree li")]
    check(chain == ["94", "85", "72"], "the chain under 94 is " + str(chain))
    wait_text(driver, "#view", "Waiting in or behind a cycle")


def check_deadlock(driver, screenshots):
    Select(driver.find_element(By.ID, "interval")).select_by_value("5")
    open_view(driver, "deadlock", "#deadlock-picture svg g.node")
    picture = driver.find_element(By.ID, "deadlock-picture").text
    for session in ["sid 41, serial# 2905", "sid 57, serial# 3318", "sid 63, serial# 1142"]:
        check(session in picture, session + " is not in the picture: " + picture)
    check(len(driver.find_elements(By.CSS_SELECTOR, "#deadlock-picture line.waits-for")) == 3,
          "the ring has no three arrows")
    # Each drawing calls 1016 once, for the table and the picture alike: once
    # the refreshes are held, the calls come to the drawings' count.
    before, calls = rendered(driver), calls_of(driver, 1016)
    set_paused(driver, False)
    wait_until(driver, lambda d: rendered(d) >= before + 3, "three drawings", 30)
    set_paused(driver, True)
    wait_until(driver, lambda d: calls_of(d, 1016) - calls == rendered(d) - before,
               "one 1016 per drawing", 10,
               lambda d: f"{calls_of(d, 1016) - calls} calls for {rendered(d) - before} drawings")
    if screenshots:
        driver.save_screenshot(os.path.join(screenshots, "console-deadlock.png"))

    driver.find_element(By.CSS_SELECTOR, 'button.end-session[data-sid="57"]').click()
    alert = WebDriverWait(driver, 10).until(EC.alert_is_present())
    check("57,3318" in alert.text, "the confirmation names another session: " + alert.text)
    alert.accept()
    wait_text(driver, "#status", "session 57,3318: ended")
    wait_text(driver, "#deadlock-summary", "No deadlock")
    page = driver.find_element(By.TAG_NAME, "main").text.lower()
    check(page.count("no deadlock") == 1, "'no deadlock' shows %d times" % page.count("no deadlock"))


def check_charts(driver):
    set_paused(driver, False)
    open_view(driver, "charts", 'figure[data-chart="sessions"] canvas')
    points = lambda d: chart_points(d, "sessions")
    first = points(driver)
    wait_until(driver, lambda d: points(d) >= first + 2, "a chart gaining points", 40)
    for chart in ["sessions", "cpu", "hit-ratios", "tablespaces", "waits"]:
        check(driver.find_elements(By.CSS_SELECTOR, f'figure[data-chart="{chart}"] canvas'),
              "no chart " + chart)


def check_narrow_header(profile, serve):
    driver = browser(profile + "-narrow", width=800)
    try:
        driver.get(serve.url)
        wait_text(driver, "#instance", "orcl")
        header = driver.find_element(By.TAG_NAME, "header").rect
        items = [item.rect for item in driver.find_elements(By.CSS_SELECTOR, "header > *")
                 if item.is_displayed()]
        check(header["height"] < 50 and all(
                  item["height"] < 40 and item["y"] + item["height"] <= header["height"] and
                  item["x"] + item["width"] <= 800 for item in items),
              f"at 800 px the header wraps: {header}, {items}")
    finally:
        driver.quit()


def main(agenthost, plugin, screenshots=None):
    check_font()
    with scratch() as folder, tempfile.TemporaryDirectory(prefix="chromium-") as profile:
        serve = Serve(agenthost, plugin, folder, extra_ini="[serve]\ncollect_interval_s = 1\n")
        driver = None
        try:
            driver = browser(profile)
            driver.get(serve.url)
            check_first_page(driver, serve)
            # Held while the test clicks; the deadlock's part lets it refresh.
            set_paused(driver, True)
            check_sessions(driver)
            check_session_and_blocking(driver)
            check_deadlock(driver, screenshots)
            check_charts(driver)
            check_narrow_header(profile, serve)
        finally:
            if driver is not None:
                driver.quit()
            status = serve.stop()
        check(status == 0, f"agenthost serve exited {status}")
    print("the console showed the instance, sessions, blocking tree, deadlock and charts, "
          "and ended session 57")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
