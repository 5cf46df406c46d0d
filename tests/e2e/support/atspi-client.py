#!/usr/bin/python3
"""A plain AT-SPI client, as a screen reader reads a program: the end-to-end tests run it on
their private accessibility bus.

    atspi-client.py objects PID          one line per accessible object of the program with
                                         that process id: role, a tab, its name (line breaks
                                         written as \\n), depth first
    atspi-client.py listen PID SECONDS   the events the program raises meanwhile that a screen
                                         reader would speak: one line per event, its type and
                                         the role of its object, as they come
    atspi-client.py controls PID         what a screen reader reads of each object: role, name,
                                         value (the Value interface's number, else the Text
                                         interface's text, else empty) and the states it speaks
                                         (checked, selected, focused, insensitive), tab-separated
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SPOKEN_EVENTS = (
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:text-changed",
    "object:announcement",
    "object:live-region-changed",
    "object:state-changed:showing",
    "window:create",
)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def print_objects(node, depth=0):
    name = (node.get_name() or "").replace("\n", "\\n")
    print(f"{node.get_role_name()}\t{name}", flush=True)
    if depth < 8:
        for index in range(node.get_child_count()):
            child = node.get_child_at_index(index)
            if child is not None:
                print_objects(child, depth + 1)


SPOKEN_STATES = (
    ("checked", Atspi.StateType.CHECKED),
    ("selected", Atspi.StateType.SELECTED),
    ("focused", Atspi.StateType.FOCUSED),
)


def value_of(node):
    value = node.get_value_iface()
    if value is not None:
        return f"{value.get_current_value():g}"
    text = node.get_text_iface()
    if text is not None:
        return text.get_text(0, text.get_character_count())
    return ""


def states_of(node):
    states = node.get_state_set()
    spoken = [word for word, state in SPOKEN_STATES if states.contains(state)]
    if not states.contains(Atspi.StateType.SENSITIVE):
        spoken.append("insensitive")
    return ",".join(spoken)


def print_controls(node, depth=0):
    name = (node.get_name() or "").replace("\n", "\\n")
    value = value_of(node).replace("\n", "\\n")
    print(f"{node.get_role_name()}\t{name}\t{value}\t{states_of(node)}", flush=True)
    if depth < 12:
        for index in range(node.get_child_count()):
            child = node.get_child_at_index(index)
            if child is not None:
                print_controls(child, depth + 1)


def listen(pid, seconds):
    def heard(event):
        source = event.source
        if source is not None and source.get_process_id() == pid:
            print(f"{event.type}\t{source.get_role_name()}", flush=True)

    listener = Atspi.EventListener.new(heard)
    for kind in SPOKEN_EVENTS:
        listener.register(kind)
    GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit() or False)
    print("listening", flush=True)
    Atspi.event_main()


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    if command == "objects":
        app = application(pid)
        if app is None:
            sys.exit(f"no accessible application with process id {pid}")
        print_objects(app)
    elif command == "controls":
        app = application(pid)
        if app is None:
            sys.exit(f"no accessible application with process id {pid}")
        print_controls(app)
    elif command == "listen":
        listen(pid, float(sys.argv[3]))
    else:
        sys.exit(f"unknown command {command}")


main()
