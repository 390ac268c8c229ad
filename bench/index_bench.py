#!/usr/bin/env python3
"""The index against ripgrep's scan and codesearch's index, on a real tree.

Builds trovask-cli's index and cindex's of the tree (each timed, in its own
cache folder under the scratch folder), checks that every search with the
index prints what trovask-cli prints without it, then times with hyperfine,
in rounds so that load from elsewhere slows every tool alike: a rare string,
an AND of three and an --or of three, with the index, without it, rg and
csearch (whose regular expressions stand for the AND in order and the OR);
an update after touching 100 files; the peak RSS of a search with the
index; and, as root, the rare string with the page cache dropped.

  bench/index_bench.py [--tree DIR] [--cli build-bench/cli/trovask-cli] [--runs 10]
"""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

CASES = {
    "rare": (["vmalloc_huge"], "vmalloc_huge"),
    "and3": (["rhashtable_lookup_fast", "key", "params"], "rhashtable_lookup_fast.*key.*params"),
    # Three strings that stand together on many lines of 3,726 files: the index can spare little.
    "and3-common": (["spin_lock_irqsave", "flags", "lock"], "spin_lock_irqsave.*flags.*lock"),
    "or3": (["--or", "kvmalloc_node", "vmalloc_huge", "kvfree_rcu"], "kvmalloc_node|vmalloc_huge|kvfree_rcu"),
}
TARGETS = {"rg": 0.25, "csearch": 3.0}


def hyperfine(commands, runs, env, prepare=None):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        args = ["hyperfine", "-N", "-i", "--output=pipe", "-w", "1" if not prepare else "0", "-r", str(runs),
                "--export-json", out.name]
        if prepare:
            args += ["--prepare", shlex.join(["sh", "-c", prepare])]
        for name, command in commands.items():
            args += ["-n", name, shlex.join(command)]
        subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL)
        return {r["command"]: r for r in json.load(open(out.name))["results"]}


def timed(command, env):
    start = time.monotonic()
    subprocess.run(command, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", default="/var/tmp/trovask-bench/linux-source-6.1")
    parser.add_argument("--cli", default="build-bench/cli/trovask-cli")
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    for tool in ("hyperfine", "rg", "cindex", "csearch"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: scripts/deps.sh bench")
    scratch = tempfile.mkdtemp(prefix="trovask-index-bench-")
    env = dict(os.environ, XDG_CACHE_HOME=scratch, CSEARCHINDEX=os.path.join(scratch, "csearchindex"))
    cli, tree = options.cli, options.tree
    text = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(tree) for f in fs
               if os.path.isfile(os.path.join(d, f)))

    print(f"load before: {os.getloadavg()[0]:.1f}")
    built = {"trovask": timed([cli, "--index", tree], env), "cindex": timed(["cindex", tree], env)}
    sizes = {"trovask": sum(os.path.getsize(os.path.join(scratch, "trovask", f))
                            for f in os.listdir(os.path.join(scratch, "trovask"))),
             "cindex": os.path.getsize(env["CSEARCHINDEX"])}
    for name in built:
        print(f"build {name}: {built[name]:.2f} s, {sizes[name] / 1e6:.1f} MB ({100 * sizes[name] / text:.1f} % of {text / 1e6:.0f} MB)")

    rows = {}
    for case, (strings, regex) in CASES.items():
        flags, words = [s for s in strings if s.startswith("-")], [s for s in strings if not s.startswith("-")]
        search = [cli, "--format=grep", "-r", *flags, tree, "*", " ".join(words)]
        scan = [search[0], "--no-index", *search[1:]]
        indexed = subprocess.run(search, env=env, capture_output=True).stdout
        scanned = subprocess.run(scan, env=env, capture_output=True).stdout
        if indexed != scanned:
            sys.exit(f"{case}: the index changed the output")
        commands = {"index": search, "scan": scan,
                    "rg": ["rg", "--no-mmap", "-uuu", "-a", "-e", regex, tree],
                    "csearch": ["csearch", regex]}
        result = hyperfine(commands, options.runs, env)
        rows[case] = {name: result[name]["median"] for name in commands}
    print(f"load after searches: {os.getloadavg()[0]:.1f}")
    print("\ncase        index ms  scan ms    rg ms  csearch ms  index/rg  index/csearch")
    for case, row in rows.items():
        to_rg, to_cs = row["index"] / row["rg"], row["index"] / row["csearch"]
        marks = "".join(f" (target {TARGETS[k]}x {k})" for k, v in (("rg", to_rg), ("csearch", to_cs)) if v > TARGETS[k])
        print(f"{case:11} {row['index'] * 1e3:8.1f} {row['scan'] * 1e3:8.1f} {row['rg'] * 1e3:8.1f} "
              f"{row['csearch'] * 1e3:11.1f} {to_rg:9.2f} {to_cs:14.2f}{marks}")

    # An update after touching 100 files (their change times move; contents stay).
    touched = []
    for d, _, fs in os.walk(tree):
        for f in fs:
            if f.endswith(".c") and len(touched) < 100:
                touched.append(os.path.join(d, f))
    for path in touched:
        os.utime(path)
    time.sleep(2.5)  # past the settling time, so the touched files are recorded again
    print(f"\nupdate after touching 100 files: {timed([cli, '--index', tree], env):.2f} s")
    print(f"update with nothing changed: {timed([cli, '--index', tree], env):.2f} s")

    rss = subprocess.run(["/usr/bin/time", "-f", "%M", cli, "-r", tree, "*", CASES["rare"][0][0]], env=env,
                         capture_output=True, text=True).stderr.strip().splitlines()[-1]
    print(f"peak RSS, rare string with the index: {int(rss) / 1024:.1f} MiB")

    if os.geteuid() == 0:
        drop = "sync; echo 3 > /proc/sys/vm/drop_caches"
        search = [cli, "--format=grep", "-r", tree, "*", CASES["rare"][0][0]]
        cold = hyperfine({"index": search, "rg": ["rg", "--no-mmap", "-uuu", "-a", CASES["rare"][1], tree],
                          "csearch": ["csearch", CASES["rare"][1]]}, 3, env, prepare=drop)
        index, rg, cs = (cold[n]["median"] for n in ("index", "rg", "csearch"))
        mark = " (target 0.3x)" if index / rg > 0.3 else ""
        print(f"cold rare: index {index * 1e3:.0f} ms, rg {rg * 1e3:.0f} ms, csearch {cs * 1e3:.0f} ms, index/rg {index / rg:.2f}{mark}")
    shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
