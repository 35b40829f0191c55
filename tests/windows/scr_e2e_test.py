#!/usr/bin/env python3
"""glimmerfall.scr itself: the file (PE32, GUI, catalogue, name, version,
imports) and the real program under Wine on the test display, driven with
xdotool; its installer, installed and uninstalled.

Usage: scr_e2e_test.py SCR HOST SIZE_PROBE SOURCE_DIR [unittest arguments]
SCR is glimmerfall.scr, HOST the preview host program (preview_host_main.cpp),
SIZE_PROBE the full-screen size reader (window_size_main.cpp).
Wine runs in $WINEPREFIX on $DISPLAY; scripts/test-windows sets both up.
The About tests also need $GF_ABOUT_PROBE, the About window's probe
(tests/windows/about/about_probe.cpp); Saver and TwoMonitors need
$GF_SESSION_PROBE (session_probe.cpp), the focus tests $GF_FOCUS_THIEF
(tests/windows/focus_thief_main.cpp).
"""

import os
import re
import select
import signal
import struct
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pefile  # Debian's python3-pefile

SCR, HOST, SIZE_PROBE, SOURCE_DIR = sys.argv[1:5]
del sys.argv[1:5]

# How long things may take under Wine on a loaded machine.
START_SECONDS = 30  # until the window shows
END_SECONDS = 5  # from the ending input until the process is gone
QUICK_SECONDS = 10  # a second instance that must not open a window
LIT_SECONDS = 30  # until the field has faded in (six seconds of its own time)

# What every Windows has; anything else would have to be shipped beside it.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll", "shell32.dll",
               "advapi32.dll", "msvcrt.dll", "comctl32.dll", "ole32.dll"}
# Functions that Windows XP's system DLLs lack (they came with Vista): a
# program that imports one does not load there, and the size rule still
# serves XP. msvcrt's locale-taking (_l) and checked (_s) functions are all
# of that kind.
VISTA_IMPORTS = {"SetProcessDPIAware", "_strtod_l", "_strtol_l"}
VISTA_MSVCRT = re.compile(r"_[ls]$")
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


def pe_resources(pe):
    """(type, id, language, size) of every resource of the file."""
    found = set()
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            for leaf in entry.directory.entries:
                found.add((str(kind.name or kind.id), str(entry.name or entry.id), leaf.id, leaf.data.struct.Size))
    return found


def project_version():
    """The version project() gives in CMakeLists.txt."""
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"project\(glimmerfall VERSION ([0-9.]+)", f.read()).group(1)


def rights_notice():
    """The first line of the About window's notice."""
    with open(os.path.join(SOURCE_DIR, "about", "about_content.h")) as f:
        return re.search(r'"(\(C\) [^"]*?)\\r\\n"', f.read()).group(1)


# Windows reads these beside the catalogue: string 1 is a screensaver's name
# in the Screen Saver settings (it lives in string block 1), and the version
# information is the file's Properties. Both in US English.
RT_STRING, RT_VERSION = "6", "16"
WINDOWS_ONLY = {(RT_STRING, "1", 0x0409), (RT_VERSION, "1", 0x0409)}


def imports(pe):
    """{dll: names} of the executable's import tables, dll in lower case."""
    return {entry.dll.decode().lower(): {imp.name.decode() for imp in entry.imports if imp.name}
            for entry in pe.DIRECTORY_ENTRY_IMPORT}


class ScrFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SCR, "rb") as f:
            cls.data = f.read()
        cls.pe = pefile.PE(data=cls.data)

    def test_pe32_i386_gui(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"])
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, pefile.OPTIONAL_HEADER_MAGIC_PE)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])

    def test_every_catalogue_row_with_its_type_id_language_and_bytes(self):
        rows = pe_resources(self.pe)
        extra = {row for row in rows if row[:3] in WINDOWS_ONLY}
        self.assertEqual(rows - extra, catalogue())
        self.assertEqual({row[:3] for row in extra}, WINDOWS_ONLY)

    def test_name_in_the_settings_list_and_file_properties(self):
        strings = {}
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if kind.id == int(RT_STRING):
                for block in kind.directory.entries:
                    strings.update(block.directory.strings)
        self.assertEqual(strings, {1: "Glimmerfall"})

        version = project_version()
        expected = {
            "CompanyName": "Quillmere Software",
            "FileDescription": "Glimmerfall",
            "FileVersion": version,
            "InternalName": "glimmerfall",
            "LegalCopyright": rights_notice(),
            "OriginalFilename": "glimmerfall.scr",
            "ProductName": "Glimmerfall",
            "ProductVersion": version,
        }
        self.assertIn("Quillmere Software", expected["LegalCopyright"])
        tables = [table for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo" for table in info.StringTable]
        self.assertEqual([t.LangID for t in tables], [b"040904B0"])
        self.assertEqual({k.decode(): v.decode() for k, v in tables[0].entries.items()}, expected)
        numbers = [int(n) for n in version.split(".")] + [0] * (4 - len(version.split(".")))
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        for ms, ls in ((fixed.FileVersionMS, fixed.FileVersionLS), (fixed.ProductVersionMS, fixed.ProductVersionLS)):
            self.assertEqual([ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF], numbers)

    def test_imports_only_system_dlls(self):
        dlls = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertTrue(dlls)
        self.assertLessEqual(dlls, SYSTEM_DLLS)

    def test_no_link_time_and_no_folder_of_the_build(self):
        # What would make two builds of the same sources differ.
        self.assertEqual(self.pe.FILE_HEADER.TimeDateStamp, 0)
        for folder in {os.path.realpath(SOURCE_DIR), os.path.dirname(os.path.realpath(SCR))}:
            self.assertNotIn(folder.encode(), self.data)

    def test_imports_only_what_windows_xp_has(self):
        found = imports(self.pe)
        # The reader found the names: these two are imported on every version.
        self.assertIn("CreateEventW", found.get("kernel32.dll", set()))
        self.assertIn("malloc", found.get("msvcrt.dll", set()))
        vista = sorted((dll, name) for dll, names in found.items() for name in names
                       if name in VISTA_IMPORTS or (dll == "msvcrt.dll" and VISTA_MSVCRT.search(name)))
        self.assertEqual(vista, [])


# The X screen as xwd writes it (ZPixmap, 3 or 4 bytes a pixel), every
# second pixel of every second row. Under Wine with more than one monitor
# xwd reports 24 bits a pixel and a DirectColor visual for the same
# 4-byte pixels: the row length tells the size of a pixel.
def screen():
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, line = header[7], header[12]
    colours = header[19]
    size = line // width
    assert size in (3, 4), "expected a 24-bit screen: %d bytes a pixel" % size
    offset = header_size + colours * 12
    pixels = []
    for y in range(0, height, 2):
        row = data[offset + y * line: offset + y * line + width * size]
        for x in range(0, width, 2):
            p = row[x * size: x * size + size]
            pixels.append((p[2], p[1], p[0]) if byte_order == 0 else tuple(p[size - 3:]))
    return pixels


def lit(pixels):
    """The lit pixels once there are more than a few, else None."""
    spots = [p for p in pixels if max(p) >= 96]
    return spots if len(spots) > 50 else None


def lit_screen():
    return lit(screen())


def frames_after(seconds, count=2):
    """Whether count new lit frames show, each within seconds: the program is
    still drawing, so it has polled its input meanwhile and gone on."""
    for _ in range(count):
        before = screen()

        def new_lit_frame():
            now = screen()
            return now != before and lit(now)

        if not wait_for(new_lit_frame, seconds, 0.1):
            return False
    return True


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

    def __init__(self, *args, env=None, stdin=None, stderr=subprocess.PIPE):
        self.proc = subprocess.Popen(["timeout", "-s", "KILL", "120", "wine", *args],
                                     stdin=stdin, stdout=subprocess.PIPE, stderr=stderr,
                                     env=dict(os.environ, **(env or {})), start_new_session=True)

    def exit_code(self, seconds):
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.proc.stdout.closed:
            return
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        self.stderr = ""
        if self.proc.stderr:
            self.stderr = self.proc.stderr.read().decode(errors="replace")
            self.proc.stderr.close()
        self.proc.stdout.close()


SESSION_PROBE = os.environ.get("GF_SESSION_PROBE", "")


def session_probe(*args):
    """The exit code and output lines of session_probe.cpp."""
    probe = Wine(SESSION_PROBE, *args)
    code = probe.exit_code(START_SECONDS)
    output = probe.proc.stdout.read().decode(errors="replace") if code is not None else ""
    probe.end()
    return code, output.replace("\r", "").splitlines()


def wine_reg(*args):
    subprocess.run(["timeout", "60", "wine", "reg", *args], check=True, capture_output=True)


class Saver(unittest.TestCase):
    def run_saver(self, *args, env=None, stderr=subprocess.PIPE):
        saver = Wine(SCR, *args, env=env, stderr=stderr)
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
                lit = wait_for(lit_screen, LIT_SECONDS, 0.2)
                self.assertTrue(lit, "no lit spots")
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
                # The field shows: the frame loop runs and takes input.
                self.assertTrue(wait_for(lit_screen, LIT_SECONDS, 0.2), "no lit spots")
                for x, y in ((100, 100), (600, 300), (900, 500)):
                    xdotool("mousemove", str(x), str(y))
                self.assertTrue(frames_after(END_SECONDS), "no frames after the mouse moved")
                self.assertIsNone(saver.proc.poll(), "mouse motion ended it")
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

    def test_lets_the_display_sleep(self):
        # GLFW keeps a full-screen window's display on: it asks for
        # ES_DISPLAY_REQUIRED and swallows the power plan's commands. Wine
        # traces only the calls RelayInclude names.
        key = r"HKCU\Software\Wine\Debug"
        wine_reg("add", key, "/v", "RelayInclude", "/d", "kernel32.SetThreadExecutionState;user32.DefWindowProcW",
                 "/f")
        self.addCleanup(wine_reg, "delete", key, "/v", "RelayInclude", "/f")
        trace = tempfile.TemporaryFile()
        self.addCleanup(trace.close)
        saver = self.run_saver("/s", env={"WINEDEBUG": "+relay"}, stderr=trace)
        self.started(saver)
        code, output = session_probe("syscommand")
        self.assertEqual(code, 0, output)
        self.assertIsNone(saver.exit_code(1), "a system command ended it")
        xdotool("key", "Escape")
        self.assertEqual(saver.exit_code(END_SECONDS), 0)
        trace.seek(0)
        text = trace.read().decode(errors="replace")
        states = re.findall(r"Call KERNEL32\.SetThreadExecutionState\(([0-9a-f]+)\)", text, re.IGNORECASE)
        with self.subTest(check="execution state"):
            self.assertTrue(states, "no SetThreadExecutionState in the trace")
            self.assertEqual(states[-1], "80000000", "display still required: %s" % states)
        for name, command in (("SC_MONITORPOWER", "0000f170"), ("SC_SCREENSAVE", "0000f140")):
            with self.subTest(check=name):
                self.assertTrue(re.search(r"(?i)Call user32\.DefWindowProcW\([0-9a-f]+,00000112,%s," % command, text),
                                "WM_SYSCOMMAND %s did not reach DefWindowProcW" % name)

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


class TwoMonitors(unittest.TestCase):
    """A 1280 x 720 primary monitor with a 1024 x 768 one to its right, on an
    X server of its own and in a copy of the Wine prefix that takes the
    monitors from X's monitor list (Xvfb's own Xinerama puts every screen at
    0,0)."""

    PRIMARY = "0 0 1280 720"
    OTHER = "1280 0 1024 768"

    @classmethod
    def setUpClass(cls):
        cls.saved = {k: os.environ.get(k) for k in ("DISPLAY", "WINEPREFIX")}
        # Beside the shared prefix, so that its files can be linked.
        cls.folder = tempfile.mkdtemp(dir=os.path.dirname(os.path.abspath(cls.saved["WINEPREFIX"])))
        cls.xvfb = None
        try:
            cls.start_display()
            cls.copy_prefix()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def start_display(cls):
        read, write = os.pipe()
        cls.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp",
                                     "-screen", "0", "2304x768x24"], pass_fds=(write,),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        end = time.monotonic() + START_SECONDS
        while not number.endswith(b"\n") and time.monotonic() < end:
            if not select.select([read], [], [], 1)[0]:
                continue
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        assert number.strip().isdigit(), "Xvfb did not start"
        os.environ["DISPLAY"] = ":" + number.decode().strip()
        output = re.search(r"^(\S+) connected", subprocess.run(["xrandr", "--query"], capture_output=True,
                                                               text=True, check=True).stdout, re.M)
        for monitor in (["L", "1280/338x720/190+0+0", output.group(1)], ["R", "1024/270x768/203+1280+0", "none"]):
            subprocess.run(["xrandr", "--setmonitor", *monitor], check=True)
        # A desktop that is not black where nothing covers it.
        subprocess.run(["xsetroot", "-solid", "#808080"], check=True)

    @classmethod
    def copy_prefix(cls):
        # The shared prefix's server must be gone before its files are copied.
        subprocess.run(["timeout", "30", "wineserver", "-w"])
        # Hundreds of megabytes: linked, not copied. Wine replaces a registry
        # file by renaming a new one over it; they are copied all the same.
        prefix = os.path.join(cls.folder, "prefix")
        shutil.copytree(cls.saved["WINEPREFIX"], prefix, symlinks=True, copy_function=os.link)
        for name in os.listdir(prefix):
            if name.endswith(".reg"):
                os.unlink(os.path.join(prefix, name))
                shutil.copy2(os.path.join(cls.saved["WINEPREFIX"], name), os.path.join(prefix, name))
        os.environ["WINEPREFIX"] = prefix
        wine_reg("add", r"HKCU\Software\Wine\X11 Driver", "/v", "UseXRandR", "/d", "N", "/f")
        # Wine reads the monitors when its first program starts.
        subprocess.run(["timeout", "30", "wineserver", "-k"])
        subprocess.run(["timeout", "30", "wineserver", "-w"])
        code, monitors = session_probe("monitors")
        assert monitors == [cls.PRIMARY, cls.OTHER], "Wine reports the monitors %s" % monitors

    @classmethod
    def tearDownClass(cls):
        if os.environ.get("WINEPREFIX") != cls.saved["WINEPREFIX"]:
            subprocess.run(["timeout", "30", "wineserver", "-k"])
        if cls.xvfb:
            cls.xvfb.terminate()
            cls.xvfb.wait()
        for name, value in cls.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(cls.folder, ignore_errors=True)

    def started(self):
        saver = Wine(SCR, "/s")
        self.addCleanup(saver.end)
        # The probe is asked only once the window shows: a probe that looks
        # for windows while the first saver in the prefix starts can wait on
        # it until it is killed.
        shown = wait_for(lambda: windows_named("Glimmerfall") or saver.proc.poll() is not None, START_SECONDS)
        self.assertTrue(shown and saver.proc.poll() is None, "no full-screen window")

        def windows():
            code, lines = session_probe("windows")
            return code == 0 and any(line.startswith("GlimmerfallCover") for line in lines) and lines
        self.assertTrue(wait_for(windows, START_SECONDS, 0.5), "no window on the other monitor")
        self.assertIsNone(saver.proc.poll())
        return saver, windows

    def check_windows(self, windows):
        # Topmost and, on the other monitor, never active: the full-screen
        # window keeps the focus, so keys still reach it.
        self.assertEqual(sorted(windows() or []), ["GLFW30 %s 1 0" % self.PRIMARY,
                                                   "GlimmerfallCover %s 1 1" % self.OTHER,
                                                   "foreground GLFW30"])

    def test_other_monitor_is_covered_black_while_the_field_is_lit(self):
        saver, windows = self.started()
        time.sleep(6.5)
        pixels = screen()
        # screen() takes every second pixel of every second row.
        width = 2304 // 2
        left = [p for i, p in enumerate(pixels) if i % width < 1280 // 2 and i // width < 720 // 2]
        right = [p for i, p in enumerate(pixels) if i % width >= 1280 // 2]
        lit = [p for p in left if max(p) >= 96]
        self.assertGreater(len(lit), 50, "no lit spots on the primary monitor")
        self.assertLess(len(lit), len(left) * 9 // 10, "the desktop shows on the primary monitor")
        self.assertEqual(max(max(p) for p in right), 0, "the other monitor is not black")
        self.check_windows(windows)
        xdotool("key", "Escape")
        self.assertEqual(saver.exit_code(END_SECONDS), 0)

    def test_motion_keeps_it_a_button_there_or_a_key_ends_it(self):
        for name, action in (("button on the other monitor", ["click", "1"]), ("key", ["key", "a"])):
            with self.subTest(input=name):
                saver, windows = self.started()
                for x, y in ((1400, 100), (1792, 384), (600, 300), (2000, 700)):
                    xdotool("mousemove", str(x), str(y))
                    time.sleep(0.2)
                self.assertIsNone(saver.exit_code(1), "mouse motion ended it")
                self.check_windows(windows)
                xdotool(*action)
                self.assertEqual(saver.exit_code(END_SECONDS), 0)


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

# The installer (data/windows/glimmerfall.nsi), $GF_SETUP.
SETUP = os.environ.get("GF_SETUP", "")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerfall"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


def reg_values(key):
    """{name: data} of a registry key's values, or None when there is no key."""
    query = subprocess.run(["timeout", "60", "wine", "reg", "query", key], capture_output=True, text=True)
    if query.returncode != 0:
        return None
    values = {}
    for line in query.stdout.replace("\r", "").splitlines():
        m = re.match(r"^    (.+?)    REG_\w+    (.*)$", line)
        if m:
            values[m.group(1)] = m.group(2)
    return values


def set_screensaver(path):
    """SCRNSAVE.EXE as the settings dialog would write it; None removes it."""
    if path is None:
        command = ["reg", "delete", DESKTOP_KEY, "/v", "SCRNSAVE.EXE", "/f"]
    else:
        command = ["reg", "add", DESKTOP_KEY, "/v", "SCRNSAVE.EXE", "/d", path, "/f"]
    subprocess.run(["timeout", "60", "wine", *command], capture_output=True)


def unix_path(windows_path):
    return subprocess.run(["timeout", "60", "winepath", "-u", windows_path], capture_output=True, text=True,
                          check=True).stdout.strip()


def drive_c():
    """Every file and folder of drive C, less the temporary ones (an
    uninstaller runs from a copy there that goes at the next start)."""
    root = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    found = set()
    for folder, folders, files in os.walk(root):
        folders[:] = [f for f in folders if f.lower() != "temp"]
        found.update(os.path.relpath(os.path.join(folder, name), root) for name in folders + files)
    return found


class SetupFile(unittest.TestCase):
    def test_shows_the_program_icon_and_names_product_version_and_maker(self):
        self.assertTrue(SETUP, "GF_SETUP names no installer")
        pe = pefile.PE(SETUP)
        images = {pe.get_data(leaf.data.struct.OffsetToData, leaf.data.struct.Size)
                  for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries if kind.id == int(NUMERIC_TYPES["RT_ICON"])
                  for entry in kind.directory.entries for leaf in entry.directory.entries}
        ours = set()
        for n in range(1, 7):  # the images of the program's first icon group, 102
            with open(os.path.join(SOURCE_DIR, "resources", "icons", "icon_%02d.dib" % n), "rb") as f:
                ours.add(f.read())
        self.assertEqual(images, ours)
        tables = [table for info in pe.FileInfo[0] if info.Key == b"StringFileInfo" for table in info.StringTable]
        strings = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
        self.assertEqual({k: strings.get(k) for k in ("ProductName", "ProductVersion", "CompanyName")},
                         {"ProductName": "Glimmerfall", "ProductVersion": project_version(),
                          "CompanyName": "Quillmere Software"})


class Installer(unittest.TestCase):
    def test_silent_install_runs_and_silent_uninstall_leaves_nothing(self):
        self.assertTrue(SETUP, "GF_SETUP names no installer")
        before_saver = reg_values(DESKTOP_KEY).get("SCRNSAVE.EXE")
        self.addCleanup(set_screensaver, before_saver)
        # The current screensaver goes with the uninstall only while it is
        # still Glimmerfall.
        other = r"C:\windows\system32\other.scr"
        for changed_to, left in ((None, None), (other, other)):
            with self.subTest(changed_to=changed_to):
                self.install_run_uninstall(changed_to, left)

    def install_run_uninstall(self, changed_to, left):
        before = drive_c()
        self.addCleanup(self.uninstall_what_is_left)
        setup = Wine(SETUP, "/S")
        self.addCleanup(setup.end)
        self.assertEqual(setup.exit_code(START_SECONDS), 0)

        listed = reg_values(UNINSTALL_KEY)
        self.assertIsNotNone(listed, "not under Add/Remove Programs")
        uninstaller = listed.get("UninstallString", "").strip('"')
        scr = listed.get("DisplayIcon", "")
        self.assertEqual({k: listed.get(k) for k in ("DisplayName", "DisplayVersion", "Publisher")},
                         {"DisplayName": "Glimmerfall", "DisplayVersion": project_version(),
                          "Publisher": "Quillmere Software"})
        self.assertRegex(uninstaller, r"(?i)^C:\\Program Files\\Glimmerfall\\uninstall\.exe$")
        self.assertRegex(scr, r"(?i)^C:\\windows\\system32\\glimmerfall\.scr$")
        with open(unix_path(scr), "rb") as installed, open(SCR, "rb") as built:
            self.assertTrue(installed.read() == built.read(), "the installed file is not glimmerfall.scr")
        folder = os.path.dirname(unix_path(uninstaller))
        self.assertTrue(os.path.exists(os.path.join(folder, "uninstall.exe")))
        self.assertEqual(reg_values(DESKTOP_KEY).get("SCRNSAVE.EXE"), scr)

        if changed_to is None:
            # What the system runs: the current screensaver, full screen.
            saver = Wine(reg_values(DESKTOP_KEY)["SCRNSAVE.EXE"], "/s")
            self.addCleanup(saver.end)
            shown = wait_for(lambda: windows_named("Glimmerfall") or saver.proc.poll() is not None, START_SECONDS)
            self.assertTrue(shown and saver.proc.poll() is None, "the installed screensaver showed no window")
            xdotool("key", "a")
            self.assertEqual(saver.exit_code(END_SECONDS), 0)
        else:
            set_screensaver(changed_to)

        uninstall = Wine(uninstaller, "/S")
        self.addCleanup(uninstall.end)
        self.assertEqual(uninstall.exit_code(START_SECONDS), 0)
        # The work is done by a copy in the temporary folder, which removes
        # the uninstaller's folder last.
        gone = wait_for(lambda: not os.path.exists(folder), START_SECONDS, 0.2)
        self.assertTrue(gone, "the uninstaller's folder is still there")
        self.assertIsNone(reg_values(UNINSTALL_KEY))
        self.assertEqual(reg_values(DESKTOP_KEY).get("SCRNSAVE.EXE"), left)
        self.assertEqual(drive_c() ^ before, set())

    def uninstall_what_is_left(self):
        """After a failure: the prefix as it was, for the other tests."""
        listed = reg_values(UNINSTALL_KEY)
        if listed and "UninstallString" in listed:
            folder = os.path.dirname(unix_path(listed["UninstallString"].strip('"')))
            subprocess.run(["timeout", "60", "wine", listed["UninstallString"].strip('"'), "/S"], capture_output=True)
            wait_for(lambda: not os.path.exists(folder), START_SECONDS, 0.2)


if __name__ == "__main__":
    unittest.main()
