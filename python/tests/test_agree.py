import _thread
import json
import signal
import threading
import time

import numpy as np
import pandas as pd
import pytest

import ratemark
from conftest import WORD_ORDER, WORD_SHEET, long_fixture, wide_fixture, write_ods


def write_long_csv(frame, path):
    frame.to_csv(path, index=False)
    return path


@pytest.mark.parametrize("options, args", [
    ({"bootstrap": 0}, ["--bootstrap", "0"]),
    ({"metric": "interval", "bootstrap": 700, "seed": 11, "confidence": 0.9, "weights": "linear,quadratic"},
     ["--metric", "interval", "--bootstrap", "700", "--seed", "11", "--confidence", "0.9",
      "--weights", "linear,quadratic"]),
    ({"bootstrap": 0, "weights": [[1, 0.5, 0], [0.5, 1, 0.25], [0, 0.25, 1]]},
     ["--bootstrap", "0", "--weight-matrix", "MATRIX"]),
])
def test_json_is_the_command_lines_byte_for_byte(cli, tmp_path, options, args):
    path = write_long_csv(long_fixture(), tmp_path / "long.csv")
    matrix = tmp_path / "weights.txt"
    matrix.write_text("1 0.5 0\n0.5 1 0.25\n0 0.25 1\n")
    expected = cli("--format", "json", *[matrix if arg == "MATRIX" else arg for arg in args], path)
    study = ratemark.agree(long_fixture(), **options)
    assert json.loads(study.to_json()) == json.loads(expected)
    assert study.to_json().encode("utf-8") == expected


@pytest.mark.parametrize("name", ["gemeinsame-kategorien.txt", "verschiedene-kategorien.txt",
                                  "zwei-codierer.txt", "studie.txt", "studie.csv", "studie.tsv",
                                  "studie-lang.csv"])
def test_every_example_file_gives_the_command_lines_json(cli, examples, name):
    expected = cli("--format", "json", "--bootstrap", "500", examples / name)
    assert ratemark.agree(examples / name, bootstrap=500).to_json().encode("utf-8") == expected


@pytest.mark.parametrize("name", ["gemeinsame-kategorien.txt", "studie.csv"])
def test_report_is_the_command_lines_report(cli, examples, name):
    path = examples / name
    expected = cli("--report", "-", path).decode("cp1252")
    assert ratemark.agree(path, bootstrap=0).report() == expected


@pytest.mark.parametrize("lang, form", [("en", "plain"), ("de", "latex")])
def test_methods_are_the_command_lines_paragraph(cli, examples, lang, form):
    path = examples / "studie.csv"
    expected = cli("--methods", lang, "--methods-format", form, "--bootstrap", "300", path)
    assert ratemark.agree(path, bootstrap=300).methods(lang, form).encode("utf-8") == expected


def test_input_shapes_give_the_same_study(tmp_path):
    long = long_fixture(shuffled=False)
    wide = wide_fixture()
    expected = ratemark.agree(long, bootstrap=300).to_json()
    codes = wide[["A", "B", "C"]].to_numpy()  # float, NaN where not coded
    nullable = wide.astype({"B": "Int64", "C": "Int64"})
    shapes = {
        "wide frame": ratemark.agree(wide, raters_in="columns", bootstrap=300),
        "nullable integers": ratemark.agree(nullable, raters_in="columns", bootstrap=300),
        "frame with coders in rows": ratemark.agree(wide.set_index("unit").T, raters_in="rows", bootstrap=300),
        "long frame, other names": ratemark.agree(long.set_axis(["Item", "Rater", "Rating"], axis=1), bootstrap=300),
        "long frame, named columns": ratemark.agree(long.set_axis(["a", "b", "c"], axis=1), unit="a", coder="b",
                                                    code="c", bootstrap=300),
        "long frame, float codes": ratemark.agree(long.astype({"code": float}), bootstrap=300),
        "long csv": ratemark.agree(write_long_csv(long, tmp_path / "long.csv"), bootstrap=300),
        "wide csv": ratemark.agree(write_long_csv(wide, tmp_path / "wide.csv"), bootstrap=300),
    }
    for name, study in shapes.items():
        assert study.to_json() == expected, name
    # A matrix names its coders and units by number; every figure is the same.
    numpy_study = ratemark.agree(codes, raters_in="columns", bootstrap=300)
    pd.testing.assert_frame_equal(numpy_study.study, ratemark.agree(long, bootstrap=300).study)
    numpy_json = numpy_study.to_json()
    assert ratemark.agree(codes.T, raters_in="rows", bootstrap=300).to_json() == numpy_json
    assert ratemark.agree(codes.tolist(), raters_in="columns", bootstrap=300).to_json() == numpy_json


