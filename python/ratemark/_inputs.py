"""Data frames, arrays and files as the engine's input: every column turns into one numpy
array (no Python loop over cells), and the engine builds its ratings from those arrays."""
import os

import numpy as np
import pandas as pd

from . import _engine

_USUAL = _engine.usual_column_names()
# The first column of a wide table holds unit ids when its name is one of these.
_ID_HEADERS = ("", "unit", "id", "einheit")
_NUMERIC_KINDS = ("integer", "floating", "mixed-integer-float", "decimal", "empty")


def source_of(data, *, unit, coder, code, raters_in, missing, sheet=None, code_book=None):
    """The engine's input for ``data``; ValueError when it cannot be one."""
    if raters_in not in (None, "columns", "rows"):
        raise ValueError(f"raters_in must be 'columns' or 'rows', not {raters_in!r}")
    missing = _missing_code(missing)
    if isinstance(data, (str, os.PathLike)):
        if raters_in is not None or missing is not None:
            raise ValueError("a file says itself how it is laid out and what is missing: "
                             "leave raters_in and missing unset")
        path = os.fspath(data)
        if sheet is not None and not isinstance(sheet, str):
            raise ValueError(f"sheet must be a sheet's name, not {sheet!r}")
        if code_book is not None:
            if not isinstance(code_book, (str, os.PathLike)):
                raise ValueError(f"code_book must be the path of a code book file, not {code_book!r}")
            code_book = os.fspath(code_book)
        try:
            with open(path, "rb") as file:
                content = file.read()
        except OSError as error:
            raise ValueError(f"cannot read {path}: {error.strerror}") from None
        return _engine.read_file(content, path, unit, coder, code, sheet, code_book)
    if sheet is not None or code_book is not None:
        raise ValueError("sheet and code_book say how to read a file; data frames and arrays hold their codes")
    if isinstance(data, (bytes, bytearray)):
        return _engine.data_text(bytes(data))
    if isinstance(data, pd.DataFrame):
        if data.shape[0] == 0 or data.shape[1] == 0:
            raise ValueError("the data frame is empty: it has no rows or no columns")
        if raters_in is None:
            return _long_frame(data, unit, coder, code, missing)
        return _wide_frame(data, unit, coder, code, raters_in, missing)
    array = np.asarray(data)
    if array.ndim != 2:
        raise TypeError("data must be a pandas DataFrame, a 2-D array, a path or the bytes of a data text")
    if raters_in is None:
        raise ValueError("say how the matrix is laid out: raters_in='columns' (one column per coder) "
                         "or raters_in='rows' (one row per coder)")
    if unit is not None or coder is not None or code is not None:
        raise ValueError("unit, coder and code name the columns of a long data frame, not of a matrix")
    if array.size == 0:
        raise ValueError("the matrix is empty")
    values = _codes(array, "the matrix")
    if raters_in == "rows":
        values = values.T
    coders = [str(number) for number in range(1, values.shape[1] + 1)]
    return _engine.ratings_wide(values, coders, [], missing)


def _missing_code(missing):
    if missing is None:
        return None
    if isinstance(missing, (bool, np.bool_)) or not float(missing).is_integer():
        raise ValueError(f"missing must be a whole number, the code that means 'not coded', not {missing!r}")
    return int(missing)


def _find_column(frame, chosen, role):
    """The column named ``chosen`` (in any case), or the first of the role's usual names."""
    by_name = {}
    for name in frame.columns:
        by_name.setdefault(str(name).lower(), name)
    if chosen is not None:
        if chosen in frame.columns:
            return chosen
        if str(chosen).lower() in by_name:
            return by_name[str(chosen).lower()]
        raise ValueError(f"the data frame has no column {chosen!r} for the {role}s")
    for usual in _USUAL[role]:
        if usual in by_name:
            return by_name[usual]
    return None


