#!/usr/bin/env python3
"""Compiles every source file of a build tree on its own, syntax only.

A unity batch lets a file lean on headers an earlier file of its batch included; the
default build then fails on it. This check takes the compile database of a build tree
configured without unity batches (every file is its own entry there) and runs each entry
with -fsyntax-only, in parallel. With --headers it also compiles every project header
alone, with the flags of its own folder's first entry, so a header includes what it uses.

Usage: check-includes.py BUILD_DIR [--jobs N] [--headers] [--only REGEX] [--root DIR]
Exit status: 0 when every file compiles, 1 otherwise (the failing files and their first
errors are printed).
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys


def entry_arguments(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def syntax_only_arguments(arguments, source):
    """The entry's compiler call without its output, its input and the compiler launcher."""
    kept = []
    skip_next = False
    for arg in arguments:
        if skip_next:
            skip_next = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
            continue
        if arg in ("-c", "-MD", "-MMD") or arg == source:
            continue
        kept.append(arg)
    if os.path.basename(kept[0]) == "ccache":
        kept = kept[1:]
    return kept + ["-fsyntax-only", "-w"]


def check(job):
    name, arguments, directory = job
    result = subprocess.run(arguments, cwd=directory, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    return name, result.returncode, result.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--headers", action="store_true")
    parser.add_argument("--only", default="")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    options = parser.parse_args()

    root = os.path.realpath(options.root)
    with open(os.path.join(options.build_dir, "compile_commands.json")) as f:
        database = json.load(f)

    only = re.compile(options.only) if options.only else None
    jobs = []
    seen = set()
    flags_of_folder = {}
    for entry in database:
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        relative = os.path.relpath(source, root)
        if relative.startswith("..") or "/Unity/" in source or relative in seen:
            continue
        if relative.startswith("cmake/"):
            continue
        seen.add(relative)
        arguments = syntax_only_arguments(entry_arguments(entry), entry["file"])
        flags_of_folder.setdefault(os.path.dirname(relative), (arguments, entry["directory"]))
        if only and not only.search(relative):
            continue
        jobs.append((relative, arguments + [source], entry["directory"]))

    if options.headers:
        listed = subprocess.run(["git", "ls-files", "*.h"], cwd=root, stdout=subprocess.PIPE,
                                text=True, check=True).stdout.split()
        for header in listed:
            if only and not only.search(header):
                continue
            folder = os.path.dirname(header)
            while folder not in flags_of_folder and folder:
                folder = os.path.dirname(folder)
            if folder not in flags_of_folder:
                continue
            arguments, directory = flags_of_folder[folder]
            jobs.append((header, arguments + ["-x", "c++", os.path.join(root, header)], directory))

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for name, status, output in pool.map(check, jobs):
            if status != 0:
                failures.append((name, output))

    for name, output in failures:
        errors = [line for line in output.splitlines() if "error" in line][:5]
        print(f"{name}: does not compile on its own")
        for line in errors:
            print(f"    {line}")
    print(f"check-includes: {len(jobs)} files, {len(failures)} do not compile on their own")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
