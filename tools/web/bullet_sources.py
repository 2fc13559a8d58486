#!/usr/bin/env python3
"""Turns the source listings of Debian's libbullet-doc back into Bullet's source files.

The documentation package holds one HTML listing per source file (NAME_8cpp_source.html,
NAME_8h_source.html): one <div class="line"> per line of the file, with markup around the code and
HTML entities in it. Only documentation comments are lost; everything the compiler sees is there.
The web build compiles the recovered files with em++ (Debian has no Bullet for that target); the
checks in check_bullet.py make sure they are the sources of the installed libbullet-dev.

  bullet_sources.py --docs DIR --list            prints the relative paths it would write
  bullet_sources.py --docs DIR --out DIR         writes the files under DIR (src/LinearMath/...)
"""
import argparse
import html
import os
import re
import sys

# The libraries the engine links: their folders under src/, plus the two umbrella headers.
LIBRARIES = ("LinearMath", "BulletCollision", "BulletDynamics")
TOP_LEVEL = ("btBulletCollisionCommon.h", "btBulletDynamicsCommon.h")

NAV_DIR = re.compile(r'<li class="navelem"><a class="el" href="dir_[0-9a-f]+\.html">([^<]*)</a></li>')
TITLE = re.compile(r'<div class="title">([^<]+)</div>')
LINE = re.compile(r'<div class="line">(.*?)</div>\s*$', re.M)
LINENO = re.compile(r'^(?:<a id="l\d+" name="l\d+"></a>)?<span class="lineno">.*?</span>')
TAG = re.compile(r"<[^>]*>")


def header_part(text):
    top = text.find('<div class="contents">')
    return text if top < 0 else text[:top]


def relative_path(text):
    """src/<folders>/<file> of one listing, or None when it is not a wanted file."""
    head = header_part(text)
    title = TITLE.search(head)
    if not title:
        return None
    name = html.unescape(title.group(1)).strip()
    folders = [html.unescape(d) for d in NAV_DIR.findall(head)]
    if not folders or folders[0] != "src":
        return None
    if len(folders) == 1:
        return "/".join(folders + [name]) if name in TOP_LEVEL else None
    if folders[1] not in LIBRARIES:
        return None
    return "/".join(folders + [name])


def source_text(text):
    body = text[text.find('<div class="fragment">'):]
    out = []
    for match in LINE.finditer(body):
        line = LINENO.sub("", match.group(1), count=1)
        line = html.unescape(TAG.sub("", line)).replace("\u00a0", " ")
        out.append(line.rstrip())
    return "\n".join(out) + "\n"


def listings(docs):
    for entry in sorted(os.listdir(docs)):
        if entry.endswith(("_8cpp_source.html", "_8h_source.html")):
            path = os.path.join(docs, entry)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            rel = relative_path(text)
            if rel:
                yield rel, text


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--docs", required=True, help="the HTML folder of libbullet-doc")
    ap.add_argument("--out", help="where to write src/...")
    ap.add_argument("--list", action="store_true", help="print the relative paths only")
    args = ap.parse_args()
    if not os.path.isdir(args.docs):
        sys.exit(f"bullet_sources: no documentation folder {args.docs} (install libbullet-doc)")
    seen = {}
    for rel, text in listings(args.docs):
        if rel in seen:
            sys.exit(f"bullet_sources: two listings claim {rel}")
        seen[rel] = True
        if args.list:
            print(rel)
            continue
        data = source_text(text)
        target = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        old = None
        if os.path.exists(target):
            with open(target, encoding="utf-8") as f:
                old = f.read()
        if old != data:  # unchanged files keep their time stamp, so nothing recompiles
            with open(target, "w", encoding="utf-8") as f:
                f.write(data)
    if not seen:
        sys.exit(f"bullet_sources: no Bullet listings found in {args.docs}")
    if args.out and not args.list:
        # One stamp that build steps can depend on.
        with open(os.path.join(args.out, "recovered.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(sorted(seen)) + "\n")


if __name__ == "__main__":
    main()
