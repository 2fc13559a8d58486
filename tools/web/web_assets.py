#!/usr/bin/env python3
"""Prepares the game's assets for the web page, sized for a phone download.

  web_assets.py --src assets --out DIR --stamp FILE

Everything the game loads is copied; on the way
- pictures (PNG) are re-encoded with a palette by pngquant when that keeps them close to the
  original (quality 80 to 100), else kept as they are;
- sounds (WAV) above 22050 Hz are resampled to 22050 Hz by sox (same length, half the bytes);
- fonts keep the glyphs of Latin text only (pyftsubset), which is every text the game shows;
- JSON files lose their indentation;
- notes for people (*.md) are left out.
The stamp lists every file with its size before and after.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

FONT_UNICODES = "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122"


def need(tool, package):
    if shutil.which(tool) is None:
        sys.exit(f"web_assets: {tool} is missing (apt-get install {package}, or run scripts/web.sh)")


def font_subsetter():
    """Debian's fontTools belongs to Debian's python, whichever python runs this script."""
    for py in ("/usr/bin/python3", sys.executable):
        if py and subprocess.run([py, "-c", "import fontTools.subset"], capture_output=True).returncode == 0:
            return [py, "-m", "fontTools.subset"]
    sys.exit("web_assets: fontTools is missing (apt-get install python3-fonttools, or run scripts/web.sh)")


SUBSET = []


def newer(src, dst):
    return not os.path.exists(dst) or os.path.getmtime(dst) < os.path.getmtime(src)


def png(src, dst):
    tmp = dst + ".tmp"
    r = subprocess.run(["pngquant", "--quality=80-100", "--speed=1", "--strip", "--force", "--output", tmp, src],
                       capture_output=True)
    if r.returncode == 0 and os.path.getsize(tmp) < os.path.getsize(src):
        os.replace(tmp, dst)
    else:  # 99: the palette would lose too much; the original stays
        if os.path.exists(tmp):
            os.remove(tmp)
        shutil.copyfile(src, dst)


def wav_rate(path):
    with open(path, "rb") as f:
        head = f.read(64)
    if head[:4] != b"RIFF" or head[8:12] != b"WAVE":
        return None
    pos = 12
    while pos + 8 <= len(head):
        cid, size = head[pos:pos + 4], int.from_bytes(head[pos + 4:pos + 8], "little")
        if cid == b"fmt " and pos + 16 <= len(head):
            return int.from_bytes(head[pos + 12:pos + 16], "little")
        pos += 8 + size
    return None


def wav(src, dst):
    rate = wav_rate(src)
    if rate and rate > 22050:
        r = subprocess.run(["sox", src, "-b", "16", "-r", "22050", dst], capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"web_assets: sox cannot resample {src}: {r.stderr.strip()}")
    else:
        shutil.copyfile(src, dst)


def font(src, dst):
    r = subprocess.run(SUBSET + [src, f"--unicodes={FONT_UNICODES}", f"--output-file={dst}",
                        "--layout-features=kern,liga", "--no-hinting"], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"web_assets: pyftsubset cannot subset {src}: {r.stderr.strip()}")


def json_file(src, dst):
    with open(src, encoding="utf-8") as f:
        try:
            doc = json.load(f)
        except json.JSONDecodeError:
            doc = None
    if doc is None:  # the game reports a broken file itself; ship it as it is
        shutil.copyfile(src, dst)
        return
    with open(dst, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, separators=(",", ":"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp", required=True)
    args = ap.parse_args()
    need("pngquant", "pngquant")
    need("sox", "sox")
    global SUBSET
    SUBSET = font_subsetter()
    wanted, report = set(), []
    total_in = total_out = 0
    for base, _, files in os.walk(args.src):
        for name in sorted(files):
            src = os.path.join(base, name)
            rel = os.path.relpath(src, args.src)
            ext = os.path.splitext(name)[1].lower()
            if ext == ".md":
                continue
            dst = os.path.join(args.out, rel)
            wanted.add(os.path.normpath(dst))
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            if newer(src, dst):
                {".png": png, ".wav": wav, ".ttf": font, ".json": json_file}.get(ext, shutil.copyfile)(src, dst)
            a, b = os.path.getsize(src), os.path.getsize(dst)
            total_in += a
            total_out += b
            report.append(f"{rel}\t{a}\t{b}")
    # Files whose source is gone leave the package too.
    for base, _, files in os.walk(args.out):
        for name in files:
            path = os.path.normpath(os.path.join(base, name))
            if path not in wanted:
                os.remove(path)
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write("\n".join(report + [f"total\t{total_in}\t{total_out}"]) + "\n")
    print(f"web assets: {len(report)} files, {total_in / 1e6:.1f} MB -> {total_out / 1e6:.1f} MB")


if __name__ == "__main__":
    main()
