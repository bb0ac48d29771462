"""The real program as a screen reader meets it, through AT-SPI (run by accessibility_under_xvfb.sh
inside its own session bus and X display). Starts QUOTVANE_PROGRAM, reads its window's tree, presses
every link through its action and then by its key, sets the page boxes, reads the quote view, and
opens the About box and an error box (after stopping the site, QUOTVANE_SITE_PIDS). Each load is
checked in the sample site's request log, QUOTVANE_REQUESTS. Exits 1 on any failure."""

import os
import re
import signal
import subprocess
import sys
import time

import pyatspi

from atspi_support import (TIMEOUT, check, descendants, events, find, on_event, requests,
                           run_program, started, states, view_text, wait_for)


def loads(what, act, expected, view):
    """Runs `act` and checks that the site then gets exactly the requests matching the patterns
    `expected`, and that the quote view changes."""
    before = len(requests())
    text = view_text(view)
    act()
    wait_for(lambda: len(requests()) >= before + len(expected))
    check(wait_for(lambda: view_text(view) != text, 3), f"{what}: the view did not change")
    got = requests()[before:]
    ok = len(got) == len(expected) and all(re.fullmatch(p, r) for p, r in zip(expected, got))
    check(ok, f"{what}: requests {got}, expected {expected}")
    print(f"{what}: {' '.join(got)}", flush=True)


def do_action(node, name):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if check(name in names, f"'{node.name}' has no action {name}, only {names}"):
        action.doAction(names.index(name))


def language(node):
    """The language a node's text is in, by its text attributes, as a screen reader picks a voice."""
    if "Text" not in node.get_interfaces():
        return None
    attributes = node.queryText().getAttributes(0)[0]
    pairs = dict(a.split(":", 1) for a in attributes.replace(" ", "").split(";") if ":" in a)
    return pairs.get("language", "")


def press(link):
    return lambda: do_action(link, "Press")


