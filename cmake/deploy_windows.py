#!/usr/bin/env python3
"""Lays out a Windows build's bin folder as an installer would: beside the
program the DLLs it needs (Qt, qtkeychain, PDFium, the mingw-w64 runtime),
Qt's platform, TLS and image plug-ins, the QML modules the screens import,
Qt's Turkish translations, the licence texts of what ships in binary form and
a qt.conf that points Qt there.

deploy_windows.py --bin DIR --qt PREFIX --qml-root DIR --runtime DIR [--runtime DIR ...] --objdump TOOL
                  [--scanner QMLIMPORTSCANNER] [--translations DIR] [--licenses NAME=DIR ...]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

# Qt's plug-ins the program loads at run time (by folder).
PLUGINS = {
    "platforms": ["qwindows.dll"],
    "tls": ["qschannelbackend.dll", "qcertonlybackend.dll"],
    "imageformats": ["qgif.dll", "qico.dll", "qjpeg.dll"],
}
# Modules Qt loads by name at run time, which no import names: the style
# the application sets and what it falls back to, and the dialogs' own
# implementation where the system has no dialog of its kind.
EXTRA_MODULES = [
    "QtQuick.Controls.Material", "QtQuick.Controls.Material.impl",
    "QtQuick.Controls.Basic", "QtQuick.Controls.Basic.impl",
    "QtQuick.Dialogs.quickimpl", "Qt.labs.folderlistmodel",
]
# Styles QtQuick.Controls offers but the application never uses.
SKIPPED_MODULES = {
    "QtQuick.Controls.Fusion", "QtQuick.Controls.Fusion.impl",
    "QtQuick.Controls.Imagine", "QtQuick.Controls.Imagine.impl",
    "QtQuick.Controls.Universal", "QtQuick.Controls.Universal.impl",
    "QtQuick.Controls.Windows", "QtQuick.Controls.macOS", "QtQuick.Controls.iOS",
    "QtQuick.NativeStyle",
}

QT_CONF = "[Paths]\nPrefix = .\nPlugins = plugins\nQmlImports = qml\nTranslations = translations\n"
# Qt's own texts (dialogs, controls, network errors) in Turkish.
TRANSLATIONS = ["qtbase_tr.qm", "qtdeclarative_tr.qm"]


def copy_if_newer(source, target):
    if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source) \
            and os.path.getsize(target) == os.path.getsize(source):
        return
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copy2(source, target)


def imported_dlls(objdump, path):
    out = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    return [line.split(":", 1)[1].strip() for line in out.splitlines() if "DLL Name:" in line]


def qml_modules(qt, qml_root, scanner):
    out = subprocess.run([scanner, "-rootPath", qml_root, "-importPath", os.path.join(qt, "qml")],
                         check=True, capture_output=True, text=True).stdout
    names = {e["name"] for e in json.loads(out) if e.get("type") == "module" and e.get("path")}
    names.update(EXTRA_MODULES)
    return sorted(n for n in names if n not in SKIPPED_MODULES)


def copy_module(qt, name, bin_dir):
    """The module's own files, not its sub-folders (other modules), but for
    the style variants of its QML files (+Material, ...)."""
    relative = name.replace(".", "/")
    source = os.path.join(qt, "qml", relative)
    if not os.path.isdir(source):
        sys.exit(f"deploy: QML module {name} is not in {qt}/qml")
    copied = []
    for entry in os.listdir(source):
        path = os.path.join(source, entry)
        if os.path.isfile(path):
            target = os.path.join(bin_dir, "qml", relative, entry)
            copy_if_newer(path, target)
            copied.append(target)
        elif entry.startswith("+") or entry == "qml":
            for folder, _, files in os.walk(path):
                for f in files:
                    src = os.path.join(folder, f)
                    target = os.path.join(bin_dir, "qml", relative, os.path.relpath(src, source))
                    copy_if_newer(src, target)
                    copied.append(target)
    return copied


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--qt", required=True)
    parser.add_argument("--qml-root", required=True)
    parser.add_argument("--runtime", action="append", default=[])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--scanner", default="/usr/lib/qt6/libexec/qmlimportscanner")
    parser.add_argument("--translations")
    parser.add_argument("--licenses", action="append", default=[])
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin)

    binaries = []
    for folder, _, files in os.walk(bin_dir):
        if os.path.relpath(folder, bin_dir).split(os.sep)[0] in ("plugins", "qml"):
            continue
        binaries += [os.path.join(folder, f) for f in files if f.endswith((".exe", ".dll", ".so"))]
    for folder, names in PLUGINS.items():
        for name in names:
            target = os.path.join(bin_dir, "plugins", folder, name)
            copy_if_newer(os.path.join(args.qt, "plugins", folder, name), target)
            binaries.append(target)
    for module in qml_modules(args.qt, args.qml_root, args.scanner):
        binaries += [p for p in copy_module(args.qt, module, bin_dir) if p.endswith(".dll")]

    # Every DLL that one of them imports and that ships with Qt or the
    # compiler, and what those import in turn; the rest are the system's.
    search = [os.path.join(args.qt, "bin")] + args.runtime
    own = {f.lower() for f in os.listdir(bin_dir)}
    seen = set()
    pending = list(binaries)
    while pending:
        for dll in imported_dlls(args.objdump, pending.pop()):
            key = dll.lower()
            if key in seen:
                continue
            seen.add(key)
            if key in own:
                pending.append(os.path.join(bin_dir, dll))
                continue
            for folder in search:
                source = os.path.join(folder, dll)
                if os.path.isfile(source):
                    copy_if_newer(source, os.path.join(bin_dir, dll))
                    pending.append(source)
                    break

    if args.translations:
        for name in TRANSLATIONS:
            source = os.path.join(args.translations, name)
            if not os.path.isfile(source):
                sys.exit(f"deploy: {source} is missing")
            copy_if_newer(source, os.path.join(bin_dir, "translations", name))
    for entry in args.licenses:
        name, source = entry.split("=", 1)
        for folder, _, files in os.walk(source):
            for f in files:
                src = os.path.join(folder, f)
                copy_if_newer(src, os.path.join(bin_dir, "licenses", name, os.path.relpath(src, source)))

    conf = os.path.join(bin_dir, "qt.conf")
    if not os.path.exists(conf) or open(conf).read() != QT_CONF:
        with open(conf, "w") as f:
            f.write(QT_CONF)


if __name__ == "__main__":
    main()
