#!/usr/bin/env python3
"""The qmllint check itself, with the real qmllint on small QML files: a new warning fails it, a
listed one passes, and a list that allows more or fewer than qmllint finds fails."""
import argparse
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_qmllint  # noqa: E402

CLEAN = "import QtQuick\n\nItem {\n    id: root\n    width: root.height\n}\n"
# Two reads of a name that exists nowhere: qmllint's "Unqualified access".
UNKNOWN_NAME_TWICE = "import QtQuick\n\nItem {\n    width: missingWidth\n    height: missingWidth\n}\n"

TOOL = {}


def check(files: dict[str, str], allowed: str) -> list[str]:
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        (root / "allowed.txt").write_text(allowed, encoding="utf-8")
        found = check_qmllint.lint(TOOL["qmllint"], root, TOOL["imports"], list(files))
        return check_qmllint.problems(found, check_qmllint.read_allowed(root / "allowed.txt"))


class QmllintCheck(unittest.TestCase):
    def test_clean_files_pass_with_an_empty_list(self):
        self.assertEqual(check({"widgets/Clean.qml": CLEAN}, "# nothing stays\n"), [])

    def test_a_new_warning_fails_naming_file_line_and_the_text_to_list(self):
        found = check({"widgets/Clean.qml": CLEAN, "widgets/Broken.qml": UNKNOWN_NAME_TWICE}, "")
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith("widgets/Broken.qml:4:12: Unqualified access: missingWidth\n"), found[0])
        self.assertIn("`widgets/Broken.qml | 2 | Unqualified access: missingWidth | <why>`", found[0])

    def test_a_listed_warning_passes(self):
        allowed = "widgets/Broken.qml | 2 | Unqualified access: missingWidth | a reason\n"
        self.assertEqual(check({"widgets/Broken.qml": UNKNOWN_NAME_TWICE}, allowed), [])

    def test_a_list_that_differs_from_what_qmllint_finds_fails(self):
        cases = [
            ("widgets/Broken.qml | 1 | Unqualified access: missingWidth | a reason\n", "found 2 times, listed 1 times"),
            ("widgets/Broken.qml | 3 | Unqualified access: missingWidth | a reason\n", "listed 3 times, found 2"),
            # The same warning in another file is another entry.
            ("widgets/Other.qml | 2 | Unqualified access: missingWidth | a reason\n", "new warning (2 times)"),
        ]
        for allowed, problem in cases:
            with self.subTest(allowed=allowed):
                found = check({"widgets/Broken.qml": UNKNOWN_NAME_TWICE}, allowed)
                self.assertTrue(any(problem in text for text in found), found)

    def test_a_listed_warning_that_is_gone_fails(self):
        found = check({"widgets/Clean.qml": CLEAN}, "widgets/Clean.qml | 1 | Unqualified access: x | a reason\n")
        self.assertEqual(len(found), 1, found)
        self.assertIn("listed 1 times, found 0: lower or delete its line", found[0])

    def test_every_line_needs_its_count_and_reason(self):
        for line in ("widgets/Broken.qml | 2 | Unqualified access: missingWidth |",
                     "widgets/Broken.qml | two | Unqualified access: missingWidth | a reason",
                     "widgets/Broken.qml | Unqualified access: missingWidth | a reason"):
            with self.subTest(line=line), self.assertRaisesRegex(ValueError, "expected `file | times"):
                check({"widgets/Broken.qml": UNKNOWN_NAME_TWICE}, line + "\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--qmllint", required=True)
    parser.add_argument("--import", dest="imports", action="append", default=[])
    args, rest = parser.parse_known_args()
    TOOL.update(qmllint=args.qmllint, imports=args.imports)
    unittest.main(argv=[sys.argv[0], *rest])
