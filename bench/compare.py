#!/usr/bin/env python3
"""Times trovask-cli against GNU grep, ripgrep and ugrep on a generated corpus.

It first checks trovask-cli's whole output on a small corpus of awkward
files (check_corpus.py). For every case it then runs each tool once and checks that it finds the
number of matching lines that the corpus generator counted (this also warms
the page cache), then times all tools with hyperfine and prints a table of
median times and trovask/peer ratios. As root it then times the cold case:
every run starts with the page cache dropped. It also measures the peak
memory of trovask-cli on the full corpus and on one ten times smaller.

With --threads-curve it times trovask-cli, rg and the read floor of a
parallel walk at every thread count instead of the table of every tool.
With --tree PATH (or --tree linux, the kernel source that scripts/deps.sh
bench unpacks) it times those curves over an existing tree, after putting
trovask-cli's counts beside rg's.

Run from anywhere:  bench/compare.py [--runs 5 --warmup 1] [--cases a,c]
                    bench/compare.py --tree linux --thread-counts 1,2,4,8,15
Nothing here fails on a time: the exit status is non-zero only when a tool
finds a different number of lines or cannot be run.
"""
import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
from itertools import permutations
from pathlib import Path
from typing import NamedTuple

REPO = Path(__file__).resolve().parent.parent
GENERATOR_VERSION = 1
SUMMARY = re.compile(rb"^(\d+) Matching Lines in (\d+) Files", re.M)

# The corpora: name -> (the generator's arguments, what its manifest must
# say). 100m is also for the memory check; small is 200000 files of 1-2 KiB.
CORPORA = {
    "1g": (["--mib", "1024", "--files", "20000"], {"mib": 1024, "files": 20000}),
    "100m": (["--mib", "102", "--files", "2000"], {"mib": 102, "files": 2000}),
    "small": (["--small-files", "--files", "200000"], {"small_files": True, "files": 200000}),
}
MEMORY_CORPORA = ["100m", "1g"]


class Case(NamedTuple):
    """A case on the generated corpus: the manifest's cases whose counts
    trovask and the peers must find (the peers' strings come from the
    second), each side's flags, and whether matching lines or files count."""
    title: str
    trovask_case: str
    peer_case: str
    flags: list
    peer_flags: list
    counted: str = "lines"


# Every planted string stands between spaces or at a line's start or end, so
# it is a whole word by Trovask's rule and by the peers' alike.
CASES = {
    "a": Case("one string, few matches", "few", "few", [], []),
    "b": Case("one string, ignore case", "few_ignore_case", "few_ignore_case", ["--ignore-case"], ["-i"]),
    "c": Case("three strings on one line", "all_three", "all_three_rarest", [], []),
    "d": Case("three strings, --or", "any_of_three", "any_of_three", ["--or"], []),
    "e": Case("many matches, line numbers", "many", "many", ["--line-numbers"], ["-n"]),
    "f": Case("names only, many matches", "many", "many", ["--names-only"], ["-l"], "files"),
    "g": Case("whole words, many matches", "many", "many", ["--whole-words"], ["-w"]),
    "h": Case("two lines of context, few matches", "few", "few", ["--context=2"], ["-C", "2"]),
}

# Ratio targets per case and peer column (trovask time / peer time). Against
# "rg -j1" the ratio is trovask -j1's time when trovask-cli has threads.
TARGETS = {
    "a": {"grep": 1.0, "rg -j1": 1.0, "rg": 1.0},
    "b": {"grep": 0.5, "rg -j1": 1.0, "rg": 1.0},
    "c": {"ugrep": 1.0, "rg -j1": 1.0, "rg": 1.0},
    "d": {"grep": 0.5, "rg -j1": 1.0, "rg": 1.0},
    "e": {"grep": 1.0, "rg -j1": 1.0, "rg": 1.0},
}

# The columns timed for reference only: no tool's ratio is taken against them.
REFERENCES = ["wc -l", "read 1", "read 2", "read 8"]
# The read floor's thread counts: one, two (the cores of the development
# machine) and eight (more reads in flight than cores, for a cold cache).
FLOOR_THREADS = [1, 2, 8]
# Cold, the fastest floor may need more reads in flight still.
COLD_FLOOR_THREADS = [1, 2, 8, 16]

# Warm: trovask's time over the read floor of the same thread count, in the
# cases of one string, ignore case and all of three.
FLOOR_TARGET = 1.15
FLOOR_TARGET_CASES = ["a", "b", "c"]

# Cold cache: trovask's time with its default threads over the fastest read
# floor, and over rg with its default threads.
COLD_TARGETS = {"floor": 1.15, "rg": 0.8}
DROP_CACHES = "/proc/sys/vm/drop_caches"

# trovask-cli's -j takes 1 to 16, and its default is one thread per core up
# to that; ripgrep 13's default is one per core up to 12.
MOST_THREADS = 16
RG_MOST_DEFAULT_THREADS = 12


def usable_cores():
    """The cores this process may run on (its affinity: taskset counts), as
    trovask-cli's and rg's default thread counts do."""
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()


def log(message):
    print(message, file=sys.stderr, flush=True)


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def ensure_peers():
    if all(shutil.which(tool) for tool in ("hyperfine", "rg", "ugrep", "grep")):
        return
    log("installing the peers (scripts/deps.sh bench)")
    run(["bash", str(REPO / "scripts" / "deps.sh"), "bench"])


