#!/usr/bin/python3
"""Writes the snapshot files of tests/fixtures/formats: a two- and a three-snapshot sequence
in every snapshot format (simple binary, gzip binary, simple ASCII, PDC, HDF5), the grammar
file they are read with, a project for each sequence and damaged siblings of each format.

    /usr/bin/python3 tools/snapshots/make_snapshot_files.py [output folder]

Needs Debian's python3-h5py (apt-get install python3-h5py) for the HDF5 files. The output
is committed; every run writes the same bytes.

The projects are whole projects as the program writes them (gzip-compressed, which the
program opens as it is): project-template.kvp.gz beside this script is a new project saved
by the program, and each project is that text with the loader's settings, the periodic
cell, the time line's length and the data sequence of its format put in. When the project
writer changes, save a new empty project from the program and compress it over the
template (gzip -9 -n).

The particles: eight of them with the identifiers 100..107, stored in a different shuffled
order in every snapshot, moving in a periodic cube of edge 10 with one corner at the
origin; particle 103 crosses the x = 10 face between snapshots 0 and 1. Every value is a
multiple of 1/8, so it reads back exactly at every stored precision.
"""
import gzip
import io
import os
import random
import struct
import sys

import h5py
import numpy

IDS = list(range(100, 108))
CELL = 10.0
SEED = 7

# The grammar every simple file is written in (and grammar.grm says): a float head of time
# and particle count, then records of identifier, position, velocity, radius, type and
# value1 with the floating values as doubles.
HEAD_CODES = "0 1"
BODY_CODES = "6 0 1 5 7 8"
# The connection codes of the PDC and HDF5 files: positions, velocities, identifiers,
# types, radii, value1.
PDC_CODES = "0 1 6 7 5 8"
HDF5_CODES = "0 1 6 7 5 8"


def snapshot_time(s):
    return 1.0 + 0.5 * s


def particle(ident, s):
    """The values of particle `ident` in snapshot s."""
    k = ident - 100
    velocity = (0.5 + 0.125 * k, -0.25, 0.125 * (k % 3))
    start = (1.0 + k, 2.0 + 0.5 * k, 3.0 + 0.25 * k)
    if ident == 103:
        start = (9.5, 5.0, 5.0)
        velocity = (1.0, 0.0, 0.0)
    dt = snapshot_time(s) - snapshot_time(0)
    position = tuple((p + v * dt) % CELL for p, v in zip(start, velocity))
    return {
        "id": ident,
        "position": position,
        "velocity": velocity,
        "radius": 0.5 + 0.125 * k,
        "type": k % 4,
        "value1": 10.0 + k + 0.5 * s,
    }


def snapshots(count, name):
    """`count` snapshots, each a list of particles in its own shuffled order."""
    rng = random.Random("%s-%d" % (name, SEED))
    result = []
    for s in range(count):
        order = IDS[:]
        rng.shuffle(order)
        result.append([particle(i, s) for i in order])
    return result


# Simple binary --------------------------------------------------------------------------

def binary_bytes(parts, time, stated=None, nan_field=False):
    out = io.BytesIO()
    out.write(struct.pack("<fi", time, len(parts) if stated is None else stated))
    for n, p in enumerate(parts):
        position = list(p["position"])
        if nan_field and n == 1:
            position[1] = float("nan")
        out.write(struct.pack("<i", p["id"]))
        out.write(struct.pack("<3d", *position))
        out.write(struct.pack("<3d", *p["velocity"]))
        out.write(struct.pack("<d", p["radius"]))
        out.write(struct.pack("<i", p["type"]))
        out.write(struct.pack("<d", p["value1"]))
    return out.getvalue()


def gzip_bytes(data):
    out = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=0) as z:
        z.write(data)
    return out.getvalue()


# Simple ASCII ---------------------------------------------------------------------------

def number(x):
    return repr(float(x)) if x == x else "nan"


def ascii_bytes(parts, time, stated=None, nan_field=False):
    lines = [number(time), str(len(parts) if stated is None else stated)]
    for n, p in enumerate(parts):
        position = list(p["position"])
        if nan_field and n == 1:
            position[1] = float("nan")
        values = [str(p["id"])] + [number(v) for v in position] + [number(v) for v in p["velocity"]]
        values += [number(p["radius"]), str(p["type"]), number(p["value1"])]
        lines.append(" ".join(values))
    return ("\n".join(lines) + "\n").encode()


# PDC (big-endian) -----------------------------------------------------------------------

