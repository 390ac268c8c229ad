#!/usr/bin/env python3
"""Checks trovask-cli's complete output on a small corpus of awkward files.

The timed corpus is plain LF text that every tool reads alike. This one holds
what Trovask reads its own way and what a fast path can get wrong: CR LF and
CR-only files, a string split by a CR, lines longer than the 100000-character
piece with strings across a piece boundary, 0x1A and zero bytes deep inside a
read block, a CR LF pair split across two read blocks, UTF-8 and Latin-1
bytes under --ignore-case and Direct Order, lines longer than the listing
limit. The expected output comes
from the small reference reader and matcher below, written from the program's
documented rules, not from the engine's code.

Usage: bench/check_corpus.py TROVASK_CLI [FOLDER]   (exit status 1 on a difference)
"""
import codecs
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

PIECE = 100000
LISTING_LIMIT = 308
BLOCK = 1 << 20  # the engine's read size; files below straddle it on purpose
ROW = " ".join("!" * 51)
RULE = "_" * 52

# Listed text is UTF-8; a byte outside a valid sequence shows as its Latin-1 character.
codecs.register_error("latin1", lambda e: (e.object[e.start:e.end].decode("latin-1"), e.end))


def words(rng, count):
    vocabulary = ["alpha", "beta", "gamma", "delta", "the", "of", "value", "index", "line", "text"]
    return " ".join(rng.choice(vocabulary) for _ in range(count)).encode()


def filler_lines(rng, size, crlf=False):
    end = b"\r\n" if crlf else b"\n"
    out = bytearray()
    while len(out) < size:
        out += words(rng, rng.randrange(1, 15)) + end
    return bytes(out)


def corpus_files():
    """name -> bytes. Deterministic."""
    rng = random.Random(11)
    files = {}
    files["crlf.txt"] = (filler_lines(rng, 2000, crlf=True) + b"a xylophone here\r\n"
                         + b"xylo\rphone split by a CR\r\n" + b"buffer checksum grimoire\r\n"
                         + filler_lines(rng, 2000, crlf=True))
    files["cr_only.txt"] = b"\r".join(words(rng, 8) for _ in range(6000)) + b"\rxylophone at the end\r"
    long_line = bytearray(b"x" * 250000)
    long_line[PIECE - 4:PIECE + 5] = b"xylophone"  # across the first piece boundary
    long_line[150000:150008] = b"grimoire"
    files["long_line.txt"] = (b"before xylophone\n" + bytes(long_line) + b"\nafter xylophone\n"
                              + b"y" * 99999 + b"\n" + b"z" * 100000 + b"\nlast xylophone")
    files["zero.txt"] = (b"seen xylophone\x00hidden grimoire\n" + b"\x00xylophone all hidden\n"
                         + b"next xylophone line\n")
    big = bytearray(filler_lines(rng, 3 * BLOCK))
    big[BLOCK - 1:BLOCK + 1] = b"\r\n"                          # CR LF split by the block edge
    big[2 * BLOCK - 4:2 * BLOCK + 5] = b"xylophone"              # a string split by the block edge
    big[2 * BLOCK + 1000:2 * BLOCK + 1016] = b" zanzibar\x00obsidi"  # zero byte in a block
    files["blocks.txt"] = bytes(big[:int(2.5 * BLOCK)]) + b"\x1a xylophone never read\n" + bytes(big)
    files["high.txt"] = (b"caf\xe9 latin one\n" + b"CAF\xe9 upper latin one\n" + b"CAF\xc9 capital e acute\n"
                         + "café in utf-8\n".encode() + b"\xff\xfe xylophone \x80\n"
                         + "aéb a€b a😀b aééb\n".encode() + b"a\xe9b a\xc3b\n")
    files["long_listed.txt"] = b"xylophone " + b"w" * 400 + b"\n" + b"short xylophone\n"
    files["words.txt"] = (b"the cat sat\ncat the dog\nfoo bar\nfoo  bar\nfoo x foo bar\nxfoo foo\n"
                          + b"foo,bar\nfoo\tbar\nB AB A BA\naaa b\nxaa b\n")
    files["empty.txt"] = b""
    # Own folders, so that no other file's long line sets the warning:
    # lengths are measured after the CRs are dropped and up to a zero byte.
    files["quiet/zero_long.txt"] = b"abc\x00" + b"q" * 150000 + b"\nxylophone\n"
    files["quiet/cr_short.txt"] = b"v" * 99998 + b"\r\r\n" + b"xylophone\r\n"
    files["edge/cr_long.txt"] = b"v" * 99999 + b"\r\n" + b"xylophone\r\n"
    return files