def ensure_build(build_dir):
    """Configures and builds the two programs the comparison needs."""
    if not (build_dir / "CMakeCache.txt").exists():
        run(["cmake", "-S", str(REPO), "-B", str(build_dir), "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release", "-DTROVASK_BENCH=ON", "-DTROVASK_GUI=OFF",
             "-DBUILD_TESTING=OFF"])
    run(["cmake", "--build", str(build_dir), "-j2", "--target", "trovask-cli", "trovask-corpus-gen",
         "trovask-read-floor"])
    return (build_dir / "cli" / "trovask-cli", build_dir / "bench" / "trovask-corpus-gen",
            build_dir / "bench" / "trovask-read-floor")


def has_threads(cli):
    """Whether this trovask-cli takes -j N (an older one searches on one thread)."""
    usage = subprocess.run([str(cli), "--help"], capture_output=True, text=True).stdout
    return "--threads" in usage


def ensure_corpus(generator, root, name, seed):
    """Returns (folder, manifest); generates the corpus unless a complete one
    made with the same parameters is already there."""
    arguments, parameters = CORPORA[name]
    folder = root / f"trovask-corpus-{name}"
    manifest_path = Path(f"{folder}.manifest.json")
    if manifest_path.exists():
        manifest = json.loads(manifest_path.read_text())
        wanted = {"generator_version": GENERATOR_VERSION, "seed": seed, **parameters}
        if all(manifest.get(key) == value for key, value in wanted.items()):
            return folder, manifest
        log(f"{folder} was made with other parameters: generating it again")
        manifest_path.unlink()
    if folder.exists():
        shutil.rmtree(folder)
    log(f"generating {folder} ({shlex.join(arguments)})")
    run([str(generator), *arguments, "--seed", str(seed), str(folder)])
    return folder, json.loads(manifest_path.read_text())


def peer_commands(case_id, manifest, corpus):
    """The peers' command lines for one case, as {column: argv}."""
    peer_flags = CASES[case_id].peer_flags
    patterns = []
    for string in manifest["cases"][CASES[case_id].peer_case]["strings"]:
        patterns += ["-e", string]
    target = [str(corpus)]
    commands = {
        "grep": ["grep", "-r", "-F", "-a", *peer_flags, *patterns, *target],
        "rg -j1": ["rg", "-j1", "--no-mmap", "-uuu", "-a", "-F", *peer_flags, *patterns, *target],
        "rg": ["rg", "--no-mmap", "-uuu", "-a", "-F", *peer_flags, *patterns, *target],
        "ugrep": ["ugrep", "-J1", "-r", "-F", "-a", *peer_flags, *patterns, *target],
    }
    if case_id == "c":  # ugrep can require all three on one line
        strings = manifest["cases"]["all_three"]["strings"]
        anded = ["-e", strings[0]]
        for string in strings[1:]:
            anded += ["--and", "-e", string]
        commands["ugrep"] = ["ugrep", "-J1", "-r", "-F", "-a", *anded, *target]
    return commands


def trovask_command(cli, case_id, manifest, corpus, threads=None):
    case = CASES[case_id]
    strings = manifest["cases"][case.trovask_case]["strings"]
    return trovask_argv(cli, case.flags, strings, corpus, threads)


def trovask_argv(cli, flags, strings, target, threads=None):
    jobs = [f"-j{threads}"] if threads else []
    return [str(cli), "--subfolders", *jobs, *flags, str(target), "*", " ".join(strings)]


def trovask_commands(cli, case_id, manifest, corpus, threaded, baseline=None):
    commands = {"trovask": trovask_command(cli, case_id, manifest, corpus)}
    if threaded:
        commands["trovask -j1"] = trovask_command(cli, case_id, manifest, corpus, 1)
    if baseline:
        commands["trovask before"] = trovask_command(baseline, case_id, manifest, corpus)
    return commands


def expected_count(case_id, column, manifest):
    """What the corpus generator counted for this tool, matching lines or
    files: in case (c) grep and rg search only the rarest string, so they
    find more lines."""
    case = CASES[case_id]
    name = case.trovask_case if column.startswith("trovask") or column == "ugrep" else case.peer_case
    return manifest["cases"][name][case.counted]


def run_for_output(argv):
    """Runs one tool with stdout on a pipe; its stdout (exit status 0 or 1)."""
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode not in (0, 1):
        raise RuntimeError(f"{shlex.join(argv)} failed ({result.returncode}): {result.stderr[-500:]!r}")
    return result.stdout


def trovask_counts(argv):
    """(matching lines, files) from trovask-cli's summary."""
    stdout = run_for_output(argv)
    summaries = SUMMARY.findall(stdout)
    if not summaries:
        raise RuntimeError(f"no summary line in the output of {shlex.join(argv)}")
    lines, files = summaries[-1]
    return int(lines), int(files)


# The peers' flags that shape the listing, not what matches: the count of a
# command with any of them comes from the same command with -c instead.
LISTING_FLAGS = {"-n": 0, "-l": 0, "-C": 1}


