#!/usr/bin/python3
"""The page of `retidos serve` in a real headless Chromium: the screen's rules as the host applies
them, a refused tax code beside its field, one screen per tab and per duplicated tab, a reload
during a run, quick clicks, the phone-width layout, a preview of the last PDF printed only, a
report picked during a print, a slow answer beside a field being typed, a crowded screen
reloaded, a required group asked for, dates said wrong as typed, the calendars' Tab stops, a
server restart, and a printed PDF equal to the command's.

Usage: browser_test.py BUILD_DIR [--screenshot FILE]
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

EPOCH = "1790000000"


def start_server(retidos, folder, listen="127.0.0.1:0", token=None):
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH, TMPDIR=folder)
    env.pop("RETIDOS_SERVE_TOKEN", None)
    if token:
        env["RETIDOS_SERVE_TOKEN"] = token
    server = subprocess.Popen([retidos, "serve", "--db", "demo.db", "--listen", listen],
                              cwd=folder, env=env, stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline().strip()
    assert line.startswith("Servindo em http://127.0.0.1:"), line
    return server, line[len("Servindo em "):]


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1400,1000", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def named(driver, name):
    return driver.find_element(By.CSS_SELECTOR, '#parametros [name="%s"]' % name)


def wait_ready(driver):
    WebDriverWait(driver, 30).until(
        lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-pronto") == "1")


def open_page(driver, url):
    driver.get(url)
    wait_ready(driver)


def open_new_session(driver, url):
    """The tab in a new session, as a new tab: a tab keeps its edits and makes its screen again
    with them in a new session."""
    driver.execute_script("sessionStorage.clear()")
    driver.delete_all_cookies()
    open_page(driver, url)


def open_september_model_2(driver, url):
    """A tab of a new session whose screen holds September and model 2; its handle."""
    open_new_session(driver, url)
    named(driver, "pDataInicial").send_keys("01/09/2026\t")
    Select(named(driver, "pModelo")).select_by_value("2")
    settled(driver)
    return driver.current_window_handle


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))


def check_break_by_document(driver, url):
    open_page(driver, url)
    assert named(driver, "pImposto").get_attribute("required") is not None
    Select(named(driver, "pQuebra")).select_by_value("2")
    WebDriverWait(driver, 30).until(
        lambda d: named(d, "pTotalizarPessoa").get_attribute("disabled") is not None)
    totals = named(driver, "pTotalizarPessoa")
    taxes = named(driver, "pImposto")
    assert not totals.is_selected(), "pTotalizarPessoa is not 0"
    assert taxes.tag_name == "fieldset" and taxes.get_attribute("disabled") is not None
    assert taxes.get_attribute("required") is None
    boxes = taxes.find_elements(By.CSS_SELECTOR, "input[type=checkbox]")
    assert boxes and not any(box.is_selected() for box in boxes), "pImposto 1 ticks a box"
    assert named(driver, "pQuebra").get_attribute("required") is not None


def check_tax_code_refused(driver):
    code = named(driver, "pCodigoImposto")
    code.send_keys("9999\t")
    message = driver.find_element(By.ID, "erro-pCodigoImposto")
    WebDriverWait(driver, 30).until(lambda d: message.text != "")
    assert message.text.startswith("Código de imposto 9999 não encontrado"), message.text
    assert code.get_attribute("value") == ""


def check_tax_code_picker(driver):
    """The picker's row sets the code and its variation, which the screen takes."""
    named(driver, "pCodigoImposto").find_element(By.XPATH, "following-sibling::button").click()
    choice = WebDriverWait(driver, 30).until(
        lambda d: d.find_elements(By.CSS_SELECTOR, "#seletor-lista input[type=radio]"))[-1]
    code, variation = choice.get_attribute("value").split("/")
    choice.click()
    driver.find_element(By.ID, "seletor-ok").click()
    WebDriverWait(driver, 30).until(
        lambda d: named(d, "pVariacaoImposto").get_attribute("value") == variation)
    assert named(driver, "pCodigoImposto").get_attribute("value") == code
    assert driver.find_element(By.ID, "erro-pCodigoImposto").text == ""
    assert driver.find_element(By.ID, "erro-pVariacaoImposto").text == ""


