#!/usr/bin/env python3
"""Checks that two trovask-cli binaries give byte-identical results.

Both binaries run the same table of searches over each tree: every output
format, the search and output flags, file patterns, several PATH operands,
a missing folder, files that cannot be opened or read, standard input, and
strings that match many lines or none. Each search runs at -j1, -j2 and the
default thread count, and its stdout, stderr and exit status must be the same
bytes under both binaries.

Besides the trees given with --tree, the table always runs on a small tree of
awkward files built in a temp folder (CR LF, CR only, a line over 100000
bytes, 0x1A and zero bytes, non-UTF-8 names and bytes), so the check is
useful without a large tree.

The strings for a given tree are chosen from a sample of its files: the most
frequent word, and the most frequent pair of adjacent words, whose estimated
matching lines keep one search's output near OUTPUT_BUDGET bytes.

Usage: bench/same_output.py --before CLI --after CLI [--tree DIR]...
                            [--jobs N] [--timeout SECONDS]
Prints one line per difference and then "N passed, N failed"; the exit
status is 1 when any search differed or timed out.
"""
import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

THREADS = (("-j1", ["-j1"]), ("-j2", ["-j2"]), ("-jdefault", []))
OUTPUT_BUDGET = 10 << 20  # bytes one search with the common word should print, roughly
SAMPLE_BYTES = 16 << 20   # how much of a tree is read to choose its strings
SAMPLE_FILE_BYTES = 1 << 20
STDIN_FILE_LIMIT = 8 << 20
ABSENT = "qxjzvkw"        # a string expected nowhere
EXCERPT = 24              # bytes shown either side of a difference
BLOCK = 1 << 20           # the engine's read size; fixture files straddle it
PIECE = 100000            # the engine's longest line piece
WORD = rb"[A-Za-z_][A-Za-z0-9_]{3,}"
ADJACENT_WORDS = rb"(" + WORD + rb") (" + WORD + rb")"


@dataclass
class Tree:
    """A tree to search, and the strings and operands its cases use."""
    label: str
    root: str
    common: str
    pair: tuple
    subfolders: list
    files: list
    extensions: list
    stdin_file: str


@dataclass
class Case:
    name: str
    args: list
    stdin: str = None  # a file fed as standard input; /dev/null when None


@dataclass
class Outcome:
    status: int = None
    stdout: bytes = b""
    stderr: bytes = b""
    timed_out: bool = False


@dataclass
class Job:
    tree: Tree
    case: Case
    threads: str
    thread_args: list = field(default_factory=list)


# --- the awkward tree ------------------------------------------------------

