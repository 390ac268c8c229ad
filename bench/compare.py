#!/usr/bin/env python3
"""Times trovask-cli against GNU grep, ripgrep and ugrep on a generated corpus.

It first checks trovask-cli's whole output on a small corpus of awkward
files (check_corpus.py). For every case it then runs each tool once and checks that it finds the
number of matching lines that the corpus generator counted (this also warms
the page cache), then times all tools with hyperfine and prints a table of
median times and trovask/peer ratios. As root it then times the cold case:
every run starts with the page cache dropped. It also measures the peak
memory of trovask-cli on the full corpus and on one ten times smaller.

Run from anywhere:  bench/compare.py [--runs 5 --warmup 1] [--cases a,c]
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
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
GENERATOR_VERSION = 1
SUMMARY = re.compile(rb"^(\d+) Matching Lines in (\d+) Files", re.M)

# The corpora: (name, MiB, files). The small one is for the memory check.
CORPORA = {"1g": (1024, 20000), "100m": (102, 2000)}

# case id -> (title, manifest case for trovask, manifest case for peers,
#             trovask flags, peer flags, the peers' strings come from ...)
CASES = {
    "a": ("one string, few matches", "few", "few", [], []),
    "b": ("one string, ignore case", "few_ignore_case", "few_ignore_case", ["--ignore-case"], ["-i"]),
    "c": ("three strings on one line", "all_three", "all_three_rarest", [], []),
    "d": ("three strings, --or", "any_of_three", "any_of_three", ["--or"], []),
    "e": ("many matches, line numbers", "many", "many", ["--line-numbers"], ["-n"]),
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
    mib, files = CORPORA[name]
    folder = root / f"trovask-corpus-{name}"
    manifest_path = Path(f"{folder}.manifest.json")
    if manifest_path.exists():
        manifest = json.loads(manifest_path.read_text())
        wanted = {"generator_version": GENERATOR_VERSION, "seed": seed, "mib": mib, "files": files}
        if all(manifest.get(key) == value for key, value in wanted.items()):
            return folder, manifest
        log(f"{folder} was made with other parameters: generating it again")
        manifest_path.unlink()
    if folder.exists():
        shutil.rmtree(folder)
    log(f"generating {folder} ({mib} MiB in {files} files)")
    run([str(generator), "--mib", str(mib), "--files", str(files), "--seed", str(seed), str(folder)])
    return folder, json.loads(manifest_path.read_text())


def peer_commands(case_id, manifest, corpus):
    """The peers' command lines for one case, as {column: argv}."""
    _, _, peer_case, _, peer_flags = CASES[case_id]
    patterns = []
    for string in manifest["cases"][peer_case]["strings"]:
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
    _, trovask_case, _, flags, _ = CASES[case_id]
    strings = " ".join(manifest["cases"][trovask_case]["strings"])
    jobs = [f"-j{threads}"] if threads else []
    return [str(cli), "--subfolders", *jobs, *flags, str(corpus), "*", strings]


def trovask_commands(cli, case_id, manifest, corpus, threaded, baseline=None):
    commands = {"trovask": trovask_command(cli, case_id, manifest, corpus)}
    if threaded:
        commands["trovask -j1"] = trovask_command(cli, case_id, manifest, corpus, 1)
    if baseline:
        commands["trovask before"] = trovask_command(baseline, case_id, manifest, corpus)
    return commands


def expected_lines(case_id, column, manifest):
    """What the corpus generator counted for this tool: in case (c) grep and
    rg search only the rarest string, so they find more lines."""
    _, trovask_case, peer_case, _, _ = CASES[case_id]
    name = trovask_case if column.startswith("trovask") or column == "ugrep" else peer_case
    return manifest["cases"][name]["lines"]


def count_lines(argv, is_trovask):
    """Runs one tool with stdout on a pipe; returns its matching-line count."""
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode not in (0, 1):
        raise RuntimeError(f"{shlex.join(argv)} failed ({result.returncode}): {result.stderr[-500:]!r}")
    if not is_trovask:
        return result.stdout.count(b"\n")
    summaries = SUMMARY.findall(result.stdout)
    if not summaries:
        raise RuntimeError(f"no summary line in the output of {shlex.join(argv)}")
    return int(summaries[-1][0])


def check_counts(case_id, commands, manifest):
    ok = True
    for column, argv in commands.items():
        found = count_lines(argv, column.startswith("trovask"))
        wanted = expected_lines(case_id, column, manifest)
        mark = "ok" if found == wanted else "WRONG"
        ok &= found == wanted
        log(f"  ({case_id}) {column:8} {found:8} matching lines (expected {wanted}) {mark}")
    return ok


def time_case(commands, runs, warmup, prepare=None):
    """Seconds per column: {column: (median, fastest)}. The runs are taken in
    rounds, one run of every tool per round, so that a burst of load on a
    shared machine slows every tool alike instead of one tool's whole series.
    prepare: a shell command run before every timed run (not timed)."""
    times = {column: [] for column in commands}
    for round_number in range(runs):
        with tempfile.NamedTemporaryFile(suffix=".json") as export:
            argv = ["hyperfine", "-N", "--style", "none", "--output=pipe", "--runs", "1",
                    "--warmup", str(warmup if round_number == 0 else 0), "--export-json", export.name]
            if prepare:
                argv += ["--prepare", shlex.join(["sh", "-c", prepare])]
            for column, command in commands.items():
                argv += ["-n", column, shlex.join(command)]
            run(argv, stdout=sys.stderr)
            for result in json.load(open(export.name))["results"]:
                times[result["command"]] += result["times"]
        log(f"  round {round_number + 1}: " + ", ".join(f"{c} {t[-1]:.3f} s" for c, t in times.items()))
    return {column: (statistics.median(values), min(values)) for column, values in times.items()}


