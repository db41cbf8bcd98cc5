#!/usr/bin/env python3
"""Time from the program's start to its first picture, on each host, the median
of RUNS fresh starts, on a data file whose first section shows a picture and
then only waits (made by the host probe):

  headless  the whole run to the first tick on the virtual clock, a shot taken
            there and the interrupt: start, first picture, shot and exit
  terminal  in a pseudo-terminal of 170 by 110: until the last byte of the first
            picture (the output then stays quiet for 0.2 s)
  window    under a virtual X server of its own: until the window is mapped and
            the middle of its picture is no longer black, read back from X

Usage: bench/startup.py [out-folder] [runs]   (default build/out, 9)
"""
import ctypes
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time


def env_for(host, **extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("VIREO_")}
    env.update({"VIREO_HOST": host, "VIREO_MACHINE": os.environ.get("VIREO_MACHINE", "pc")})
    env.update(extra)
    return env


def headless(program, folder):
    events = os.path.join(folder, "events.txt")
    with open(events, "w") as f:
        f.write(f"1 shot {folder}/first.png\n1 break\n")
    t0 = time.perf_counter()
    subprocess.run([program], cwd=folder, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                   env=env_for("headless", VIREO_CLOCK="virtual", VIREO_INPUT=events))
    return time.perf_counter() - t0


def terminal(program, folder):
    t0 = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execve(program, [program], env_for("terminal", TERM="xterm-256color"))
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 110, 170, 0, 0))
    last, seen = None, 0
    while True:
        ready, _, _ = select.select([fd], [], [], 0.2 if last else 10)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        seen += len(data)
        last = time.perf_counter()
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    if seen < 1000:
        raise SystemExit("startup: the terminal showed no picture")
    return last - t0


class X:
    """Just enough of Xlib to see a window appear and read a pixel back."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise SystemExit("startup: cannot open the virtual display")
        # A window that goes away between two calls is no error here.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x.XSetErrorHandler(ctypes.cast(self.handler, ctypes.c_void_p))
        self.root = self.x.XDefaultRootWindow(self.d)
        self.x.XSelectInput(self.d, self.root, 1 << 19)  # SubstructureNotifyMask
        self.x.XSync(self.d, 0)

    def mapped_window(self):
        """A window mapped since the last look, or 0."""
        event = (ctypes.c_long * 24)()
        while self.x.XPending(self.d):
            self.x.XNextEvent(self.d, event)
            if event[0] & 0xFFFFFFFF == 19:  # MapNotify: type (an int), serial, send_event, display, event, window
                return event[5]
        return 0

    def middle_lit(self, window):
        attributes = (ctypes.c_int * 64)()
        if not self.x.XGetWindowAttributes(self.d, window, attributes):
            return False
        w, h = attributes[2], attributes[3]
        image = self.x.XGetImage(self.d, window, w // 2, h // 2, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return False
        # XImage: width, height, xoffset, format, data, ...
        data = ctypes.c_void_p.from_address(image + 16).value
        lit = (ctypes.cast(data, ctypes.POINTER(ctypes.c_uint32))[0] & 0xFFFFFF) != 0
        self.x.XFree(ctypes.c_void_p(data))
        self.x.XFree(ctypes.c_void_p(image))
        return lit


def window(program, folder, display, x):
    x.mapped_window()
    t0 = time.perf_counter()
    p = subprocess.Popen([program], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL, env=env_for("window", DISPLAY=display))
    shown, win = None, 0
    while time.perf_counter() - t0 < 10:
        win = x.mapped_window() or win  # the latest: SDL may create the window again
        if win and x.middle_lit(win):
            shown = time.perf_counter() - t0
            break
        time.sleep(0.0005)
    p.terminate()
    p.wait()
    if shown is None:
        raise SystemExit("startup: the window showed no picture")
    return shown


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/out")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    program = os.path.join(out, "47demo")
    work = tempfile.mkdtemp(prefix="vireo-startup-")
    server = None
    try:
        subprocess.run([os.path.join(out, "host_probe"), "--data", os.path.join(work, "47demo.dat")],
                       check=True)
        hosts = [("headless", lambda: headless(program, work)),
                 ("terminal", lambda: terminal(program, work))]
        if shutil.which("Xvfb"):
            r, w = os.pipe()
            server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                                       "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
            os.close(w)
            display = ":" + os.read(r, 16).decode().strip()
            x = X(display)
            hosts.append(("window", lambda: window(program, work, display, x)))
        for name, measure in hosts:
            measure()  # the files into the page cache
            times = sorted(measure() * 1000 for _ in range(runs))
            print(f"startup: {name:8} start to the first picture, median of {runs}: "
                  f"{statistics.median(times):.1f} ms  (from {times[0]:.1f} to {times[-1]:.1f} ms)")
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
