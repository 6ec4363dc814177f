"""Records of many files as a dask.dataframe, and a dask.dataframe written
back as record files, one per partition.

read_dask splits each file into record-aligned byte ranges of about
`blocksize` bytes (one partition per file with blocksize=None); a partition
is only its file's path, its first record and its record count, so the
graph is small and any worker that sees the same path reads it: on a
cluster the files lie on storage every worker mounts at the same path, and
every worker has the qv package and libraries (QV_LIBRARY_PATH). The frame's
columns and dtypes come from the compiled layout, so nothing is read until
the frame is computed. Each partition is read by qv.records.read_frame, so
its values are exactly those of one read of the whole file.
"""

import glob
import os

import numpy as np

from . import _args, records


def _paths(paths):
    items = [paths] if isinstance(paths, (str, os.PathLike)) else list(paths)
    out = []
    for item in items:
        item = os.fspath(item)
        if glob.has_magic(item):
            found = sorted(glob.glob(item))
            if not found:
                raise FileNotFoundError("no file matches %r" % item)
            out.extend(found)
        else:
            out.append(item)
    if not out:
        raise ValueError("read_dask needs at least one file")
    return out


def _blocksize(blocksize):
    if blocksize is None:
        return None
    if isinstance(blocksize, str):
        from dask.utils import parse_bytes
        blocksize = parse_bytes(blocksize)
    blocksize = _args.count(blocksize, "blocksize")
    if blocksize < 1:
        raise ValueError("blocksize must be at least one byte")
    return blocksize


def _parts(path, record_size, offset, count, blocksize):
    """(first record index, record count or None for "to the end, checking
    the tail") of each partition of one file."""
    size = os.path.getsize(path)
    whole = max(size - offset, 0) // record_size
    if count is not None:
        whole = min(whole, count)
    per = whole if blocksize is None else max(1, blocksize // record_size)
    parts = []
    for start in range(0, whole, max(per, 1)):
        parts.append((start, min(per, whole - start)))
    if not parts:
        parts.append((0, 0))
    first, n = parts[-1]
    # The last partition reads to the end of the file (or of `count`), so a
    # trailing partial record is met there and refused or ignored as asked.
    parts[-1] = (first, count - first if count is not None else None)
    return parts


def _read_part(part):
    path, layout, offset, start, count, options = part
    lay = records.layout_of(layout, options.get("encoding"), options.get("date_format"))
    try:
        return records.read_frame(path, lay, offset=offset + start * lay.record_size, count=count,
                                  first_record=start + 1, on_error=options.get("on_error", "stop"),
                                  ignore_partial=options.get("ignore_partial", False))
    except records.RecordError as e:
        raise records.RecordError("%s: %s" % (path, e), e.record, e.field) from None


def _meta(lay):
    empty = {col.name: np.empty(0, dtype=records._dtype(col)) for col in lay.columns}
    return records._frame(lay, empty)


def read_dask(paths, layout, blocksize="64MiB", **options):
    import dask.dataframe as dd
    unknown = set(options) - {"offset", "count", "encoding", "date_format", "on_error", "ignore_partial"}
    if unknown:
        raise TypeError("unknown option %s" % ", ".join(sorted(unknown)))
    text = layout.text if isinstance(layout, records.Layout) else layout
    compile_options = {k: options[k] for k in ("encoding", "date_format") if options.get(k) is not None}
    if isinstance(layout, records.Layout):
        compile_options = {"encoding": layout.encoding, "date_format": layout.date_format}
    lay = records.layout_of(text, **compile_options)
    offset = _args.count(options.get("offset", 0), "offset")
    count = options.get("count")
    count = None if count is None else _args.count(count, "count")
    read_options = dict(compile_options, on_error=options.get("on_error", "stop"),
                        ignore_partial=options.get("ignore_partial", False))
    size = _blocksize(blocksize)
    parts = [(path, text, offset, start, n, read_options)
             for path in _paths(paths) for start, n in _parts(path, lay.record_size, offset, count, size)]
    return dd.from_map(_read_part, parts, meta=_meta(lay), enforce_metadata=False)


def _write_part(frame, path, layout, options):
    records.write(path, frame, records.layout_of(layout, **options))
    return path


def to_dask_records(frame, folder, layout, compute=True, **options):
    import dask
    text = layout.text if isinstance(layout, records.Layout) else layout
    if isinstance(layout, records.Layout):
        options = {"encoding": layout.encoding, "date_format": layout.date_format}
    records.layout_of(text, **options)  # a layout that does not compile fails here, not on a worker
    os.makedirs(folder, exist_ok=True)
    parts = frame.to_delayed()
    width = max(5, len(str(len(parts) - 1)))
    tasks = [dask.delayed(_write_part)(part, os.path.join(folder, "part.%0*d.dat" % (width, i)), text,
                                       options)
             for i, part in enumerate(parts)]
    if not compute:
        return tasks
    return list(dask.compute(*tasks))


def loopback_cluster(n_workers=2, **options):
    """A distributed.LocalCluster of `n_workers` single-threaded worker
    processes whose every socket (scheduler, workers, nannies and their
    HTTP servers, which distributed otherwise binds on all interfaces) is
    on 127.0.0.1; no dashboard; the workers' scratch space in the system's
    temporary folder, not the current one. Options go to LocalCluster."""
    import tempfile

    import distributed
    settings = dict(n_workers=n_workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                    local_directory=tempfile.gettempdir(),
                    dashboard_address=None, worker_dashboard_address="127.0.0.1:0",
                    scheduler_kwargs={"dashboard_address": "127.0.0.1:0"})
    settings.update(options)
    return distributed.LocalCluster(**settings)
