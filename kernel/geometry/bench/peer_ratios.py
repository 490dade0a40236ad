#!/usr/bin/env python3
"""Runs a geometry benchmark once, with its repetitions interleaved at random,
and prints each of this system's figures beside OCCT's for the same work:
the medians of the CPU times and of the per-repetition ratios (ours / OCCT),
with the ratios' range as the spread.

A benchmark FamilyOcctPeer/args is OCCT's figure for Family/args,
FamilyOneCall/args and FamilyServerBatch/args. Usage:

  peer_ratios.py BINARY [--repetitions N] [--filter REGEX] [--cpus 2,3]
"""
import argparse
import json
import statistics
import subprocess
import sys

VARIANTS = ("OneCall", "ServerBatch")
PEER = "OcctPeer"


def run(binary, repetitions, pattern, cpus):
    command = [binary, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true", f"--benchmark_filter={pattern}"]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def family(base):
    for variant in VARIANTS:
        if base.endswith(variant):
            return base[: -len(variant)]
    return base


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default=".")
    parser.add_argument("--cpus", default="2,3")
    args = parser.parse_args()

    times = {}  # name -> {repetition: cpu time in microseconds}
    for b in run(args.binary, args.repetitions, args.filter, args.cpus):
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        times.setdefault(b["run_name"], {})[b.get("repetition_index", 0)] = b["cpu_time"] * scale

    print("| work | ours (µs) | OCCT (µs) | ours / OCCT, median | range |")
    print("|---|---|---|---|---|")
    for name in sorted(times):
        base, _, rest = name.partition("/")
        if base.endswith(PEER):
            continue
        peer = times.get(f"{family(base)}{PEER}/{rest}" if rest else f"{family(base)}{PEER}")
        if not peer:
            continue
        ours = times[name]
        common = sorted(set(ours) & set(peer))
        ratios = [ours[i] / peer[i] for i in common]
        print(f"| {name} | {statistics.median(ours.values()):.1f} | {statistics.median(peer.values()):.1f} "
              f"| {statistics.median(ratios):.2f}x | {min(ratios):.2f}-{max(ratios):.2f}x |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
