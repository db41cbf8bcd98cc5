#!/usr/bin/env python3
"""The layers as the dynamic loader sees them, at run time.

  load_check.py PROGRAM MODULE|-

Runs PROGRAM (47demo, with 47demo.dat beside it) under LD_DEBUG=files, which
names every library the loader maps, those loaded later with dlopen too:

- a run that shows no window (headless, the automatic choice without a
  display, the terminal in a pseudo-terminal or asked for without one, the
  print-out) maps neither the
  window host's module nor SDL nor any X, Wayland, GPU, sound or D-Bus library;
- the window asked for loads the module and SDL (the control: what the loader
  reports is seen), and the module is looked for only beside the program: a
  copy of the program without it, or with something else in its place, gives
  the one line naming the cause and exit code 1, and the automatic choice then
  runs as the headless host does.

MODULE is the window host's module, or "-" when the program was built without
it (only the runs without a window are checked then).
"""
import glob
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

MODULE = "47demo-window.so"
WINDOW_LIBRARIES = re.compile(
    r"(47demo-window\.so|libSDL2|libX11|libxcb|libXext|libwayland|libGL|libEGL|libdrm|libgbm"
    r"|libvulkan|libLLVM|libdbus|libpulse|libasound|libdecor)")
LINE = "VIREO: VIREO_HOST=window, but the window host cannot be opened: "
FAREWELL = "\n  Thank you for watching\n  the QK Vireo demo."

failures = 0


def check(ok, what, detail=""):
    global failures
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures += 1
        if detail:
            print("        " + detail.replace("\n", "\n        "))


def run(program, folder, env, args=(), stdin=""):
    """(exit code, standard output, the libraries the loader mapped)."""
    full = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER") and not k.startswith("VIREO_")}
    full.update({"VIREO_CLOCK": "virtual", "VIREO_INPUT": os.path.join(folder, "events.txt"),
                 "LD_DEBUG": "files"})
    full.update(env)
    r = subprocess.run([program, *args], cwd=folder, env=full, input=stdin, capture_output=True,
                       text=True, errors="replace", timeout=120)
    mapped = re.findall(r"file=(\S+)", r.stderr)
    return r.returncode, r.stdout, mapped


def run_in_terminal(program, folder, env):
    """(exit code, the libraries the loader mapped) of a run whose standard
    input and output are a pseudo-terminal; the loader reports to a file."""
    report = os.path.join(folder, "loader")
    full = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER") and not k.startswith("VIREO_")}
    full.update({"VIREO_CLOCK": "virtual", "VIREO_INPUT": os.path.join(folder, "events.txt"),
                 "TERM": "xterm-256color", "LD_DEBUG": "files", "LD_DEBUG_OUTPUT": report})
    full.update(env)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execve(program, [program], full)
    end = time.monotonic() + 60
    while time.monotonic() < end:  # the terminal's output, read until the program ends
        if select.select([fd], [], [], 0.1)[0]:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    mapped = []
    for f in glob.glob(report + ".*"):
        with open(f, errors="replace") as r:
            mapped += re.findall(r"file=(\S+)", r.read())
        os.remove(f)
    return os.waitstatus_to_exitcode(status), mapped