def counting_argv(argv):
    """The same search with -c: one PATH:COUNT line per file."""
    counting = [argv[0], "-c"]
    skip = 0
    for arg in argv[1:]:
        if skip:
            skip -= 1
        elif arg in LISTING_FLAGS:
            skip = LISTING_FLAGS[arg]
        else:
            counting.append(arg)
    return counting


def peer_counts(argv):
    """(matching lines, files with a match) of a peer's search, from its -c
    output (GNU grep also lists the files without one, as PATH:0)."""
    counts = [int(line.rsplit(b":", 1)[1]) for line in run_for_output(counting_argv(argv)).splitlines()]
    return sum(counts), sum(1 for count in counts if count)


def peer_count(argv, counted):
    """A peer's count of lines or files. A search that lists each matching
    line once is counted by its output's lines, which checks the timed
    command itself."""
    if not any(flag in ("-l", "-C") for flag in argv):
        return run_for_output(argv).count(b"\n")
    lines, files = peer_counts(argv)
    return files if counted == "files" else lines


def check_counts(case_id, commands, manifest):
    ok = True
    counted = CASES[case_id].counted
    for column, argv in commands.items():
        if column.startswith("trovask"):
            lines, files = trovask_counts(argv)
            found = files if counted == "files" else lines
        else:
            found = peer_count(argv, counted)
        wanted = expected_count(case_id, column, manifest)
        mark = "ok" if found == wanted else "WRONG"
        ok &= found == wanted
        log(f"  ({case_id}) {column:8} {found:8} matching {counted} (expected {wanted}) {mark}")
    return ok


def time_case(commands, runs, warmup, prepare=None, ignore_failure=False):
    """Seconds per column: {column: (median, fastest)}. The runs are taken in
    rounds, one run of every tool per round, so that a burst of load on a
    shared machine slows every tool alike instead of one tool's whole series.
    prepare: a shell command run before every timed run (not timed).
    ignore_failure: exit status 1 (nothing found) is no failure; the count
    pass has already seen every command end with 0 or 1."""
    times = {column: [] for column in commands}
    for round_number in range(runs):
        with tempfile.NamedTemporaryFile(suffix=".json") as export:
            argv = ["hyperfine", "-N", "--style", "none", "--output=pipe", "--runs", "1",
                    "--warmup", str(warmup if round_number == 0 else 0), "--export-json", export.name]
            if prepare:
                argv += ["--prepare", shlex.join(["sh", "-c", prepare])]
            if ignore_failure:
                argv.append("--ignore-failure")
            for column, command in commands.items():
                argv += ["-n", column, shlex.join(command)]
            run(argv, stdout=sys.stderr)
            for result in json.load(open(export.name))["results"]:
                times[result["command"]] += result["times"]
        log(f"  round {round_number + 1}: " + ", ".join(f"{c} {t[-1]:.3f} s" for c, t in times.items()))
    return {column: (statistics.median(values), min(values)) for column, values in times.items()}


def floor_commands(floor, corpus, threads=FLOOR_THREADS):
    return {f"read {n}": [str(floor), "--threads", str(n), str(corpus)] for n in threads}


# The real tree that `--tree linux` stands for: scripts/deps.sh bench unpacks
# Debian's linux-source-6.1 there once.
LINUX_TREE = Path("/var/tmp/trovask-bench/linux-source-6.1")


def rg_regex_escape(text):
    """The text as a literal in rg's regular expressions."""
    return re.sub(r"([\\.+*?()|\[\]{}^$#&\-~])", r"\\\1", text)


def all_orders(strings):
    """A regular expression of lines that hold every one of the strings, in
    any order (for strings of which none can overlap another)."""
    return "|".join(".*".join(map(rg_regex_escape, order)) for order in permutations(strings))


def whole_word(word):
    """Trovask's whole-word rule as a regular expression: a line start, CR or
    space before; a line end, CR or space after (a tab or punctuation is
    neither)."""
    return f"(?:^|[ \\r]){rg_regex_escape(word)}(?:[ \\r]|$)"


class TreeCase(NamedTuple):
    """A case on a real tree. rg is timed with peer_flags and -F on its
    strings (trovask's unless given); same_rule, when the timed rg command
    finds lines by another rule than trovask's, is all of rg's flags and
    patterns for a search by trovask's rule, for the count alone."""
    title: str
    strings: list
    flags: list
    peer_flags: list
    peer_strings: list = None
    same_rule: list = None
    counted: str = "lines"


# The strings suit the kernel tree (`--tree linux`; counts of its 6.1.197):
# a rare identifier (24 lines), a name in several cases (726), three strings
# of one line (299; GFP_ATOMIC alone: 5111), three rare identifiers (24), a
# keyword on one line in 33 (1,074,334), a header in four files of five
# (62,696 files), a word of comments (734 by Trovask's rule, 1216 by rg's)
# and a macro with its context (5296).
TREE_CASES = {
    "a": TreeCase("one rare identifier", ["mmu_notifier_range_blockable"], [], []),
    "b": TreeCase("one string, ignore case", ["torvalds"], ["--ignore-case"], ["-i"]),
    "c": TreeCase("three strings on one line", ["struct", "sizeof", "GFP_ATOMIC"], [], [],
                  peer_strings=["GFP_ATOMIC"], same_rule=["-e", all_orders(["struct", "sizeof", "GFP_ATOMIC"])]),
    "d": TreeCase("three strings, --or",
                  ["xfrm_state_lookup_byspi", "sched_rt_runtime_us", "btrfs_qgroup_free_refroot"], ["--or"], []),
    "e": TreeCase("many matches, line numbers", ["return"], ["--line-numbers"], ["-n"]),
    "f": TreeCase("names only, most files", ["SPDX-License-Identifier"], ["--names-only"], ["-l"],
                  counted="files"),
    "g": TreeCase("whole words", ["deadlock"], ["--whole-words"], ["-w"], same_rule=["-e", whole_word("deadlock")]),
    "h": TreeCase("two lines of context", ["WARN_ON_ONCE"], ["--context=2"], ["-C", "2"]),
}


