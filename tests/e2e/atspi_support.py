"""What the scripts that read the real program through AT-SPI share: the program and the sample
site's request log named by the environment (QUOTVANE_PROGRAM, QUOTVANE_REQUESTS), checks that
count their failures, waits that let AT-SPI events in, and lookups in the accessible tree."""

import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

PROGRAM = os.environ["QUOTVANE_PROGRAM"]
REQUESTS = os.environ["QUOTVANE_REQUESTS"]
TIMEOUT = 10.0

failures = []
events = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return ok


def on_event(event):
    """Keeps the event's type with its source's role and name; for a child added, the child's."""
    try:
        source = event.any_data if event.type.startswith("object:children-changed") else event.source
        events.append((event.type, source.getRoleName(), source.name))
    except Exception:  # the object may be gone already
        events.append((event.type, None, None))


def wait_for(condition, timeout=TIMEOUT):
    """Polls `condition` while AT-SPI events are dispatched; returns its last value."""
    deadline = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def requests():
    with open(REQUESTS, encoding="utf-8") as log:
        return log.read().splitlines()


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def view_text(view):
    return view.queryText().getText(0, -1)


def window_of(program):
    """The program's application and main window in the accessible tree, once there; (app, None)
    after a failed check."""
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next(
        (a for a in desktop if a is not None and a.get_process_id() == program.pid), None))
    if not check(app is not None, "the program did not register with AT-SPI"):
        return app, None
    window = wait_for(lambda: find(app, "frame", "Quotvane v1.0") or None)
    check(window is not None, "no frame 'Quotvane v1.0'")
    return app, window


def started(program):
    """The program's application and main window, and the number of the newest page, which
    start-up loads; None after a failed check."""
    app, window = window_of(program)
    if window is None:
        return None
    startup = wait_for(lambda: requests()[:2] if len(requests()) >= 2 else None)
    if not check(startup is not None, f"start-up made the requests {requests()}"):
        return None
    return app, window, int(startup[1].rsplit("/", 1)[1])


def run_program(run):
    """Starts the program, runs `run` with it and ends it if still running; the exit status."""
    program = subprocess.Popen([PROGRAM])
    try:
        run(program)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if failures:
        print(f"{len(failures)} failures", flush=True)
        return 1
    return 0
