#!/usr/bin/env python3
"""The layers as the sources include them.

  include_check.py ROOT TARGETS-FILE

A folder may include only from itself and from the folders below it, as the
table FOLDERS says. TARGETS-FILE, written by the build (tests/CMakeLists.txt),
names every target of the build, one a line, fields separated by tabs:

  NAME  SOURCE-DIR  SOURCES  INCLUDE-DIRS     (the last two separated by ';')

Every source of every target is read, with every file it includes in quotes,
found as the compiler finds it (the including file's own folder first, then
the target's include folders), and so on through those files. Then every
source file under ROOT's folders of code that no target of this build
reaches (the page's, which emcc builds) is read in the same way with ROOT/src
as its include folder. Each include is checked against the table, and a file
in a folder that the table does not place is itself a failure, so that a new
folder must be given its place.
"""
import os
import re
import sys

# Each folder and the folders directly below it; "below" is taken through
# them all. A file in a folder that is not listed takes the rule of the
# nearest listed folder above it (tests/unit takes tests'). "F/*" stands for
# each folder directly in F that is not listed itself, every one a folder of
# its own: none is below another, so none includes from another.
FOLDERS = {
    # the low pieces, below the machine, the hosts and the tools
    "src/common": [],
    # the seams: headers only
    "src/seam": ["src/common"],
    # the system, its pure tables and its data code
    "src/data": ["src/common"],
    "src/tables": ["src/data"],
    "src/services": ["src/seam", "src/data"],
    "src/input": ["src/services"],
    "src/display": ["src/input", "src/tables"],
    "src/print": ["src/display"],
    "src/driver": ["src/print", "src/tables"],
    # the substitute machine
    "src/machine": ["src/seam", "src/common"],
    # the hosts
    "src/host/common": ["src/seam", "src/common"],
    "src/host/*": ["src/host/common"],  # each host, on its own: none includes another
    # the program's start, the native one and the page's
    "src/start": ["src/driver", "src/machine", "src/host/*"],
    "web": ["src/start", "tools/pcl-preview"],
    # the tools
    "tools/vireo-data": ["src/tables", "src/common"],
    "tools/pcl-preview": ["tools/vireo-data"],
    "tools/fontsheet": ["src/data", "src/common"],
    "tools/glyphsheet": ["src/tables", "src/common"],
    # above everything: tests, benchmarks and fuzz targets
    "tests": ["src/start", "web", "tools/vireo-data", "tools/pcl-preview"],
    "bench": ["src/start", "tools/vireo-data", "tools/pcl-preview"],
    "fuzz": ["src/start", "tools/vireo-data", "tools/pcl-preview"],
}
CODE = (".cpp", ".h", ".inc", ".c")
SCANNED = ("src", "tools", "web", "tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def below_all():
    """Each folder's whole set of folders below it."""
    below = {}

    def walk(f, seen):
        for b in FOLDERS[f]:
            if b not in seen:
                seen.add(b)
                walk(b, seen)
        return seen

    for f in FOLDERS:
        below[f] = walk(f, set())
    return below


def folder_of(root, path):
    """(the file's folder, the key of its rule in the table), or (None, None)."""
    rel = os.path.relpath(os.path.dirname(path), root).replace(os.sep, "/")
    while rel and rel != ".":
        if rel in FOLDERS:
            return rel, rel
        parent = os.path.dirname(rel)
        if parent + "/*" in FOLDERS:
            return rel, parent + "/*"
        rel = parent
    return None, None


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def resolve(name, path, dirs):
    for d in [os.path.dirname(path)] + dirs:
        p = os.path.normpath(os.path.join(d, name))
        if os.path.isfile(p):
            return p
    return None


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: include_check.py ROOT TARGETS-FILE")
    root = os.path.realpath(sys.argv[1])
    below = below_all()
    targets = []
    with open(sys.argv[2]) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4:
                continue
            name, source_dir, sources, dirs = fields
            files = [os.path.normpath(os.path.join(source_dir, s))
                     for s in sources.split(";") if s.endswith(CODE)]
            targets.append((name, files, [d for d in dirs.split(";") if d]))

    tree = []
    for top in SCANNED:
        for d, subdirs, names in os.walk(os.path.join(root, top)):
            subdirs[:] = [s for s in subdirs if s != "node_modules" and not s.startswith(".")]
            tree += [os.path.join(d, n) for n in sorted(names) if n.endswith(CODE)]

    wrong = {}  # (file, include) -> why, each told once
    checked = set()

    def check(name, files, dirs):
        todo = [p for p in files if os.path.isfile(p)]
        while todo:
            path = todo.pop()
            if (path, tuple(dirs)) in checked or not path.startswith(root + os.sep):
                continue
            checked.add((path, tuple(dirs)))
            rel = os.path.relpath(path, root)
            here, rule = folder_of(root, path)
            if here is None:
                wrong.setdefault((rel, ""), f"{rel} ({name}): its folder has no place in the "
                                            f"layers (tests/layers/include_check.py, FOLDERS)")
                continue
            for inc in includes(path):
                target = resolve(inc, path, dirs)
                if target is None or not target.startswith(root + os.sep):
                    continue  # a system header, or one this build does not have
                there, there_rule = folder_of(root, target)
                todo.append(target)
                if there is None or there == here or there_rule in below[rule]:
                    continue
                allowed = ", ".join(sorted(below[rule])) or "nothing but itself"
                wrong.setdefault((rel, inc), f"{rel} ({name}) includes \"{inc}\" of {there}: "
                                             f"{here} may include only {allowed}")

    for name, files, dirs in targets:
        check(name, files, dirs)
    # The files that no target of this build reached, with src/ to include from.
    reached = {p for p, _ in checked}
    check("no target of this build", [p for p in tree if p not in reached],
          [os.path.join(root, "src")])

    files = len({p for p, _ in checked})
    for why in sorted(wrong.values()):
        print("FAIL  " + why)
    print(f"{files} files of {len(targets)} targets and the rest of the tree checked, "
          f"{len(wrong)} wrong includes")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
