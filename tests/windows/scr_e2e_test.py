#!/usr/bin/env python3
"""glimmerfall.scr itself: the file (PE32, GUI, catalogue, imports) and the
real program under Wine on the test display, driven with xdotool.

Usage: scr_e2e_test.py SCR HOST SIZE_PROBE SOURCE_DIR [unittest arguments]
SCR is glimmerfall.scr, HOST the preview host program (preview_host_main.cpp),
SIZE_PROBE the full-screen size reader (window_size_main.cpp).
Wine runs in $WINEPREFIX on $DISPLAY; scripts/test-windows sets both up.
The About tests also need $GF_ABOUT_PROBE, the About window's probe
(tests/windows/about/about_probe.cpp), the focus tests $GF_FOCUS_THIEF
(tests/windows/focus_thief_main.cpp).
"""

import os
import re
import signal
import struct
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SCR, HOST, SIZE_PROBE, SOURCE_DIR = sys.argv[1:5]
del sys.argv[1:5]

# How long things may take under Wine on a loaded machine.
START_SECONDS = 30  # until the window shows
END_SECONDS = 5  # from the ending input until the process is gone
QUICK_SECONDS = 10  # a second instance that must not open a window

# What every Windows has; anything else would have to be shipped beside it.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll", "shell32.dll",
               "advapi32.dll", "msvcrt.dll", "comctl32.dll", "ole32.dll"}
NUMERIC_TYPES = {"RT_BITMAP": "2", "RT_ICON": "3", "RT_GROUP_ICON": "14", "RT_MANIFEST": "24"}


def catalogue():
    """(type, id, language, size) of every row of resources/resources.list."""
    rows = set()
    with open(os.path.join(SOURCE_DIR, "resources", "resources.list")) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            kind, rid, language, path = fields
            size = os.path.getsize(os.path.join(SOURCE_DIR, "resources", path))
            rows.add((NUMERIC_TYPES.get(kind, kind), str(int(rid)), int(language, 16), size))
    return rows


def pe_resources(dump):
    """(type, id, language, size) of every resource objdump -p lists."""
    found = set()
    kind = rid = language = None
    for line in dump.splitlines():
        m = re.match(r"^[0-9a-f]+( +)(Entry|Leaf): (.*)$", line)
        if not m:
            continue
        depth, what, rest = len(m.group(1)), m.group(2), m.group(3)
        name = re.match(r"(?:ID: 0x([0-9a-f]+)|name: \[[^]]*\]: ([^,]+)),", rest)
        if what == "Entry" and depth == 3:
            kind = str(int(name.group(1), 16)) if name.group(1) else name.group(2)
        elif what == "Entry" and depth == 5:
            rid = str(int(name.group(1), 16)) if name.group(1) else name.group(2)
        elif what == "Entry" and depth == 7:
            language = int(name.group(1), 16)
        elif what == "Leaf":
            size = int(re.search(r"Size: 0x([0-9a-f]+)", rest).group(1), 16)
            found.add((kind, rid, language, size))
    return found


class ScrFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", SCR], capture_output=True,
                                  text=True, check=True).stdout

    def test_pe32_i386_gui(self):
        self.assertIn("file format pei-i386", self.dump)
        self.assertRegex(self.dump, r"Magic\s+010b\s+\(PE32\)")
        self.assertRegex(self.dump, r"Subsystem\s+00000002\s+\(Windows GUI\)")

    def test_every_catalogue_row_with_its_type_id_language_and_bytes(self):
        self.assertEqual(pe_resources(self.dump), catalogue())

    def test_imports_only_system_dlls(self):
        dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", self.dump)}
        self.assertTrue(dlls)
        self.assertLessEqual(dlls, SYSTEM_DLLS)