# --- the reference model -------------------------------------------------

def pieces(data):
    data = data.split(b"\x1a", 1)[0].replace(b"\r", b"")
    start = 0
    while start < len(data):
        newline = data.find(b"\n", start, start + PIECE)
        end = newline + 1 if newline != -1 else min(start + PIECE, len(data))
        yield data[start:end]
        start = end


def upper(data):
    return bytes(c - 32 if 97 <= c <= 122 else c for c in data)


def whole_word_at(line, position, s):
    while position != -1:
        after = line[position + len(s)] if position + len(s) < len(line) else 0
        if after in (0, 10, 13, 32) and (position == 0 or line[position - 1] == 32):
            return True
        position = line.find(s, position + 1)
    return False


def found(line, s, start, whole):
    at = line.find(s, start)
    return at if at != -1 and (not whole or whole_word_at(line, at, s)) else -1


def line_matches(line, strings, flags):
    whole = "--whole-words" in flags
    if "--in-order" in flags:
        return ordered_match(line, strings, whole, "--direct-order" in flags)
    if "--or" in flags:
        return any(found(line, s, 0, whole) != -1 for s in strings)
    return all(found(line, s, 0, whole) != -1 for s in strings)


def ordered_match(line, strings, whole, direct):
    if not strings:
        return True
    while True:
        previous = found(line, strings[0], 0, whole)
        if previous == -1:
            return False
        length, restarted = len(strings[0]), False
        for s in strings[1:]:
            at = line.find(s, previous)
            if at == -1 or (whole and not whole_word_at(line, at, s)):
                return False
            if direct and at - previous > length + gap_length(line, previous + length):
                line, restarted = line[previous + length:], True
                break
            previous, length = at, len(s)
        if not restarted:
            return True


def gap_length(line, at):
    """Bytes of the one character allowed between two strings with Direct
    Order: a valid UTF-8 sequence, else one byte."""
    for n in (4, 3, 2):
        try:
            if len(line[at:at + n]) == n and len(line[at:at + n].decode("utf-8")) == 1:
                return n
        except UnicodeDecodeError:
            pass
    return 1


def listed(text):
    """One listed text as the console prints it: decoded, cut to the listing
    limit in 16-bit units, in UTF-8, then an LF."""
    out, units, cut = "", 0, False
    for c in text.decode("utf-8", "latin1"):
        size = 2 if ord(c) > 0xFFFF else 1
        if units + size > LISTING_LIMIT:
            cut = True
            if units < LISTING_LIMIT:
                out += "\ufffd"  # half a pair is written as the replacement character
            break
        out, units = out + c, units + size
    return out.encode() + b"\n", cut


def expected_output(folder, files, search_text, flags):
    strings = [s.encode("utf-8", "surrogateescape") for s in search_text.split(" ") if s]
    if "--ignore-case" in flags:
        strings = [upper(s) for s in strings]
    out, lines, matched_files, longest, line_cut = bytearray(), 0, 0, 0, False

    def emit(text):
        nonlocal line_cut
        chunk, cut = listed(text)
        out.extend(chunk)
        line_cut |= cut

    for name in sorted(files, key=lambda n: (n.upper(), n)):
        matched = False
        for number, piece in enumerate(pieces(files[name]), start=1):
            line = piece.split(b"\x00", 1)[0]
            longest = max(longest, len(line))
            tested = upper(line) if "--ignore-case" in flags else line
            if not line_matches(tested, strings, flags):
                continue
            if not matched:
                matched_files += 1
                heading = f"{folder}/{name}".encode()  # paths keep their case where names do
                emit(heading if "--names-only" in flags else heading + b":\n")
            matched = True
            lines += 1
            if "--names-only" not in flags:
                text = (b"%05d: " % number if "--line-numbers" in flags else b"") + line
                emit(text[:-1] if text.endswith(b"\n") else text)
        if matched and "--names-only" not in flags:
            emit(b"")
    if "--names-only" in flags:
        emit(b"")
    summary = f"{lines} Matching Lines in {matched_files} Files"
    emit(summary.encode())
    if line_cut:
        for text in ("", ROW, "TROVASK HAS LIMITED THE LENGTH OF THE LONGEST LISTED LINE TO 300 CHARACTERS",
                     "SOME OR ALL OF THE SEARCH STRINGS MIGHT NOT APPEAR IN EACH LINE", ROW):
            emit(text.encode())
    if longest >= PIECE:
        for text in ("", ROW, "LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS)",
                     "LISTED RESULTS MAY BE INCOMPLETE", ROW):
            emit(text.encode())
    emit(RULE.encode() + b"\n")
    if longest >= PIECE:
        status = "LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS) - LISTED RESULTS MAY BE INCOMPLETE"
    elif line_cut:
        status = "LONGEST LISTED LINE LIMITED TO 300 CHARACTERS - EACH LISTED LINE MAY NOT DISPLAY ALL STRINGS"
    else:
        status = summary
    return bytes(out), 0 if lines else 1, status