def floor_commands(floor, corpus, threads=FLOOR_THREADS):
    return {f"read {n}": [str(floor), "--threads", str(n), str(corpus)] for n in threads}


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
        cells = [f"({case_id}) {CASES[case_id][0]}"] + [f"{times[c][0]:.3f} s" for c in columns]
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
        cells = [f"({case_id}) {CASES[case_id][0]}", f"{ours / 1e6:.0f} M"]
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
        title, trovask_case = CASES[case_id][0], CASES[case_id][1]
        cells = [f"({case_id}) {title}", str(manifest["cases"][trovask_case]["lines"])]
        cells += [f"{median[c]:.3f} s" for c in ours]
        for column in columns:
            target = TARGETS[case_id].get(column)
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
                                               TARGETS[case_id].get(column))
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


def main():
    os.environ["LC_ALL"] = "C"  # grep: bytes, not characters; the same for every tool
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=Path, default=REPO / "build-bench")
    parser.add_argument("--corpus-root", type=Path, default=Path(tempfile.gettempdir()))
    parser.add_argument("--size", choices=sorted(CORPORA), default="1g")
    parser.add_argument("--seed", type=int, default=1)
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
    case_ids = [c for c in args.cases.split(",") if c]
    cold_ids = [c for c in args.cold_cases.split(",") if c]
    unknown = [c for c in case_ids + cold_ids if c not in CASES]
    if unknown:
        parser.error(f"unknown case(s): {', '.join(unknown)}")

    ensure_peers()
    cli, generator, floor = ensure_build(args.build)
    threaded = has_threads(cli)
    log("checking trovask-cli's output on the small corpus of awkward files")
    if subprocess.run([sys.executable, str(REPO / "bench" / "check_corpus.py"), str(cli)],
                      stdout=sys.stderr).returncode != 0:
        log("trovask-cli's output differs from the reference: not timing")
        return 1
    corpus, manifest = ensure_corpus(generator, args.corpus_root, args.size, args.seed)
    load_before = Path("/proc/loadavg").read_text().split()[0]

    measured = {}
    for case_id in case_ids:
        commands = {**trovask_commands(cli, case_id, manifest, corpus, threaded, args.baseline),
                    **peer_commands(case_id, manifest, corpus)}
        log(f"case ({case_id}) {CASES[case_id][0]}: checking the counts")
        if not check_counts(case_id, commands, manifest):
            log("a tool found a different number of lines: not timing")
            return 1
        if args.instructions:
            measured[case_id] = count_instructions(commands)
        else:
            # For reference: read each byte and count the line feeds, which
            # Trovask must do for its line numbers and grep without -n need not.
            commands["wc -l"] = ["find", str(corpus), "-type", "f", "-exec", "wc", "-l", "{}", "+"]
            commands.update(floor_commands(floor, corpus))
            measured[case_id] = time_case(commands, args.runs, args.warmup)

    cold = {}
    if args.instructions or not cold_ids:
        pass
    elif not can_drop_caches():
        log("not root: the cold-cache rows are skipped")
    else:
        for case_id in cold_ids:
            log(f"case ({case_id}) {CASES[case_id][0]}: cold cache")
            commands = cold_commands(cli, case_id, manifest, corpus, floor, threaded, args.baseline)
            cold[case_id] = time_case(commands, args.cold_runs, 0, f"sync; echo 3 > {DROP_CACHES}")

    how = ("user-space instructions counted by callgrind" if args.instructions else
           f"{args.runs} rounds of one run per tool after {args.warmup} warm-up, median")
    report = [f"Corpus: {corpus} ({manifest['bytes']} bytes, {manifest['files']} files, "
              f"{manifest['lines']} lines); {how}; load average {load_before} before, "
              f"{Path('/proc/loadavg').read_text().split()[0]} after.",
              f"Machine: {machine_text()}", "",
              instruction_table(measured) if args.instructions else table(measured, manifest)]
    if cold:
        report += ["", f"Cold cache, {args.cold_runs} rounds, median:", "", cold_table(cold)]

    if not args.no_memory:
        report += ["", "| corpus | case | threads | trovask-cli peak RSS |", "|---|---|---|---|"]
        for size in sorted(CORPORA):
            folder, sized = ensure_corpus(generator, args.corpus_root, size, args.seed)
            for case_id in ("a", "e"):
                for threads in ([None, 1, 8] if threaded else [None]):
                    kib = peak_rss_kib(trovask_command(cli, case_id, sized, folder, threads))
                    shown = f"-j{threads}" if threads else "default"
                    report.append(f"| {size} | ({case_id}) | {shown} | {kib / 1024:.1f} MiB |")

    text = "\n".join(report)
    print(text)
    if args.markdown:
        args.markdown.write_text(text + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