# The X screen as xwd writes it (ZPixmap, 32 bits per pixel).
def screen():
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits, line = header[7], header[11], header[12]
    colours = header[19]
    assert bits == 32, "expected a 24-bit screen"
    offset = header_size + colours * 12
    pixels = []
    for y in range(0, height, 2):
        row = data[offset + y * line: offset + y * line + width * 4]
        for x in range(0, width, 2):
            b0, b1, b2, _ = row[x * 4: x * 4 + 4]
            pixels.append((b2, b1, b0) if byte_order == 0 else (b1, b2, row[x * 4 + 3]))
    return pixels


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def windows_named(name):
    return xdotool("search", "--onlyvisible", "--name", "^%s$" % name)


def wait_for(condition, seconds, step=0.05):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


class Wine:
    """A Windows program under Wine, in a process group of its own so that
    whatever is left of it can be ended."""

    def __init__(self, *args, env=None, stdin=None):
        self.proc = subprocess.Popen(["timeout", "-s", "KILL", "120", "wine", *args],
                                     stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=dict(os.environ, **(env or {})), start_new_session=True)

    def exit_code(self, seconds):
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.proc.stderr.closed:
            return
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        self.stderr = self.proc.stderr.read().decode(errors="replace")
        self.proc.stdout.close()
        self.proc.stderr.close()


