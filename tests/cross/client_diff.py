#!/usr/bin/env python3
"""Cross-build differential: random client folders read by two checkers.

Writes random client folders (malformed lines, long lines, GBK bytes, numbers
at and past every integer width, CR-only and mixed line ends, empty sections),
runs the native `vel_checker --state` and the Windows `vel_checker.exe --state`
(under Wine) on each, and fails when their output or exit status differs in any
byte (the Windows output's CR LF line ends read as LF). A difference prints
the folder's seed; `--make SEED DIR` writes that folder again. A Windows run
that wrote nothing while the native one wrote its report is a Wine launch that
failed: it is run again, at most twice, and listed as relaunched.

  client_diff.py --native CHECKER --windows CHECKER.exe [--count N] [--seed S]
  client_diff.py --make SEED DIR
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

FILES = ("ini/My3DEffect1024.ini", "ini/My3DEffect800.ini",
         "ini/EffectChange.ini", "ini/AniSelection.ini")


def gbk_text(rnd, pairs):
    """Bytes of GBK double-byte characters (the first level of hanzi, which
    every GBK table maps alike)."""
    out = bytearray()
    for _ in range(pairs):
        out.append(rnd.randint(0xB0, 0xD6))
        out.append(rnd.randint(0xA1, 0xFE))
    return bytes(out)


def odd_bytes(rnd, count):
    """Control bytes, ASCII and GBK characters in any order."""
    out = bytearray()
    while len(out) < count:
        if rnd.random() < 0.2:
            out += gbk_text(rnd, 1)
        else:
            out.append(rnd.randint(1, 0x7F))
    return bytes(out)


def word(rnd):
    """A name: letters and digits, GBK, or both."""
    kind = rnd.random()
    if kind < 0.5:
        n = rnd.randint(1, 12)
        return bytes(rnd.choice(b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
                     for _ in range(n))
    if kind < 0.8:
        return gbk_text(rnd, rnd.randint(1, 6))
    return b"Fx" + gbk_text(rnd, rnd.randint(1, 3)) + b"_s"


def number(rnd):
    """A number text: at and past 16, 32 and 64 bits, long, signed, odd forms."""
    kind = rnd.random()
    if kind < 0.25:
        n = rnd.randint(-500, 500)
    elif kind < 0.6:
        bits = rnd.choice((15, 16, 31, 32, 53, 63, 64, 65))
        n = (1 << bits) + rnd.randint(-2, 2)
        if rnd.random() < 0.5:
            n = -n
    elif kind < 0.7:
        n = int("9" * rnd.randint(10, 40))
        if rnd.random() < 0.5:
            n = -n
    else:
        forms = (b"", b"+", b"-", b"- 5", b"--7", b"+-3", b"0x1F", b"12abc", b"1e9", b"3.75",
                 b"inf", b"nan", b"\t\v17", b"000000000000000000000042", b"1,5", b"\xa1\xef9")
        return rnd.choice(forms)
    text = str(n).encode()
    if rnd.random() < 0.1:
        text = b"+" + text if n >= 0 else text
    if rnd.random() < 0.1:
        text += rnd.choice((b" ", b"\t", b"x", b"  ; note"))
    return text


def junk_line(rnd):
    """A line that fits no rule, or fits one oddly."""
    forms = (
        lambda: b"OffsetX = " + number(rnd),
        lambda: b"offsetx=" + number(rnd),
        lambda: b"Title",
        lambda: b"=" + word(rnd),
        lambda: b"[" + word(rnd),
        lambda: b"[" + word(rnd) + b"] ; note",
        lambda: b"; comment " + word(rnd),
        lambda: b"// comment",
        lambda: b"   \t ",
        lambda: b"x" * rnd.randint(1000, 3000),
        lambda: b"Title=" + b"y" * rnd.randint(1000, 1100),
        lambda: odd_bytes(rnd, rnd.randint(1, 40)),
        lambda: b"[" + b"s" * rnd.randint(60, 70) + b"]",
        lambda: b"[]",
    )
    return rnd.choice(forms)()


def effect_table(rnd):
    """Lines of an effect table file."""
    lines = []
    for _ in range(rnd.randint(0, 25)):
        if rnd.random() < 0.1:
            lines.append(junk_line(rnd))
        lines.append(b"[" + word(rnd) + b"]" + (b"  " if rnd.random() < 0.1 else b""))
        if rnd.random() < 0.1:
            continue   # an empty section
        keys = [b"Title", b"OffsetX", b"OffsetY", b"OffsetZ"]
        rnd.shuffle(keys)
        for key in keys[:rnd.randint(0, 4)]:
            value = word(rnd) if key == b"Title" else number(rnd)
            lead = rnd.choice((b"", b"", b" ", b"\t"))
            gap = rnd.choice((b"", b"", b" ", b"  "))
            lines.append(lead + key + b"=" + gap + value)
        if rnd.random() < 0.2:
            lines.append(junk_line(rnd))
    return lines


def change_list(rnd):
    """Lines of the change list file."""
    lines = []
    for _ in range(rnd.randint(0, 20)):
        lines.append(junk_line(rnd) if rnd.random() < 0.15 else word(rnd))
    return lines


def selection(rnd):
    """Lines of the animation selection file."""
    lines = []
    for _ in range(rnd.randint(0, 6)):
        lines.append(b"[@" + word(rnd) + rnd.choice((b".Ani", b".ani", b"")) + b"]")
        for _ in range(rnd.randint(0, 6)):
            lines.append(b"[" + word(rnd) + b"]")
            for mode in range(3):
                if rnd.random() < 0.15:
                    continue
                fields = [rnd.choice((word(rnd), b"NULL"))]
                fields += [number(rnd) for _ in range(rnd.randint(0, 6))]
                sep = rnd.choice((b" ", b"\t", b"  "))
                lines.append(b"Ani%d=" % mode + sep.join(fields))
            if rnd.random() < 0.15:
                lines.append(junk_line(rnd))
    return lines


def join_lines(rnd, lines):
    """The file's bytes: LF, CR LF, CR only or mixed line ends, sometimes none at the end."""
    style = rnd.choice((b"\n", b"\r\n", b"\r", None))
    out = bytearray()
    end = b"\n"
    for line in lines:
        # After a lone CR the reader drops the next byte: an ASCII byte is put
        # first where that would split a GBK character, since the checkers show
        # broken GBK in their own ways (that is the tools' display, not what
        # the library read).
        if end == b"\r" and line[:1] >= b"\x80":
            line = b"~" + line
        out += line
        end = style if style is not None else rnd.choice((b"\n", b"\r\n", b"\r"))
        out += end
    if out and rnd.random() < 0.3:
        del out[-1:]
    return bytes(out)


