#!/usr/bin/env python3
"""Times `retidos importar` of ABRASF notes: the 2.02 sample note (Tomador, every federal tax and
ISS withheld) made into NOTES notes of distinct numbers and takers' establishments, written as
query answers (ConsultarNfseServicoPrestadoResposta) of PER_FILE notes each, imported into a new
SQLite database whose company has the prestador's establishment; then imported again (every note
already imported). Prints the wall time of each run.

    python3 bench/abrasf-import-bench.py build [NOTES] [PER_FILE]    (default 2000 100)
"""
import pathlib
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

build = pathlib.Path(sys.argv[1])
notes = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
per_file = int(sys.argv[3]) if len(sys.argv) > 3 else 100
sample = pathlib.Path(__file__).parent.parent / "tests/app/import/abrasf/nota-2.02-tomador.xml"
text = re.sub(r"<!--.*?-->", "", sample.read_text(), flags=re.S)
comp = text[text.index("<CompNfse"):text.index("</CompNfse>") + len("</CompNfse>")]
comp = comp.replace(' xmlns="http://www.abrasf.org.br/nfse.xsd"', "")


def note(number):
    taker = f"{number % 97:02d}{number:012d}"[-14:]  # a person of its own for each note
    return comp.replace("<Numero>12</Numero>", f"<Numero>{number}</Numero>", 1).replace(
        "<Cnpj>98765432000110</Cnpj>", f"<Cnpj>{taker}</Cnpj>")


with tempfile.TemporaryDirectory() as work:
    folder = pathlib.Path(work) / "notas"
    folder.mkdir()
    for first in range(1, notes + 1, per_file):
        body = "".join(note(n) for n in range(first, min(first + per_file, notes + 1)))
        (folder / f"consulta-{first:06d}.xml").write_text(
            '<?xml version="1.0" encoding="UTF-8"?><ConsultarNfseServicoPrestadoResposta '
            'xmlns="http://www.abrasf.org.br/nfse.xsd"><ListaNfse>' + body +
            "</ListaNfse></ConsultarNfseServicoPrestadoResposta>")
    database = pathlib.Path(work) / "escritorio.db"
    subprocess.run([build / "retidos", "init-db", "--db", database], check=True,
                   stdout=subprocess.DEVNULL)
    with sqlite3.connect(database) as db:
        db.execute("insert into EMPRESA values (1, 'Alfa', 1, '11222333000181')")
        db.execute("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) "
                   "values (1, 2, '11222333000262')")
    for run in ("first", "again"):
        start = time.monotonic()
        result = subprocess.run([build / "retidos", "importar", "--db", database, folder],
                                capture_output=True, text=True)
        elapsed = time.monotonic() - start
        exits = re.search(r"Saídas gravadas: (\d+)", result.stdout).group(1)
        print(f"{run}: {notes} notes in {len(list(folder.iterdir()))} files, status "
              f"{result.returncode}, {exits} exits written, {elapsed:.2f} s")
