#!/usr/bin/env python3
"""Decodes and encodes a 12-megapixel photograph as PNG, JPEG and TIFF through Vellumport
(picture_bench) and through ImageMagick's convert, on the same machine in the same run, and
prints each as a ratio: Vellumport's time over ImageMagick's (at most 0.9 is the goal, so that
1.0 holds on a noisy machine too).

    bench/picture/compare_with_imagemagick.py [--build BUILD_DIR] [--work FOLDER] [--runs N]
                                              [--no-huge-pages]

The build directory must hold bench/picture_bench (configure with -DBRENVIK_BENCH=ON). The
photograph is made with ImageMagick from a fixed seed: a plasma fractal with grain, so that it
compresses like a photograph rather than like a drawing.

The two sides take turns: each of the N rounds runs picture_bench once (every case for at least
half a second) and then convert on every case three times (the median counts). A round's ratio
compares the two sides at the same moment, so a machine whose load changes between rounds moves
both; the table gives the median over the rounds and the lowest and highest round.
--no-huge-pages turns transparent huge pages off for both sides (the kernel's per-process switch,
as if the system setting were "never"), without touching the system setting.
"""
import argparse
import ctypes
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

CONVERT = "/usr/bin/convert"  # Debian's ImageMagick, never another convert on the path
WIDTH, HEIGHT = 4000, 3000
JPEG_QUALITY = 92
GOAL = 0.9
CASES = ["decode/png", "decode/jpeg", "decode/tiff", "decode-pixels/png", "decode-pixels/jpeg",
         "decode-pixels/tiff", "encode/png", "encode/jpeg", "encode/tiff"]
PR_SET_THP_DISABLE = 41
HUGE_PAGES = "/sys/kernel/mm/transparent_hugepage/enabled"


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_photograph(folder):
    ppm = os.path.join(folder, "photo.ppm")
    if not os.path.exists(ppm):
        run([CONVERT, "-seed", "1234", "-size", f"{WIDTH}x{HEIGHT}", "plasma:fractal", "-blur", "0x1.5",
             "-attenuate", "0.35", "+noise", "Gaussian", "-depth", "8", ppm])
    outputs = {
        "photo.rgba": [CONVERT, ppm, "-depth", "8", "-alpha", "opaque", "rgba:" + os.path.join(folder, "photo.rgba")],
        "photo.png": [CONVERT, ppm, os.path.join(folder, "photo.png")],
        "photo.jpg": [CONVERT, ppm, "-quality", str(JPEG_QUALITY), os.path.join(folder, "photo.jpg")],
        "photo.tif": [CONVERT, ppm, "-compress", "none", os.path.join(folder, "photo.tif")],
    }
    for name, command in outputs.items():
        if not os.path.exists(os.path.join(folder, name)):
            run(command)
    return ppm


def imagemagick_commands(folder, ppm):
    files = {"png": "photo.png", "jpeg": "photo.jpg", "tiff": "photo.tif"}
    encodes = {
        "png": [],  # ImageMagick's own default quality (75: deflate level 7, adaptive filters)
        "jpeg": ["-quality", str(JPEG_QUALITY)],
        "tiff": ["-compress", "none"],
    }
    extensions = {"png": "png", "jpeg": "jpg", "tiff": "tif"}
    commands = {}
    for fmt, name in files.items():
        commands["decode/" + fmt] = [CONVERT, os.path.join(folder, name), "null:"]
        out = os.path.join(folder, "imagemagick-out." + extensions[fmt])
        commands["encode/" + fmt] = [CONVERT, ppm] + encodes[fmt] + [out]
    return commands


def seconds(command):
    start = time.perf_counter()
    run(command)
    return time.perf_counter() - start


def imagemagick_round(commands):
    return {name: statistics.median(seconds(command) for _ in range(3)) for name, command in commands.items()}


def vellumport_round(bench, folder):
    result = subprocess.run([bench, folder, "--benchmark_format=json", "--benchmark_min_time=0.5"],
                            check=True, capture_output=True, text=True)
    times, sizes = {}, {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        name = entry["run_name"].removesuffix("/real_time")
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[entry["time_unit"]]
        times[name] = entry["real_time"] * scale
        if "bytes" in entry:
            sizes[name] = int(entry["bytes"])
    return times, sizes


def huge_pages_note(disabled):
    if disabled:
        return "transparent huge pages off for both sides"
    try:
        with open(HUGE_PAGES) as f:
            setting = f.read().split("[")[1].split("]")[0]
        return f'transparent huge pages "{setting}"'
    except (OSError, IndexError):
        return "transparent huge pages unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "brenvik-picture-bench"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-huge-pages", action="store_true")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "picture_bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"no {bench}: configure the build with -DBRENVIK_BENCH=ON and build picture_bench")
    if not os.access(CONVERT, os.X_OK):
        sys.exit("ImageMagick's convert is missing (Debian package imagemagick)")
    if args.no_huge_pages and ctypes.CDLL(None, use_errno=True).prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0:
        sys.exit("the kernel refused to turn transparent huge pages off for this process")
    os.makedirs(args.work, exist_ok=True)
    ppm = make_photograph(args.work)
    commands = imagemagick_commands(args.work, ppm)
    for command in commands.values():
        run(command)  # warm the file cache and the program's libraries
    ours, theirs, sizes = [], [], {}
    for _ in range(args.runs):
        times, sizes = vellumport_round(bench, args.work)
        ours.append(times)
        theirs.append(imagemagick_round(commands))
    im_sizes = {"encode/png": "imagemagick-out.png", "encode/jpeg": "imagemagick-out.jpg",
                "encode/tiff": "imagemagick-out.tif"}
    print(f"{WIDTH} x {HEIGHT} photograph, {args.runs} rounds, {huge_pages_note(args.no_huge_pages)}")
    print(f"{'':20} {'Vellumport':>12} {'ImageMagick':>12} {'ratio':>7} {'rounds':>11}   output bytes (ours / theirs)")
    worst = 0.0
    for name in CASES:
        reference = name.replace("decode-pixels", "decode")
        ratios = sorted(round_ours[name] / round_theirs[reference] for round_ours, round_theirs in zip(ours, theirs))
        ratio = statistics.median(ratios)
        worst = max(worst, ratio)
        size = ""
        if name in sizes:
            size = f"{sizes[name]} / {os.path.getsize(os.path.join(args.work, im_sizes[name]))}"
        print(f"{name:20} {statistics.median(r[name] for r in ours) * 1000:10.1f} ms "
              f"{statistics.median(r[reference] for r in theirs) * 1000:10.1f} ms {ratio:7.2f} "
              f"{ratios[0]:5.2f}-{ratios[-1]:<5.2f}   {size}")
    verdict = f"at most {GOAL} for every format" if worst <= GOAL else f"above {GOAL}"
    print(f"largest ratio {worst:.2f}: {verdict}")


if __name__ == "__main__":
    main()
