"""An AT-SPI keystroke listener that answers every key late (by the seconds given, 0.3 unless
told), as a busy screen reader does, and lets each key through. While it listens, Qt holds every
key of the program until the answer comes or its wait ends, and then posts the key again."""

import sys
import time

import pyatspi

DELAY = float(sys.argv[1]) if len(sys.argv) > 1 else 0.3


def on_key(event):
    time.sleep(DELAY)
    return False


pyatspi.Registry.registerKeystrokeListener(
    on_key, mask=pyatspi.allModifiers(),
    kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True,
    preemptive=True)
print("listening", flush=True)
pyatspi.Registry.start()