def rg_argv(flags, patterns, targets, threads=None):
    """rg as every table times it: no mapping, no file left out, binary files
    read as text; -F unless the patterns are regular expressions."""
    jobs = [f"-j{threads}"] if threads else []
    return ["rg", *jobs, "--no-mmap", "-uuu", "-a", *flags, *patterns, *map(str, targets)]


def fixed_strings(strings):
    return ["-F", *[arg for string in strings for arg in ("-e", string)]]


def tree_rg_command(case, tree, threads=None):
    return rg_argv(case.peer_flags, tree_rg_patterns(case), [tree], threads)


def tree_rg_patterns(case):
    return fixed_strings(case.peer_strings or case.strings)


def resolve_tree(name):
    """The tree to search: a folder, or `linux` for the unpacked kernel
    source (unpacked by scripts/deps.sh bench when it is missing)."""
    if name != "linux":
        tree = Path(name).resolve()
        if not tree.is_dir():
            raise SystemExit(f"--tree {name}: not a folder")
        return tree
    if not LINUX_TREE.is_dir():
        log(f"unpacking the kernel source into {LINUX_TREE} (scripts/deps.sh bench)")
        run(["bash", str(REPO / "scripts" / "deps.sh"), "bench"])
    return LINUX_TREE


def linked_files(tree):
    """The links to files that Trovask's walk reaches and rg's does not
    follow: the walk enters neither links to folders nor folders whose names
    begin with '.'."""
    links = []
    for folder, subfolders, names in os.walk(tree):
        subfolders[:] = [name for name in subfolders if not name.startswith(".")]
        links += [path for path in (Path(folder) / name for name in names) if path.is_symlink() and path.is_file()]
    return sorted(links)


def tree_counts(cli, case_id, tree, links):
    """trovask's and rg's counts side by side: rg as timed, and rg as Trovask
    walks (the links to files given as paths, no folder whose name begins
    with '.') and by Trovask's rule. Returns (table row, agree)."""
    case = TREE_CASES[case_id]
    ours = trovask_counts(trovask_argv(cli, case.flags, case.strings, tree))
    timed = peer_counts(tree_rg_command(case, tree))
    rule = case.same_rule or [*case.peer_flags, *tree_rg_patterns(case)]
    same = peer_counts(rg_argv(["-g", "!.*/"], rule, [tree, *links]))
    which = 1 if case.counted == "files" else 0
    agree = ours[which] == same[which]
    log(f"  ({case_id}) trovask {ours[0]} lines in {ours[1]} files, rg {timed[0]} in {timed[1]}, "
        f"rg as trovask walks and matches {same[0]} in {same[1]}"
        + (": the same" if agree else f": the {case.counted} DIFFER"))
    cells = [f"({case_id}) {case.title}", *(f"{n} / {f}" for n, f in (ours, timed, same)),
             f"{'yes' if agree else 'NO'} ({case.counted})"]
    return "| " + " | ".join(cells) + " |", agree


def tree_size(floor, tree):
    """The tree's files, bytes and folders as the walking floor counts them
    (one run with every core, which also fills the page cache)."""
    result = subprocess.run([str(floor), "--walk", "--threads", str(usable_cores()), str(tree)],
                            stderr=subprocess.PIPE, text=True, check=True)
    return result.stderr.strip()


def thread_counts(text):
    """--thread-counts: "1,2,4" or empty for every count from 1 to the
    usable cores; None when a count is out of range."""
    if not text:
        return list(range(1, min(usable_cores(), MOST_THREADS) + 1))
    try:
        counts = [int(n) for n in text.split(",")]
    except ValueError:
        return None
    return counts if all(1 <= n <= MOST_THREADS for n in counts) else None


def walk_floor(floor, target, threads, own_descriptors=False):
    own = ["--own-descriptors"] if own_descriptors else []
    return [str(floor), "--walk", *own, "--threads", str(threads), str(target)]


def curve_commands(trovask_for, rg_for, floor, target, counts, before_for=None):
    """The columns of a thread curve: trovask, rg and the walking floor (with
    the process's one descriptor table and with one per thread) at every
    count, then trovask and rg with their default threads (and the baseline
    trovask beside trovask, when given). trovask_for(None) and rg_for(None)
    are the default commands."""
    commands = {}
    for n in [*counts, None]:
        suffix = f" -j{n}" if n else ""
        commands[f"trovask{suffix}"] = trovask_for(n)
        if before_for:
            commands[f"before{suffix}"] = before_for(n)
        commands[f"rg{suffix}"] = rg_for(n)
        floor_threads = n or usable_cores()
        if f"floor {floor_threads}" not in commands:
            commands[f"floor {floor_threads}"] = walk_floor(floor, target, floor_threads)
            commands[f"own floor {floor_threads}"] = walk_floor(floor, target, floor_threads, True)
    return commands


