"""The command line that the package must agree with, and the fixtures both read."""
import os
import subprocess
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

import numpy as np
import pandas as pd
import pytest


@pytest.fixture(scope="session")
def cli():
    """Runs ratemark-cli on a file and gives its standard output as bytes."""
    path = os.environ.get("RATEMARK_CLI")
    if not path or not Path(path).is_file():
        pytest.skip("RATEMARK_CLI names no ratemark-cli")

    def run(*args):
        return subprocess.run([path, *map(str, args)], check=True, capture_output=True).stdout

    return run


@pytest.fixture(scope="session")
def examples():
    path = os.environ.get("RATEMARK_EXAMPLES", Path(__file__).resolve().parents[2] / "examples")
    return Path(path)


def wide_fixture():
    """Three coders, eight units, gaps and disagreements; units named by text."""
    return pd.DataFrame({
        "unit": ["u7", "u2", "u9", "u1", "u5", "u3", "u8", "u4"],
        "A": [1, 2, 3, 1, 2, 3, 1, 2],
        "B": [1, 2, 3, 2, np.nan, 3, 1, 2],
        "C": [1, 3, 3, 1, 2, np.nan, 2, 2],
    })


def long_fixture(shuffled=True):
    """The wide fixture as one row per code. Shuffled, the order of first appearance sets the
    order of units and coders; unshuffled, units and coders come as in the wide fixture."""
    long = wide_fixture().melt(id_vars="unit", var_name="coder", value_name="code").dropna()
    long["code"] = long["code"].astype("int64")
    if shuffled:
        long = long.sample(frac=1.0, random_state=3)
    return long.reset_index(drop=True)


def write_ods(path, sheets):
    """An OpenDocument workbook of number, text and empty cells: {sheet name: rows}."""
    def cell(value):
        if value is None:
            return "<table:table-cell/>"
        if isinstance(value, (int, float)):
            return (f'<table:table-cell office:value-type="float" office:value="{value}">'
                    f"<text:p>{value}</text:p></table:table-cell>")
        return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'

    tables = "".join(
        f'<table:table table:name="{escape(name)}">'
        + "".join("<table:table-row>" + "".join(map(cell, row)) + "</table:table-row>" for row in rows)
        + "</table:table>"
        for name, rows in sheets.items())
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
               'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3">'
               f"<office:body><office:spreadsheet>{tables}</office:spreadsheet></office:body>"
               "</office:document-content>")
    with zipfile.ZipFile(path, "w") as archive:
        # The mimetype entry comes first and uncompressed, as the format asks.
        archive.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        archive.writestr("content.xml", content, compress_type=zipfile.ZIP_DEFLATED)
        archive.writestr("META-INF/manifest.xml", '<?xml version="1.0"?><manifest:manifest '
                         'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"/>')
    return path


# Three coders' words for six units; a code book orders them.
WORD_SHEET = [["unit", "A", "B", "C"],
              ["n1", "gut", "gut", "mittel"],
              ["n2", "schlecht", "schlecht", "schlecht"],
              ["n3", "mittel", "gut", None],
              ["n4", "gut", "gut", "gut"],
              ["n5", "mittel", "schlecht", "mittel"],
              ["n6", "schlecht", None, "schlecht"]]
WORD_ORDER = ["schlecht", "mittel", "gut"]
