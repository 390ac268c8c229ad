#!/usr/bin/env python3
"""What --gitignore costs: trovask-cli with and without it on a Git work tree,
timed in rounds (one run of each per round, as compare.py does), at -j1, -j2
and the default threads, with the files and folders it left out.

  bench/gitignore.py --prepare-linux      # the Linux tree as a work tree, once
  bench/gitignore.py --runs 7 --cases a,f

--prepare-linux makes a hard-linked copy of the tree that `compare.py --tree
linux` searches (no file's data is copied, the page cache is shared), runs
`git init` in it and drops the Debian packaging lines at the end of its
.gitignore ("/*" and "!/debian/", which leave out every top-level entry but
debian/), so that the kernel's own 306 .gitignore files decide. Git then lists
78,331 files as not ignored.
"""

import argparse
import json
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from compare import (LINUX_TREE, REPO, TREE_CASES, ensure_build, load_average, log, machine_text,  # noqa: E402
                     time_case, trovask_argv, usable_cores, MOST_THREADS)

WORK_TREE = Path("/var/tmp/trovask-bench-git") / LINUX_TREE.name


def prepare_linux(target):
    """The hard-linked work tree; a finished one is kept."""
    if (target / ".git").is_dir():
        return
    target.parent.mkdir(parents=True, exist_ok=True)
    partial = target.with_name(target.name + ".partial")
    subprocess.run(["rm", "-rf", str(partial)], check=True)
    subprocess.run(["cp", "-al", str(LINUX_TREE), str(partial)], check=True)
    ignore = partial / ".gitignore"
    lines = ignore.read_text().splitlines(keepends=True)
    cut = next(i for i, line in enumerate(lines) if line.startswith("# Debian packaging"))
    ignore.unlink()  # a link of the shared tree's file: replaced, not written through
    ignore.write_text("".join(lines[:cut - 1]))
    subprocess.run(["git", "init", "-q", str(partial)], check=True)
    partial.rename(target)


def left_out(cli, case, tree):
    """The JSON summary's count of what Git ignores, for one search."""
    argv = trovask_argv(cli, ["--gitignore", "--format=json", *case.flags], case.strings, tree)
    last = subprocess.run(argv, capture_output=True, text=True).stdout.splitlines()[-1]
    return json.loads(last)["left_out"]["git_ignored"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=REPO / "build-bench")
    parser.add_argument("--tree", type=Path, default=WORK_TREE)
    parser.add_argument("--prepare-linux", action="store_true")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--cases", default="a,f")
    parser.add_argument("--thread-counts", default="1,2")
    parser.add_argument("--markdown", type=Path)
    args = parser.parse_args()
    if args.prepare_linux:
        prepare_linux(args.tree)
    cli = ensure_build(args.build)[0]
    counts = [int(n) for n in args.thread_counts.split(",")]
    load = load_average()
    report = [f"Tree: {args.tree}; {args.runs} rounds of one run per command after {args.warmup} warm-up, "
              f"median; load average {load} before.", f"Machine: {machine_text()}", "",
              "| case | threads | without | --gitignore | ratio | left out |", "|---|---|---|---|---|---|"]
    for case_id in args.cases.split(","):
        case = TREE_CASES[case_id]
        commands = {}
        for n in [*counts, None]:
            suffix = f" -j{n}" if n else ""
            commands[f"without{suffix}"] = trovask_argv(cli, case.flags, case.strings, args.tree, n)
            commands[f"with{suffix}"] = trovask_argv(cli, ["--gitignore", *case.flags], case.strings, args.tree, n)
        log(f"case ({case_id}) {case.title}")
        times = time_case(commands, args.runs, args.warmup, ignore_failure=True)
        ignored = left_out(cli, case, args.tree)
        for n in [*counts, None]:
            suffix = f" -j{n}" if n else ""
            without, with_ = times[f"without{suffix}"][0], times[f"with{suffix}"][0]
            threads = str(n) if n else f"default ({min(usable_cores(), MOST_THREADS)})"
            report.append(f"| ({case_id}) {case.title} | {threads} | {without:.3f} s | {with_:.3f} s | "
                          f"{with_ / without:.2f} | {ignored} |")
    report += ["", f"Load average {load_average()} after."]
    text = "\n".join(report) + "\n"
    print(text)
    if args.markdown:
        args.markdown.write_text(text)


if __name__ == "__main__":
    main()
