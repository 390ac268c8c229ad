#!/usr/bin/python3
"""Reads the running Trovask window as a screen reader does, through AT-SPI:
the names and roles of its controls, then the results pane's text line by
line. Exits non-zero when the pane or a named control is missing."""
import sys

import pyatspi


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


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
        if role in ("push button", "check box", "text", "combo box", "panel", "status bar") and node.name:
            print(f"{'  ' * depth}{role}: {node.name}")
        if node.name == "Search Results" and role == "text":
            pane = node
    missing = {"Stop", "Clear", "Print", "Search", "Help", "Exit", "Path Only", "File Name Only",
               "Search Strings", "Search Results"} - names
    if missing:
        sys.exit(f"controls without their names: {sorted(missing)}")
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
