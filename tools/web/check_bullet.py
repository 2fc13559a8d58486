#!/usr/bin/env python3
"""Checks that the Bullet sources recovered by bullet_sources.py are those of Debian's libbullet-dev.

  check_bullet.py headers --src DIR --include /usr/include/bullet --stamp FILE
      every recovered header equals the installed header of the same path, token for token, once
      the preprocessor has stripped the comments of both (the listings lose documentation comments)
  check_bullet.py symbols --src DIR --lib-dir DIR --work DIR --stamp FILE [--jobs N]
      a native build of the recovered sources defines every function that Debian's shared
      libraries (LinearMath, BulletCollision, BulletDynamics) export

Either check prints what differs and exits with 1, which stops the build.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

TOKEN = re.compile(r'[A-Za-z_]\w*|\.?\d(?:[eEpP][+-]|[\w.])*|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|'
                   r'%:%:|\.\.\.|<<=|>>=|->\*|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||::|##|[-+*/%&|^!=<>]=|\S')
LIBRARIES = ("LinearMath", "BulletCollision", "BulletDynamics")


def fail(lines):
    for line in lines:
        print(line, file=sys.stderr)
    sys.exit(1)


def recovered(src, suffixes):
    root = os.path.join(src, "src")
    for base, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith(suffixes):
                full = os.path.join(base, name)
                yield os.path.relpath(full, root), full


def literal_key(token):
    """The listings expand tabs, also inside text literals; such a literal compares by its words."""
    if token[:1] in "\"'":
        return " ".join(token.split())
    return token


def tokens_without_comments(path, cpp):
    # -fpreprocessed: comments go, macros and directives stay as written.
    out = subprocess.run([cpp, "-fpreprocessed", "-dD", "-P", "-w", "-x", "c++", path],
                         capture_output=True, text=True, errors="replace")
    if out.returncode != 0:
        return None, out.stderr.strip()
    return TOKEN.findall(out.stdout), None


def check_headers(args):
    problems, count, loose = [], 0, 0
    for rel, full in recovered(args.src, (".h",)):
        installed = os.path.join(args.include, rel)
        count += 1
        if not os.path.exists(installed):
            problems.append(f"  {rel}: libbullet-dev installs no such header")
            continue
        mine, err1 = tokens_without_comments(full, args.cpp)
        theirs, err2 = tokens_without_comments(installed, args.cpp)
        if mine is None or theirs is None:
            problems.append(f"  {rel}: cannot be read by the preprocessor: {err1 or err2}")
        elif [literal_key(t) for t in mine] == [literal_key(t) for t in theirs]:
            loose += sum(1 for a, b in zip(mine, theirs) if a != b)
        else:
            at = next((i for i, (a, b) in enumerate(zip(mine, theirs)) if literal_key(a) != literal_key(b)),
                      min(len(mine), len(theirs)))
            got = " ".join(mine[at:at + 8]) or "(end)"
            want = " ".join(theirs[at:at + 8]) or "(end)"
            problems.append(f"  {rel}: differs at token {at}: recovered `{got}`, installed `{want}`")
    if count == 0:
        problems.append(f"  no recovered headers under {args.src}/src")
    if problems:
        fail([f"Bullet check failed: {len(problems)} of {count} recovered headers do not match "
              f"the headers of libbullet-dev in {args.include}:"] + problems)
    note = f" ({loose} text literals differ only in tabs the listings turned into spaces)" if loose else ""
    print(f"Bullet headers: {count} of {count} recovered headers match libbullet-dev token for token{note}")
    write_stamp(args.stamp, f"headers {count}\n")


def defined_functions(nm_args):
    out = subprocess.run(nm_args, capture_output=True, text=True)
    if out.returncode != 0:
        fail([f"Bullet check failed: {' '.join(nm_args[:3])} ...: {out.stderr.strip()}"])
    names = set()
    for line in out.stdout.splitlines():
        parts = line.split()
        # POSIX format: name type [value size]; text (T), weak (W) and indirect (i) functions.
        if len(parts) >= 2 and parts[1] in ("T", "W", "i") and parts[0] not in ("_init", "_fini"):
            names.add(parts[0])
    return names




def check_symbols(args):
    include = os.path.join(args.src, "src")
    jobs, objects = [], []
    for rel, full in recovered(args.src, (".cpp",)):
        obj = os.path.join(args.work, rel[:-4] + ".o")
        objects.append(obj)
        if not (os.path.exists(obj) and os.path.getmtime(obj) >= os.path.getmtime(full)):
            os.makedirs(os.path.dirname(obj), exist_ok=True)
            # Debian's optimisation level, so the compiler emits the same out-of-line copies of
            # inline functions that the shared libraries export.
            jobs.append((rel, [args.cxx, "-std=c++11", "-O2", "-fPIC", "-w", "-c", "-I", include, full, "-o", obj]))
    errors = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for rel, result in zip([j[0] for j in jobs], pool.map(lambda j: subprocess.run(j[1], capture_output=True, text=True), jobs)):
            if result.returncode != 0:
                errors.append(f"  {rel}: {result.stderr.strip().splitlines()[0] if result.stderr.strip() else 'failed'}")
    if errors:
        fail([f"Bullet check failed: {len(errors)} recovered sources do not compile natively:"] + errors)
    if not objects:
        fail([f"Bullet check failed: no recovered sources under {args.src}/src"])
    ours = defined_functions([args.nm, "--defined-only", "--format=posix"] + objects)
    missing_total, total, report = 0, 0, []
    for lib in LIBRARIES:
        path = os.path.join(args.lib_dir, f"lib{lib}.so")
        if not os.path.exists(path):
            fail([f"Bullet check failed: {path} is missing (install libbullet-dev)"])
        theirs = defined_functions([args.nm, "-D", "--defined-only", "--format=posix", path])
        missing = sorted(theirs - ours)
        total += len(theirs)
        missing_total += len(missing)
        if missing:
            report.append(f"  lib{lib}: {len(missing)} of {len(theirs)} functions missing, e.g. "
                          + ", ".join(missing[:5]))
    if report:
        fail([f"Bullet check failed: the recovered sources lack functions of Debian's libraries:"] + report)
    print(f"Bullet functions: the recovered sources define all {total} functions of "
          + ", ".join(f"lib{l}" for l in LIBRARIES))
    write_stamp(args.stamp, f"functions {total}\n")


def write_stamp(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="what", required=True)
    h = sub.add_parser("headers")
    h.add_argument("--src", required=True)
    h.add_argument("--include", default="/usr/include/bullet")
    h.add_argument("--cpp", default="cpp")
    h.add_argument("--stamp", required=True)
    s = sub.add_parser("symbols")
    s.add_argument("--src", required=True)
    s.add_argument("--lib-dir", default="/usr/lib/x86_64-linux-gnu")
    s.add_argument("--work", required=True)
    s.add_argument("--cxx", default="c++")
    s.add_argument("--nm", default="nm")
    s.add_argument("--jobs", type=int, default=4)
    s.add_argument("--stamp", required=True)
    args = ap.parse_args()
    check_headers(args) if args.what == "headers" else check_symbols(args)


if __name__ == "__main__":
    main()
