"""Inter-coder reliability for Python, computed by the Ratemark engine.

``agree(data)`` takes a long or wide pandas DataFrame, a 2-D numpy array or the path of a file
the command line reads, and returns a :class:`Study`: tidy tables of every figure, the command
line's JSON byte for byte, and the classic report.
"""
from ._study import Study, agree

__all__ = ["Study", "agree"]
__version__ = "1.0.0"
