#!/usr/bin/env python3
"""Decodes and encodes a 12-megapixel photograph as PNG, JPEG and TIFF through Vellumport
(picture_bench) and through ImageMagick's convert, on the same machine in the same run, and
prints each as a ratio: Vellumport's time over ImageMagick's (at most 1.0 is the goal).

    bench/picture/compare_with_imagemagick.py [--build BUILD_DIR] [--work FOLDER] [--runs N]

The build directory must hold bench/picture_bench (configure with -DBRENVIK_BENCH=ON). The
photograph is made with ImageMagick from a fixed seed: a plasma fractal with grain, so that it
compresses like a photograph rather than like a drawing.
"""
import argparse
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


def median_seconds(command, runs):
    run(command)  # warm the file cache and the program's libraries
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run(command)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def imagemagick_times(folder, ppm, runs):
    files = {"png": "photo.png", "jpeg": "photo.jpg", "tiff": "photo.tif"}
    encodes = {
        "png": [],  # ImageMagick's own default quality (75: deflate level 7, adaptive filters)
        "jpeg": ["-quality", str(JPEG_QUALITY)],
        "tiff": ["-compress", "none"],
    }
    extensions = {"png": "png", "jpeg": "jpg", "tiff": "tif"}
    times = {}
    for fmt, name in files.items():
        times["decode/" + fmt] = median_seconds([CONVERT, os.path.join(folder, name), "null:"], runs)
        out = os.path.join(folder, "imagemagick-out." + extensions[fmt])
        times["encode/" + fmt] = median_seconds([CONVERT, ppm] + encodes[fmt] + [out], runs)
    return times


def vellumport_times(bench, folder, runs):
    result = subprocess.run([bench, folder, "--benchmark_format=json", f"--benchmark_repetitions={runs}",
                             "--benchmark_report_aggregates_only=true"],
                            check=True, capture_output=True, text=True)
    report = json.loads(result.stdout)
    times, sizes = {}, {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name = entry["run_name"].removesuffix("/real_time")
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[entry["time_unit"]]
        times[name] = entry["real_time"] * scale
        if "bytes" in entry:
            sizes[name] = int(entry["bytes"])
    return times, sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "brenvik-picture-bench"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "picture_bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"no {bench}: configure the build with -DBRENVIK_BENCH=ON and build picture_bench")
    if not os.access(CONVERT, os.X_OK):
        sys.exit("ImageMagick's convert is missing (Debian package imagemagick)")
    os.makedirs(args.work, exist_ok=True)
    ppm = make_photograph(args.work)
    ours, sizes = vellumport_times(bench, args.work, args.runs)
    theirs = imagemagick_times(args.work, ppm, args.runs)
    im_sizes = {"encode/png": "imagemagick-out.png", "encode/jpeg": "imagemagick-out.jpg",
                "encode/tiff": "imagemagick-out.tif"}
    print(f"{WIDTH} x {HEIGHT} photograph, median of {args.runs} runs each")
    print(f"{'':20} {'Vellumport':>12} {'ImageMagick':>12} {'ratio':>7}   output bytes (ours / theirs)")
    worst = 0.0
    for name in ["decode/png", "decode/jpeg", "decode/tiff", "decode-pixels/png", "decode-pixels/jpeg",
                 "decode-pixels/tiff", "encode/png", "encode/jpeg", "encode/tiff"]:
        reference = theirs[name.replace("decode-pixels", "decode")]
        ratio = ours[name] / reference
        worst = max(worst, ratio)
        size = ""
        if name in sizes:
            size = f"{sizes[name]} / {os.path.getsize(os.path.join(args.work, im_sizes[name]))}"
        print(f"{name:20} {ours[name] * 1000:10.1f} ms {reference * 1000:10.1f} ms {ratio:7.2f}   {size}")
    print(f"largest ratio {worst:.2f}: {'at most 1.0 for every format' if worst <= 1.0 else 'above 1.0'}")


if __name__ == "__main__":
    main()