def test_tidy_tables_hold_the_command_lines_csv(cli, tmp_path):
    path = write_long_csv(long_fixture(), tmp_path / "long.csv")
    output = cli("--format", "csv", "--bootstrap", "400", "--weights", "quadratic", path)
    csv = pd.read_csv(pd.io.common.BytesIO(output), float_precision="round_trip", keep_default_na=False,
                      na_values=["", "nan"], dtype={"coder": str, "other_coder": str})
    study = ratemark.agree(long_fixture(), bootstrap=400, weights="quadratic")
    assert {"p", "p_method"} <= set(study.pairs.columns)
    for scope, table, dropped in [("study", study.study, ["coder", "other_coder"]),
                                  ("pair", study.pairs, []), ("coder", study.coders, ["other_coder"])]:
        expected = csv[csv["scope"] == scope].drop(columns=["scope", *dropped]).reset_index(drop=True)
        expected = expected.astype({column: object for column in ["p_method", "reason_code", "reason"]})
        expected = expected.where(expected.notna(), None)
        shown = table.where(table.notna(), None)
        pd.testing.assert_frame_equal(shown, expected, check_dtype=False)


def records(frame):
    """Rows as dicts, every missing value None."""
    return frame.astype(object).where(frame.notna(), None).to_dict("records")


def test_categories_and_units_are_the_jsons_disagreement():
    # u6 has a single code: no disagreement, no rank, and a reason.
    data = pd.concat([long_fixture(), pd.DataFrame({"unit": ["u6"], "coder": ["A"], "code": [2]})])
    study = ratemark.agree(data, bootstrap=0, metric="ordinal")
    record = json.loads(study.to_json())["study"]
    coincidences, units = record["coincidences"], record["unit_disagreement"]

    categories = study.categories
    assert categories["code"].tolist() == coincidences["codes"]
    assert categories["values"].tolist() == coincidences["totals"]
    assert categories["share"].tolist() == [category["share"] for category in record["per_category"]]
    assert records(categories[["code", "observed", "expected"]]) == coincidences["disagreement"]
    assert categories.attrs == {"metric": "ordinal", "observed": units["Do"], "expected": units["De"]}
    assert categories["observed"].sum() == pytest.approx(units["Do"], rel=1e-12)

    expected = [{column: entry.get(column) for column in study.units.columns} for entry in units["units"]]
    assert records(study.units) == expected
    assert study.units["rank"].dtype == "Int64" and study.units["reason_code"].notna().sum() == 1
    assert study.units.sort_values("rank").iloc[0]["relative"] == study.units["relative"].max()


def test_sheet_and_code_book_read_a_workbook_as_the_command_line_does(cli, tmp_path):
    workbook = write_ods(tmp_path / "study.ods", {"Notes": [["not the codes"]], "Codierung": WORD_SHEET})
    book = tmp_path / "book.txt"
    book.write_text("\n".join(WORD_ORDER) + "\n")
    expected = cli("--format", "json", "--bootstrap", "0", "--metric", "ordinal", "--sheet", "Codierung",
                   "--code-book", book, workbook)
    study = ratemark.agree(workbook, sheet="Codierung", code_book=book, metric="ordinal", bootstrap=0)
    assert study.to_json().encode("utf-8") == expected
    assert study.categories["label"].tolist() == WORD_ORDER

    book.write_text("schlecht\ngut\n")
    with pytest.raises(ValueError, match="mittel"):
        ratemark.agree(workbook, sheet="Codierung", code_book=book, bootstrap=0)
    with pytest.raises(ValueError, match="Tabellenblatt|sheet"):
        ratemark.agree(workbook, sheet="Nirgends", bootstrap=0)
    csv = write_long_csv(long_fixture(), tmp_path / "long.csv")
    with pytest.raises(ValueError, match="sheet names a sheet of a workbook"):
        ratemark.agree(csv, sheet="Codierung", bootstrap=0)
    with pytest.raises(ValueError, match="sheet and code_book say how to read a file"):
        ratemark.agree(long_fixture(), code_book=book, bootstrap=0)


def test_ctrl_c_stops_a_long_bootstrap():
    # Python's own Ctrl-C handler, also where the tests were started with SIGINT ignored.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    codes = np.random.default_rng(7).integers(1, 6, size=(30000, 6)).astype(float)
    # Ten million replicates of 30,000 units take minutes even on many CPUs; the interrupt comes
    # after a fraction of a second.
    timer = threading.Timer(0.3, _thread.interrupt_main)
    started = time.perf_counter()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            ratemark.agree(codes, raters_in="columns", bootstrap=10_000_000)
    finally:
        timer.join()
        signal.signal(signal.SIGINT, previous)
    assert time.perf_counter() - started < 5
    assert ratemark.agree(codes, raters_in="columns", bootstrap=0).units.shape[0] == 30000


