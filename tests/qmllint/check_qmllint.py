#!/usr/bin/env python3
"""Runs qmllint over the app's QML files and fails on any warning that the allow-list does not hold.

The allow-list (allowed-warnings.txt) names each warning that stays by its file, how many times it
occurs there, its text and why it stays: one line each, `file | times | warning | reason`. A
warning is qmllint's message followed by the source text it points at (`Unqualified access: root`),
so line numbers can move without touching the list. A warning not listed, one more than listed, or
a listed one that is gone (lower or delete its line) fails the check.
"""
from __future__ import annotations

import argparse
import json
import re
import subprocess
import sys
import tempfile
from collections import Counter
from dataclasses import dataclass
from pathlib import Path


@dataclass(frozen=True)
class Finding:
    path: str  # relative to the linted root
    line: int
    column: int
    text: str

    def __str__(self) -> str:
        return f"{self.path}:{self.line}:{self.column}: {self.text}"


@dataclass(frozen=True)
class Allowed:
    times: int
    reason: str


def lint(qmllint: str, root: Path, imports: list[str], files: list[str]) -> list[Finding]:
    """qmllint's warnings and notes on `files` (paths relative to `root`)."""
    with tempfile.TemporaryDirectory() as scratch:
        report = Path(scratch) / "qmllint.json"
        command = [qmllint, "--bare"]
        for folder in imports:
            command += ["-I", str(Path(folder).resolve())]
        command += [*files, "--json", str(report)]
        # qmllint exits non-zero whenever it warns; only a missing report means it failed.
        run = subprocess.run(command, cwd=root, capture_output=True, text=True)
        if not report.exists():
            raise RuntimeError(f"qmllint wrote no report (exit {run.returncode}):\n{run.stdout}{run.stderr}")
        files_report = json.loads(report.read_text(encoding="utf-8"))["files"]
    found = []
    for entry in files_report:
        path = Path(entry["filename"])
        path = path if path.is_absolute() else root / path
        source = path.read_text(encoding="utf-8").splitlines()
        relative = path.resolve().relative_to(root.resolve()).as_posix()
        for item in entry["warnings"]:
            found.append(Finding(relative, item.get("line", 0), item.get("column", 0),
                                 describe(item, source, root)))
    return found


def describe(item: dict, source: list[str], root: Path) -> str:
    """The first sentence of the warning without places on this machine, and the source text it points at."""
    message = item["message"].replace(f"{root.resolve()}/", "")
    message = re.sub(r"(\.qml):\d+:\d+", r"\1", message)
    message = re.split(r"(?<=[^.])\. ", message, maxsplit=1)[0].rstrip(".")
    line, column, length = item.get("line", 0), item.get("column", 0), item.get("length", 0)
    if 0 < line <= len(source) and column > 0 and length > 0:
        snippet = source[line - 1][column - 1:column - 1 + length].strip()
        if snippet and snippet not in message:
            return f"{message}: {snippet}"
    return message


def read_allowed(path: Path) -> dict[tuple[str, str], Allowed]:
    allowed = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = [field.strip() for field in line.split(" | ")]
        if len(fields) != 4 or not fields[1].isdigit() or int(fields[1]) < 1 or not fields[3]:
            raise ValueError(f"{path.name}:{number}: expected `file | times | warning | reason`: {line}")
        key = (fields[0], fields[2])
        if key in allowed:
            raise ValueError(f"{path.name}:{number}: listed twice: {fields[0]} | {fields[2]}")
        allowed[key] = Allowed(int(fields[1]), fields[3])
    return allowed


def problems(found: list[Finding], allowed: dict[tuple[str, str], Allowed]) -> list[str]:
    """Every difference between what qmllint found and what the list allows, one text each."""
    counts = Counter((finding.path, finding.text) for finding in found)
    first = {}
    for finding in found:
        first.setdefault((finding.path, finding.text), finding)
    reported = []
    for key, finding in first.items():
        entry = allowed.get(key)
        if entry is None:
            reported.append(f"{finding}\n    new warning ({counts[key]} times): fix it, "
                            f"or list it as `{key[0]} | {counts[key]} | {key[1]} | <why>`")
        elif counts[key] > entry.times:
            reported.append(f"{finding}\n    found {counts[key]} times, listed {entry.times} times")
    for (path, text), entry in allowed.items():
        if counts[(path, text)] < entry.times:
            reported.append(f"{path}: {text}\n    listed {entry.times} times, found {counts[(path, text)]}: "
                            "lower or delete its line")
    return reported


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qmllint", required=True)
    parser.add_argument("--root", required=True, type=Path, help="the folder the QML file paths are relative to")
    parser.add_argument("--allowed", required=True, type=Path)
    parser.add_argument("--import", dest="imports", action="append", default=[], help="a QML import folder")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    try:
        reported = problems(lint(args.qmllint, args.root, args.imports, args.files), read_allowed(args.allowed))
    except (RuntimeError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    for problem in reported:
        print(problem)
    if reported:
        print(f"\n{len(reported)} difference(s) between qmllint and {args.allowed.name}")
        return 1
    print(f"qmllint: {len(args.files)} files, every warning fixed or listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
