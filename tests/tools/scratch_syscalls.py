#!/usr/bin/env python3
"""The tools' scratch folders as the system sees them made, under strace:
every folder a tool makes below TMPDIR is created 0700 (never made open and
narrowed after), and every file it creates there is created with O_EXCL and
O_NOFOLLOW, with umask 000. The library's own debug log below the scratch
folder is the library's business and not looked at.

    scratch_syscalls.py STRACE CHECKER DEMO CLIENT
"""
import os
import re
import subprocess
import sys
import tempfile

# A traced call with its folder descriptor's path (-y), e.g.
#   mkdir("/tmp/x/vel-checker-12", 0700) = 0
#   openat(4</tmp/x/vel-demo-3/ani>, "Face.Ani", O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0600) = 5</...>
CALL = re.compile(r'^(?:\d+\s+)?(mkdir|mkdirat|openat|open|creat)\((.*)\)\s+=\s+(-?\d+)')
FD_PATH = re.compile(r'^(?:AT_FDCWD|-?\d+)<([^>]*)>$')


def split_args(text):
    """The call's arguments, split at the commas outside quotes."""
    args, cur, quoted, escaped = [], '', False, False
    for ch in text:
        if escaped:
            cur, escaped = cur + ch, False
        elif ch == '\\':
            cur, escaped = cur + ch, True
        elif ch == '"':
            cur, quoted = cur + ch, not quoted
        elif ch == ',' and not quoted:
            args.append(cur.strip())
            cur = ''
        else:
            cur += ch
    args.append(cur.strip())
    return args


def full_path(folder_arg, name_arg):
    """The path a call names: its folder descriptor's path joined with the name."""
    name = name_arg.strip('"')
    if name.startswith('/') or folder_arg is None:
        return name
    match = FD_PATH.match(folder_arg)
    return os.path.join(match.group(1), name) if match else name


def faults(trace, temp):
    """What the trace shows made below temp other than born private."""
    found = []
    for line in trace.splitlines():
        match = CALL.match(line)
        if not match or int(match.group(3)) < 0:
            continue
        call, args = match.group(1), split_args(match.group(2))
        if call in ('mkdir', 'open', 'creat'):
            args = [None] + args
        path = full_path(args[0], args[1])
        if not path.startswith(temp + '/') or '/debug' in path[len(temp):]:
            continue
        if call.startswith('mkdir'):
            if args[2] != '0700':
                found.append('folder made %s: %s' % (args[2], line))
        elif call == 'creat' or 'O_CREAT' in args[2]:
            flags = args[2].split('|')
            if 'O_EXCL' not in flags or 'O_NOFOLLOW' not in flags:
                found.append('file created without O_EXCL|O_NOFOLLOW: %s' % line)
    return found


def main():
    strace, checker, demo, client = [os.path.abspath(arg) for arg in sys.argv[1:5]]
    os.umask(0)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        temp = os.path.join(work, 'tmp')
        os.mkdir(temp, 0o700)
        # LeakSanitizer cannot run under ptrace.
        env = dict(os.environ, TMPDIR=temp, ASAN_OPTIONS='detect_leaks=0')
        runs = {'vel_checker': [checker, client],
                'vel_demo': [demo, client, '--out', os.path.join(work, 'images')]}
        for name, command in runs.items():
            log = os.path.join(work, name + '.trace')
            done = subprocess.run([strace, '-f', '-qq', '-y', '-s', '512', '-o', log,
                                   '-e', 'trace=mkdir,mkdirat,open,openat,creat'] + command,
                                  env=env, cwd=work, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, timeout=300)
            if done.returncode not in (0, 1):
                failures.append('%s ended with %d: %s' % (name, done.returncode,
                                                          done.stderr.decode(errors='replace')))
            with open(log, encoding='utf-8', errors='replace') as f:
                trace = f.read()
            made = [line for line in trace.splitlines() if temp + '/vel-' in line]
            if not made:
                failures.append('%s: no scratch folder seen in the trace' % name)
            failures += ['%s: %s' % (name, fault) for fault in faults(trace, temp)]
    for failure in failures:
        print(failure)
    print('%d faults' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