def check_establishment_picker(driver):
    """Two establishments picked become the interval text the screen takes."""
    named(driver, "pCodigoEstab").find_element(By.XPATH, "following-sibling::button").click()
    boxes = WebDriverWait(driver, 30).until(
        lambda d: d.find_elements(By.CSS_SELECTOR, "#seletor-lista input[type=checkbox]"))
    picked = [box.get_attribute("value") for box in boxes[:2]]
    for box in boxes[:2]:
        box.click()
    driver.find_element(By.ID, "seletor-ok").click()
    WebDriverWait(driver, 30).until(
        lambda d: named(d, "pCodigoEstab").get_attribute("value") == ",".join(picked))


def settled(driver):
    """Waits until every edit the page sent has its answer."""
    WebWait(driver).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute(
        "data-pendentes") in (None, "0"))


def WebWait(driver):
    return WebDriverWait(driver, 30)


def server_screen(driver):
    """The screen the server holds for this tab, asked as the page asks it."""
    return driver.execute_async_script("""
        const done = arguments[0];
        fetch("/api/tela", {headers: {"X-Retidos-Aba": sessionStorage.getItem("retidos-aba")}})
          .then((r) => r.json()).then((s) => done(Object.fromEntries(
            s.params.map((p) => [p.name, p.value]))));""")


def check_quick_clicks(driver, url):
    """Tax boxes clicked with no pause end as the server holds them, and as clicked."""
    open_new_session(driver, url)
    driver.execute_script("""
        const box = (digit) => document.querySelector('#parametros [name="pImposto"] input[value="' + digit + '"]');
        for (const digit of ["8", "3", "8", "3", "7", "2"]) box(digit).click();""")
    settled(driver)
    taxes = named(driver, "pImposto")
    shown = "".join(box.get_attribute("value")
                    for box in taxes.find_elements(By.CSS_SELECTOR, "input[type=checkbox]")
                    if box.is_selected())
    assert shown == "34568", shown
    assert server_screen(driver)["pImposto"] == shown


def check_phone_layout(driver, url):
    """At 390 px nothing scrolls sideways and every control is on screen, the picker too."""
    driver.set_window_size(390, 844)
    try:
        open_page(driver, url)
        width = driver.execute_script("return window.innerWidth")
        scroll = driver.execute_script("return document.documentElement.scrollWidth")
        assert scroll <= width, (scroll, width)
        for selector in ("#imprimir", 'input[name="empresa"]', "#formato", "button.escolher",
                         '#parametros [name="pDataInicial"]', '#parametros [name="pImposto"]'):
            for found in driver.find_elements(By.CSS_SELECTOR, selector):
                box = found.rect
                assert box["x"] >= 0 and box["x"] + box["width"] <= width, (selector, box)
        # Each "Escolher…" button is the element under its own centre: no input covers it.
        covered = driver.execute_script("""
            return Array.from(document.querySelectorAll("button.escolher")).filter((b) => {
              b.scrollIntoView({block: "center"});
              const r = b.getBoundingClientRect();
              return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) !== b;
            }).length;""")
        assert covered == 0, covered
        named(driver, "pCodigoPessoa").find_element(By.XPATH, "following-sibling::button").click()
        dialog = WebWait(driver).until(lambda d: d.find_element(By.ID, "seletor"))
        WebWait(driver).until(lambda d: dialog.is_displayed())
        assert dialog.rect["x"] >= 0 and dialog.rect["x"] + dialog.rect["width"] <= width, dialog.rect
        driver.find_element(By.CSS_SELECTOR, '#seletor button[value="cancelar"]').click()
    finally:
        driver.set_window_size(1400, 1000)


def check_report_picker(driver, url, retidos):
    """The picker lists every installed report; picking one gives the tab a new screen of it,
    whose title the page shows."""
    open_new_session(driver, url)
    listed = subprocess.run([retidos, "relatorios"],
                            capture_output=True, text=True, check=True).stdout
    picker = Select(driver.find_element(By.ID, "relatorio"))
    ids = [option.get_attribute("value") for option in picker.options]
    assert ids and all(report in listed for report in ids), (ids, listed)
    assert len(ids) == len([line for line in listed.splitlines() if line.strip()]), (ids, listed)
    title = picker.first_selected_option.text
    assert driver.find_element(By.ID, "titulo").text == title
    if len(ids) < 2:
        return
    pick_report(driver, ids[-1])


