"""One study: the engine run once, its figures as tidy tables, its JSON and its report."""
import operator
import warnings

import numpy as np
import pandas as pd

from . import _engine
from ._inputs import source_of


class Study:
    """Every figure of one study.

    ``study``, ``pairs`` and ``coders`` are pandas DataFrames with one row per figure, the rows
    and columns of ``ratemark-cli --format csv`` (estimate, se, se0, z, p, p_method, ci_low,
    ci_high, n, reason_code, reason; a value the figure does not have is NaN, and ``reason``
    says why an estimate is not defined). ``to_json()`` is the command line's ``--format json``
    byte for byte; ``report()`` is the classic report.
    """

    def __init__(self, result):
        self._result = result
        self._tables = None
        self._disagreement = {}

    def _table(self, kind):
        if self._tables is None:
            self._tables = {name: pd.DataFrame(columns) for name, columns in self._result.tables().items()}
        return self._tables[kind].copy()

    def _disagreement_table(self, kind):
        if kind not in self._disagreement:
            columns = getattr(self._result, f"{kind}_table")()
            table = pd.DataFrame(columns)
            table.attrs.update(self._result.disagreement_totals())
            self._disagreement[kind] = table
        return self._disagreement[kind].copy()

    @property
    def study(self):
        """The study's figures, one row each."""
        return self._table("study")

    @property
    def pairs(self):
        """Every pair's figures: one row per pair (coder, other_coder) and figure."""
        return self._table("pair")

    @property
    def coders(self):
        """Every coder's figures: one row per coder and figure."""
        return self._table("coder")

    @property
    def categories(self):
        """Where the categories carry alpha's disagreement, one row per code of the data:
        code, label, share (of all codes), values (n_c, the category's pairable values),
        observed and expected (its part of D_o and D_e under the study's metric; they sum to
        D_o and D_e), reason_code and reason where there are none. ``attrs`` holds the
        metric and D_o, D_e."""
        return self._disagreement_table("category")

    @property
    def units(self):
        """Each unit's disagreement, one row per unit in data order: unit (data row from 1),
        id, codes (m_u), disagreement (d_u), share (its part of D_o), relative (d_u / D_e:
        0 the codes agree, 1 as much as chance), rank (1 = most disagreement; missing for
        units with fewer than two codes), reason_code and reason. The units to look at again
        come first in ``study.units.sort_values("rank")``."""
        return self._disagreement_table("unit")

    @property
    def coder_names(self):
        return list(self._result.coder_names)

    @property
    def metric(self):
        return self._result.metric

    def to_json(self):
        """The analysis as JSON, exactly as ``ratemark-cli --format json`` writes it."""
        return self._result.json()

    def methods(self, lang="en", format="plain"):
        """A methods paragraph for a paper, with its references, as ``ratemark-cli --methods``
        writes it: lang "en" or "de", format "plain", "markdown" or "latex"."""
        return self._result.methods(lang, format)

    def report(self):
        """The classic report, as the command line writes it into RATEMARK_OUT.txt."""
        return self._result.report()

    def __repr__(self):
        head = (f"<ratemark.Study: {self._result.units} units, {len(self.coder_names)} coders, "
                f"alpha metric {self.metric}>")
        shown = self.study[["figure", "estimate", "se", "p", "ci_low", "ci_high", "n", "reason"]]
        with pd.option_context("display.max_rows", None, "display.width", 120):
            return head + "\n" + shown.to_string(index=False)


def agree(data, *, unit=None, coder=None, code=None, raters_in=None, metric="nominal",
          weights=None, bootstrap=10000, seed=1, confidence=0.95, missing=None, sheet=None,
          code_book=None):
    """Computes every agreement figure of ``data``.

    data: a long DataFrame (one row per code: unit, coder and code columns, named with
        ``unit``/``coder``/``code`` or found by their usual names), a wide DataFrame or a 2-D
        array with ``raters_in='columns'`` (one column per coder) or ``'rows'`` (one row per
        coder), a path to any file the command line reads (a data text, or a table by its
        extension: .csv, .tsv, .sav, .dta, .xlsx, .ods, ...), or a data text's bytes.
    NaN, None and pandas' NA are "not coded"; so is ``missing`` when given. Codes must be whole
    numbers (a float column of whole numbers is fine). 999 is the engine's mark for "not
    coded": data that use 999 as a real code must recode it, data that mean "not coded" by it
    say ``missing=999``.
    metric: Krippendorff's alpha metric of the bootstrap and of every pair (nominal, ordinal,
        interval, ratio). bootstrap: replicates of alpha's bootstrap, 0 for none. seed: the
        bootstrap's seed. confidence: of every interval.
    sheet: a workbook's sheet (.xlsx, .ods; default: the first). code_book: the path of a code
        book that orders the categories of a table file (one label per line, codes 1, 2, ...,
        or code,label lines); every code and word of the file must be in it. As the command
        line's --sheet and --code-book.
    weights: weighted figures for each scheme named ("linear", "quadratic,ordinal" or a list:
        identity, linear, quadratic, ordinal, radical, ratio, circular, bipolar), or a custom
        q x q matrix (rows and columns in ascending code order, 1 on the diagonal).
    Raises ValueError with the engine's message when the data or the options cannot be used.
    Ctrl-C stops a long computation (KeyboardInterrupt); the computation runs without the
    interpreter's lock, so other threads run meanwhile.
    """
    schemes, matrix = _weights(weights)
    if not isinstance(metric, str):
        raise ValueError(f"metric must be nominal, ordinal, interval or ratio, not {metric!r}")
    # Far beyond the engine's bound the engine still gives the message, not an overflow here.
    bootstrap = min(_whole(bootstrap, "bootstrap"), 2**62)
    seed = _whole(seed, "seed")
    if seed < 0 or seed >= 2**64:
        raise ValueError(f"seed must be between 0 and 2**64 - 1, not {seed}")
    try:
        confidence = float(confidence)
    except (TypeError, ValueError):
        raise ValueError(f"confidence must be a number between 0 and 1, not {confidence!r}") from None
    source = source_of(data, unit=unit, coder=coder, code=code, raters_in=raters_in, missing=missing,
                       sheet=sheet, code_book=code_book)
    result = _engine.run(source, metric, bootstrap, seed, confidence, schemes, matrix)
    if result.hint:
        warnings.warn(result.hint, stacklevel=2)
    return Study(result)


def _weights(weights):
    """Scheme names, and a custom matrix as the text the command line reads from its file."""
    if weights is None:
        return [], None
    if isinstance(weights, str):
        return [name.strip() for name in weights.split(",")], None
    if all(isinstance(name, str) for name in weights):
        return list(weights), None
    try:
        matrix = np.asarray(weights, dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError("weights must name schemes or be a square matrix of numbers") from None
    if matrix.ndim != 2 or matrix.shape[0] != matrix.shape[1]:
        raise ValueError("a custom weight matrix must be square: one row and one column per code")
    return [], "".join(" ".join(repr(float(value)) for value in row) + "\n" for row in matrix)


def _whole(value, name):
    if isinstance(value, bool):
        raise ValueError(f"{name} must be a whole number, not {value!r}")
    try:
        return operator.index(value)
    except TypeError:
        raise ValueError(f"{name} must be a whole number, not {value!r}") from None
