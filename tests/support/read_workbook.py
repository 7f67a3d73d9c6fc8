#!/usr/bin/python3
"""Prints a workbook as one JSON object, read back with openpyxl: its properties and, for each
sheet in order, its name, frozen cell, autofilter range, column widths, rows of values (dates as
"yyyy-mm-dd", empty cells as null), whether each row's first cell is bold, and the number
formats of its second row."""
import json
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter


def value(cell):
    if cell.value is None:
        return None
    if cell.is_date:
        return cell.value.strftime("%Y-%m-%d")
    return cell.value


def sheet(ws):
    rows = list(ws.iter_rows())
    widths = [ws.column_dimensions[get_column_letter(i + 1)].width for i in range(ws.max_column)]
    return {
        "name": ws.title,
        "freeze": ws.freeze_panes,
        "autofilter": ws.auto_filter.ref,
        "widths": widths,
        "rows": [[value(c) for c in row] for row in rows],
        "bold": [bool(row[0].font.b) for row in rows],
        "formats": [c.number_format for c in rows[1]] if len(rows) > 1 else [],
    }


def custom_properties(path):
    """The custom document properties, which this openpyxl does not read: name to text."""
    with zipfile.ZipFile(path) as archive:
        if "docProps/custom.xml" not in archive.namelist():
            return {}
        root = ElementTree.fromstring(archive.read("docProps/custom.xml"))
    return {p.get("name"): "".join(p.itertext()) for p in root}


def main(path):
    book = openpyxl.load_workbook(path)
    props = book.properties
    custom = custom_properties(path)
    print(json.dumps({
        "title": props.title,
        "comments": props.description,
        "created": props.created.isoformat() if props.created else None,
        "custom": custom,
        "sheets": [sheet(ws) for ws in book.worksheets],
    }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
