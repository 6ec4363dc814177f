"""The qv libraries from Python.

- ``qv.real48``: six-byte 48-bit reals to and from numpy arrays and text
- ``qv.date``: the date library's functions by their names, and array forms
- ``qv.calc``: the math library's functions by their names, with the error
  flag as ``qv.calc.error_flag`` and runtime errors as ``qv.RuntimeError48``
- ``qv.records``: fixed-size binary records read and written by the record
  engine of libqvdata, as numpy structured arrays and pandas frames
- ``qv.records_dask``: many record files as a dask.dataframe, and back

Pure Python over the installed shared libraries (ctypes); see qv._lib for
where they are looked for.
"""

__version__ = "1.0.0"


class RuntimeError48(RuntimeError):
    """A runtime error of the math library (200 division by zero, 205 out of
    range, 207 invalid argument); ``code`` is its number and the message the
    library's own text."""

    def __init__(self, code, message):
        super().__init__(message or "Runtime error %d" % code)
        self.code = code


from . import real48, date, calc, records  # noqa: E402,F401

__all__ = ["real48", "date", "calc", "records", "RuntimeError48"]
