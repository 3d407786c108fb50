"""The Python package's speed (make bench): all figures of the largest data text without
bootstrap against the whole command-line process, and a long DataFrame of a million ratings,
each beside a pure-numpy nominal alpha on the same data. Exits 1 when a median misses its target.

usage: python-bench.py BUILD_DIR   (with the ratemark package importable)
"""
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
import pandas as pd

import ratemark

RUNS = 15


def median_seconds(run, runs=RUNS):
    run()  # warm-up: first touches of memory and code
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        run()
        times.append(time.perf_counter() - started)
    return statistics.median(times)


def numpy_nominal_alpha(units, codes):
    """Krippendorff's nominal alpha from a unit index and a code per rating (NaN: not coded),
    by counting values per unit and category: the usual vectorised computation."""
    given = ~np.isnan(codes)
    units = units[given]
    categories, category = np.unique(codes[given], return_inverse=True)
    width = categories.size
    per_unit = np.bincount(units * width + category, minlength=(units.max() + 1) * width)
    per_unit = per_unit.reshape(-1, width).astype(float)
    values = per_unit.sum(axis=1)
    pairable = values >= 2
    per_unit, values = per_unit[pairable], values[pairable]
    n = values.sum()
    observed = ((values**2 - (per_unit**2).sum(axis=1)) / (values - 1)).sum() / n
    totals = per_unit.sum(axis=0)
    expected = (n**2 - (totals**2).sum()) / (n * (n - 1))
    return 1.0 - observed / expected


def study_alpha(study):
    table = study.study
    return float(table.loc[table["figure"] == "krippendorff_alpha_nominal", "estimate"].iloc[0])


def report(label, seconds, target, baseline_label, baseline):
    verdict = "ok" if seconds <= target else "OVER TARGET"
    print(f"{label:44s} median of {RUNS}: {seconds * 1000:8.1f} ms (target <= {target * 1000:.0f} ms)  {verdict}")
    print(f"  {baseline_label:42s} median of {RUNS}: {baseline * 1000:8.1f} ms")
    return seconds <= target


def largest_text(build):
    with tempfile.TemporaryDirectory() as work:
        path = Path(work) / "largest.txt"
        subprocess.run([str(build / "ratemark-bench-data"), "largest", str(path)], check=True)
        command = [str(build / "ratemark-cli"), "--format", "json", "--bootstrap", "0", str(path)]

        def cli():
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)

        def package():
            study = ratemark.agree(path, bootstrap=0)
            return study.study, study.pairs, study.coders, study.to_json()

        cli_seconds = median_seconds(cli)
        package_seconds = median_seconds(package)
        # The numpy baseline reads the same codes (the text's rows after its name line).
        codes = np.loadtxt(path, skiprows=1, dtype=float)
        codes[codes == 999] = np.nan
        units = np.repeat(np.arange(codes.shape[0]), codes.shape[1])
        alpha = numpy_nominal_alpha(units, codes.ravel())
        assert abs(alpha - study_alpha(ratemark.agree(path, bootstrap=0))) < 1e-9
        numpy_seconds = median_seconds(lambda: numpy_nominal_alpha(units, codes.ravel()))
        print(f"largest text (50 coders x 999 units): ratemark-cli --format json --bootstrap 0, "
              f"whole process, median of {RUNS}: {cli_seconds * 1000:.1f} ms")
        return report("package: agree(file, bootstrap=0), tables, JSON", package_seconds, 2 * cli_seconds,
                      "numpy nominal alpha alone", numpy_seconds)


def million_ratings():
    rng = np.random.default_rng(20)
    units, coders = 100_000, 10
    truth = rng.integers(1, 6, size=units)
    codes = np.where(rng.random((units, coders)) < 0.7, truth[:, None], rng.integers(1, 6, size=(units, coders)))
    frame = pd.DataFrame({
        "unit": np.repeat(np.arange(units), coders),
        "coder": np.tile([f"coder{c}" for c in range(coders)], units),
        "code": codes.ravel(),
    })

    def package():
        study = ratemark.agree(frame, bootstrap=0)
        return study.study, study.pairs, study.coders

    def numpy_alpha():
        unit_index, _ = pd.factorize(frame["unit"])
        return numpy_nominal_alpha(unit_index, frame["code"].to_numpy(dtype=float))

    assert abs(numpy_alpha() - study_alpha(ratemark.agree(frame, bootstrap=0))) < 1e-9
    package_seconds = median_seconds(package)
    numpy_seconds = median_seconds(numpy_alpha)
    with_bootstrap = median_seconds(lambda: ratemark.agree(frame), runs=3)
    ok = report("long DataFrame, 10^6 ratings: agree(bootstrap=0)", package_seconds, 1.5,
                "numpy nominal alpha alone (from the frame)", numpy_seconds)
    print(f"  {'the same with 10000 bootstrap replicates':42s} median of 3: {with_bootstrap * 1000:8.1f} ms")
    return ok


def main():
    build = Path(sys.argv[1]).resolve()
    results = [largest_text(build), million_ratings()]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