def _long_frame(frame, unit, coder, code, missing):
    columns = {role: _find_column(frame, chosen, role)
               for role, chosen in (("unit", unit), ("coder", coder), ("code", code))}
    absent = [role for role, column in columns.items() if column is None]
    if absent:
        raise ValueError(
            "a long data frame needs a unit, a coder and a code column; found none for "
            + ", ".join(f"the {role}s (looked for {', '.join(_USUAL[role])})" for role in absent)
            + ". A wide data frame (one column or row per coder) needs raters_in='columns' or 'rows'")
    if len(set(columns.values())) < 3:
        raise ValueError("the unit, coder and code columns must be three different columns")
    units, unit_labels = pd.factorize(frame[columns["unit"]], sort=False)
    coders, coder_labels = pd.factorize(frame[columns["coder"]], sort=False)
    codes = _codes(frame[columns["code"]], f"column {columns['code']!r}")
    return _engine.ratings_long(units, coders, np.ascontiguousarray(codes), len(unit_labels),
                                _texts(coder_labels), _texts(unit_labels), missing)


def _wide_frame(frame, unit, coder, code, raters_in, missing):
    if coder is not None or code is not None:
        raise ValueError("coder and code name the columns of a long data frame; "
                         "a wide one has a column (or row) per coder")
    if raters_in == "rows":
        if unit is not None:
            raise ValueError("with raters_in='rows' the columns are the units: unit names no column then")
        frame = frame.T
    elif unit is not None:
        unit = _find_column(frame, unit, "unit")
    elif str(frame.columns[0]).lower() in _ID_HEADERS:
        unit = frame.columns[0]
    # Units keep the frame's names of them; a default index (0, 1, ...) names none, as a table
    # without an id column names none.
    unit_ids = [] if isinstance(frame.index, pd.RangeIndex) else _texts(frame.index)
    if unit is not None:
        unit_ids = _texts(frame[unit])
        frame = frame.drop(columns=[unit])
        if frame.shape[1] == 0:
            raise ValueError("the data frame has no coder columns besides its unit column")
    names = [str(name) for name in frame.columns]
    seen = set()
    for name in names:
        if name in seen:
            raise ValueError(f"coder {name!r} names two columns")
        seen.add(name)
    columns = [_codes(frame.iloc[:, i], f"column {names[i]!r}") for i in range(frame.shape[1])]
    dtype = np.int64 if all(column.dtype == np.int64 for column in columns) else np.float64
    values = np.empty((frame.shape[0], len(columns)), dtype=dtype)
    for i, column in enumerate(columns):
        values[:, i] = column
    return _engine.ratings_wide(values, names, unit_ids, missing)


def _texts(labels):
    """Labels as the text a table file would hold for them."""
    values = np.asarray(labels)
    if values.dtype.kind in "iu":
        # Whole numbers in one vectorised step: a million unit ids are common.
        return list(map(str, values.tolist()))
    return pd.Index(labels).astype(str).tolist()


def _codes(values, where):
    """Codes as float64 (NaN: not coded) or int64; ValueError for anything but numbers."""
    if isinstance(values, pd.Series):
        dtype = values.dtype
        if pd.api.types.is_extension_array_dtype(dtype) and (
                pd.api.types.is_integer_dtype(dtype) or pd.api.types.is_float_dtype(dtype)):
            values = values.to_numpy(dtype=np.float64, na_value=np.nan)
        elif pd.api.types.is_extension_array_dtype(dtype):
            values = values.to_numpy(dtype=object)
        else:
            values = values.to_numpy()
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "f":
        return array.astype(np.float64, copy=False)
    if kind == "i" or (kind == "u" and array.dtype.itemsize < 8):
        return array.astype(np.int64, copy=False)
    if kind == "u":
        return array.astype(np.float64)
    if kind == "b":
        raise ValueError(f"{where} holds True/False, not codes: codes must be whole numbers")
    if kind == "O":
        flat = array.ravel()
        inferred = pd.api.types.infer_dtype(flat, skipna=True)
        if inferred in _NUMERIC_KINDS:
            numbers = pd.to_numeric(pd.Series(flat), errors="coerce").to_numpy(dtype=np.float64, na_value=np.nan)
            return numbers.reshape(array.shape)
        for value in flat:
            if not pd.isna(value) and not isinstance(value, (int, float, np.integer, np.floating)):
                raise ValueError(f"{where} holds text, not codes: {value!r}; codes must be whole numbers")
        raise ValueError(f"{where} holds {inferred} values: codes must be whole numbers")
    if kind in "USa":
        first = array.ravel()[0] if array.size else ""
        raise ValueError(f"{where} holds text, not codes: {str(first)!r}; codes must be whole numbers")
    raise ValueError(f"{where} holds {array.dtype} values: codes must be whole numbers")
