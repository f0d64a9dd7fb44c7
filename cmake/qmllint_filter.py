#!/usr/bin/env python3
"""Runs qmllint and fails on its warnings, except Qt 6.4's false positives.

Qt 6.4's qmllint resolves an id only inside the component that declares it:
an inline component (a delegate, a Component {} or a property of type
Component) that reads an id of an enclosing object gets "Unqualified access",
though QML resolves it at run time through the creation context. Qt 6.5
answers this with `pragma ComponentBehavior: Bound`, which 6.4 does not know.
Exactly those warnings are dropped here: the name at the warning is declared
as `id:` in the same file, by an object no other inline component holds.
Besides, the warnings in QT_GAPS come from types Qt 6.4 does not describe to
qmllint; each is dropped only where its message matches exactly.
LEVELS sets the levels that differ from qmllint's defaults.
Every other warning (and any failure of qmllint itself) fails the run.

usage: qmllint_filter.py <qmllint> <qmllint arguments...>
"""

import json
import os
import re
import subprocess
import sys
import tempfile

EXCUSED = "Unqualified access"
LEVELS = [
    # "Cannot defer property assignment to "contentItem". Assigning an id to an
    # object ... bound to a deferred property will make the assignment
    # immediate.": a performance note of Qt Quick Controls; the components name
    # their contentItem to lay it out, which makes it immediate as intended.
    "--deferred-property-id", "info",
]
# Qt 6.4's type information has no JavaScript methods on sequences, no
# members on maps and no methods on url values, though QML hands these to
# JavaScript as arrays, objects and urls.
QT_GAPS = [
    # QStringList, QVariantList and list<T> reach JavaScript as arrays.
    (r'Property "(indexOf|map|concat|slice|filter|join|some|every|find|findIndex|includes)" '
     r'not found on type "(QStringList|QVariantList)"'),
    r'Type is a list\. You cannot access "(indexOf|map|concat|slice|filter|join|some|every)" from here\.',
    # A JavaScript array literal ("var rows = []") is typed void*.
    r'Property "(push|pop|indexOf|map|concat|slice|filter|join|some|every)" not found on type "void\*"',
    # A QVariantMap is a plain JavaScript object in QML; its keys are data.
    r'Property "\w+" not found on type "QVariantMap"',
    # url values have toString() at run time.
    r'Property "toString" not found on type "QUrl"',
    # Qt.callLater is declared as a QJSValue property of the Qt object.
    r'Property "callLater" is a QJSValue property\. It may or may not be a method\. '
    r'Use a regular Q_INVOKABLE instead\.',
    # The button roles are declared by QPlatformDialogHelper, which is not exported.
    r'Property "\w+Role" not found on type "DialogButtonBox"',
    # QLocale (the calendar controls' `locale`) and QImage are not QML types in 6.4.
    r'No type found for property "locale"\. This may be due to a missing import statement '
    r'or incomplete qmltypes files\.',
    r'Type "QImage" of property "\w+" not found\. .*',
    r'No type found for property "image"\. This may be due to a missing import statement '
    r'or incomplete qmltypes files\.',
]

# Properties of type Component that the screens bind an inline object to.
COMPONENT_PROPERTIES = {"delegate", "sourceComponent", "header", "footer", "highlight"}
# Types whose default property is their delegate.
DELEGATE_HOLDERS = {"Repeater", "Instantiator", "DelegateChooser", "DelegateChoice"}


