"""Reads the X clipboard as another program pasting from it would: asks its owner for the text
(UTF8_STRING) and waits for the answer. The owner answers from its own event loop, so it must
still be running."""

import time

from Xlib import X
from Xlib import display as x_display


class ClipboardUnreadable(Exception):
    pass


def clipboard_text(display_name, timeout=5.0):
    """The clipboard's text on display_name, or None when nobody holds the clipboard or its owner
    offers no text."""
    display = x_display.Display(display_name)
    try:
        clipboard = display.intern_atom("CLIPBOARD")
        if display.get_selection_owner(clipboard) == X.NONE:
            return None
        # The owner writes the text into a property of a window of ours, then says so.
        window = display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        into = display.intern_atom("TAMREL_TEST_PASTE")
        window.convert_selection(clipboard, display.intern_atom("UTF8_STRING"), into,
                                 X.CurrentTime)
        display.flush()
        deadline = time.monotonic() + timeout
        while True:
            while display.pending_events():
                event = display.next_event()
                if event.type != X.SelectionNotify:
                    continue
                if event.property == X.NONE:
                    return None
                reply = window.get_full_property(into, X.AnyPropertyType)
                if reply is None:
                    return None
                if reply.property_type == display.intern_atom("INCR"):
                    # Sent in pieces: far more than any text a test copies.
                    raise ClipboardUnreadable("the clipboard's owner sends its text in pieces")
                value = reply.value
                return value.decode("utf-8") if isinstance(value, bytes) else bytes(value).decode(
                    "utf-8")
            if time.monotonic() > deadline:
                raise ClipboardUnreadable(f"the clipboard's owner did not answer within "
                                          f"{timeout:.1f} s")
            time.sleep(0.05)
    finally:
        display.close()
