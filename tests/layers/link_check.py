#!/usr/bin/env python3
"""The layers as the linker sees them.

Reads a list written by the build (tests/CMakeLists.txt), one check a line,
fields separated by tabs:

  library  NAME  BELOW  FILES   every symbol that NAME's objects call and
                                that another of the listed libraries
                                defines is defined by one of BELOW
  program  FILE  NONE   NEEDS   FILE defines no symbol of a library in NONE
                                and, when NEEDS names "sdl", loads no SDL;
  needs    FILE  SOME   SDL     a control: FILE does define symbols of each
                                library in SOME (and loads SDL when SDL is
                                "sdl"), so that an empty answer from nm or
                                ldd cannot pass for a clean one
  sdl      NAME  FILES  CALLS   NAME's objects call SDL ("yes": the window
                                host's module, itself a control) or call no
                                SDL function at all ("no")

BELOW, NONE and SOME are space-separated library names; FILES are the
library's archive or object files, separated by ';'.
"""
import subprocess
import sys

STRONG = set("TDBRGSC")  # defined here for good; weak and inline copies are left out


def nm(files, *flags):
    out = subprocess.run(["nm", "--no-sort", *flags, *files], capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f"nm failed on {' '.join(files)}: {out.stderr.strip()}")
    return out.stdout.splitlines()


def symbols(files):
    """(strong definitions, all definitions, undefined references) of the files."""
    strong, defined, undefined = set(), set(), set()
    for line in nm(files):
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            undefined.add(parts[1])
        elif len(parts) == 3:
            kind, name = parts[1], parts[2]
            if kind == "U":
                undefined.add(name)
            elif kind.isupper() or kind in "uvw":
                defined.add(name)
                if kind in STRONG:
                    strong.add(name)
    return strong, defined, undefined


def loads_sdl(program):
    out = subprocess.run(["ldd", program], capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f"ldd failed on {program}: {out.stderr.strip()}")
    return any("libSDL" in line for line in out.stdout.splitlines())


def demangle(name):
    out = subprocess.run(["c++filt", name], capture_output=True, text=True)
    return out.stdout.strip() or name


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: link_check.py CHECKS-FILE")
    libraries, checks = {}, []
    with open(sys.argv[1]) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if not fields[0]:
                continue
            if fields[0] == "library":
                _, name, below, files = fields
                libraries[name] = (below.split(), [p for p in files.split(";") if p])
            checks.append(fields)

    table = {name: symbols(files) for name, (_, files) in libraries.items()}
    owner = {}  # strong symbol -> the library that defines it
    for name, (strong, _, _) in table.items():
        for s in strong:
            owner.setdefault(s, name)

    passed = failed = 0

    def report(ok, what, why=()):
        nonlocal passed, failed
        passed, failed = passed + ok, failed + (not ok)
        print(("ok    " if ok else "FAIL  ") + what)
        for w in ([] if ok else list(why)[:12]):  # what is wrong, under a failure only
            print("        " + w)

    for fields in checks:
        if fields[0] == "library":
            name = fields[1]
            below = set(libraries[name][0])
            _, defined, undefined = table[name]
            wrong = sorted(
                f"{demangle(s)} of {owner[s]}"
                for s in undefined - defined
                if s in owner and owner[s] != name and owner[s] not in below)
            report(not wrong,
                   f"{name} calls only {', '.join(sorted(below)) or 'itself'}", wrong)
        elif fields[0] == "program":
            _, program, none, sdl = fields
            strong, _, _ = symbols([program])
            wrong = sorted(f"{demangle(s)} of {owner[s]}"
                           for s in strong if owner.get(s) in none.split())
            if sdl == "sdl" and loads_sdl(program):
                wrong.insert(0, "loads SDL")
            claims = ([f"holds nothing of {none}"] if none else []) + \
                     (["loads no SDL"] if sdl == "sdl" else [])
            report(not wrong, f"{program} {' and '.join(claims)}", wrong)
        elif fields[0] == "needs":
            _, program, some, sdl = fields
            strong, _, _ = symbols([program])
            missing = [lib for lib in some.split()
                       if not any(owner.get(s) == lib for s in strong)]
            if sdl == "sdl" and not loads_sdl(program):
                missing.append("SDL")
            claims = ([f"holds {some}"] if some else []) + (["loads SDL"] if sdl == "sdl" else [])
            report(not missing, f"{program} {' and '.join(claims)}",
                   [f"nothing of {m} found" for m in missing])
        elif fields[0] == "sdl":
            _, name, files, calls = fields
            _, _, undefined = symbols([p for p in files.split(";") if p])
            called = sorted(s for s in undefined if s.startswith("SDL_"))
            if calls == "yes":
                report(bool(called), f"{name} calls SDL", ["no call of SDL found"])
            else:
                report(not called, f"{name} calls no SDL function", called)
        else:
            raise SystemExit(f"unknown check: {fields[0]}")

    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
