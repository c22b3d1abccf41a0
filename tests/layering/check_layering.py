#!/usr/bin/env python3
"""Fails when a file under src/ uses a layer above its own, or one feature area uses another.

Layers, lowest first: core, models, services, widgets, features/<area>, app (with main.cpp).
C++ is checked by its #include lines; QML by the types of the app's module it names: a QML file's
type is its file name, a C++ type the class or namespace that declares QML_ELEMENT (or the name
given to QML_NAMED_ELEMENT). A screen opens another area's screen by name (a string), which is allowed.
"""
from __future__ import annotations

import argparse
import re
import sys
from dataclasses import dataclass
from pathlib import Path

LAYERS = ("core", "models", "services", "widgets", "features", "app")
CPP_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


@dataclass(frozen=True)
class Place:
    """Where a file sits: its layer and, inside features/, its area."""

    layer: str
    area: str | None = None

    @property
    def rank(self) -> int:
        return LAYERS.index(self.layer)

    def __str__(self) -> str:
        return f"features/{self.area}" if self.area else self.layer


@dataclass(frozen=True)
class Violation:
    path: str
    line: int
    use: str
    rule: str

    def __str__(self) -> str:
        return f"{self.path}:{self.line}: {self.use}: {self.rule}"


def place_of(src: Path, path: Path) -> Place | None:
    try:
        parts = path.resolve().relative_to(src.resolve()).parts
    except ValueError:
        return None
    if len(parts) == 1:
        return Place("app")  # main.cpp
    if parts[0] not in LAYERS:
        return None
    if parts[0] == "features":
        return Place("features", parts[1]) if len(parts) > 2 else None
    return Place(parts[0])


def broken_rule(user: Place, used: Place) -> str | None:
    """The rule that `user` breaks by using `used`, or None when the use is allowed."""
    if used.rank > user.rank:
        allowed = ", ".join(f"src/{layer}" for layer in LAYERS[: user.rank + 1])
        return f"src/{user.layer} uses only the layers below it and itself ({allowed}), never src/{used.layer}"
    if user.layer == "features" and used.layer == "features" and user.area != used.area:
        return (f"one feature area never uses another ({user.area} -> {used.area}); move what both need "
                f"into src/widgets or src/services, or open the other screen by name through the Navigator")
    return None


def relative(src: Path, path: Path) -> str:
    return f"{src.name}/{path.resolve().relative_to(src.resolve()).as_posix()}"


def line_of(text: str, offset: int) -> int:
    return text.count("\n", 0, offset) + 1


# --- C++ ---

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*["<]([^">]+)[">]', re.MULTILINE)


class HeaderIndex:
    """Finds the file an #include names: beside the includer, from src/, or (the QML library adds
    every folder to its include path) by its path below any folder of src/."""

    def __init__(self, src: Path, files: list[Path]):
        self.src = src
        self.by_suffix: dict[str, list[Path]] = {}
        for file in files:
            parts = file.relative_to(src).parts
            for start in range(len(parts)):
                self.by_suffix.setdefault("/".join(parts[start:]), []).append(file)

    def resolve(self, includer: Path, name: str) -> list[Path]:
        for base in (includer.parent, self.src):
            candidate = base / name
            if candidate.is_file():
                return [candidate]
        return self.by_suffix.get(name, [])


def include_violations(src: Path, path: Path, user: Place, headers: HeaderIndex) -> list[Violation]:
    text = path.read_text(encoding="utf-8", errors="replace")
    found = []
    for match in INCLUDE.finditer(text):
        for target in headers.resolve(path, match.group(1)):
            used = place_of(src, target)
            rule = used and broken_rule(user, used)
            if rule:
                use = f'#include "{match.group(1)}" ({relative(src, target)})'
                found.append(Violation(relative(src, path), line_of(text, match.start()), use, rule))
    return found


# --- QML ---

DECLARATION = re.compile(r"\b(?:class|struct|namespace)\s+(?:\w+\s+)*?(\w+)\s*(?::[^{;()]*)?\{")
QML_ELEMENT = re.compile(r"\bQML_(?:ELEMENT\b|NAMED_ELEMENT\s*\(\s*(\w+)\s*\))")
QML_IMPORT = re.compile(r'^[ \t]*import[ \t]+"([^"]+)"', re.MULTILINE)
QML_CODE_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|`(?:\\.|[^`\\])*`',
                            re.DOTALL)
TYPE_NAME = re.compile(r"\b[A-Z]\w*\b")


def qml_types(src: Path, qml_files: list[Path], cpp_files: list[Path]) -> dict[str, Path]:
    """Every type of the app's QML module, with the file that defines it."""
    types = {file.stem: file for file in qml_files}
    for file in cpp_files:
        if file.suffix not in {".h", ".hpp"}:
            continue
        text = file.read_text(encoding="utf-8", errors="replace")
        declarations = [(m.start(), m.group(1)) for m in DECLARATION.finditer(text)]
        for macro in QML_ELEMENT.finditer(text):
            enclosing = [name for start, name in declarations if start < macro.start()]
            name = macro.group(1) or (enclosing[-1] if enclosing else None)
            if name:
                types[name] = file
    return types


def blank_out(match: re.Match) -> str:
    # Comments and strings are no uses; their line breaks are kept so line numbers stay right.
    return re.sub(r"[^\n]", " ", match.group(0))


def qml_violations(src: Path, path: Path, user: Place, types: dict[str, Path]) -> list[Violation]:
    text = path.read_text(encoding="utf-8", errors="replace")
    found = []
    for match in QML_IMPORT.finditer(text):
        used = place_of(src, path.parent / match.group(1) / "x.qml")
        rule = used and broken_rule(user, used)
        if rule:
            use = f'import "{match.group(1)}"'
            found.append(Violation(relative(src, path), line_of(text, match.start()), use, rule))
    code = QML_CODE_NOISE.sub(blank_out, text)
    for match in TYPE_NAME.finditer(code):
        definition = types.get(match.group(0))
        used = definition and place_of(src, definition)
        rule = used and broken_rule(user, used)
        if rule:
            use = f"uses the QML type {match.group(0)} ({relative(src, definition)})"
            found.append(Violation(relative(src, path), line_of(code, match.start()), use, rule))
    return found


def check(src: Path) -> list[Violation]:
    files = sorted(p for p in src.rglob("*") if p.is_file())
    cpp_files = [p for p in files if p.suffix in CPP_SUFFIXES]
    qml_files = [p for p in files if p.suffix == ".qml"]
    headers = HeaderIndex(src, cpp_files)
    types = qml_types(src, qml_files, cpp_files)
    violations = []
    for path in cpp_files + qml_files:
        user = place_of(src, path)
        if user is None:
            continue
        if path.suffix == ".qml":
            violations += qml_violations(src, path, user, types)
        else:
            violations += include_violations(src, path, user, headers)
    return violations


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src", type=Path, help="the src/ folder of the app")
    source = parser.parse_args().src
    if not source.is_dir():
        print(f"no such folder: {source}", file=sys.stderr)
        return 2
    violations = check(source)
    for violation in violations:
        print(violation, file=sys.stderr)
    if violations:
        print(f"{len(violations)} use(s) break the layer rule: core -> models -> services -> widgets -> "
              f"features/<area> -> app", file=sys.stderr)
        return 1
    print("layers: every include and QML type use goes downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