def make_folder(seed, folder):
    """Writes the client folder of one seed."""
    rnd = random.Random(seed)
    os.makedirs(os.path.join(folder, "ini"), exist_ok=True)
    makers = (effect_table, effect_table, change_list, selection)
    for name, maker in zip(FILES, makers):
        data = b"" if rnd.random() < 0.05 else join_lines(rnd, maker(rnd))
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def run(command, folder):
    """Exit status, output and error output of a checker on the folder."""
    proc = subprocess.run(command + [folder, "--state"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    return proc.returncode, proc.stdout, proc.stderr


def run_windows(args, seed, folder, native_wrote, relaunches):
    """The Windows checker's exit status, output and error output. A run that
    wrote nothing at all, where the native checker wrote its report, is a Wine
    launch that failed before the program ran: it is run again (up to twice)
    and noted in `relaunches`. A program that starts and then goes wrong still
    differs."""
    status, out, err = run([args.wine, args.windows], folder)
    for _ in range(2 if native_wrote else 0):
        if out:
            break
        relaunches.append((seed, status, err[:300]))
        status, out, err = run([args.wine, args.windows], folder)
    return status, out, err


def compare(args, seed, root, relaunches):
    """None when both checkers agree on the seed's folder, else a description."""
    folder = os.path.join(root, str(seed))
    make_folder(seed, folder)
    status_n, out_n, _ = run([args.native], folder)
    status_w, out_w, stderr_w = run_windows(args, seed, folder, bool(out_n), relaunches)
    native = (status_n, out_n)
    # The Windows runtime's text-mode output ends lines with CR LF; JSON holds no
    # other CR (it escapes them), so undoing that is all that differs by design.
    windows = (status_w, out_w.replace(b"\r\n", b"\n"))
    shutil.rmtree(folder, ignore_errors=True)
    if native == windows:
        return None
    lines_n = native[1].split(b"\n")
    lines_w = windows[1].split(b"\n")
    for i, (a, b) in enumerate(zip(lines_n, lines_w)):
        if a != b:
            return "line %d: native %r, windows %r (exit %d vs %d, windows stderr %r)" % (
                i + 1, a[:200], b[:200], native[0], windows[0], stderr_w[:200])
    return "exit %d vs %d, %d vs %d lines (windows stderr %r)" % (
        native[0], windows[0], len(lines_n), len(lines_w), stderr_w[:200])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native")
    parser.add_argument("--windows")
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--make", nargs=2, metavar=("SEED", "DIR"))
    args = parser.parse_args()
    if args.make:
        make_folder(int(args.make[0]), args.make[1])
        return 0
    if not args.native or not args.windows:
        parser.error("--native and --windows are needed")
    start = time.time()
    relaunches = []   # list.append is atomic: the worker threads share it
    seeds = range(args.seed, args.seed + args.count)
    with tempfile.TemporaryDirectory(prefix="vel-diff-") as root:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda s: (s, compare(args, s, root, relaunches)), seeds))
    failures = [(s, why) for s, why in results if why is not None]
    for seed, status, err in relaunches:
        print("relaunched: seed %d: a Windows run wrote nothing (exit %d, stderr %r)"
              % (seed, status, err))
    for seed, why in failures:
        print("differs: seed %d: %s" % (seed, why))
        print("  make it again: %s --make %d DIR" % (sys.argv[0], seed))
    print("%d folders, %d differ, %.0f s" % (len(results), len(failures), time.time() - start))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