def awkward_files():
    """Relative path (bytes) -> content. Deterministic."""
    words = [b"alpha", b"beta", b"xylophone", b"marimba", b"gong", b"the", b"value", b"line"]

    def filler(count, end=b"\n", seed=0):
        return b"".join(b" ".join(words[(i * 7 + j * 3 + seed) % len(words)] for j in range(i % 9 + 1)) + end
                        for i in range(count))

    long_line = bytearray(b"x" * 250000)
    long_line[PIECE - 4:PIECE + 5] = b"xylophone"   # across the first piece boundary
    long_line[-12:] = b"marimba gong"
    blocks = bytearray(filler(100000, seed=5))
    blocks[BLOCK - 1:BLOCK + 1] = b"\r\n"              # CR LF split by the read-block edge
    blocks[2 * BLOCK - 4:2 * BLOCK + 5] = b"xylophone"  # a string split by the read-block edge
    files = {
        b"plain.txt": filler(400),
        b"crlf.txt": filler(300, b"\r\n", 1) + b"xylo\rphone split by a CR\r\nmarimba gong\r\n",
        b"cr_only.txt": filler(300, b"\r", 2) + b"xylophone at the end",
        b"mixed.txt": b"one xylophone\r\ntwo xylophone\rthree\n\r\nfour marimba gong\r\r\nno final newline xylophone",
        b"long/long_line.txt": (b"before xylophone\n" + bytes(long_line) + b"\n" + b"y" * (PIECE - 1) + b"\n"
                           + b"z" * PIECE + b"\n" + b"w" * (PIECE + 1) + b"\nlast xylophone marimba gong\n"),
        b"ctrl_z.txt": b"seen xylophone\nhalf \x1a xylophone\nafter marimba gong xylophone\n",
        b"zero.txt": b"seen xylophone\x00hidden marimba gong\n\x00xylophone hidden\nnext xylophone line\n",
        b"blocks.txt": bytes(blocks),
        b"bytes.txt": (b"caf\xe9 xylophone latin one\nCAF\xc9 XYLOPHONE\n" + "café xylophone ÿ € 😀\n".encode()
                       + b"\xff\xfe xylophone \x80\xc3\n" + b"\xc0\xaf overlong \xed\xa0\x80 surrogate xylophone\n"
                       + b'quote " backslash \\ tab \t ctrl \x01 del \x7f xylophone\n' + b"marimba\xc2\xa0gong\n"
                       + b"truncated xylophone \xe2\x82"),
        b"words.txt": (b"xylophone\n xylophone\n\txylophone\nxxylophone\nxylophone,marimba gong\n"
                       + b"marimba  gong\ngong marimba\nmarimbagong\nMarimba Gong\nXYLOPHONE\n"),
        b"listing.txt": b"xylophone " + b"w" * 400 + b" marimba gong\n" + b"short xylophone\n",
        b"many.txt": b"".join(b"%d xylophone%s\n" % (i, b" marimba gong" if i % 5 == 0 else b"")
                              if i % 3 else b"%d quiet\n" % i for i in range(3000)),
        b"empty.txt": b"",
        b"newlines.txt": b"\n" * 50,
        b"caf\xe9.txt": b"latin-1 name xylophone\n",
        "ünï.md".encode(): b"utf-8 name xylophone marimba gong\n",
        b"sp ace.c": b"int xylophone = 1;\n",
        b"co:lon.h": b"#define XYLOPHONE marimba gong\n",
        b"new\nline.txt": b"a newline in the name xylophone\n",
        b"x@y.txt": b"an at sign in a file name xylophone\n",
        b"mail@box/at.txt": b"an at sign in a folder name xylophone marimba gong\n",
        b"build/skip.c": b"build xylophone\n",
        b"src/main.c": b"int main() { xylophone(); marimba gong; }\n",
        b"src/util.h": b"void xylophone(void);\n",
        b"src/build/nested.c": b"nested build xylophone\n",
        b"deep/a/b/c/deep.c": b"deep xylophone marimba gong\n",
        b"\xff\xfe dir/inner.txt": b"inner xylophone\n",
    }
    return files