def test_a_figure_that_is_not_defined_is_nan_with_its_reason():
    one_category = pd.DataFrame({"unit": [1, 1, 2, 2], "coder": ["A", "B"] * 2, "code": [4, 4, 4, 4]})
    kappa = ratemark.agree(one_category, bootstrap=0).pairs.query("figure == 'cohen_kappa'").iloc[0]
    assert np.isnan(kappa["estimate"])
    assert kappa["reason_code"] and kappa["reason"]


@pytest.mark.parametrize("data, options, message", [
    (long_fixture().astype({"code": str}), {}, "column 'code' holds text, not codes: '"),
    (long_fixture().assign(code=lambda f: f["code"].map({1: "yes", 2: 2, 3: 3})), {}, "holds text, not codes: 'yes'"),
    (pd.concat([long_fixture(), long_fixture().iloc[[4]]]), {}, "coded unit '.*' twice \\(rows 5 and 23\\)"),
    (pd.DataFrame(), {}, "empty"),
    (long_fixture().iloc[0:0], {}, "empty"),
    (long_fixture().assign(code=lambda f: f["code"] + 0.5), {}, "is not a whole number"),
    (long_fixture().assign(code=lambda f: f["code"].replace(3, 999)), {}, "999 is the mark of a missing code"),
    (long_fixture().assign(code=lambda f: f["code"] * 10**10), {}, "beyond the 32-bit range"),
    (long_fixture().assign(unit=lambda f: f["unit"].where(f.index != 2)), {}, "row 3 names no unit"),
    (wide_fixture(), {}, "needs a unit, a coder and a code column.*raters_in"),
    (wide_fixture()[["A", "B"]].to_numpy(), {}, "raters_in='columns'"),
    (np.array([["1", "2"], ["2", "2"]]), {"raters_in": "columns"}, "holds text"),
    (long_fixture(), {"metric": "cosine"}, "metric"),
    (long_fixture(), {"confidence": 1.5}, "confidence"),
    (long_fixture(), {"bootstrap": -1}, "bootstrap"),
    (long_fixture(), {"weights": "cosine"}, "weights: 'cosine' is none of"),
    (long_fixture(), {"weights": [[1, 0], [0, 1]]}, "weights: "),
    (long_fixture(), {"unit": "nowhere"}, "no column 'nowhere'"),
])
def test_bad_input_raises_a_value_error_that_names_the_fault(data, options, message):
    with pytest.raises(ValueError, match=message):
        ratemark.agree(data, **{"bootstrap": 0, **options})


@pytest.mark.parametrize("name, content, message", [
    ("broken.csv", b"unit,coder,code\n1,A,1\n1,A,2\n", "broken.csv: Zeile 3.*zweimal"),
    ("broken.txt", b"A B\n1 2\n3\n", "Datenmatrix ist nicht rechteckig"),
])
def test_a_file_the_engine_cannot_read_raises_its_message(tmp_path, name, content, message):
    path = tmp_path / name
    path.write_bytes(content)
    for given in (path, str(path)):
        with pytest.raises(ValueError, match=message):
            ratemark.agree(given)


def test_a_data_texts_bytes_read_as_its_file(examples):
    path = examples / "verschiedene-kategorien.txt"
    assert ratemark.agree(path.read_bytes(), bootstrap=0).to_json() == ratemark.agree(path, bootstrap=0).to_json()


def test_missing_names_the_code_that_means_not_coded():
    marked = pd.concat([long_fixture(), pd.DataFrame({"unit": ["u2"], "coder": ["D"], "code": [999]})])
    unmarked = pd.concat([long_fixture(), pd.DataFrame({"unit": ["u2"], "coder": ["D"], "code": [None]})])
    assert (ratemark.agree(marked, missing=999, bootstrap=0).to_json()
            == ratemark.agree(unmarked, bootstrap=0).to_json())


def test_repr_shows_the_study_table():
    shown = repr(ratemark.agree(long_fixture(), bootstrap=0))
    assert "8 units, 3 coders" in shown and "krippendorff_alpha_nominal" in shown


def test_the_computation_lets_other_threads_run():
    rng = np.random.default_rng(5)
    codes = rng.integers(1, 6, size=(3000, 8)).astype(float)
    started = time.perf_counter()
    ratemark.agree(codes, raters_in="columns", bootstrap=20000)
    alone = time.perf_counter() - started

    worker = threading.Thread(target=ratemark.agree, args=(codes,),
                              kwargs={"raters_in": "columns", "bootstrap": 20000})
    longest_wait = 0.0
    worker.start()
    last = time.perf_counter()
    while worker.is_alive():
        now = time.perf_counter()
        longest_wait = max(longest_wait, now - last)
        last = now
    worker.join()
    # Holding the lock, the engine would stop this loop for the whole computation.
    assert longest_wait < alone / 2, (longest_wait, alone)