# --- the check -----------------------------------------------------------

CHECKS = [
    ("xylophone", [], "quiet"),
    ("xylophone", ["--line-numbers"], "edge"),
    ("xylophone", []),
    ("xylophone", ["--line-numbers"]),
    ("XYLOPHONE", ["--ignore-case", "--line-numbers"]),
    ("grimoire buffer", []),
    ("zanzibar obsidi grimoire", ["--or", "--line-numbers"]),
    ("café", ["--ignore-case"]),
    ("CAFÉ", []),
    ("\udcff\udcfe", ["--line-numbers"]),  # the raw bytes FF FE
    ("\udce9", []),
    ("a b", ["--in-order", "--direct-order"]),
    ("the cat", ["--in-order"]),
    ("foo bar", ["--in-order", "--direct-order"]),
    ("B A BA", ["--in-order", "--direct-order", "--whole-words"]),
    ("aa b", ["--in-order", "--direct-order"]),
    ("foo", ["--whole-words", "--line-numbers"]),
    ("xylophone", ["--names-only"]),
    ("absent", []),
]


def write_corpus(folder, files):
    if folder.exists():
        shutil.rmtree(folder)
    for name, data in files.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(data)


def files_in(files, subfolder):
    """The files of one folder (not of its subfolders), by name."""
    prefix = subfolder + "/" if subfolder else ""
    return {name[len(prefix):]: data for name, data in files.items()
            if name.startswith(prefix) and "/" not in name[len(prefix):]}


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    cli = sys.argv[1]
    folder = Path(sys.argv[2] if len(sys.argv) == 3 else Path(tempfile.gettempdir()) / "trovask-corpus-check")
    files = corpus_files()
    write_corpus(folder, files)
    failures = 0
    for search_text, flags, *subfolder in CHECKS:
        searched = folder / subfolder[0] if subfolder else folder
        result = subprocess.run([cli, *flags, str(searched), "*", search_text], capture_output=True)
        want_out, want_status, want_text = expected_output(
            str(searched), files_in(files, subfolder[0] if subfolder else ""), search_text, flags)
        last_stderr = result.stderr.decode(errors="replace").rstrip("\n").split("\n")[-1]
        problems = []
        got_out = without_left_out(result.stdout)
        if got_out != want_out:
            problems.append(f"stdout differs (see {diff_files(got_out, want_out)})")
        if result.returncode != want_status:
            problems.append(f"exit status {result.returncode}, expected {want_status}")
        if last_stderr != want_text:
            problems.append(f"final status {last_stderr!r}, expected {want_text!r}")
        label = " ".join([*flags, repr(search_text), *(f"in {name}/" for name in subfolder)])
        print(f"{'FAIL' if problems else 'ok  '} {label}" + "".join(f"\n     {p}" for p in problems))
        failures += bool(problems)
    print(f"{len(CHECKS) - failures} of {len(CHECKS)} checks agree")
    return 1 if failures else 0


def without_left_out(out):
    """The output without the block that says what the rules left out: its
    counts are the engine's tests' to check."""
    row = ROW.encode()
    start = out.find(b"\n\n" + row + b"\nLEFT OUT BY THE SEARCH'S RULES\n")
    if start < 0:
        return out
    end = out.index(b"\n" + row + b"\n", start + 2 + len(row)) + 2 + len(row)
    return out[:start + 1] + out[end:]


def diff_files(got, want):
    got_path = Path(tempfile.mkstemp(suffix=".got")[1])
    want_path = Path(tempfile.mkstemp(suffix=".want")[1])
    got_path.write_bytes(got)
    want_path.write_bytes(want)
    return f"diff {want_path} {got_path}"


if __name__ == "__main__":
    sys.exit(main())