def pdc_attribute(name, type_code, data):
    encoded = name.encode()
    return struct.pack(">i", len(encoded)) + encoded + struct.pack(">i", type_code) + data


def pdc_bytes(parts, stated=None, nan_field=False):
    n = len(parts)
    positions = []
    for k, p in enumerate(parts):
        position = list(p["position"])
        if nan_field and k == 1:
            position[1] = float("nan")
        positions += position
    attributes = [
        pdc_attribute("position", 5, struct.pack(">%dd" % (3 * n), *positions)),
        pdc_attribute("velocity", 5, struct.pack(">%dd" % (3 * n), *[v for p in parts for v in p["velocity"]])),
        pdc_attribute("particleID", 1, struct.pack(">%di" % n, *[p["id"] for p in parts])),
        pdc_attribute("type", 1, struct.pack(">%di" % n, *[p["type"] for p in parts])),
        pdc_attribute("radius", 3, struct.pack(">%dd" % n, *[p["radius"] for p in parts])),
        pdc_attribute("mass", 3, struct.pack(">%dd" % n, *[p["value1"] for p in parts])),
    ]
    head = b"PDC " + struct.pack(">iiiiii", 1, 1, 0, 0, n if stated is None else stated, len(attributes))
    return head + b"".join(attributes)


# HDF5 -----------------------------------------------------------------------------------

def write_hdf5(path, groups, first_index, stated=None, nan_field=False):
    """One snapshot group a snapshot, named by its index in the sequence."""
    with h5py.File(path, "w", libver="earliest", track_order=False) as f:
        for g, parts in enumerate(groups):
            group = f.create_group("%04d" % (first_index + g))
            positions = numpy.array([p["position"] for p in parts], dtype=numpy.float32)
            if nan_field and g == 0:
                positions[1][1] = numpy.nan
            group.create_dataset("xyz", data=positions)
            group.create_dataset("vxvyvz", data=numpy.array([p["velocity"] for p in parts], dtype=numpy.float32))
            group.create_dataset("ID", data=numpy.array([p["id"] for p in parts], dtype=numpy.int32))
            group.create_dataset("type", data=numpy.array([p["type"] for p in parts], dtype=numpy.int32))
            group.create_dataset("radius", data=numpy.array([p["radius"] for p in parts], dtype=numpy.float32))
            group.create_dataset("mass", data=numpy.array([p["value1"] for p in parts], dtype=numpy.float32))
            group.attrs.create("time", snapshot_time(first_index + g), dtype=numpy.float64)
            group.attrs.create("number", len(parts) if stated is None else stated, dtype=numpy.int32)


# Grammar and projects -------------------------------------------------------------------

def loader_settings(data_type):
    """The loader's items that every file of this folder is read with, in block order."""
    return [
        ("DataLoadDataType=", str(data_type)),
        ("DataLoadGrammerHead=", HEAD_CODES),
        ("DataLoadGrammerBody=", BODY_CODES),
        ("DataLoadGrammerBaseHead=", "0"),
        ("DataLoadGrammerBaseBody=", "1"),
        ("DataLoadGrammerDirection=", "0"),
        ("ReadAsSequence=", "1"),
        ("VariableNumber=", "1"),
    ]


def loader_blocks(data_type):
    """The grammar file: the loader's three blocks."""
    return (
        "-BeginConfItemDataLoader\n"
        + "".join(key + value + "\n" for key, value in loader_settings(data_type))
        + "-EndConfItem\n"
        "-BeginConfItemGrammerPDC\n"
        "PDCGrammerBody=%s\n"
        "-EndConfItem\n"
        "-BeginConfItemGrammerHDF5\n"
        "HDF5GrammerHead=\n"
        "HDF5GrammerBody=%s\n"
        "-EndConfItem\n" % (PDC_CODES, HDF5_CODES))


PERIODIC_SETTINGS = [
    ("PeriodicType=", "2"),
    ("PeriodicSize=", "1.000000 1.000000 1.000000"),
    ("PeriodicEffect=", "0"),
    ("PeriodicBaseVector0=", "10.000000 0.000000 0.000000"),
    ("PeriodicBaseVector1=", "0.000000 10.000000 0.000000"),
    ("PeriodicBaseVector2=", "0.000000 0.000000 10.000000"),
]

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "project-template.kvp.gz")


def set_line(lines, key, value):
    """Every line of the item `key` (some stand twice: the POV-Ray paths) gets the value."""
    found = [i for i, line in enumerate(lines) if line.startswith(key)]
    if not found:
        raise SystemExit("the project template has no line " + key)
    for i in found:
        lines[i] = key + value