def window_libraries(mapped):
    return sorted({os.path.basename(m) for m in mapped if WINDOW_LIBRARIES.search(m)})


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: load_check.py PROGRAM MODULE|-")
    program = os.path.abspath(sys.argv[1])
    module = None if sys.argv[2] == "-" else os.path.abspath(sys.argv[2])
    data = os.path.join(os.path.dirname(program), "47demo.dat")
    work = tempfile.mkdtemp(prefix="vireo-load-")
    try:
        shutil.copy(data, work)
        with open(os.path.join(work, "events.txt"), "w") as f:
            f.write("40 break\n")

        # Runs that show no window map nothing of one, whatever display is named.
        # (what, settings, arguments, standard input, how the output ends)
        no_window = [
            ("headless asked for, a display named", {"VIREO_HOST": "headless", "DISPLAY": ":99"},
             (), "", FAREWELL),
            ("the automatic choice without a display", {"VIREO_HOST": ""}, (), "", FAREWELL),
            ("the terminal asked for, output not a terminal",
             {"VIREO_HOST": "terminal", "DISPLAY": ":99"}, (), "", FAREWELL),
            ("the print-out, headless", {"VIREO_HOST": "headless", "DISPLAY": ":99"}, ("print",), "y",
             FAREWELL),
            ("the handheld, headless", {"VIREO_HOST": "headless", "VIREO_MACHINE": "handheld"}, (), "",
             ""),
        ]
        for what, env, args, stdin, ending in no_window:
            code, out, mapped = run(program, work, env, args, stdin)
            check(code == 1 and out.endswith(ending), f"{what}: the run ends at the interrupt", out)
            check(bool(mapped), f"{what}: the loader reports what it maps (control)")
            loaded = window_libraries(mapped)
            check(not loaded, f"{what}: maps no window library", " ".join(loaded))

        # The terminal host for real, a display named: no window is tried.
        code, mapped = run_in_terminal(program, work, {"VIREO_HOST": "terminal", "DISPLAY": ":99"})
        check(code == 1 and bool(mapped), "the terminal in a pseudo-terminal: the run ends at the interrupt")
        loaded = window_libraries(mapped)
        check(not loaded, "the terminal in a pseudo-terminal: maps no window library", " ".join(loaded))

        if module is None:
            return

        # The window asked for: the module and SDL are loaded; SDL's dummy
        # driver can show no window, so the program stops with its cause.
        code, out, mapped = run(program, work, {"VIREO_HOST": "window", "SDL_VIDEODRIVER": "dummy"})
        loaded = window_libraries(mapped)
        check(MODULE in loaded and any(m.startswith("libSDL2") for m in loaded),
              "the window asked for: loads the module and SDL (control)", " ".join(loaded))
        check(code == 1 and out == LINE + "SDL's video driver \"dummy\" shows no window.\n",
              "the window asked for: SDL's cause in one line", out)

        # A copy of the program in a folder of its own, with the module missing,
        # planted in the current folder only, or replaced by something else.
        alone = os.path.join(work, "alone")
        os.mkdir(alone)
        shutil.copy(program, alone)
        copy = os.path.join(alone, os.path.basename(program))
        headless = run(program, work, {"VIREO_HOST": "headless"})
        # A real shared library of the system, for a module that is not this one.
        ldd = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
        libz = next(iter(re.findall(r"libz\.so\S* => (/\S+)", ldd)), None)
        # (what, what lies beside the copy, what lies in the current folder, the cause)
        cases = [
            ("no module beside the program", None, None,
             "its module 47demo-window.so is not beside the program."),
            ("the module only in the current folder", None, module,
             "its module 47demo-window.so is not beside the program."),
            ("a module that is no library", b"not a library\n", None,
             "its module 47demo-window.so cannot be loaded (*)."),
        ]
        if libz:
            cases.append(("a library that is not the module", libz, None,
                          "its module 47demo-window.so is not this program's."))
        for what, beside, planted, cause in cases:
            for p in (os.path.join(alone, MODULE), os.path.join(work, MODULE)):
                if os.path.exists(p):
                    os.remove(p)
            if isinstance(beside, bytes):
                with open(os.path.join(alone, MODULE), "wb") as f:
                    f.write(beside)
            elif beside:
                shutil.copy(beside, os.path.join(alone, MODULE))
            if planted:
                shutil.copy(planted, os.path.join(work, MODULE))
            code, out, mapped = run(copy, work, {"VIREO_HOST": "window", "DISPLAY": ":99"})
            start, _, end = (LINE + cause + "\n").partition("*")
            ok = code == 1 and out.count("\n") == 1 and out.startswith(start) and out.endswith(end)
            check(ok, f"{what}: the window asked for stops with the cause", out)
            check(os.path.join(work, MODULE) not in mapped, f"{what}: nothing from the current folder")
            code, out, _ = run(copy, work, {"VIREO_HOST": "", "DISPLAY": ":99"})
            check(code == 1 and out == headless[1], f"{what}: the automatic choice runs headless", out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
    print("all passed" if not failures else f"{failures} failed")
    sys.exit(1 if failures else 0)