def default_threads_text():
    cores = usable_cores()
    return f"default: trovask {min(cores, MOST_THREADS)}, rg {min(cores, RG_MOST_DEFAULT_THREADS)}"


CURVE_NOTE = ("Thread curves: `-jN` for both tools, then each one's default. The floor is "
              "`trovask-read-floor --walk --threads N` (a parallel walk reading every file to its "
              "end, nothing else); with `--own-descriptors` each of its threads has a descriptor "
              "table of its own, whose lock the threads of one process otherwise share at every "
              "open and close.")


def curve_table(times, counts, with_before):
    """One row per thread count: medians and ratios."""
    head = ["threads", "trovask", *(["before", "trovask / before"] if with_before else []),
            "rg", "trovask / rg", "read floor (walk)", "trovask / floor",
            "floor, own descriptor tables", "trovask / own"]
    rows = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for n in [*counts, None]:
        suffix = f" -j{n}" if n else ""
        ours, rg = times[f"trovask{suffix}"][0], times[f"rg{suffix}"][0]
        floor = times[f"floor {n or usable_cores()}"][0]
        own = times[f"own floor {n or usable_cores()}"][0]
        cells = [str(n) if n else default_threads_text(), f"{ours:.3f} s"]
        if with_before:
            before = times[f"before{suffix}"][0]
            cells += [f"{before:.3f} s", f"{ours / before:.2f}"]
        cells += [f"{rg:.3f} s", f"{ours / rg:.2f}", f"{floor:.3f} s", f"{ours / floor:.2f}",
                  f"{own:.3f} s", f"{ours / own:.2f}"]
        rows.append("| " + " | ".join(cells) + " |")
    return "\n".join(rows)


def load_average():
    return Path("/proc/loadavg").read_text().split()[0]


def timed_curve(heading, commands, counts, args):
    """Times one case's curve; its heading (with the load average before and
    after) and table."""
    load = load_average()
    times = time_case(commands, args.runs, args.warmup, ignore_failure=True)
    return [f"{heading}; load average {load} before, {load_average()} after:", "",
            curve_table(times, counts, args.baseline is not None), ""]


def run_tree(args, tree, cli, floor):
    """--tree: the counts of trovask and rg side by side, then a thread curve
    per case. Returns the report's lines and whether every count agreed."""
    case_ids = args.case_ids
    counts = args.counts
    load_before = load_average()
    size = tree_size(floor, tree)
    links = linked_files(tree)
    count_rows = ["| case | trovask: lines / files | rg as timed | rg as trovask walks and matches | the same |",
                  "|---|---|---|---|---|"]
    curves = []
    all_agree = True
    for case_id in case_ids:
        case = TREE_CASES[case_id]
        log(f"case ({case_id}) {case.title}: the counts of trovask-cli and rg")
        row, agree = tree_counts(cli, case_id, tree, links)
        count_rows.append(row)
        all_agree &= agree
        before_for = ((lambda n: trovask_argv(args.baseline, case.flags, case.strings, tree, n))
                      if args.baseline else None)
        commands = curve_commands(lambda n: trovask_argv(cli, case.flags, case.strings, tree, n),
                                  lambda n: tree_rg_command(case, tree, n), floor, tree, counts, before_for)
        log(f"case ({case_id}) {case.title}: timing {len(commands)} commands a round")
        curves += timed_curve(f"({case_id}) {case.title}: trovask-cli "
                              f"{shlex.join([*case.flags, ' '.join(case.strings)])}, "
                              f"rg {shlex.join([*case.peer_flags, *tree_rg_patterns(case)])}",
                              commands, counts, args)
    report = [f"Tree: {tree} ({size}); {args.runs} rounds of one run per command after {args.warmup} "
              f"warm-up, median; load average {load_before} before, {load_average()} after.",
              f"Machine: {machine_text()}", "",
              "Matching lines / files (with -l the files count). rg as trovask walks: given the "
              f"{len(links)} links to files as paths too, `-g '!.*/'`; as it matches: "
              "by a regular expression of Trovask's rule in (c) and (g).", "", *count_rows, ""]
    if "c" in case_ids:
        report += ["In (c) the timed rg command searches for the rarest string alone (a lower "
                   "bound); its count by trovask's rule comes from a regular expression of the "
                   "three strings in every order.", ""]
    report += [CURVE_NOTE, "", *curves]
    return report, all_agree


def can_drop_caches():
    """Whether this process may drop the page cache (root, and a writable knob)."""
    return os.geteuid() == 0 and os.access(DROP_CACHES, os.W_OK)


def cold_commands(cli, case_id, manifest, corpus, floor, threaded, baseline=None):
    """The cold rows' columns: trovask with its default threads, one and
    eight (and the baseline's default); rg with its default threads and
    eight; the read floor."""
    peers = peer_commands(case_id, manifest, corpus)
    commands = {"trovask": trovask_command(cli, case_id, manifest, corpus)}
    if threaded:
        commands["trovask -j1"] = trovask_command(cli, case_id, manifest, corpus, 1)
        commands["trovask -j8"] = trovask_command(cli, case_id, manifest, corpus, 8)
    if baseline:
        commands["trovask before"] = trovask_command(baseline, case_id, manifest, corpus)
    commands["rg"] = peers["rg"]
    commands["rg -j8"] = ["rg", "-j8", *peers["rg"][1:]]
    return {**commands, **floor_commands(floor, corpus, COLD_FLOOR_THREADS)}


