#!/usr/bin/python3
"""Reads the running Trovask window as a screen reader does, through AT-SPI:
the names and roles of its controls, then the results pane's text line by
line. Exits non-zero when the pane or a named control is missing, when the
main window is no frame named by its title, when the status bar does not
read its message, when a box loses its caption's name to its text, or when
Stop, Clear or Print cannot take the focus."""
import sys

import pyatspi


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(app, role, name=None):
    for node, _ in walk(app):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def check_window(app, failures):
    """What a screen reader needs beyond the names: the window, the panel,
    the status bar's message and its progress field's counts, the boxes'
    captions and the speed buttons."""
    frame = find(app, "frame")
    if frame is None or not frame.name.startswith("TROVASK - Ver."):
        failures.append("the main window is not a frame named by its title")
    if any(node.name == "Search" and node.getRoleName() != "push button" for node, _ in walk(app)):
        failures.append("something besides the Search button is named Search")
    status = find(app, "status bar")
    if status is None or not status.name or status.name == "Status":
        failures.append(f"the status bar does not read its message: {status.name if status else None!r}")
    elif "Matching Lines in" not in status.name:
        failures.append(f"the status bar does not hold the search's summary: {status.name!r}")
    for caption in ("Path Only", "File Name Only", "Search Strings"):
        if not any(node.name == caption and node.getRoleName() in ("text", "combo box") for node, _ in walk(app)):
            failures.append(f"no box named {caption!r} while it holds text")
    progress = next((node for node, _ in walk(app) if node.name == "Search Progress"), None)
    if progress is None:
        failures.append("no field named 'Search Progress'")
    else:
        print(f"{progress.getRoleName()}: {progress.name}: {progress.description}")
        if "files searched" not in progress.description:
            failures.append(f"the progress field does not read its counts: {progress.description!r}")
    for name in ("Stop", "Clear", "Print"):
        button = find(app, "push button", name)
        if button is None or not button.getState().contains(pyatspi.STATE_FOCUSABLE):
            failures.append(f"the {name} button cannot take the focus")


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    app = next((a for a in apps if a is not None and a.name.lower().startswith("trovask")), None)
    if app is None:
        sys.exit("no Trovask application on the accessibility bus")
    pane = None
    names = set()
    for node, depth in walk(app):
        role = node.getRoleName()
        if node.name:
            names.add(node.name)
        if role in ("frame", "push button", "check box", "text", "combo box", "panel", "status bar") and node.name:
            print(f"{'  ' * depth}{role}: {node.name}")
        if node.name == "Search Results" and role == "text":
            pane = node
    missing = {"Stop", "Clear", "Print", "Search", "Help", "Exit", "Path Only", "File Name Only",
               "Search Strings", "Search Results"} - names
    if missing:
        sys.exit(f"controls without their names: {sorted(missing)}")
    failures = []
    check_window(app, failures)
    if failures:
        sys.exit("\n".join(failures))
    if pane is None:
        sys.exit("the results pane is not readable text")
    text = pane.queryText()
    print(f"-- the results pane, {text.characterCount} characters, "
          f"read only: {pane.getState().contains(pyatspi.STATE_READ_ONLY)}")
    offset = 0
    lines = 0
    while offset < text.characterCount:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        print("   |" + line.rstrip("\n"))
        lines += 1
        if end <= offset:
            break
        offset = end
    if lines == 0:
        sys.exit("the results pane reads empty")


main()