def project_bytes(data_type, first_file, scene_length, project_name):
    """A whole project naming `first_file` without a folder: the program finds it beside
    the project."""
    with gzip.open(TEMPLATE, "rt", encoding="utf-8", newline="\n") as f:
        lines = f.read().split("\n")
    settings = loader_settings(data_type) + [
        ("PDCGrammerBody=", PDC_CODES),
        ("HDF5GrammerHead=", ""),
        ("HDF5GrammerBody=", HDF5_CODES),
    ] + PERIODIC_SETTINGS + [
        ("LastFileKVP=", project_name),
        ("PathPovWork=", "POV"),
        ("TimeMaxFrame=", str(scene_length)),
        ("TimeWorkAreaMax=", str(scene_length)),
        ("TImeActiveAreaMax=", str(scene_length)),
    ]
    for key, value in settings:
        set_line(lines, key, value)
    sequence = lines.index("DataSequence0=0")
    lines[sequence + 1] = first_file
    return gzip_bytes("\n".join(lines).encode())


def scene_length(files, snapshots_per_file):
    """The time line's length after these files are loaded."""
    length = snapshots_per_file * (files - 1)
    return length if length else (100 if snapshots_per_file == 1 else snapshots_per_file)


def write_project(folder, name, data_type, first_file, length):
    write(folder, name + ".kvp.gz", project_bytes(data_type, first_file, length, name + ".kvp.gz"))


# The formats ------------------------------------------------------------------------------

DATA_TYPES = {"binary": 0, "gzip": 0, "ascii": 1, "hdf5": 2, "pdc": 4}


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def one_file_format(folder, fmt, extension, make_bytes):
    for count, word in ((2, "two"), (3, "three")):
        seq = snapshots(count, fmt + word)
        for s, parts in enumerate(seq):
            name = "%s-%s_%04d%s" % (fmt, word, s, extension)
            write(folder, name, make_bytes(parts, snapshot_time(s)))
        write_project(folder, "%s-%s" % (fmt, word), DATA_TYPES[fmt], "%s-%s_0000%s" % (fmt, word, extension),
                      scene_length(count, 1))
    # The damaged siblings, each a sequence of one file.
    parts = snapshots(1, fmt + "bad")[0]
    good = make_bytes(parts, snapshot_time(0))
    write(folder, "%s-cut_0000%s" % (fmt, extension), good[:len(good) * 2 // 3])
    write(folder, "%s-count_0000%s" % (fmt, extension), make_bytes(parts, snapshot_time(0), stated=1000000))
    write(folder, "%s-nan_0000%s" % (fmt, extension), make_bytes(parts, snapshot_time(0), nan_field=True))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "tests", "fixtures", "formats")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))

    one_file_format(folder, "binary", ".bin", binary_bytes)
    one_file_format(folder, "gzip", ".bin.gz", lambda *a, **k: gzip_bytes(binary_bytes(*a, **k)))
    one_file_format(folder, "ascii", ".txt", ascii_bytes)
    one_file_format(folder, "pdc", ".pdc", lambda parts, time, **k: pdc_bytes(parts, **k))

    # HDF5: the two snapshots in one file of two groups, the three in three files.
    two = snapshots(2, "hdf5two")
    write_hdf5(os.path.join(folder, "hdf5-two.h5"), two, 0)
    write_project(folder, "hdf5-two", 2, "hdf5-two.h5", scene_length(1, 2))
    three = snapshots(3, "hdf5three")
    for s, parts in enumerate(three):
        write_hdf5(os.path.join(folder, "hdf5-three_%04d.h5" % s), [parts], s)
    write_project(folder, "hdf5-three", 2, "hdf5-three_0000.h5", scene_length(3, 1))
    bad = snapshots(1, "hdf5bad")[0]
    write_hdf5(os.path.join(folder, "hdf5-count.h5"), [bad], 0, stated=1000000)
    write_hdf5(os.path.join(folder, "hdf5-nan.h5"), [bad], 0, nan_field=True)
    write_hdf5(os.path.join(folder, "hdf5-cut.h5"), [bad], 0)
    with open(os.path.join(folder, "hdf5-cut.h5"), "rb") as f:
        whole = f.read()
    write(folder, "hdf5-cut.h5", whole[:len(whole) * 2 // 3])

    write(folder, "grammar.grm", loader_blocks(0).encode())


if __name__ == "__main__":
    main()
