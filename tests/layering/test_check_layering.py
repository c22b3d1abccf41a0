#!/usr/bin/env python3
"""The layering check itself: each rule fails on a small tree that breaks it, and allowed uses pass."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_layering  # noqa: E402

# Files every case starts from: one per layer, two feature areas with a screen and a view-model each.
BASE_TREE = {
    "core/container.h": "#pragma once\n",
    "models/user.h": '#include "core/container.h"\n',
    "services/api_service.h": '#include "models/user.h"\n',
    "widgets/list_status.h": "namespace ListStatus {\nQ_NAMESPACE\nQML_ELEMENT\n}\n",
    "widgets/SessionRow.qml": "import QtQuick\nItem {}\n",
    "features/discover/discover_view_model.h": "class DiscoverViewModel : public ViewModel {\n    QML_ELEMENT\n};\n",
    "features/discover/DiscoverScreen.qml": "import QtQuick\nItem {}\n",
    "features/player/full_player_view_model.h": (
        "class FullPlayerViewModel : public ViewModel {\n    Q_OBJECT\n    QML_ELEMENT\n};\n"),
    "features/player/FullPlayerScreen.qml": "import QtQuick\nItem {}\n",
    "features/player/seek_bar.h": "struct SeekBarForeign {\n    QML_NAMED_ELEMENT(SeekBar)\n};\n",
    "app/MyApp.qml": "import QtQuick\nItem {}\n",
    "app/auth_gate.h": "#pragma once\n",
}


def violations_with(path, text):
    with tempfile.TemporaryDirectory() as root:
        src = Path(root) / "src"
        for name, content in {**BASE_TREE, path: text}.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(content, encoding="utf-8")
        return [str(v) for v in check_layering.check(src)]


class LayeringCheck(unittest.TestCase):
    def test_the_base_tree_passes(self):
        self.assertEqual(violations_with("core/extra.h", "#pragma once\n"), [])

    def test_forbidden_uses_fail_naming_file_use_and_rule(self):
        cases = [
            ("core/scheduler.h", '#include "services/api_service.h"\n', "src/core uses only"),
            ("core/scheduler.h", '#include "models/user.h"\n', "never src/models"),
            ("models/user.cpp", '#include "services/api_service.h"\n', "never src/services"),
            ("models/user.cpp", "#include <widgets/list_status.h>\n", "never src/widgets"),
            ("services/player.cpp", '#include "widgets/list_status.h"\n', "never src/widgets"),
            ("services/player.cpp", '#include "features/discover/discover_view_model.h"\n', "never src/features"),
            ("services/player.cpp", '#include "app/auth_gate.h"\n', "never src/app"),
            ("widgets/mini_player.cpp", '#include "features/player/full_player_view_model.h"\n', "never src/features"),
            ("widgets/mini_player.cpp", '#include "app/auth_gate.h"\n', "never src/app"),
            ("features/discover/items.cpp", '#include "features/player/full_player_view_model.h"\n',
             "one feature area never uses another (discover -> player)"),
            # The QML library puts every folder on the include path, so a bare file name reaches other areas.
            ("features/discover/items.cpp", '#include "full_player_view_model.h"\n', "(discover -> player)"),
            ("features/discover/items.cpp", '#include "../player/seek_bar.h"\n', "(discover -> player)"),
            ("features/discover/DiscoverScreen.qml", "Item {\n    FullPlayerScreen {}\n}\n", "(discover -> player)"),
            ("features/discover/DiscoverScreen.qml", "Item {\n    FullPlayerViewModel { id: m }\n}\n",
             "(discover -> player)"),
            ("features/discover/DiscoverScreen.qml", "Item {\n    SeekBar {}\n}\n", "(discover -> player)"),
            ("features/discover/DiscoverScreen.qml", 'import "../player"\nItem {}\n', "(discover -> player)"),
            ("widgets/MiniPlayer.qml", "Item {\n    FullPlayerScreen {}\n}\n", "never src/features"),
            ("widgets/MiniPlayer.qml", "Item {\n    MyApp {}\n}\n", "never src/app"),
        ]
        for path, text, rule in cases:
            with self.subTest(path=path, text=text):
                found = violations_with(path, text)
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(f"src/{path}:"), found[0])
                self.assertIn(rule, found[0])

    def test_the_line_of_the_use_is_named(self):
        found = violations_with("features/discover/DiscoverScreen.qml",
                                "// FullPlayerScreen\nItem {\n    /* x */\n    FullPlayerScreen {}\n}\n")
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith("src/features/discover/DiscoverScreen.qml:4: "
                                            "uses the QML type FullPlayerScreen (src/features/player/"), found[0])

    def test_allowed_uses_pass(self):
        cases = [
            ("features/discover/items.cpp", '#include "widgets/list_status.h"\n#include "discover_view_model.h"\n'),
            ("widgets/rows.cpp", '#include "services/api_service.h"\n#include "core/container.h"\n'),
            ("app/main_screen.cpp", '#include "features/player/full_player_view_model.h"\n'),
            ("main.cpp", '#include "features/discover/discover_view_model.h"\n#include <QGuiApplication>\n'),
            # Another area's screen is opened by name; comments and texts name no type.
            ("features/discover/DiscoverScreen.qml",
             'Item {\n    // FullPlayerScreen\n    onClicked: navigator.push("FullPlayerScreen")\n'
             "    property string t: 'SeekBar'\n    SessionRow {}\n    ListStatus.Loading\n}\n"),
            ("app/MyApp.qml", "Item {\n    FullPlayerScreen {}\n    DiscoverScreen {}\n}\n"),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                self.assertEqual(violations_with(path, text), [])


if __name__ == "__main__":
    unittest.main()
