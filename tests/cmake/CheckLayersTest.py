#!/usr/bin/env python3
"""The include-direction check on small planted trees, against the project's own layer table.

    CheckLayersTest.py [--qt-include <Qt's include folder>] [unittest arguments]
"""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "cmake", "check_layers.py")
TABLE = os.path.join(ROOT, "cmake", "layers.txt")
# ctest hands over the folder the build found; run by hand, Debian's place for Qt's headers.
QT_INCLUDE = next(iter(sorted(glob.glob("/usr/include/*/qt6"))), None)

sys.path.insert(0, os.path.join(ROOT, "cmake"))
import check_layers  # noqa: E402


def plant(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class PlantedTree(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def faults(self, files, table=TABLE):
        plant(self.root, files)
        return check_layers.check(self.root, table, QT_INCLUDE)

    def test_forbidden_includes_are_named_with_file_line_and_edge(self):
        cases = [
            ("kscore/model/Fixture.h", '#include "kscore/windows/PatchWindow.h"',
             'kscore/model/Fixture.h:2: kscore/model may not include "kscore/windows/PatchWindow.h" (kscore/windows)'),
            ("kscore/model/Fixture.cpp", '#include "platform/owl/TWindow.h"',
             'kscore/model/Fixture.cpp:2: kscore/model may not include "platform/owl/TWindow.h" (platform/owl)'),
            ("kscore/engine/Fader.cpp", "#include <QWidget>",
             "kscore/engine/Fader.cpp:2: kscore/engine may not include <QWidget> (QtWidgets)"),
            ("kscore/engine/Fader.h", "#include <QtWidgets/QApplication>",
             "kscore/engine/Fader.h:2: kscore/engine may not include <QtWidgets/QApplication> (QtWidgets)"),
            ("kscore/engine/Scene.h", '#include "kscore/views/CueView.h"',
             'kscore/engine/Scene.h:2: kscore/engine may not include "kscore/views/CueView.h" (kscore/views)'),
            ("kscore/views/CueView.cpp", "#include <QString>",
             "kscore/views/CueView.cpp:2: kscore/views may not include <QString> (Qt)"),
            ("kscore/dialogs/PatchDlg.cpp", "#include <QtCore/QTimer>",
             "kscore/dialogs/PatchDlg.cpp:2: kscore/dialogs may not include <QtCore/QTimer> (Qt)"),
            ("zafcore/core/Server.cpp", '#include "kscore/lib/util/Thread.h"',
             'zafcore/core/Server.cpp:2: zafcore may not include "kscore/lib/util/Thread.h" (kscore/lib)'),
            ("zaf/client/Doc.cpp", '#include "host/app/Main.h"',
             'zaf/client/Doc.cpp:2: zaf/client may not include "host/app/Main.h" (host/app)'),
            ("zaf/client/View.cpp", '#include "platform/owl/TWindow.h"',
             'zaf/client/View.cpp:2: zaf/client may not include "platform/owl/TWindow.h" (platform/owl)'),
            ("zaf/client/Text.cpp", "#include <QString>",
             "zaf/client/Text.cpp:2: zaf/client may not include <QString> (Qt)"),
            ("platform/Files.cpp", '#include "zaf/interfaces/IAction.h"',
             'platform/Files.cpp:2: platform may not include "zaf/interfaces/IAction.h" (zaf/interfaces)'),
            ("platform/Files.h", '#include "platform/owl/TWindow.h"',
             'platform/Files.h:2: platform may not include "platform/owl/TWindow.h" (platform/owl)'),
            ("kscore/lib/util/Timer.cpp", '#include "kscore/model/Fixture.h"',
             'kscore/lib/util/Timer.cpp:2: kscore/lib may not include "kscore/model/Fixture.h" (kscore/model)'),
            ("host/app/Main.cpp", '#include "tests/common/TestSupport.h"',
             'host/app/Main.cpp:2: host/app may not include "tests/common/TestSupport.h" (tests)'),
            ("host/menus/OwlMenu.cpp", "#include <QMenuBar>",
             "host/menus/OwlMenu.cpp:2: host/menus may not include <QMenuBar> (QtWidgets)"),
            ("host/frame/Router.cpp", "#include <QApplication>",
             "host/frame/Router.cpp:2: host/frame may not include <QApplication> (QtWidgets)"),
            ("host/views/Site.cpp", "#include <QtGui/QScreen>",
             "host/views/Site.cpp:2: host/views may not include <QtGui/QScreen> (Qt)"),
            ("host/clipboard/Offer.h", "#include <QMimeData>",
             "host/clipboard/Offer.h:2: host/clipboard may not include <QMimeData> (Qt)"),
            ("host/macros/Player.h", "#include <QTimer>",
             "host/macros/Player.h:2: host/macros may not include <QTimer> (Qt)"),
            ("host/app/Application.cpp", "#include <QApplication>",
             "host/app/Application.cpp:2: host/app may not include <QApplication> (QtWidgets)"),
            ("host/frame/Frame.cpp", '#include "host/HostMain.h"',
             'host/frame/Frame.cpp:2: host/frame may not include "host/HostMain.h" (host)'),
            # The grid control is the plan windows', not the plan's headless model's.
            ("kscore/plan/model/Layers.cpp", '#include "latticor/Latticor.h"',
             'kscore/plan/model/Layers.cpp:2: kscore/plan/model may not include "latticor/Latticor.h" (latticor)'),
            ("kscore/plan/model/Layers.cpp", '#include "kscore/lib/windows/AdjusterEdit.h"',
             'kscore/plan/model/Layers.cpp:2: kscore/plan/model may not include "kscore/lib/windows/AdjusterEdit.h"'
             ' (kscore/lib/windows)'),
            ("kscore/plan/LayerOptions.cpp", "#include <QWidget>",
             "kscore/plan/LayerOptions.cpp:2: kscore/plan may not include <QWidget> (QtWidgets)"),
        ]
        for path, include, expected in cases:
            with self.subTest(path=path, include=include):
                with tempfile.TemporaryDirectory() as root:
                    plant(root, {path: "#pragma once\n" + include + "\n"})
                    self.assertEqual(check_layers.check(root, TABLE, QT_INCLUDE), [expected])

    def test_allowed_includes_pass(self):
        cases = [
            ("kscore/engine/Fader.cpp", '#include "kscore/devices/DmxPort.h"'),  # the layer it names
            ("kscore/engine/Fader.cpp", '#include "kscore/model/Fixture.h"'),  # through devices
            ("kscore/engine/Fader.cpp", '#include "zaf/interfaces/IAction.h"'),  # through kscore/lib
            ("kscore/engine/Fader.cpp", "#include <QObject>"),  # Qt without the widgets
            ("kscore/engine/Fader.cpp", '#include "Fader.h"'),  # its own folder, beside it
            ("kscore/engine/Fader.cpp", "#include <vector>"),  # the system's
            ("kscore/windows/PatchWindow.cpp", '#include "platform/owl/TWindow.h"'),
            ("kscore/windows/PatchWindow.cpp", '#include "kscore/engine/Fader.h"'),
            ("kscore/plan/LayerOptions.cpp", '#include "latticor/Latticor.h"'),
            ("kscore/plan/FontSize.cpp", '#include "kscore/lib/windows/AdjusterEdit.h"'),
            ("kscore/plan/FontSize.cpp", '#include "kscore/lib/adjust/DoubleAdjuster.h"'),  # through lib/windows
            ("zaf/client/windows/Site.cpp", '#include "platform/owl/TWindow.h"'),
            ("platform/Storage.h", '#include "platform/com/ComPart.h"'),
            ("host/HostMain.cpp", "#include <QApplication>"),
            ("host/SingleInstance.cpp", "#include <QLocalServer>"),
            ("host/frame/ZAFMainWindow.cpp", '#include "platform/owl/TMDIFrame.h"'),
            ("host/config/SystemConfig.cpp", '#include "zaf/client/ClientLibrary.h"'),
            ("tests/kscore/model/FixtureTest.cpp", '#include "host/app/Main.h"'),
            ("tests/kscore/model/FixtureTest.cpp", "#include <QWidget>"),
        ]
        for path, include in cases:
            with self.subTest(path=path, include=include):
                with tempfile.TemporaryDirectory() as root:
                    plant(root, {path: include + "\n"})
                    self.assertEqual(check_layers.check(root, TABLE, QT_INCLUDE), [])

    def test_a_relative_include_counts_where_it_lands(self):
        self.assertEqual(
            self.faults({"kscore/model/Fixture.cpp": '#include "../views/CueView.h"\n',
                         "kscore/views/CueView.h": "#pragma once\n"}),
            ['kscore/model/Fixture.cpp:1: kscore/model may not include "../views/CueView.h" (kscore/views)'])

    def test_a_header_that_passes_qt_on_counts_where_a_folder_without_qt_includes_it(self):
        files = {
            "platform/owl/TBar.h": "#pragma once\n#include <QMenuBar>\n",
            "platform/owl/TFrame.h": '#pragma once\n#include "platform/owl/TBar.h"\n#include <QtCore/qnamespace.h>\n',
            "platform/owl/TPlain.h": "#pragma once\n#include <QtCore/qnamespace.h>\n",
            "platform/Text.h": "#pragma once\n#include <QString>\n",
            "zaf/client/windows/Site.h": '#pragma once\n#include "platform/owl/TFrame.h"\n',
            "host/frame/Frame.cpp": '#include "platform/owl/TFrame.h"\n#include "platform/owl/TPlain.h"\n',
            "host/views/Site.cpp": '#include "zaf/client/windows/Site.h"\n',
            "host/documents/List.cpp": '#include "platform/Text.h"\n',
            "host/HostMain.cpp": '#include "platform/owl/TFrame.h"\n',
        }
        self.assertEqual(self.faults(files), [
            'host/documents/List.cpp:1: host/documents may not include "platform/Text.h", which passes on '
            "<QString> (Qt)",
            'host/frame/Frame.cpp:1: host/frame may not include "platform/owl/TFrame.h", which passes on '
            "<QMenuBar> (QtWidgets)",
            'zaf/client/windows/Site.h:2: zaf/client/windows may not include "platform/owl/TFrame.h", which '
            "passes on <QMenuBar> (QtWidgets)",
        ])

    def test_a_folder_without_a_line_fails(self):
        self.assertEqual(self.faults({"gadgets/Widget.cpp": "int x;\n"}),
                         ["gadgets/Widget.cpp:1: no layer holds this folder; give it a line in layers.txt"])

    def test_build_folders_and_hidden_folders_are_not_read(self):
        files = {
            "build/CMakeCache.txt": "",
            "build/moc/Generated.cpp": '#include "kscore/windows/PatchWindow.h"\n',
            ".git/hooks/Hook.c": "#include <QWidget>\n",
            "platform/Types.h": "#pragma once\n",
        }
        self.assertEqual(self.faults(files), [])

    def test_a_table_naming_an_unknown_folder_is_refused(self):
        table = os.path.join(self.root, "layers.txt")
        plant(self.root, {"layers.txt": "platform : platfrom\n"})
        with self.assertRaises(check_layers.TableError):
            check_layers.check(self.root, table)

    def test_the_program_prints_every_fault_and_fails(self):
        plant(self.root, {
            "kscore/model/Fixture.h": '#pragma once\n#include "kscore/engine/Fader.h"\n#include <QDialog>\n',
            "kscore/lib/util/Ok.h": '#pragma once\n#include "platform/Types.h"\n',
        })
        command = [sys.executable, SCRIPT, "--root", self.root, "--table", TABLE]
        if QT_INCLUDE:
            command += ["--qt-include", QT_INCLUDE]
        result = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            'kscore/model/Fixture.h:2: kscore/model may not include "kscore/engine/Fader.h" (kscore/engine)',
            "kscore/model/Fixture.h:3: kscore/model may not include <QDialog> (QtWidgets)",
        ])
        self.assertIn("2 include(s) against the layers", result.stderr)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--qt-include":
        QT_INCLUDE = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