def code_mask(text):
    """True for each character that is code (not in a string or comment)."""
    mask = [True] * len(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c in "\"'`":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j += 1
        else:
            i += 1
            continue
        for k in range(i, min(j, n)):
            mask[k] = False
        i = j
    return mask


class QmlFile:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.text = f.read()
        self.mask = code_mask(self.text)
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", self.text)]

    def offset(self, line, column):
        return self.line_starts[line - 1] + column - 1

    def name_at(self, offset):
        m = re.compile(r"[A-Za-z_]\w*").match(self.text, offset)
        return m.group(0) if m else None

    def enclosing_object(self, offset):
        """(start, end) of the innermost { ... } around offset, or None."""
        depth = 0
        start = offset - 1
        while start >= 0:
            if self.mask[start]:
                if self.text[start] == "}":
                    depth += 1
                elif self.text[start] == "{":
                    if depth == 0:
                        break
                    depth -= 1
            start -= 1
        if start < 0:
            return None
        depth = 0
        for end in range(start + 1, len(self.text)):
            if self.mask[end]:
                if self.text[end] == "{":
                    depth += 1
                elif self.text[end] == "}":
                    if depth == 0:
                        return start, end
                    depth -= 1
        return None

    def blocks_around(self, offset):
        """The { ... } blocks around offset, innermost first."""
        found = []
        block = self.enclosing_object(offset)
        while block:
            found.append(block)
            block = self.enclosing_object(block[0])
        return found

    def kind_of(self, block):
        m = re.search(r"([\w.]+)\s*$", self.text[: block[0]])
        return m.group(1).split(".")[-1] if m else None

    def is_component(self, block):
        """Whether the object of this block is an inline component: a
        Component, the value of a Component-typed property, or the delegate
        given as the default property of a Repeater or an Instantiator."""
        head = self.text[: block[0]]
        m = re.search(r"(?:(\w+)\s*:\s*)?([\w.]+)\s*$", head)
        if not m:
            return False
        prop, kind = m.group(1), m.group(2).split(".")[-1]
        if kind == "Component":
            return True
        if prop:
            return prop in COMPONENT_PROPERTIES or prop.endswith(("Component", "Delegate"))
        parent = self.enclosing_object(block[0])
        if parent is None:
            return False
        m = re.search(r"([\w.]+)\s*$", self.text[: parent[0]])
        return bool(m) and m.group(1).split(".")[-1] in DELEGATE_HOLDERS

    def id_visible(self, name, offset):
        """Whether an object of this file declares `id: name` outside every
        inline component that does not also hold offset."""
        for m in re.finditer(r"\bid\s*:\s*(" + re.escape(name) + r")\b", self.text):
            if not self.mask[m.start()]:
                continue
            hidden = False
            for depth, block in enumerate(self.blocks_around(m.start())):
                if block[0] < offset < block[1]:
                    break
                # The id of a Component {} itself belongs to the enclosing one.
                if self.is_component(block) and not (depth == 0 and self.kind_of(block) == "Component"):
                    hidden = True
                    break
            if not hidden:
                return True
        return False


def qt_gap(warning):
    return any(re.fullmatch(p, warning.get("message", "")) for p in QT_GAPS)


def excused(path, warning, files):
    if warning.get("message") != EXCUSED or warning.get("type") != "warning":
        return False
    if path not in files:
        files[path] = QmlFile(path)
    qml = files[path]
    offset = qml.offset(warning["line"], warning["column"])
    name = qml.name_at(offset)
    return bool(name) and qml.id_visible(name, offset)


def main():
    qmllint, args = sys.argv[1], sys.argv[2:]
    if "--json" in args:
        # The JSON targets report everything as qmllint sees it.
        return subprocess.call([qmllint] + args)
    fd, report = tempfile.mkstemp(suffix=".json")
    os.close(fd)
    try:
        run = subprocess.run([qmllint] + LEVELS + args + ["--json", report], capture_output=True, text=True)
        sys.stderr.write(run.stderr)
        try:
            with open(report, encoding="utf-8") as f:
                result = json.load(f)
        except (OSError, ValueError):
            sys.stdout.write(run.stdout)
            print("qmllint gave no report (exit code %d)" % run.returncode, file=sys.stderr)
            return 1
    finally:
        os.unlink(report)

    files, failed, dropped, gaps = {}, 0, 0, 0
    for entry in result.get("files", []):
        path = entry["filename"]
        if not entry.get("warnings") and not entry.get("success", False):
            print("%s: qmllint could not check this file" % path)
            failed += 1
        hint_of_dropped = False
        for w in entry.get("warnings", []):
            kind = w.get("type", "warning")
            if kind == "info":
                if not hint_of_dropped:
                    print("Info: %s:%s:%s: %s" % (path, w.get("line", 0), w.get("column", 0), w["message"]))
                continue
            if qt_gap(w):
                gaps += 1
                hint_of_dropped = True
                continue
            if excused(path, w, files):
                dropped += 1
                hint_of_dropped = True
                continue
            hint_of_dropped = False
            failed += 1
            print("%s: %s:%s:%s: %s" % (kind.capitalize(), path, w.get("line", 0), w.get("column", 0), w["message"]))
    if dropped:
        print("(%d reads of enclosing ids from inline components not counted: Qt 6.4 cannot bind them)" % dropped)
    if gaps:
        print("(%d warnings about types Qt 6.4 does not describe not counted)" % gaps)
    if failed:
        print("%d qmllint warnings" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
