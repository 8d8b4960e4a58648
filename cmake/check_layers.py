#!/usr/bin/env python3
"""Checks that every include of the source tree points the way cmake/layers.txt allows.

    check_layers.py --root <source tree> --table <layers.txt> [--qt-include <Qt's include folder>]

Prints one line per forbidden include, "<file>:<line>: <layer> may not include <header> (<its layer>)",
and exits 1 when there is any; a file in a folder that the table does not name is reported as well.
A folder that may not use Qt (or its widgets) may not get it through the headers of a folder that may
either: a header that passes Qt on, itself or through the headers it includes, is reported where such a
folder includes it, "... may not include <header>, which passes on <Qt header> (Qt)".
Build folders (any folder holding a CMakeCache.txt) and hidden folders are skipped.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LINE = re.compile(r"^(?P<folder>[\w/.-]+)\s*(?:=\s*(?P<target>\S+)\s*)?:(?P<uses>.*)$")
QT = "Qt"
QT_WIDGETS = "QtWidgets"
PSEUDO = {QT, QT_WIDGETS}
ANYTHING = "*"
# Qt's modules whose headers count as QtWidgets: printing dialogs stand on the widgets.
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport", "QtOpenGLWidgets", "QtMultimediaWidgets")
# The Qt headers that a header may pass on to folders without Qt: the enums of namespace Qt, which the
# window layer's window class names in its widget-making hook; they declare no class.
PASSED_ON = {"QtCore/qnamespace.h"}


class TableError(Exception):
    pass


def read_table(path):
    """Answers (folders in table order, {folder: set of what it names})."""
    order = []
    uses = {}
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            match = LINE.match(text)
            if not match:
                raise TableError(f"{path}:{number}: not a layer line: {text}")
            folder = match.group("folder").strip("/")
            if folder in uses:
                raise TableError(f"{path}:{number}: {folder} is named twice")
            order.append(folder)
            uses[folder] = set(match.group("uses").split())
    for folder, named in uses.items():
        for name in named - PSEUDO - {ANYTHING}:
            if name not in uses:
                raise TableError(f"{path}: {folder} names {name}, which has no line of its own")
    return order, uses


def allowed_sets(uses):
    """Each folder's reach over the folders it names; Qt and QtWidgets only where named directly. Two
    folders may name each other (platform and its COM toolkit): the reach is then the same for both."""
    reach = {}
    for folder in uses:
        seen = {folder}
        waiting = [folder]
        while waiting:
            for name in uses[waiting.pop()] - PSEUDO - {ANYTHING}:
                if name not in seen:
                    seen.add(name)
                    waiting.append(name)
        reach[folder] = seen | (uses[folder] & (PSEUDO | {ANYTHING}))
    return reach


def layer_of(path, folders):
    """The longest table folder that holds path (a path relative to the root), or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


class QtHeaders:
    def __init__(self, include_dir):
        self.include_dir = include_dir

    def kind(self, header):
        """QT_WIDGETS, QT or None for a header included in angle brackets."""
        first = header.split("/", 1)[0]
        if "/" in header:
            if first in WIDGET_MODULES:
                return QT_WIDGETS
            return QT if re.match(r"^Qt[A-Z]\w*$", first) else None
        if header in WIDGET_MODULES:
            return QT_WIDGETS
        if re.match(r"^Qt[A-Z]\w*$", header):
            return QT
        if self.include_dir:
            for module in WIDGET_MODULES:
                if os.path.isfile(os.path.join(self.include_dir, module, header)):
                    return QT_WIDGETS
        if header in ("QApplication",) or header.startswith("QWidget"):
            return QT_WIDGETS
        if re.match(r"^Q[A-Z]\w*$", header) or re.match(r"^q\w+\.h$", header):
            return QT
        return None


def is_build_folder(path):
    return os.path.isfile(os.path.join(path, "CMakeCache.txt"))


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if not name.startswith(".") and not is_build_folder(os.path.join(folder, name))
        )
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def target_of(header, bracket, including, root, folders, qt):
    """The layer a header belongs to: a table folder, QT, QT_WIDGETS, or None (system, unknown)."""
    if bracket == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(including), header)).replace(os.sep, "/")
        if not beside.startswith("../") and os.path.isfile(os.path.join(root, beside)):
            return layer_of(beside, folders), beside
    rooted = os.path.normpath(header).replace(os.sep, "/")
    layer = layer_of(rooted, folders)
    if layer is not None:
        return layer, rooted
    return (qt.kind(header) if bracket == "<" else None), header


def includes_of(path, root):
    """The includes of a file: (line number, bracket, header) in file order."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                found.append((number, *match.groups()))
    return found


class PassedOn:
    """The Qt headers that the tree's headers bring in, themselves or through the tree's headers they
    include: for each header, a set of (QT or QT_WIDGETS, Qt header)."""

    def __init__(self, root, folders, qt):
        self.root = root
        self.folders = folders
        self.qt = qt
        self.known = {}

    def of(self, path):
        if path in self.known:
            return self.known[path]
        self.known[path] = set()  # an include cycle ends here
        brought = set()
        for _, bracket, header in includes_of(path, self.root):
            target, shown = target_of(header, bracket, path, self.root, self.folders, self.qt)
            if target in PSEUDO:
                if header not in PASSED_ON:
                    brought.add((target, header))
            elif target is not None and os.path.isfile(os.path.join(self.root, shown)):
                brought |= self.of(shown)
        self.known[path] = brought
        return brought


def check(root, table, qt_include=None):
    """Answers the list of faults, each "<file>:<line>: <text>"."""
    order, uses = read_table(table)
    allowed = allowed_sets(uses)
    qt = QtHeaders(qt_include)
    passed_on = PassedOn(root, order, qt)
    faults = []
    for path in source_files(root):
        layer = layer_of(path, order)
        if layer is None:
            faults.append(f"{path}:1: no layer holds this folder; give it a line in {os.path.basename(table)}")
            continue
        reach = allowed[layer]
        for number, bracket, header in includes_of(path, root):
            target, shown = target_of(header, bracket, path, root, order, qt)
            quoted = f'"{header}"' if bracket == '"' else f"<{header}>"
            if target is None or ANYTHING in reach:
                continue
            if target not in reach:
                faults.append(f"{path}:{number}: {layer} may not include {quoted} ({target})")
                continue
            if target in PSEUDO or target == layer or not os.path.isfile(os.path.join(root, shown)):
                continue
            # A header of a folder that may use Qt passes it on to a folder that may not.
            for kind, passed in sorted(passed_on.of(shown)):
                if kind not in reach and kind in allowed[target]:
                    faults.append(f"{path}:{number}: {layer} may not include {quoted}, which passes on "
                                  f"<{passed}> ({kind})")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the direction of the includes against the layer table.")
    parser.add_argument("--root", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--qt-include", default=None)
    args = parser.parse_args(argv)
    try:
        faults = check(args.root, args.table, args.qt_include)
    except TableError as error:
        print(f"layer table: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers of {args.table}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