def pick_report(driver, report):
    """Picks the report in the header's picker and waits for the tab's new screen of it."""
    picker = Select(driver.find_element(By.ID, "relatorio"))
    wanted = next(option.text for option in picker.options
                  if option.get_attribute("value") == report)
    picker.select_by_value(report)
    # The pick reloads the page: the state is read in one script of whichever document is there,
    # and the new screen is in place once the title is the picked report's.
    WebDriverWait(driver, 30, ignored_exceptions=(WebDriverException,)).until(
        lambda d: d.execute_script(
            "const picked = document.getElementById('relatorio');"
            "const title = document.getElementById('titulo');"
            "return document.body.dataset.pronto === '1' && picked !== null && title !== null &&"
            " picked.value === arguments[0] && title.textContent.trim() === arguments[1];",
            report, wanted))


def print_one_company(driver, url, folder, retidos):
    """Tab A holds another period and model; tab B prints its own screen, which a reload during
    the run keeps, and its PDF is the command's."""
    first = open_september_model_2(driver, url)
    driver.switch_to.new_window("tab")
    open_page(driver, url)
    assert named(driver, "pModelo").get_attribute("value") == "1", "the new tab shares a screen"
    boxes = driver.find_elements(By.CSS_SELECTOR, 'input[name="empresa"]')
    assert boxes and all(box.is_selected() for box in boxes), "companies start unticked"
    named(driver, "pDataInicial").send_keys("01/07/2026\t")
    named(driver, "pDataFinal").send_keys("30/09/2026")  # still pending when Imprimir is pressed
    driver.find_element(By.ID, "nenhuma").click()
    driver.find_element(By.CSS_SELECTOR, 'input[name="empresa"][value="1"]').click()
    assert Select(driver.find_element(By.NAME, "formato")).first_selected_option.get_attribute(
        "value") == "pdf"
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    WebWait(driver).until(lambda d: d.find_element(By.ID, "andamento").is_displayed() or
                          d.find_element(By.ID, "resultado").is_displayed())
    driver.refresh()  # the run goes on, and the reloaded tab follows it to its result
    wait_ready(driver)
    assert named(driver, "pDataInicial").get_attribute("value") == "01/07/2026"
    ticked = [box.get_attribute("value")
              for box in driver.find_elements(By.CSS_SELECTOR, 'input[name="empresa"]:checked')]
    assert ticked == ["1"], ticked
    link = driver.find_element(By.ID, "resultado")
    WebDriverWait(driver, 60).until(lambda d: link.is_displayed())
    assert link.get_attribute("download") == "impostos-retidos_2026-07-01_2026-09-30.pdf"
    cookie = driver.get_cookie("retidos_sessao")["value"]
    request = urllib.request.Request(link.get_attribute("href"),
                                     headers={"Cookie": "retidos_sessao=" + cookie})
    served = os.path.join(folder, "pagina.pdf")
    with urllib.request.urlopen(request) as answer, open(served, "wb") as out:
        out.write(answer.read())
    command = os.path.join(folder, "comando.pdf")
    subprocess.run([retidos, "run", "--db", "demo.db", "--empresas", "1", "--quiet",
                    "--param", "pDataInicial=01/07/2026", "--param", "pDataFinal=30/09/2026",
                    "--output", command], cwd=folder, check=True,
                   env=dict(os.environ, SOURCE_DATE_EPOCH=EPOCH), stdout=subprocess.DEVNULL)
    assert pages(served) == pages(command) > 0, (pages(served), pages(command))
    with open(served, "rb") as a, open(command, "rb") as b:
        assert a.read() == b.read(), "the page's PDF differs from the command's"
    driver.switch_to.window(first)
    driver.refresh()
    wait_ready(driver)
    assert named(driver, "pModelo").get_attribute("value") == "2"
    assert named(driver, "pDataInicial").get_attribute("value") == "01/09/2026"
    assert not driver.find_element(By.ID, "resultado").is_displayed()