def cold_table(measured):
    """Medians of the cold runs, and trovask's ratios to the fastest floor
    and to rg with its default threads (medians, then fastest runs)."""
    names = {"trovask": f"trovask ({usable_cores()} threads)", "rg": f"rg ({usable_cores()} threads)",
             **{f"read {n}": f"read() {n} thread{'s' if n > 1 else ''}" for n in COLD_FLOOR_THREADS}}
    columns = list(next(iter(measured.values())))
    rows = ["| case | " + " | ".join(names.get(c, c) for c in columns)
            + " | trovask / fastest floor | trovask / rg | fastest runs: / floor | / rg |",
            "|" + "---|" * (5 + len(columns))]
    for case_id, times in measured.items():
        cells = [f"({case_id}) {CASES[case_id].title}"] + [f"{times[c][0]:.3f} s" for c in columns]
        for which in (0, 1):
            floor = min(times[f"read {n}"][which] for n in COLD_FLOOR_THREADS)
            cells += [ratio_text(times["trovask"][which], floor, COLD_TARGETS["floor"]),
                      ratio_text(times["trovask"][which], times["rg"][which], COLD_TARGETS["rg"])]
        rows.append("| " + " | ".join(cells) + " |")
    rows += ["", f"Every run starts with the page cache dropped (`sync; echo 3 > {DROP_CACHES}`)."]
    return "\n".join(rows)


def count_instructions(commands):
    """User-space instructions per column, counted by callgrind: they do not
    move with the load of a shared machine (kernel work is not counted).
    The multi-threaded rg column is left out."""
    counts = {}
    for column, argv in commands.items():
        if column in ("rg", "trovask"):  # several threads
            continue
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *argv],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        collected = re.search(rb"Collected : (\d+)", result.stderr)
        if not collected:
            raise RuntimeError(f"callgrind gave no count for {shlex.join(argv)}")
        counts[column] = int(collected.group(1))
        log(f"  {column:8} {counts[column] / 1e6:12.1f} million instructions")
    return counts


def instruction_table(counts):
    columns = ["grep", "rg -j1", "ugrep"]
    rows = ["| case | trovask | " + " | ".join(f"{c} | ratio" for c in columns) + " |",
            "|" + "---|" * (2 + 2 * len(columns))]
    for case_id, count in counts.items():
        ours = count.get("trovask -j1", count.get("trovask"))
        cells = [f"({case_id}) {CASES[case_id].title}", f"{ours / 1e6:.0f} M"]
        for column in columns:
            cells += [f"{count[column] / 1e6:.0f} M", f"{ours / count[column]:.2f}"]
        rows.append("| " + " | ".join(cells) + " |")
    return "\n".join(rows)


def peak_rss_kib(argv):
    with tempfile.NamedTemporaryFile(suffix=".txt") as report:
        subprocess.run(["/usr/bin/time", "-v", "-o", report.name, *argv],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        text = Path(report.name).read_text()
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))


def ratio_text(trovask, peer, target):
    ratio = trovask / peer
    if target is None:
        return f"{ratio:.2f}"
    return f"{ratio:.2f}" + ("" if ratio <= target else f" (target {target})")


def ours_against(column, times):
    """Trovask's time that a peer column is compared with: one thread against
    rg -j1 when trovask-cli has threads, its default otherwise."""
    if column == "rg -j1" and "trovask -j1" in times:
        return times["trovask -j1"]
    return times["trovask"]


