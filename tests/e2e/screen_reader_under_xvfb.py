"""The real program with the real screen reader (run by screen_reader_under_xvfb.sh on a session
bus and X display of its own): Orca, started with its own settings folder and no speech, writes
what it would say into its debug log as SPEECH OUTPUT lines, which are read here after each key.
Checks that a load is spoken with its section and page, that "where am I" names them, and that no
link key leaves the focus in the menu bar while a keystroke listener answers late. QUOTVANE_WORK is
the folder for Orca's settings and log."""

import os
import re
import signal
import subprocess
import sys
import time

import pyatspi

from atspi_support import (check, events, find, on_event, requests, run_program, started, states,
                           wait_for)

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.environ["QUOTVANE_WORK"]
ORCA_LOG = os.path.join(WORK, "orca.log")


def speech(since=0):
    """What Orca said after byte `since` of its log, one utterance an item."""
    try:
        with open(ORCA_LOG, "rb") as log:
            log.seek(since)
            text = log.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return []
    return re.findall(r"SPEECH OUTPUT: '(.*?)'", text, re.S)


def log_size():
    try:
        return os.path.getsize(ORCA_LOG)
    except FileNotFoundError:
        return 0


def says(what, act, wanted, timeout=5):
    """Runs `act` and checks that Orca then says something that holds every text of `wanted`."""
    since = log_size()
    act()
    heard = wait_for(lambda: next((s for s in speech(since) if all(w in s for w in wanted)), None),
                     timeout)
    check(heard, f"{what}: Orca said {speech(since)}, nothing with {wanted}")
    print(f"{what}: {heard!r}", flush=True)


def keys(*names):
    return lambda: subprocess.run(["xdotool", "key", *names], check=True)


def start_orca():
    settings = os.path.join(WORK, "orca-settings")
    os.makedirs(settings, exist_ok=True)
    # No speech server: Orca still logs every utterance.
    env = dict(os.environ, SPEECHD_CMD="/bin/false",
               SPEECHD_ADDRESS="unix_socket:" + os.path.join(WORK, "no-speech"))
    return subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "orca_line_log.py"), "-u",
                             settings, "--debug-file", ORCA_LOG], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(process, grace=3):
    """Orca acts on SIGTERM only once some event wakes it, so SIGKILL follows after a while."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def run(program):
    start = started(program)
    if start is None:
        return
    app, window, pages = start
    orca = start_orca()
    listener = None
    try:
        if not check(wait_for(lambda: "Screen reader on." in speech(), 30), "Orca did not start"):
            return
        window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    "^Quotvane v1.0$"], capture_output=True, text=True,
                                   timeout=10).stdout.split()[0]
        # Without a window manager the window gets the focus only when asked; Orca speaks the view
        # once it sees it, labelled by the place it shows.
        for _ in range(5):
            since = log_size()
            subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
            if wait_for(lambda: any("document frame" in s for s in speech(since)), 2):
                break
        else:
            check(False, f"Orca never spoke the view: {speech()}")
            return
        check(any(f"последние, страница {pages} read only document frame" in s
                  for s in speech(since)), f"the view is not spoken with its place: {speech(since)}")
        # The view's text is read in its language: Orca asks for a Russian voice.
        with open(ORCA_LOG, "rb") as log:
            log.seek(since)
            check(b"language='ru'" in log.read(), "Orca asked for no Russian voice for the view")
        run_with_orca(window, app, pages)
        listener = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "late_key_listener.py"),
                                     "0.3"], stdout=subprocess.PIPE, text=True)
        check(listener.stdout.readline().strip() == "listening", "the late listener did not start")
        run_with_late_listener(app, window_id)
    finally:
        if listener is not None:
            stop(listener)
        stop(orca)


def run_with_orca(window, app, pages):
    # Each load is spoken with its section, and its page where it has one.
    says("Alt+2", keys("alt+2"), ["случайные"])
    says("where am I in the view", keys("KP_Enter"), ["случайные", "document frame"])
    says("Alt+1", keys("alt+1"), [f"последние, страница {pages}"])
    says("Tab into the page box", keys("Tab"), ["Страница"])
    says("Down in the page box", keys("Down"), [f"последние, страница {pages - 1}"])
    says("where am I in the page box", keys("KP_Enter"),
         [f"последние, страница {pages - 1}", "spin button"])
    says("Alt+5", keys("alt+5"), ["Бездна"])
    says("А ДАЛЬШЕ?!", keys("alt+8"), ["Бездна"])


def run_with_late_listener(app, window_id):
    menu = find(app, "menu item", "?")
    if not check(menu is not None, "no menu item '?'"):
        return
    # Link keys, pressed as a chord, with every key held back by the listener: the focus must
    # never end in the menu bar.
    for digit in "3131313":
        before = len(requests())
        focused = len(events)
        subprocess.run(["xdotool", "key", f"alt+{digit}"], check=True)
        check(wait_for(lambda: len(requests()) > before, 5), f"Alt+{digit} loaded nothing")
        time.sleep(0.8)  # the held keys come back
        wait_for(lambda: False, 0)  # takes in the focus events meanwhile
        check("focused" not in states(menu) and
              not any(e[0] == "focus:" and e[1] == "menu item" for e in events[focused:]),
              f"Alt+{digit} left the focus in the menu bar")
    # Alt alone still reaches the menu bar, and stays there.
    subprocess.run(["xdotool", "key", "alt"], check=True)
    check(wait_for(lambda: "focused" in states(menu), 3), "Alt alone did not reach the menu bar")
    time.sleep(0.8)
    check("focused" in states(menu), "the menu bar let go of the focus after Alt alone")
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    check(wait_for(lambda: "focused" not in states(menu), 3), "Esc did not leave the menu bar")


if __name__ == "__main__":
    pyatspi.Registry.registerEventListener(on_event, "focus:")
    sys.exit(run_program(run))