def check_messages_at_fields(driver, url):
    """An empty date is asked for and a run refused for a parameter says so, each beside its
    field and tied to it for screen readers."""
    open_new_session(driver, url)
    start = named(driver, "pDataInicial")
    assert start.get_attribute("aria-required") == "true"
    assert "erro-pDataInicial" in start.get_attribute("aria-describedby").split()
    message = driver.find_element(By.ID, "erro-pDataInicial")
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    WebWait(driver).until(lambda d: message.text != "")
    assert message.text == "Preencha este campo.", message.text
    assert start.get_attribute("aria-invalid") == "true"
    start.send_keys("02/07/2026\t")
    named(driver, "pDataFinal").send_keys("01/07/2026\t")
    settled(driver)
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    WebDriverWait(driver, 60).until(lambda d: message.text.startswith("Data inicial deve"))
    assert start.get_attribute("aria-invalid") == "true"

def check_run_message_at_its_field(driver, url):
    """A run's message that names no field by its text lands at the field its report declares:
    the Conferência with no movement type ticked."""
    driver.delete_all_cookies()
    open_page(driver, url)
    pick_report(driver, "conferencia")
    named(driver, "pDataInicial").send_keys("01/07/2026\t")
    named(driver, "pDataFinal").send_keys("31/07/2026\t")
    movement = named(driver, "pTipoMovimento")
    for box in movement.find_elements(By.CSS_SELECTOR, "input[type=checkbox]"):
        if box.is_selected():
            box.click()
    settled(driver)
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    message = driver.find_element(By.ID, "erro-pTipoMovimento")
    WebDriverWait(driver, 60).until(lambda d: message.text != "")
    assert message.text == "Tipo de movimento inválido (use 1, 2 ou 12).", message.text
    assert movement.get_attribute("aria-invalid") == "true"


def preview_shown(driver):
    return driver.find_element(By.ID, "visualizacao").is_displayed()


def print_and_wait(driver, start, end, format_name):
    """Prints the tab's screen for that period and format; waits until the run has ended."""
    for name, value in (("pDataInicial", start), ("pDataFinal", end)):
        field = named(driver, name)
        field.clear()
        field.send_keys(value + "\t")
    settled(driver)
    Select(driver.find_element(By.ID, "formato")).select_by_value(format_name)
    driver.find_element(By.ID, "imprimir").click()
    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "resultado").is_displayed() or
                                    d.find_element(By.ID, "mensagem").text != "")
    WebWait(driver).until(lambda d: not d.find_element(By.ID, "andamento").is_displayed())


def check_disabled_print_looks_disabled(driver, url):
    """A disabled Imprimir has neither the colours nor the pointer of an enabled one."""
    open_page(driver, url)
    looks = """const b = document.getElementById("imprimir"); const s = getComputedStyle(b);
               return [s.backgroundColor, s.color, s.cursor].join(" ");"""
    enabled = driver.execute_script(looks)
    driver.execute_script('document.getElementById("imprimir").disabled = true')
    disabled = driver.execute_script(looks)
    driver.execute_script('document.getElementById("imprimir").disabled = false')
    assert "not-allowed" in disabled and disabled != enabled, (enabled, disabled)


def check_preview_follows_last_print(driver, url):
    """The preview shows the tab's last print only, and only a PDF: no frame on the first
    screen, none after a print that found nothing or made another format."""
    open_new_session(driver, url)
    assert not preview_shown(driver), "an empty preview on the first screen"
    for start, end, format_name, shown in (
            ("01/07/2026", "30/09/2026", "pdf", True),
            ("01/07/2026", "30/09/2026", "csv", False),
            ("01/07/2026", "30/09/2026", "pdf", True),
            ("01/01/2001", "31/01/2001", "pdf", False)):
        print_and_wait(driver, start, end, format_name)
        assert preview_shown(driver) == shown, (start, format_name, shown)
        source = driver.find_element(By.ID, "visualizacao").get_attribute("src")
        assert ("/resultados/" in source) == shown, source
    assert driver.find_element(By.ID, "mensagem").text.startswith("Nenhum dado a imprimir")
    assert not driver.find_element(By.ID, "resultado").is_displayed()