def table(measured, manifest):
    """Medians and their ratios, then the ratios of the fastest runs."""
    columns = ["grep", "rg -j1", "rg", "ugrep"]
    threaded = any("trovask -j1" in times for times in measured.values())
    ours = ["trovask", "trovask -j1"] if threaded else ["trovask"]
    if any("trovask before" in times for times in measured.values()):
        ours.append("trovask before")
    names = {"rg": f"rg ({usable_cores()} threads)",
             **{f"read {n}": f"read() {n} thread{'s' if n > 1 else ''}" for n in FLOOR_THREADS},
             "trovask": f"trovask ({usable_cores()} threads)" if threaded else "trovask"}
    head = ("| case | lines | " + " | ".join(names.get(c, c) for c in ours) + " | "
            + " | ".join(f"{names.get(c, c)} | ratio" for c in columns) + " | "
            + " | ".join(names.get(c, c) for c in REFERENCES) + " |")
    rows = [head, "|" + "---|" * (2 + len(ours) + 2 * len(columns) + len(REFERENCES))]
    for case_id, times in measured.items():
        median = {column: value[0] for column, value in times.items()}
        case = CASES[case_id]
        found = manifest["cases"][case.trovask_case][case.counted]
        cells = [f"({case_id}) {case.title}", str(found) if case.counted == "lines" else f"{found} files"]
        cells += [f"{median[c]:.3f} s" for c in ours]
        for column in columns:
            target = TARGETS.get(case_id, {}).get(column)
            cells += [f"{median[column]:.3f} s", ratio_text(ours_against(column, median), median[column], target)]
        cells += [f"{median[c]:.3f} s" for c in REFERENCES]
        rows.append("| " + " | ".join(cells) + " |")
    if "c" in measured:
        rows += ["", "In (c) grep and rg search for the rarest string alone (a lower bound); "
                 "ugrep uses --and."]
    if threaded:
        rows += ["", "The rg -j1 ratio is trovask -j1's time over rg -j1's; every other ratio is "
                 "trovask's with its default threads."]
    rows += ["", "wc -l: `find CORPUS -type f -exec wc -l {} +`, the time to read every byte "
             "and count the lines (a reference, not a floor: grep and rg count lines only with -n).",
             "read(): `trovask-read-floor --threads N CORPUS`, every file read to its end with "
             "read() into one 256 KiB buffer per thread and nothing else: the floor, with 1, 2 "
             "and 8 threads.",
             "", "Ratios of the fastest runs (less moved by the load of a shared machine):", "",
             "| case | " + " | ".join(names.get(c, c) for c in columns) + " |",
             "|" + "---|" * (1 + len(columns))]
    for case_id, times in measured.items():
        fastest = {column: value[1] for column, value in times.items()}
        cells = [f"({case_id})"] + [ratio_text(ours_against(column, fastest), fastest[column],
                                               TARGETS.get(case_id, {}).get(column))
                                    for column in columns]
        rows.append("| " + " | ".join(cells) + " |")
    return "\n".join(rows + floor_ratios(measured, threaded))


def floor_ratios(measured, threaded):
    """Trovask's medians over the read floor of the same thread count."""
    cores = usable_cores()
    if cores not in FLOOR_THREADS:
        return []
    pairs = [("trovask", f"read {cores}")] + ([("trovask -j1", "read 1")] if threaded else [])
    rows = ["", f"Against the read floor of the same thread count (target {FLOOR_TARGET} in "
            f"{', '.join(f'({c})' for c in FLOOR_TARGET_CASES)}):", "",
            "| case | " + " | ".join(f"{ours} / {floor}" for ours, floor in pairs) + " |",
            "|" + "---|" * (1 + len(pairs))]
    for case_id, times in measured.items():
        target = FLOOR_TARGET if case_id in FLOOR_TARGET_CASES else None
        cells = [f"({case_id})"] + [ratio_text(times[ours][0], times[floor][0], target) for ours, floor in pairs]
        rows.append("| " + " | ".join(cells) + " |")
    return rows


def machine_text():
    cpu = "unknown CPU"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    memory = Path("/proc/meminfo").read_text().split()[1]
    versions = []
    for tool in (["grep", "--version"], ["rg", "--version"], ["ugrep", "--version"], ["hyperfine", "--version"]):
        versions.append(subprocess.run(tool, capture_output=True, text=True).stdout.splitlines()[0])
    return (f"{cpu}, {os.cpu_count()} cores ({usable_cores()} usable), {int(memory) // 1024 // 1024} GiB RAM, "
            f"Linux {os.uname().release}; " + "; ".join(versions))


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=Path, default=REPO / "build-bench")
    parser.add_argument("--corpus-root", type=Path, default=Path(tempfile.gettempdir()))
    parser.add_argument("--size", choices=sorted(CORPORA), default="1g",
                        help="the generated corpus: 1 GiB, 100 MiB, or 200000 files of 1-2 KiB")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--tree", help="time trovask-cli and rg over this existing folder instead of "
                                       f"the corpus, as thread curves; linux: {LINUX_TREE}")
    parser.add_argument("--threads-curve", action="store_true",
                        help="on the corpus: trovask-cli, rg and the walking read floor at every "
                             "thread count instead of the table of every tool")
    parser.add_argument("--thread-counts", default="",
                        help="the curve's thread counts, e.g. 1,2,4,8 (default: 1 to the usable cores)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--cases", default=",".join(CASES))
    parser.add_argument("--no-memory", action="store_true", help="skip the peak-memory runs")
    parser.add_argument("--cold-cases", default="a",
                        help="cases timed with the page cache dropped before every run (root only); "
                             "empty: none")
    parser.add_argument("--cold-runs", type=int, default=3)
    parser.add_argument("--instructions", action="store_true",
                        help="count instructions with callgrind instead of timing (slow: use --size 100m)")
    parser.add_argument("--markdown", type=Path, help="also write the result to this file")
    parser.add_argument("--baseline", type=Path,
                        help="another trovask-cli (an earlier build) timed in the same rounds")
    args = parser.parse_args()
    args.case_ids = [c for c in args.cases.split(",") if c]
    args.cold_ids = [c for c in args.cold_cases.split(",") if c]
    unknown = [c for c in args.case_ids + args.cold_ids if c not in (TREE_CASES if args.tree else CASES)]
    if unknown:
        parser.error(f"unknown case(s): {', '.join(unknown)}")
    args.counts = thread_counts(args.thread_counts)
    if args.counts is None:
        parser.error(f"--thread-counts: numbers from 1 to {MOST_THREADS}, separated by commas")
    if args.instructions and (args.tree or args.threads_curve):
        parser.error("--instructions counts the corpus's table, not a thread curve")
    return args