class Saver(unittest.TestCase):
    def run_saver(self, *args, env=None):
        saver = Wine(SCR, *args, env=env)
        self.addCleanup(saver.end)
        return saver

    def started(self, saver):
        """The full-screen window, once it shows."""
        shown = wait_for(lambda: windows_named("Glimmerfall") or saver.proc.poll() is not None, START_SECONDS)
        self.assertIsNone(saver.proc.poll(), "the program ended before showing its window")
        self.assertTrue(shown, "no window")
        return windows_named("Glimmerfall")

    def test_full_screen_black_then_spots_of_one_colour(self):
        for args in (["/s"], []):
            with self.subTest(args=args):
                saver = self.run_saver(*args)
                window = self.started(saver)[0]
                first = screen()
                self.assertEqual(max(max(p) for p in first), 0, "lit in the first second")
                width, height = xdotool("getdisplaygeometry")
                geometry = xdotool("getwindowgeometry", "--shell", window)
                self.assertIn("WIDTH=" + width, geometry)
                self.assertIn("HEIGHT=" + height, geometry)
                time.sleep(6.5)
                lit = [p for p in screen() if max(p) >= 96]
                self.assertGreater(len(lit), 50, "no lit spots after six seconds")
                # Spots blend one colour over black: every lit pixel has the
                # same proportions.
                ratios = sorted((r / max(p), g / max(p), b / max(p)) for p in lit for r, g, b in [p])
                median = ratios[len(ratios) // 2]
                off = [q for q in ratios if max(abs(a - b) for a, b in zip(q, median)) > 0.12]
                self.assertLess(len(off), len(ratios) // 20, "more than one colour: %s" % off[:5])
                xdotool("key", "Escape")
                self.assertEqual(saver.exit_code(END_SECONDS), 0)

    def test_keys_and_buttons_end_it_motion_does_not(self):
        for name, action in (("key", ["key", "a"]), ("button", ["click", "1"]), ("escape", ["key", "Escape"])):
            with self.subTest(input=name):
                saver = self.run_saver("/s")
                self.started(saver)
                time.sleep(1)
                for x, y in ((100, 100), (600, 300), (900, 500)):
                    xdotool("mousemove", str(x), str(y))
                    time.sleep(0.2)
                self.assertIsNone(saver.exit_code(1), "mouse motion ended it")
                xdotool(*action)
                self.assertEqual(saver.exit_code(END_SECONDS), 0)

    def test_one_plain_or_preview_instance_while_one_runs(self):
        first = self.run_saver()
        self.started(first)
        for args in ([], ["/p", "12345"]):
            with self.subTest(args=args):
                second = self.run_saver(*args)
                self.assertEqual(second.exit_code(QUICK_SECONDS), 0)
                self.assertEqual(len(windows_named("Glimmerfall")), 1)
        full = self.run_saver("/s")
        self.assertEqual(first.exit_code(START_SECONDS), 0, "/s did not start and take the focus")
        self.assertTrue(wait_for(lambda: windows_named("Glimmerfall"), START_SECONDS))
        self.assertIsNone(full.proc.poll())

    def test_another_window_taking_the_focus_ends_it_with_0(self):
        # Activating another window ends a screensaver; left running, it
        # was iconified and drew on unseen, holding the instance lock.
        thief_program = os.environ.get("GF_FOCUS_THIEF", "")
        self.assertTrue(thief_program, "GF_FOCUS_THIEF names no focus thief")
        for first_args, thief_args in ((["/s"], [thief_program, "3"]), (["/s"], [SCR]), ([], [SCR, "/s"])):
            with self.subTest(first=first_args, thief=thief_args):
                first = self.run_saver(*first_args)
                self.started(first)
                self.assertIsNone(first.exit_code(1), "ended while it had the focus")
                thief = Wine(*thief_args)
                self.addCleanup(thief.end)
                self.assertEqual(first.exit_code(START_SECONDS), 0)
                if thief_args[0] == SCR:
                    # The one that took the focus runs on; a key ends it.
                    self.assertTrue(wait_for(lambda: windows_named("Glimmerfall"), START_SECONDS))
                    self.assertIsNone(thief.exit_code(1), "the second saver ended")
                    xdotool("key", "space")
                self.assertEqual(thief.exit_code(START_SECONDS), 0)

    def test_without_opengl_3_the_box_says_so(self):
        saver = self.run_saver("/s", env={"MESA_GL_VERSION_OVERRIDE": "2.1"})
        box = wait_for(lambda: windows_named("Debug"), START_SECONDS)
        self.assertTrue(box, "no box captioned Debug")
        self.assertIsNone(saver.exit_code(1), "ended before the box was answered")
        xdotool("key", "--window", box[0], "Return")
        self.assertEqual(saver.exit_code(END_SECONDS), 0)
        saver.end()
        self.assertIn("Debug: OpenGL 3.1 or later is required", saver.stderr)

    def test_old_windows_asks_for_800_x_600(self):
        # Wine on Xvfb cannot switch the screen to another video mode, so the
        # size asked for is read inside the program (window_size_main.cpp).
        width, height = xdotool("getdisplaygeometry")
        for version, expected in (("win7", "61 %s %s" % (width, height)), ("winxp", "51 800 600")):
            with self.subTest(version=version):
                subprocess.run(["timeout", "60", "winecfg", "-v", version], check=True)
                self.addCleanup(subprocess.run, ["timeout", "60", "winecfg", "-v", "win7"])
                probe = Wine(SIZE_PROBE)
                self.addCleanup(probe.end)
                self.assertEqual(probe.exit_code(START_SECONDS), 0)
                self.assertEqual(probe.proc.stdout.read().decode().strip(), expected)


class Preview(unittest.TestCase):
    def host(self):
        host = Wine(HOST, "152", "112", stdin=subprocess.PIPE)
        self.addCleanup(host.end)
        self.addCleanup(host.proc.stdin.close)
        line = host.proc.stdout.readline().decode().strip()
        self.assertTrue(line.isdigit(), "the host did not start: %r" % line)
        return host, line

    def command(self, host, text):
        host.proc.stdin.write((text + "\n").encode())
        host.proc.stdin.flush()
        return host.proc.stdout.readline().decode().strip()

    def test_child_of_the_host_ends_when_the_host_is_disabled_or_destroyed(self):
        # A preview out of sight sleeps, and still sees its host go.
        for ending in (["disable"], ["destroy"], ["hide 60000", "destroy"], ["minimize 60000", "disable"]):
            with self.subTest(ending=ending):
                host, window = self.host()
                saver = Wine(SCR, "/p", window)
                self.addCleanup(saver.end)
                child = wait_for(lambda: self.command(host, "child") == "1 1 152 112", START_SECONDS, 0.2)
                self.assertTrue(child, "no child window at the host's size: %s" % self.command(host, "child"))
                self.assertIsNone(saver.exit_code(1))
                for command in ending:
                    self.assertEqual(self.command(host, command), "ok")
                    if command != ending[-1]:
                        self.assertIsNone(saver.exit_code(1), "ended while its host was out of sight")
                # Within a frame; the rest is Wine ending the process.
                self.assertEqual(saver.exit_code(END_SECONDS), 0)

    def test_preview_of_a_window_that_does_not_exist_says_so(self):
        saver = Wine(SCR, "/p", "4")
        self.addCleanup(saver.end)
        box = wait_for(lambda: windows_named("Debug"), START_SECONDS)
        self.assertTrue(box, "no box captioned Debug")
        xdotool("key", "--window", box[0], "Return")
        self.assertEqual(saver.exit_code(END_SECONDS), 0)
        saver.end()
        self.assertIn("Debug: Failed to open window", saver.stderr)


# The About window's probe (tests/windows/about/about_probe.cpp): a Windows
# program in the same prefix that tells what only Win32 can (outer size, the
# process's other windows, the instance event, the pixels of the window).
ABOUT_PROBE = os.environ.get("GF_ABOUT_PROBE", "")
WEBSITE = "https://quillmere.example/?utm_source=About"


class About(unittest.TestCase):
    def probe(self, *args):
        probe = Wine(ABOUT_PROBE, *args)
        code = probe.exit_code(START_SECONDS)
        if code is None:
            probe.end()
            return None, "the probe did not answer"
        output = probe.proc.stdout.read().decode(errors="replace").replace("\r", "")
        probe.end()
        return code, output

    def browser(self):
        """Wine hands https addresses to the programs listed under Browsers:
        here a script that writes each address down. Returns the reader of
        the addresses so far."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        record = os.path.join(folder, "opened")
        script = os.path.join(folder, "browser")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % record)
        os.chmod(script, 0o755)
        key = r"HKCU\Software\Wine\WineBrowser"
        subprocess.run(["timeout", "60", "wine", "reg", "add", key, "/v", "Browsers", "/d", script, "/f"],
                       check=True, capture_output=True)
        self.addCleanup(subprocess.run, ["timeout", "60", "wine", "reg", "delete", key, "/v", "Browsers", "/f"],
                        capture_output=True)

        def opened():
            if not os.path.exists(record):
                return []
            with open(record) as f:
                return f.read().splitlines()
        return opened

    def test_configure_shows_the_window_opens_the_page_per_click_and_alt_f4_ends_it(self):
        self.assertTrue(ABOUT_PROBE, "GF_ABOUT_PROBE names no probe")
        opened = self.browser()
        scr = subprocess.run(["timeout", "60", "winepath", "-w", SCR], capture_output=True, text=True,
                             check=True).stdout.strip()
        for switch in ("/c", "/c:5678"):
            with self.subTest(switch=switch):
                about = Wine(SCR, switch)
                try:
                    self.check_about(about, scr, opened)
                finally:
                    # A window left by a failed run would be found by the next.
                    about.end()

    def check_about(self, about, scr, opened):
        shown = wait_for(lambda: windows_named("About") or about.proc.poll() is not None, START_SECONDS)
        self.assertIsNone(about.proc.poll(), "ended before showing the About window")
        self.assertTrue(shown, "no About window")
        code, report = self.probe("check", scr)
        self.assertEqual(code, 0, report)

        code, button = self.probe("button")
        self.assertEqual(code, 0, button)
        x, y = button.split()
        before = len(opened())
        for clicks in (1, 2):
            xdotool("mousemove", x, y, "click", "1")
            wait_for(lambda: len(opened()) >= before + clicks, START_SECONDS, 0.2)
            self.assertEqual(opened()[before:], [WEBSITE] * clicks)
            self.assertIsNone(about.proc.poll(), "the program ended after a click")
            self.assertTrue(windows_named("About"), "the window closed after a click")

        xdotool("key", "alt+F4")
        self.assertEqual(about.exit_code(END_SECONDS), 0)

if __name__ == "__main__":
    unittest.main()