def check_duplicated_tab(driver, url):
    """A tab opened from the page starts with a copy of the original's screen and then has its
    own: its edits leave what the original prints as it was."""
    original = open_september_model_2(driver, url)
    driver.execute_script("window.open(location.href)")
    copy = next(handle for handle in driver.window_handles if handle != original)
    driver.switch_to.window(copy)
    wait_ready(driver)
    ids = [driver.execute_script("return sessionStorage.getItem('retidos-aba')")]
    assert named(driver, "pModelo").get_attribute("value") == "2"
    assert named(driver, "pDataInicial").get_attribute("value") == "01/09/2026"
    field = named(driver, "pDataInicial")
    field.clear()
    field.send_keys("01/08/2026\t")
    settled(driver)
    assert server_screen(driver)["pDataInicial"] == "01/08/2026"
    driver.close()
    driver.switch_to.window(original)
    ids.append(driver.execute_script("return sessionStorage.getItem('retidos-aba')"))
    assert ids[0] != ids[1], ids
    assert server_screen(driver)["pDataInicial"] == "01/09/2026"
    driver.refresh()  # a reload keeps the tab's own screen
    wait_ready(driver)
    assert driver.execute_script("return sessionStorage.getItem('retidos-aba')") == ids[1]
    assert named(driver, "pModelo").get_attribute("value") == "2"


def children(pid):
    """The processes the server started, as pids."""
    found = []
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/children" % (pid, task)) as listed:
                found += [int(child) for child in listed.read().split()]
        except FileNotFoundError:
            pass
    return found


def print_held(driver, server):
    """Presses Imprimir and stops the run's process as soon as it starts, so that the print stays
    going (tried again when a run ended before it could be stopped); the stopped pid."""
    for _ in range(5):
        driver.find_element(By.ID, "imprimir").click()
        held = None
        deadline = time.monotonic() + 10
        while held is None and time.monotonic() < deadline:
            found = children(server.pid)
            if found:
                held = found[0]
                os.kill(held, signal.SIGSTOP)
        WebWait(driver).until(lambda d: d.find_element(By.ID, "andamento").is_displayed() or
                              d.find_element(By.ID, "resultado").is_displayed() or
                              d.find_element(By.ID, "mensagem").text != "")
        if held and driver.find_element(By.ID, "cancelar").is_displayed():
            return held
        if held:
            os.kill(held, signal.SIGCONT)
        WebWait(driver).until(lambda d: not d.find_element(By.ID, "andamento").is_displayed())
    raise AssertionError("no run could be held going")


def wait_reloaded(driver):
    """Waits for a new document, ready, after a page marked with mark_page."""
    WebDriverWait(driver, 30, ignored_exceptions=(WebDriverException,)).until(
        lambda d: d.execute_script(
            "return window.retidosAntiga === undefined && document.body.dataset.pronto === '1'"))


def mark_page(driver):
    driver.execute_script("window.retidosAntiga = true")


def pick_report(driver, report):
    mark_page(driver)
    Select(driver.find_element(By.ID, "relatorio")).select_by_value(report)
    wait_reloaded(driver)


def check_report_switch_during_print(driver, url, server):
    """Picking another report while a print goes cancels it and says so; picking the first
    report again shows its screen with the values it had."""
    open_new_session(driver, url)
    reports = [option.get_attribute("value") for option in
               Select(driver.find_element(By.ID, "relatorio")).options]
    if len(reports) < 2:
        return
    for name, value in (("pDataInicial", "01/07/2026"), ("pDataFinal", "30/09/2026")):
        named(driver, name).send_keys(value + "\t")
    Select(named(driver, "pModelo")).select_by_value("2")
    settled(driver)
    held = print_held(driver, server)
    try:
        pick_report(driver, reports[1])
    finally:
        os.kill(held, signal.SIGCONT)
    assert driver.find_element(By.ID, "mensagem").text == (
        "A impressão em andamento foi cancelada ao trocar de relatório."), (
        driver.find_element(By.ID, "mensagem").text)
    pick_report(driver, reports[0])
    settled(driver)
    assert driver.find_element(By.ID, "mensagem").text == ""
    for name, value in (("pDataInicial", "01/07/2026"), ("pDataFinal", "30/09/2026"),
                        ("pModelo", "2")):
        assert named(driver, name).get_attribute("value") == value, name
        assert server_screen(driver)[name] == value, name


def check_answer_leaves_typed_field(driver, url):
    """On a slow link, the answer to an edit leaves a field typed in since as it is typed."""
    open_new_session(driver, url)
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 3000, "downloadThroughput": -1, "uploadThroughput": -1})
    try:
        named(driver, "pDataInicial").send_keys("01/07/2026\t")
        named(driver, "pDataFinal").send_keys("30/09")
        assert driver.find_element(By.TAG_NAME, "body").get_attribute("data-pendentes") == "1"
        settled(driver)
    finally:
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    assert named(driver, "pDataInicial").get_attribute("value") == "01/07/2026"
    assert named(driver, "pDataFinal").get_attribute("value") == "30/09"
    named(driver, "pDataFinal").send_keys("/2026\t")
    settled(driver)
    assert server_screen(driver)["pDataFinal"] == "30/09/2026"


