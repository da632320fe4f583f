#!/usr/bin/env python3
"""Prints what a real reader finds in an .xlsx workbook, as JSON, for the report tests:
the first sheet's name, every cell with a value or a format, merges, row heights, column
widths, the selected cell and the page setup."""
import json
import sys

import openpyxl


def colour(c):
    if c is None or c.rgb is None or not isinstance(c.rgb, str):
        return None
    return c.rgb[-6:].upper()


def main(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cells = []
    for row in ws.iter_rows():
        for cell in row:
            if type(cell).__name__ == "MergedCell":
                continue
            b = cell.border
            borders = "".join(
                k for k, side in (("L", b.left), ("R", b.right), ("T", b.top), ("B", b.bottom))
                if side is not None and side.style == "thin")
            f = cell.font
            cells.append({
                "ref": cell.coordinate,
                "value": cell.value,
                "type": cell.data_type,
                "format": cell.number_format,
                "bold": bool(f.b),
                "size": f.sz,
                "font": f.name,
                "color": colour(f.color),
                "h": cell.alignment.horizontal,
                "v": cell.alignment.vertical,
                "borders": borders,
            })
    print(json.dumps({
        "sheets": wb.sheetnames,
        "name": ws.title,
        "cells": cells,
        "merges": sorted(str(r) for r in ws.merged_cells.ranges),
        "heights": {str(k): d.height for k, d in ws.row_dimensions.items() if d.height},
        "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
        "selection": ws.sheet_view.selection[0].activeCell if ws.sheet_view.selection else None,
        "orientation": ws.page_setup.orientation,
        "margins": [ws.page_margins.top, ws.page_margins.left, ws.page_margins.right,
                    ws.page_margins.bottom],
        # Fitted to pages: one page wide unless the file says otherwise.
        "fitToWidth": (ws.page_setup.fitToWidth or 1) if ws.sheet_properties.pageSetUpPr
        and ws.sheet_properties.pageSetUpPr.fitToPage else None,
    }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