def build_awkward_tree(root):
    for relative, content in awkward_files().items():
        path = os.path.join(os.fsencode(root), relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
    return Tree(label="awkward", root=root, common="xylophone", pair=("marimba", "gong"),
                subfolders=["build", "src"], files=["plain.txt", "bytes.txt"],
                extensions=["txt", "c"], stdin_file=os.path.join(root, "crlf.txt"))


def build_broken_folder(root):
    """Entries that cannot be opened: a dangling link, a link to itself, and a
    file of mode 000 (readable anyway when run as root)."""
    os.makedirs(root)
    with open(os.path.join(root, "readable.txt"), "w") as f:
        f.write("one readable line\n")
    os.symlink("/nonexistent/target.txt", os.path.join(root, "dangling.txt"))
    os.symlink("loop.txt", os.path.join(root, "loop.txt"))
    closed = os.path.join(root, "closed.txt")
    with open(closed, "w") as f:
        f.write("closed\n")
    os.chmod(closed, 0)
    return root


# --- choosing a tree's strings and operands ------------------------------------

def regular_files(root):
    """(path, size) of every regular file, links not followed, in a fixed order."""
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            info = os.lstat(path)
            if stat.S_ISREG(info.st_mode):
                yield path, info.st_size


def read_sample(files):
    """Every k-th file, so that about SAMPLE_BYTES are read; returns
    {path: bytes} and the factor from the sample to the whole tree."""
    total = sum(size for _, size in files) or 1
    step = max(1, round(total / SAMPLE_BYTES))
    sample = {}
    for path, _ in files[::step]:
        try:
            with open(path, "rb") as f:
                sample[path] = f.read(SAMPLE_FILE_BYTES)
        except OSError:
            pass
    read = sum(len(data) for data in sample.values()) or 1
    return sample, total / read


def ranked(counter, count):
    """The count most frequent keys; ties in byte order, so that every run chooses alike."""
    return [key for key, _ in sorted(counter.items(), key=lambda item: (-item[1], item[0]))[:count]]


def most_frequent_within(candidates, text, scale, budget):
    """The first candidate whose occurrences (an upper bound on its matching
    lines, folded to a-z as --ignore-case does) stay within budget."""
    for candidate in candidates:
        words = candidate if isinstance(candidate, tuple) else (candidate,)
        folded = [w.lower() for w in words]
        if len(set(folded)) == len(folded) and all(text.count(w) * scale <= budget for w in folded):
            return candidate
    return None


def choose_strings(sample, scale, files):
    """The most frequent word, and the adjacent pair found in most files, that
    keep one search's output within budget."""
    text = b"\n".join(sample.values())
    lines = text.count(b"\n") + 1
    mean_path = sum(len(p) for p, _ in files) / max(1, len(files))
    budget = OUTPUT_BUDGET / (len(text) / lines + mean_path + 8)
    lower = text.lower()
    words = collections.Counter(re.findall(WORD, text))
    # Pairs and spread are counted once per file, so that one file repeating
    # a word or pair does not choose it.
    spread = collections.Counter(w for data in sample.values() for w in set(re.findall(WORD, data)))
    pairs = collections.Counter(p for data in sample.values() for p in set(re.findall(ADJACENT_WORDS, data)))
    # A word seen often in a file and in many files gives -m and the context flags
    # lines to skip and groups to join.
    repeated = [w for w in ranked(words, 1000) if words[w] >= 2 * spread[w] and spread[w] >= len(sample) / 100]
    common = most_frequent_within(repeated + ranked(words, 300), lower, scale, budget)
    pair = most_frequent_within(ranked(pairs, 300), lower, scale, budget)
    common = common.decode() if common else "line"
    pair = tuple(w.decode() for w in pair) if pair else ("the", "line")
    return common, pair


def files_richest_in(sample, sizes, word, count):
    """The sampled files (small enough to feed as standard input) with the
    most occurrences of word."""
    small = [p for p in sample if sizes[p] <= STDIN_FILE_LIMIT]
    folded = word.lower().encode()
    return sorted(small, key=lambda p: (-sample[p].lower().count(folded), p))[:count]


def first_subfolders(root, count):
    paths = [os.path.join(root, name) for name in sorted(os.listdir(root))]
    return [os.path.basename(p) for p in paths if os.path.isdir(p) and not os.path.islink(p)][:count]


def describe_tree(root, label):
    files = list(regular_files(root))
    sample, scale = read_sample(files)
    common, pair = choose_strings(sample, scale, files)
    subfolders = (first_subfolders(root, 2) + ["."] * 2)[:2]
    rich = files_richest_in(sample, dict(files), common, 2)
    extensions = [e for e, _ in collections.Counter(
        os.path.splitext(p)[1][1:] for p, _ in files if os.path.splitext(p)[1]).most_common(2)]
    return Tree(label=label, root=root, common=common, pair=pair, subfolders=subfolders,
                files=([os.path.relpath(p, root) for p in rich] + ["."] * 2)[:2],
                extensions=(extensions + ["txt"] * 2)[:2], stdin_file=(rich + [os.devnull])[0])


# --- the table ---------------------------------------------------------------

def case_table(t, broken):
    """Every search run on tree t; paths are relative to the tree's root."""
    common, a, b = t.common, t.pair[0], t.pair[1]
    pair, reversed_pair = f"{a} {b}", f"{b} {a}"
    sub1, sub2 = t.subfolders
    file1, file2 = t.files
    ext1, ext2 = t.extensions
    patterns = f"*.{ext1};*.{ext2};!{sub1}/"
    unreadable = [broken] + (["/proc/self/mem"] if os.path.exists("/proc/self/mem") else [])
    long_strings = common  # many strings, up to the 500-character limit
    while len(long_strings) + 1 + len(ABSENT) <= 500:
        long_strings += " " + ABSENT
    return [
        Case("classic-top", [".", "*", common]),
        Case("classic-subfolders", ["-r", ".", "*", pair]),
        Case("classic-pattern-list", ["-r", "-n", ".", patterns, common]),
        Case("classic-excluded-names", ["-r", ".", f"*;!*.{ext1}", pair]),
        Case("classic-missing-folder", ["no-such-folder", "*", common]),
        Case("classic-after-dashes", ["-r", "--", ".", "*", f"-{common}"]),
        Case("listing-numbers", ["-r", "-n", "-e", common, "."]),
        Case("grep", ["-r", "--format=grep", "-e", common, "."]),
        Case("grep-numbers", ["-r", "--format=grep", "-n", "-e", common, "."]),
        Case("grep-colour", ["-r", "--format=grep", "--color=always", "-n", "-e", pair, "."]),
        Case("json", ["-r", "--format=json", "-e", common, "."]),
        Case("json-context", ["-r", "--format=json", "-C", "1", "-e", pair, "."]),
        Case("top-folder-only", ["--format=grep", "-n", "-e", common, "."]),
        Case("ignore-case", ["-r", "-i", "--format=grep", "-n", "-e", common.swapcase(), "."]),
        Case("ignore-case-listing", ["-r", "-i", "-e", pair.swapcase(), "."]),
        Case("whole-words", ["-r", "-w", "--format=grep", "-n", "-e", common, "."]),
        Case("whole-words-ignore-case", ["-r", "-w", "-i", "-e", pair, "."]),
        Case("names-only", ["-r", "-l", "-e", common, "."]),
        Case("names-only-grep", ["-r", "-l", "--format=grep", "-e", common, "."]),
        Case("names-only-null", ["-r", "-l", "-0", "-e", common, "."]),
        Case("null-paths", ["-r", "-0", "-n", "-e", pair, "."]),
        Case("count", ["-r", "-c", "-e", common, "."]),
        Case("count-grep", ["-r", "-c", "--format=grep", "-e", common, "."]),
        Case("count-json", ["-r", "-c", "--format=json", "-e", pair, "."]),
        Case("quiet-match", ["-r", "-q", "-e", common, "."]),
        Case("quiet-nothing", ["-r", "-q", "-e", ABSENT, "."]),
        Case("after-context", ["-r", "-A", "2", "--format=grep", "-n", "-e", pair, "."]),
        Case("before-context", ["-r", "-B", "3", "-e", pair, "."]),
        Case("context", ["-r", "-C", "1", "--format=grep", "-e", common, "."]),
        Case("context-zero", ["-r", "-C", "0", "--format=grep", "-n", "-e", pair, "."]),
        Case("context-whole-file", ["-C", "1000", "-n", "-e", common, "-"], stdin=t.stdin_file),
        Case("invert-top-folder", ["-v", "-n", "--format=grep", "-e", common, "."]),
        Case("invert-count", ["-r", "-v", "-c", "--format=grep", "-e", common, "."]),
        Case("invert-max-count", ["-r", "-v", "-m", "2", "-e", common, "."]),
        Case("max-count", ["-r", "-m", "1", "--format=grep", "-n", "-e", common, "."]),
        Case("max-count-context", ["-r", "-m", "3", "-A", "1", "-e", common, "."]),
        Case("or", ["-r", "--or", "--format=grep", "-e", pair, "."]),
        Case("or-names-only", ["-r", "--or", "-l", "-e", f"{common} {ABSENT}", "."]),
        Case("in-order", ["-r", "--in-order", "-n", "-e", pair, "."]),
        Case("in-order-reversed", ["-r", "--in-order", "--format=grep", "-e", reversed_pair, "."]),
        Case("direct-order", ["-r", "--in-order", "--direct-order", "--format=grep", "-n", "-e", pair, "."]),
        Case("direct-order-alone", ["-r", "--direct-order", "-c", "-e", reversed_pair, "."]),
        Case("ignore-at", ["-r", "--ignore-at", "--format=grep", "-e", common, "."]),
        Case("data", ["-r", "--data", "-e", common, "."]),
        Case("data-grep-missing", ["--data", "--format=grep", "-e", common, file1, "no-such-folder"]),
        Case("glob", ["-r", "-g", f"*.{ext1}", "--format=grep", "-e", common, "."]),
        Case("glob-list", ["-r", "-g", patterns, "-e", common, "."]),
        Case("globs-repeated", ["-r", "-g", f"*.{ext1}", "-g", f"*.{ext2}", "-g", f"!{sub2}/", "-c",
                                "--format=grep", "-e", common, "."]),
        Case("glob-question-mark", ["-r", "-g", "*.?", "-l", "-e", common, "."]),
        Case("strings-repeated", ["-r", "-e", a, "-e", b, "--format=grep", "."]),
        Case("strings-long", ["-r", "--or", "-c", "-e", long_strings, "."]),
        Case("several-paths", ["-r", "--format=grep", "-n", "-e", common, sub1, file1, sub2, file2]),
        Case("absolute-path", ["-r", "-l", "--format=json", "-e", common, os.path.join(t.root, sub2)]),
        Case("trailing-slash", ["-r", "-n", "-e", common, sub1 + "/"]),
        Case("several-paths-missing", ["-e", common, sub1, "no-such-folder", file1, "-r"]),
        Case("unreadable", ["-r", "--format=json", "-e", common] + unreadable),
        Case("unreadable-listing", ["-r", "-n", "-e", common, "."] + unreadable),
        Case("cancel-on-error", ["-r", "--cancel-on-error", "-e", common, "."] + unreadable),
        Case("verbose", ["-r", "--verbose", "-e", common, sub1, "no-such-folder"]),
        Case("stdin-dash", ["-n", "--format=grep", "-e", common, "-"], stdin=t.stdin_file),
        Case("stdin-implicit", ["-e", common], stdin=t.stdin_file),
        Case("stdin-with-files", ["--format=json", "-e", common, file1, "-", file2], stdin=t.stdin_file),
        Case("no-path-current-folder", ["-e", common]),
        Case("nothing", ["-r", "-e", ABSENT, "."]),
        Case("nothing-json", ["-r", "--format=json", "-e", ABSENT, "."]),
        Case("usage-max-count", ["-m", "0", "-e", common, "."]),
        Case("usage-context", ["-C", "1001", "-e", common, "."]),
        Case("usage-unknown-flag", ["--no-such-flag", "-e", common, "."]),
    ]


# --- running and comparing -------------------------------------------------

def environment():
    env = {k: v for k, v in os.environ.items() if k != "NO_COLOR"}
    env["LC_ALL"] = "C"
    return env


def run_cli(binary, job, timeout):
    stdin = open(job.case.stdin or os.devnull, "rb")
    try:
        done = subprocess.run([binary] + job.thread_args + job.case.args, cwd=job.tree.root, stdin=stdin,
                              capture_output=True, timeout=timeout, env=environment())
        return Outcome(done.returncode, done.stdout, done.stderr)
    except subprocess.TimeoutExpired:
        return Outcome(timed_out=True)
    finally:
        stdin.close()


def first_difference(a, b):
    """Offset of the first byte where a and b differ (len of the shorter when one is a prefix)."""
    low, high = 0, min(len(a), len(b))
    while low < high:  # a[:low] == b[:low] always holds
        middle = (low + high + 1) // 2
        if a[low:middle] == b[low:middle]:
            low = middle
        else:
            high = middle - 1
    return low


def excerpt(data, offset):
    shown = data[max(0, offset - EXCERPT):offset + EXCERPT]
    return repr(shown) + ("" if offset < len(data) else " <end>")


def differences(job, before, after):
    where = f"{job.tree.label}/{job.case.name} {job.threads}"
    if before.timed_out or after.timed_out:
        sides = [name for name, o in (("before", before), ("after", after)) if o.timed_out]
        return [f"{where} timeout: {' and '.join(sides)} did not finish"]
    found = []
    for stream in ("stdout", "stderr"):
        a, b = getattr(before, stream), getattr(after, stream)
        if a != b:
            offset = first_difference(a, b)
            found.append(f"{where} {stream}: byte {offset}: before {excerpt(a, offset)} after {excerpt(b, offset)}")
    if before.status != after.status:
        found.append(f"{where} exit status: before {before.status} after {after.status}")
    return found


def check(job, before_cli, after_cli, timeout):
    return differences(job, run_cli(before_cli, job, timeout), run_cli(after_cli, job, timeout))


def jobs_for(tree, broken):
    return [Job(tree, case, label, args) for case in case_table(tree, broken) for label, args in THREADS]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--before", required=True, help="the trovask-cli taken as the reference")
    parser.add_argument("--after", required=True, help="the trovask-cli checked against it")
    parser.add_argument("--tree", action="append", default=[], help="a folder tree to search (repeatable)")
    parser.add_argument("--jobs", type=int, default=4, help="searches run at once (default 4)")
    parser.add_argument("--timeout", type=float, default=120, help="seconds one run may take (default 120)")
    return parser.parse_args()


def describe_given_trees(paths):
    trees = []
    for index, path in enumerate(paths):
        root = os.path.abspath(path)
        label = os.path.basename(root.rstrip("/")) or "root"
        if any(t.label == label for t in trees):
            label = f"{label}-{index}"
        trees.append(describe_tree(root, label))
    return trees


def main():
    args = parse_arguments()
    for cli in (args.before, args.after):
        if not os.access(cli, os.X_OK):
            sys.exit(f"same_output.py: {cli} is not an executable")
    for tree in args.tree:
        if not os.path.isdir(tree):
            sys.exit(f"same_output.py: {tree} is not a folder")
    before_cli, after_cli = os.path.abspath(args.before), os.path.abspath(args.after)
    scratch = tempfile.mkdtemp(prefix="trovask-same-")
    try:
        broken = build_broken_folder(os.path.join(scratch, "broken"))
        trees = [build_awkward_tree(os.path.join(scratch, "awkward"))] + describe_given_trees(args.tree)
        for t in trees:
            print(f"{t.label}: {t.root}, strings '{t.common}' and '{' '.join(t.pair)}'", file=sys.stderr)
        jobs = [job for t in trees for job in jobs_for(t, broken)]
        failed = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for found in pool.map(lambda j: check(j, before_cli, after_cli, args.timeout), jobs):
                for line in found:
                    print(line, flush=True)
                failed += bool(found)
        print(f"{len(jobs) - failed} passed, {failed} failed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
