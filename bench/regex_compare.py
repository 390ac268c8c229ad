#!/usr/bin/env python3
"""Times trovask-cli -P against rg and GNU grep -P with the same regular
expressions, on the kernel tree and the 1 GiB corpus, and a pattern made to
backtrack on a line of 50,000 `a` and a `b`.

For each pattern and tree it first puts the counts side by side (trovask's
summary; rg's as Trovask walks: the links to files given as paths, no folder
whose name begins with ".", and \\w and \\b of ASCII), then times, in rounds of one run per tool:
trovask-cli with its default threads, -j1 and -j2, rg with its default
threads, -j1 and -j2, and grep -r -P (one thread). Every tool runs with
LC_ALL=C.UTF-8, so that grep -P matches in UTF-8 mode as trovask-cli does.

Run from anywhere:  bench/regex_compare.py [--runs 5 --warmup 1] [--targets linux,1g]
Nothing here fails on a time: the exit status is non-zero only when the
counts differ or a tool cannot be run.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import compare  # noqa: E402  (the same builds, corpora, timing rounds and counts)

# Each has a literal that every match holds. trovask-cli splits its strings at
# spaces, so a space in a pattern is written \x20, for every tool alike.
# The last one also matches many lines of the corpus (its planted checksum),
# where the kernel's names do not occur.
PATTERNS = [r"spin_lock\w*irq", r"(mutex|spin)_lock\(", r"\bstruct\x20page\b", r"check\w*sum\b"]
BACKTRACKING = r"(a+)+$"
TARGET_RATIO_RG = 1.5  # trovask / rg, at -j1 and with the default threads
TARGET_RATIO_GREP = 1.0  # trovask / grep -P


def target_folder(name, args, generator):
    if name == "linux":
        return compare.resolve_tree("linux")
    folder, _ = compare.ensure_corpus(generator, args.corpus_root, name, args.seed)
    return folder


def ascii_classes(pattern):
    """The pattern for rg by Trovask's rule: \\w and \\b of ASCII, as PCRE2
    reads them without Unicode properties (rg's are Unicode's, so that a
    Chinese character next to a word is a word character to rg alone)."""
    return pattern.replace(r"\b", r"(?-u:\b)").replace(r"\w", r"(?-u:\w)")


def counts(cli, pattern, folder, links):
    ours = compare.trovask_counts(compare.trovask_argv(cli, ["-P"], [pattern], folder))
    rule = ["-e", ascii_classes(pattern)]
    same = compare.peer_counts(compare.rg_argv(["-g", "!.*/"], rule, [folder, *links]))
    return ours, same


def commands(cli, pattern, folder):
    return {
        "trovask": compare.trovask_argv(cli, ["-P"], [pattern], folder),
        "trovask -j1": compare.trovask_argv(cli, ["-P"], [pattern], folder, 1),
        "trovask -j2": compare.trovask_argv(cli, ["-P"], [pattern], folder, 2),
        "rg": compare.rg_argv([], ["-e", pattern], [folder]),
        "rg -j1": compare.rg_argv([], ["-e", pattern], [folder], 1),
        "rg -j2": compare.rg_argv([], ["-e", pattern], [folder], 2),
        "grep -P": ["grep", "-r", "-P", "-a", "-e", pattern, str(folder)],
    }


def marked(ratio, target):
    return f"{ratio:.2f}" + (f" (target {target})" if ratio > target else "")


def pattern_row(pattern, times, found):
    t = {column: median for column, (median, _) in times.items()}
    shown = pattern.replace("|", "\\|")  # a table's cell
    cells = [f"`{shown}`", f"{found[0]} / {found[1]}",
             f"{t['trovask']:.3f} s", f"{t['rg']:.3f} s", marked(t["trovask"] / t["rg"], TARGET_RATIO_RG),
             f"{t['trovask -j1']:.3f} s", f"{t['rg -j1']:.3f} s",
             marked(t["trovask -j1"] / t["rg -j1"], TARGET_RATIO_RG),
             f"{t['trovask -j2']:.3f} s", f"{t['rg -j2']:.3f} s", f"{t['trovask -j2'] / t['rg -j2']:.2f}",
             f"{t['grep -P']:.3f} s", marked(t["trovask -j1"] / t["grep -P"], TARGET_RATIO_GREP)]
    return "| " + " | ".join(cells) + " |"


def run_target(name, folder, cli, args):
    links = compare.linked_files(folder) if name == "linux" else []
    head = ["pattern", "lines / files", "trovask", "rg", "trovask / rg", "trovask -j1", "rg -j1",
            "-j1: trovask / rg", "trovask -j2", "rg -j2", "-j2: trovask / rg", "grep -P", "trovask -j1 / grep -P"]
    rows = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    agree = True
    load = compare.load_average()
    for pattern in PATTERNS:
        ours, same = counts(cli, pattern, folder, links)
        same_count = ours == same
        agree &= same_count
        compare.log(f"  {name} {pattern}: trovask {ours[0]} lines in {ours[1]} files, rg as trovask walks "
                    f"{same[0]} in {same[1]}" + ("" if same_count else ": DIFFER"))
        times = compare.time_case(commands(cli, pattern, folder), args.runs, args.warmup, ignore_failure=True)
        rows.append(pattern_row(pattern, times, ours))
    heading = f"{name} ({folder}); load average {load} before, {compare.load_average()} after; medians of {args.runs}:"
    return [heading, "", *rows, ""], agree


def backtracking(cli):
    """One run on a file of one line of 50,000 `a` and a `b`, then a line
    that matches: the time, the exit status and what stderr says."""
    with tempfile.TemporaryDirectory() as folder:
        Path(folder, "a.txt").write_bytes(b"a" * 50000 + b"b\naa\n")
        argv = [str(cli), "-P", "-n", "--format=grep", folder, "*.txt", BACKTRACKING]
        start = time.monotonic()
        result = subprocess.run(argv, capture_output=True, text=True)
        seconds = time.monotonic() - start
    shown = lambda text: text.strip().replace(folder, "DIR").replace("\n", " / ")  # noqa: E731
    return ["A pattern made to backtrack, `(a+)+$`, on a line of 50,000 `a` and a `b`, then `aa`:", "",
            "| time | exit status | stdout | stderr |", "|---|---|---|---|",
            f"| {seconds:.3f} s | {result.returncode} | `{shown(result.stdout)}` | `{shown(result.stderr)}` |", ""]


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--targets", default="linux,1g", help="linux, 1g, 100m (comma-separated)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--corpus-root", type=Path, default=Path(tempfile.gettempdir()))
    parser.add_argument("--build", type=Path, default=compare.REPO / "build-bench")
    parser.add_argument("--markdown", type=Path)
    return parser.parse_args()


def main():
    os.environ["LC_ALL"] = "C.UTF-8"  # grep -P in UTF-8 mode, as trovask-cli matches
    args = parse_args()
    compare.ensure_peers()
    cli, generator, _ = compare.ensure_build(args.build)
    report = [compare.machine_text(), ""]
    all_agree = True
    for name in args.targets.split(","):
        folder = target_folder(name, args, generator)
        compare.log(f"{name}: {folder}")
        lines, agree = run_target(name, folder, cli, args)
        report += lines
        all_agree &= agree
    report += backtracking(cli)
    compare.print_report(report, args.markdown)
    return 0 if all_agree else 1


if __name__ == "__main__":
    sys.exit(main())
