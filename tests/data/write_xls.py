#!/usr/bin/python3
"""Writes a small .xls workbook for the price-list tests.

Usage: write_xls.py OUT.xls < sheets.json
input: {"sheets": [{"name": "Sheet1", "rows": [[cell, ...], ...]}]}
A cell is a string, a number, or null (left empty).  The first row is the header row.
"""
import json
import sys

import xlwt


def main() -> int:
    wanted = json.load(sys.stdin)
    book = xlwt.Workbook(encoding="utf-8")
    for sheet_def in wanted["sheets"]:
        sheet = book.add_sheet(sheet_def["name"])
        for r, row in enumerate(sheet_def["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                sheet.write(r, c, cell)
    book.save(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
