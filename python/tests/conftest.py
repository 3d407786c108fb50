"""The command line that the package must agree with, and the fixtures both read."""
import os
import subprocess
from pathlib import Path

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