def alt_key(digit):
    """Presses Alt+digit as a person does, Alt first. With an AT-SPI bus, Qt hands every key event
    to the bus and back before using it; a digit that comes before Alt is back lets the menu bar
    take the Alt as its own once it returns, and open its keyboard mode."""
    def press():
        subprocess.run(["xdotool", "keydown", "alt"], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", digit], check=True)
        subprocess.run(["xdotool", "keyup", "alt"], check=True)
    return press


def press_button(window, name):
    button = find(window, "push button", name)
    if check(button is not None, f"no button '{name}' in '{window.name}'"):
        do_action(button, "Press")


def run(program):
    start = started(program)
    if start is None:
        return
    app, window, pages = start

    # The tree: two groups of links named by their rows, no brackets or captions of their own.
    everything = [(n.getRoleName(), n.name) for n in descendants(window)]
    for decoration in ["[", "]", "цитаты:", "бездна:", "Страница", "Страница "]:
        check(all(name != decoration for role, name in everything if role != "spin button"),
              f"'{decoration}' is read on its own")
    check(("link", "А ДАЛЬШЕ?!") not in everything, "the hidden link is read")
    rows = {"цитаты": ["последние", "случайные", "лучшие", "по рейтингу"],
            "бездна": ["Бездна", "топ Бездны", "лучшее Бездны"]}
    digit = 1
    links = {}
    for row, names in rows.items():
        group = find(window, "panel", row)
        if not check(group is not None, f"no group '{row}'"):
            return
        members = [group.getChildAtIndex(i) for i in range(group.childCount)]
        check([(m.getRoleName(), m.name) for m in members] == [("link", n) for n in names],
              f"group '{row}' holds {[(m.getRoleName(), m.name) for m in members]}")
        for member in members:
            action = member.queryAction()
            shortcut = f"Alt+{digit}"
            check(action.nActions == 1 and action.getName(0) == "Press" and
                  action.getKeyBinding(0) == shortcut and member.description == shortcut,
                  f"link '{member.name}': {action.nActions} actions, key "
                  f"'{action.getKeyBinding(0)}', description '{member.description}'")
            links[member.name] = member
            digit += 1
    languages = {n.name: language(n) for n in descendants(window)
                 if n.getRoleName() in ("link", "panel", "label", "document frame", "spin button")
                 and n.name}
    check(languages and all(lang == "ru" for lang in languages.values()),
          f"not all texts are in Russian: {languages}")
    print(f"in Russian: {', '.join(sorted(languages))}", flush=True)
    box = find(window, "spin button", "Страница")
    if not check(box is not None, "no spin button 'Страница'"):
        return
    value = box.queryValue()
    check((value.currentValue, value.minimumValue, value.maximumValue) == (pages, 1, pages),
          f"Spin reads {value.currentValue} [{value.minimumValue}..{value.maximumValue}]")
    view = find(window, "document frame", "Цитаты")
    if not check(view is not None, "no document 'Цитаты'"):
        return
    check({"read only", "multi line"} <= states(view), f"the view's states: {states(view)}")
    check("EditableText" not in view.get_interfaces(), "the view's text can be edited")
    check("утверждена" in view_text(view), "the view's text does not read as the quotes")
    view.queryText().setCaretOffset(5)
    check(view.queryText().caretOffset == 5, "the view's caret does not move")

    # Every link through its press action, in an order that shows "А ДАЛЬШЕ?!" when it is needed.
    inserts = sum(1 for e in events if e[0].startswith("object:text-changed:insert") and
                  e[1] == "document frame")
    loads("Spin set to 2", lambda: setattr(value, "currentValue", 2), ["/index/2"], view)
    for name, expected in [("случайные", ["/random"]), ("последние", ["/index/2"]),
                           ("лучшие", ["/best"]), ("по рейтингу", ["/byrating/1"]),
                           ("Бездна", [r"/abyss\?\d+"])]:
        loads(f"press '{name}'", press(links[name]), expected, view)
    check(wait_for(lambda: sum(1 for e in events if e[0].startswith("object:text-changed:insert")
                               and e[1] == "document frame") > inserts, 3),
          "no text-changed event from the view after its loads")
    following = wait_for(lambda: find(window, "link", "А ДАЛЬШЕ?!"), 3)
    if not check(following is not None, "'А ДАЛЬШЕ?!' is not read once shown"):
        return
    check(("object:children-changed:add", "link", "А ДАЛЬШЕ?!") in events,
          "no word that 'А ДАЛЬШЕ?!' joined the window's children")
    check(following.queryAction().getKeyBinding(0) == "Alt+8", "'А ДАЛЬШЕ?!' has no key Alt+8")
    for name, link, expected in [("А ДАЛЬШЕ?!", following, [r"/abyss\?\d+"]),
                                 ("топ Бездны", links["топ Бездны"], ["/abysstop"]),
                                 ("лучшее Бездны", links["лучшее Бездны"],
                                  ["/abyssbest/1", r"/abyssbest/\d+"])]:
        loads(f"press '{name}'", press(link), expected, view)
    check(find(window, "link", "А ДАЛЬШЕ?!") is None, "the hidden link is still read")

    # The page box of the abyss's best, now shown, set and stepped.
    box = wait_for(lambda: find(window, "spin button", "Страница"), 3)
    if not check(box is not None, "no spin button for the abyss's best"):
        return
    loads("lbspin set to 3", lambda: setattr(box.queryValue(), "currentValue", 3),
          ["/abyssbest/3"], view)
    loads("lbspin increased", lambda: do_action(box, "Increase"), ["/abyssbest/4"], view)

    # Every key, from the window with the focus.
    window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^Quotvane v1.0$"], capture_output=True, text=True,
                               timeout=TIMEOUT).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    for digit, expected in [("1", ["/index/1"]), ("2", ["/random"]), ("3", ["/best"]),
                            ("5", [r"/abyss\?\d+"]), ("8", [r"/abyss\?\d+"]), ("6", ["/abysstop"]),
                            ("7", ["/abyssbest/4", r"/abyssbest/\d+"]), ("1", ["/index/1"])]:
        loads(f"Alt+{digit}", alt_key(digit), expected, view)
    # "по рейтингу" loads only when it changes Spin's number, which is 1 now.
    spin = find(window, "spin button", "Страница")
    loads("Spin set to 2 again", lambda: setattr(spin.queryValue(), "currentValue", 2),
          ["/index/2"], view)
    loads("Alt+4", alt_key("4"), ["/byrating/1"], view)

    # Tab from the view into Spin: the focus is told as the box's, not its editor's.
    focused = len(events)
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    check(wait_for(lambda: ("focus:", "spin button", "Страница") in events[focused:], 5),
          f"the focus went to {[e for e in events[focused:] if e[0] == 'focus:']}; the view's "
          f"states {states(view)}, the box's {states(spin)}")

    # The About box and an error box are read out as they open: each is activated with its text.
    opened = len(events)
    subprocess.run(["xdotool", "key", "F1"], check=True)
    about = wait_for(lambda: find(app, "dialog", "About"))
    if check(about is not None, "no About box"):
        texts = [n.name for n in descendants(about) if n.getRoleName() == "label"]
        check("Quotvane" in texts and "v1.0" in texts, f"the About box reads {texts}")
        check(wait_for(lambda: ("window:activate", "dialog", "About") in events[opened:], 3),
              "the About box was not activated")
        press_button(about, "OK")
        check(wait_for(lambda: "showing" not in states(about), 3), "the About box stayed open")
    for pid in os.environ.get("QUOTVANE_SITE_PIDS", "").split():
        os.kill(int(pid), signal.SIGTERM)
    opened = len(events)
    do_action(links["случайные"], "Press")
    alert = wait_for(lambda: next((w for w in app if w is not None and w.getRoleName() == "alert"
                                   and "showing" in states(w)), None))
    if check(alert is not None, "no error box"):
        texts = [n.name for n in descendants(alert) if n.getRoleName() == "label" and n.name]
        print(f"error box: {texts}", flush=True)
        check(alert.name == "Quotvane" and texts, f"the error box '{alert.name}' reads {texts}")
        check(wait_for(lambda: ("window:activate", "alert", "Quotvane") in events[opened:], 3),
              "the error box was not activated")
        press_button(alert, "OK")
        check(wait_for(lambda: "showing" not in states(alert), 3), "the error box stayed open")

    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    try:
        check(program.wait(TIMEOUT) == 0, f"the program ended with status {program.returncode}")
    except subprocess.TimeoutExpired:
        check(False, "Esc did not end the program")


if __name__ == "__main__":
    pyatspi.Registry.registerEventListener(
        on_event, "window:activate", "object:text-changed:insert", "object:children-changed",
        "focus:")
    sys.exit(run_program(run))
