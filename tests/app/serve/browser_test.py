#!/usr/bin/python3
"""The page of `retidos serve` in a real headless Chromium: the screen's rules as the host applies
them, a refused tax code beside its field, and a printed PDF equal to the command's.

Usage: browser_test.py BUILD_DIR [--screenshot FILE]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

EPOCH = "1790000000"


def start_server(retidos, folder):
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH, TMPDIR=folder)
    server = subprocess.Popen([retidos, "serve", "--db", "demo.db", "--listen", "127.0.0.1:0"],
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


def open_page(driver, url):
    driver.get(url)
    WebDriverWait(driver, 30).until(
        lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-pronto") == "1")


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


def print_one_company(driver, url, folder, retidos):
    driver.delete_all_cookies()
    open_page(driver, url)
    named(driver, "pDataInicial").send_keys("01/07/2026\t")
    named(driver, "pDataFinal").send_keys("30/09/2026")  # still pending when Imprimir is pressed
    driver.find_element(By.CSS_SELECTOR, 'input[name="empresa"][value="1"]').click()
    assert Select(driver.find_element(By.NAME, "formato")).first_selected_option.get_attribute(
        "value") == "pdf"
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    link = driver.find_element(By.ID, "resultado")
    WebDriverWait(driver, 60).until(lambda d: link.is_displayed())
    assert link.get_attribute("download") == "relatorio.pdf"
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