def corpus_curves(args, cli, floor, corpus, manifest):
    """--threads-curve on the corpus: per case, the counts of trovask-cli and
    rg against the manifest, then the curve. None when a count is wrong."""
    counts = args.counts
    curves = []
    for case_id in args.case_ids:
        rg = peer_commands(case_id, manifest, corpus)["rg"]
        log(f"case ({case_id}) {CASES[case_id].title}: checking the counts")
        if not check_counts(case_id, {"trovask": trovask_command(cli, case_id, manifest, corpus), "rg": rg},
                            manifest):
            return None
        before_for = ((lambda n: trovask_command(args.baseline, case_id, manifest, corpus, n))
                      if args.baseline else None)
        commands = curve_commands(lambda n: trovask_command(cli, case_id, manifest, corpus, n),
                                  lambda n: ["rg", *([f"-j{n}"] if n else []), *rg[1:]],
                                  floor, corpus, counts, before_for)
        curves += timed_curve(f"({case_id}) {CASES[case_id].title}", commands, counts, args)
    return [CURVE_NOTE, "", *curves]


def run_corpus(args, cli, generator, floor):
    """The generated corpus: the table of every tool (or the thread curves),
    the cold rows and the peak memory. The report's lines, or None when a
    tool found a different number of lines."""
    threaded = has_threads(cli)
    corpus, manifest = ensure_corpus(generator, args.corpus_root, args.size, args.seed)
    load_before = load_average()

    measured = {}
    curves = corpus_curves(args, cli, floor, corpus, manifest) if args.threads_curve else []
    if curves is None:
        return None
    for case_id in [] if args.threads_curve else args.case_ids:
        commands = {**trovask_commands(cli, case_id, manifest, corpus, threaded, args.baseline),
                    **peer_commands(case_id, manifest, corpus)}
        log(f"case ({case_id}) {CASES[case_id].title}: checking the counts")
        if not check_counts(case_id, commands, manifest):
            return None
        if args.instructions:
            measured[case_id] = count_instructions(commands)
        else:
            # For reference: read each byte and count the line feeds, which
            # Trovask must do for its line numbers and grep without -n need not.
            commands["wc -l"] = ["find", str(corpus), "-type", "f", "-exec", "wc", "-l", "{}", "+"]
            commands.update(floor_commands(floor, corpus))
            measured[case_id] = time_case(commands, args.runs, args.warmup)

    cold = {}
    if args.instructions or not args.cold_ids:
        pass
    elif not can_drop_caches():
        log("not root: the cold-cache rows are skipped")
    else:
        for case_id in args.cold_ids:
            log(f"case ({case_id}) {CASES[case_id].title}: cold cache")
            commands = cold_commands(cli, case_id, manifest, corpus, floor, threaded, args.baseline)
            cold[case_id] = time_case(commands, args.cold_runs, 0, f"sync; echo 3 > {DROP_CACHES}")

    how = ("user-space instructions counted by callgrind" if args.instructions else
           f"{args.runs} rounds of one run per tool after {args.warmup} warm-up, median")
    report = [f"Corpus: {corpus} ({manifest['bytes']} bytes, {manifest['files']} files, "
              f"{manifest['lines']} lines); {how}; load average {load_before} before, "
              f"{load_average()} after.",
              f"Machine: {machine_text()}", ""]
    if curves:
        report += curves
    else:
        report.append(instruction_table(measured) if args.instructions else table(measured, manifest))
    if cold:
        report += ["", f"Cold cache, {args.cold_runs} rounds, median:", "", cold_table(cold)]

    if not args.no_memory:
        report += ["", "| corpus | case | threads | trovask-cli peak RSS |", "|---|---|---|---|"]
        for size in MEMORY_CORPORA:
            folder, sized = ensure_corpus(generator, args.corpus_root, size, args.seed)
            for case_id in ("a", "e"):
                for threads in ([None, 1, 8] if threaded else [None]):
                    kib = peak_rss_kib(trovask_command(cli, case_id, sized, folder, threads))
                    shown = f"-j{threads}" if threads else "default"
                    report.append(f"| {size} | ({case_id}) | {shown} | {kib / 1024:.1f} MiB |")
    return report


def print_report(report, markdown=None):
    """Prints the report's lines, and writes them to the --markdown file too."""
    text = "\n".join(report)
    print(text)
    if markdown:
        markdown.write_text(text + "\n")


def main():
    os.environ["LC_ALL"] = "C"  # grep: bytes, not characters; the same for every tool
    args = parse_args()
    ensure_peers()
    tree = resolve_tree(args.tree) if args.tree else None
    cli, generator, floor = ensure_build(args.build)
    log("checking trovask-cli's output on the small corpus of awkward files")
    if subprocess.run([sys.executable, str(REPO / "bench" / "check_corpus.py"), str(cli)],
                      stdout=sys.stderr).returncode != 0:
        log("trovask-cli's output differs from the reference: not timing")
        return 1
    if tree:
        report, counts_agree = run_tree(args, tree, cli, floor)
    else:
        report = run_corpus(args, cli, generator, floor)
        if report is None:
            log("a tool found a different number of lines: not timing")
            return 1
        counts_agree = True

    print_report(report, args.markdown)
    return 0 if counts_agree else 1


if __name__ == "__main__":
    sys.exit(main())