def check_server_restart(driver, url, retidos, folder, server):
    """After the server restarts, the open tab's next request makes its screen again with the
    values it had (and the edit that request made): at once, or once the user signed in again;
    a print it followed is said lost. The new server."""
    open_september_model_2(driver, url)
    named(driver, "pDataFinal").send_keys("30/09/2026\t")
    settled(driver)
    token = "0123456789abcdef0123456789abcdef"
    for order, signs_in, printing in (("2", True, False), ("3", False, False), ("3", False, True)):
        held = print_held(driver, server) if printing else None
        mark_page(driver)
        server.terminate()
        if held:
            os.kill(held, signal.SIGCONT)
        server.wait()
        server, _ = start_server(retidos, folder, url[len("http://"):].rstrip("/"),
                                 token if signs_in else None)
        if not printing:
            Select(named(driver, "pOrdenar")).select_by_value(order)
        if signs_in:
            field = WebDriverWait(driver, 30, ignored_exceptions=(WebDriverException,)).until(
                lambda d: d.find_element(By.NAME, "token"))
            field.send_keys(token + "\n")
        wait_reloaded(driver)
        settled(driver)
        kept = server_screen(driver)
        for name, value in (("pDataInicial", "01/09/2026"), ("pDataFinal", "30/09/2026"),
                            ("pModelo", "2"), ("pOrdenar", order)):
            assert named(driver, name).get_attribute("value") == value, (order, name)
            assert kept[name] == value, (order, name, kept[name])
        lost = ("A impressão em andamento se perdeu: o servidor não tem mais esta sessão; "
                "imprima de novo.")
        assert (driver.find_element(By.ID, "mensagem").text == lost) == printing, printing
    return server


def check_crowded_screen_reloads(driver, url):
    """A screen at its edit limit refuses the next edit and says to reload; the reload gives
    the tab a screen with the same values that takes edits again."""
    open_new_session(driver, url)
    named(driver, "pDataInicial").send_keys("01/07/2026\t")
    settled(driver)
    driver.set_script_timeout(120)
    driver.execute_async_script("""
        const done = arguments[0];
        const headers = {"X-Retidos-Aba": sessionStorage.getItem("retidos-aba"),
          "X-Retidos-Chave": document.querySelector('meta[name="retidos-chave"]').content,
          "Content-Type": "application/json"};
        (async () => {
          for (let i = 0; i < 499; ++i) {
            await fetch("/api/editar", {method: "POST", headers,
              body: JSON.stringify({name: "pQuebra", value: i % 2 ? "1" : "2"})});
          }
        })().then(done);""")
    Select(named(driver, "pModelo")).select_by_value("2")
    message = driver.find_element(By.ID, "erro-pModelo")
    WebWait(driver).until(lambda d: message.text != "")
    assert message.text.startswith("Edições demais nesta tela"), message.text
    assert "recarregue a página" in message.text, message.text
    driver.refresh()
    wait_ready(driver)
    settled(driver)
    assert named(driver, "pDataInicial").get_attribute("value") == "01/07/2026"
    assert named(driver, "pQuebra").get_attribute("value") == "2"
    Select(named(driver, "pModelo")).select_by_value("2")
    settled(driver)
    assert driver.find_element(By.ID, "erro-pModelo").text == ""
    held = server_screen(driver)
    assert (held["pModelo"], held["pDataInicial"]) == ("2", "01/07/2026"), held


def check_group_asked_again(driver, url):
    """A group of boxes that the screen makes required again with none ticked (pQuebra 2, then
    1) is marked so and asked for before a print goes."""
    open_new_session(driver, url)
    for name, value in (("pDataInicial", "01/07/2026"), ("pDataFinal", "30/09/2026")):
        named(driver, name).send_keys(value + "\t")
    for value in ("2", "1"):
        Select(named(driver, "pQuebra")).select_by_value(value)
        settled(driver)
    taxes = named(driver, "pImposto")
    assert taxes.get_attribute("disabled") is None
    assert taxes.get_attribute("required") is not None
    assert "obrigatorio" in driver.find_element(By.ID, "ajuda-pImposto").get_attribute("class")
    assert not any(box.is_selected() for box in taxes.find_elements(By.TAG_NAME, "input"))
    driver.find_element(By.ID, "imprimir").click()
    message = driver.find_element(By.ID, "erro-pImposto")
    WebWait(driver).until(lambda d: message.text != "")
    assert message.text == "Marque ao menos uma opção.", message.text
    assert driver.switch_to.active_element == taxes.find_element(By.TAG_NAME, "input")
    assert not driver.find_element(By.ID, "andamento").is_displayed()
    assert not driver.find_element(By.ID, "resultado").is_displayed()


def check_date_said_as_typed(driver, url):
    """A date is said wrong at its field as soon as its year is typed, or as the field is left;
    a right one takes the message away."""
    open_new_session(driver, url)
    field = named(driver, "pDataInicial")
    message = driver.find_element(By.ID, "erro-pDataInicial")
    for typed, leave, said in (
            ("31/02/2026", False, '"31/02/2026" não é uma data válida; use dd/mm/aaaa.'),
            ("28/02/2026", False, ""),
            ("31/02/20", False, ""),
            ("31/02/26", True, '"31/02/26" não é uma data válida; use dd/mm/aaaa.'),
            ("1/7/26", True, ""),
            ("01-07-2026", True, '"01-07-2026" não é uma data válida; use dd/mm/aaaa.')):
        field.clear()
        field.send_keys(typed + ("\t" if leave else ""))
        if leave:
            settled(driver)
        assert message.text == said, (typed, message.text)
        assert field.get_attribute("aria-invalid") == ("true" if said else "false"), typed


def check_calendar_tab_stop(driver, url):
    """Each date's calendar is one Tab stop, named after its date, and a day picked in it is
    the date's value."""
    open_new_session(driver, url)
    start = named(driver, "pDataInicial")
    start.click()
    stops = []
    for _ in range(2):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        stops.append(driver.switch_to.active_element)
    assert stops[0].tag_name == "button", stops[0].tag_name
    assert stops[0].accessible_name == "Calendário: Data inicial", stops[0].accessible_name
    assert stops[1] == named(driver, "pDataFinal")
    calendars = driver.find_elements(By.CSS_SELECTOR, "#parametros button.calendario")
    assert [c.accessible_name for c in calendars] == [
        "Calendário: Data inicial", "Calendário: Data final"], calendars
    driver.execute_script("""
        const picker = document.querySelector('.calendario-data[data-de="pDataInicial"]');
        picker.value = "2026-07-15";
        picker.dispatchEvent(new Event("change"));""")
    settled(driver)
    assert start.get_attribute("value") == "15/07/2026"
    assert server_screen(driver)["pDataInicial"] == "15/07/2026"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    retidos = os.path.join(os.path.abspath(args.build), "retidos")
    folder = tempfile.mkdtemp(prefix="retidos-browser-")
    server = driver = None
    try:
        subprocess.run([retidos, "init-db", "--db", "demo.db", "--demo"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        server, url = start_server(retidos, folder)
        driver = browser(os.path.join(folder, "perfil"))
        check_break_by_document(driver, url)
        check_tax_code_refused(driver)
        check_tax_code_picker(driver)
        check_establishment_picker(driver)
        check_quick_clicks(driver, url)
        check_phone_layout(driver, url)
        check_messages_at_fields(driver, url)
        check_run_message_at_its_field(driver, url)
        check_report_picker(driver, url, retidos)
        check_disabled_print_looks_disabled(driver, url)
        check_preview_follows_last_print(driver, url)
        check_duplicated_tab(driver, url)
        check_report_switch_during_print(driver, url, server)
        check_answer_leaves_typed_field(driver, url)
        check_crowded_screen_reloads(driver, url)
        check_group_asked_again(driver, url)
        check_date_said_as_typed(driver, url)
        check_calendar_tab_stop(driver, url)
        server = check_server_restart(driver, url, retidos, folder, server)
        print_one_company(driver, url, folder, retidos)
        if args.screenshot:
            driver.save_screenshot(args.screenshot)
        print("browser test passed")
    finally:
        if driver:
            driver.quit()
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
