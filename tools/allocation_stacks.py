#!/usr/bin/env python3
"""Names the call stacks a bench printed with TOVAK_TRACE_ALLOCATIONS set (bench/allocation_counter.h).

    TOVAK_TRACE_ALLOCATIONS=1 build/release/bench/<bench> --benchmark_filter=<one> 2> trace.txt
    tools/allocation_stacks.py build/release/bench/<bench> trace.txt [--by N]

Prints each stack with its count and its frames as function and line; with --by N, sums the counts
instead by the first N frames that belong to this project (std and library frames skipped), largest first.
"""
import argparse
import collections
import re
import subprocess


def stacks(binary, text):
    parsed = []
    for block in re.split(r"^---- ", text, flags=re.M)[1:]:
        lines = block.splitlines()
        offsets = [m.group(1) for line in lines[1:] for m in [re.search(r"\+(0x[0-9a-f]+)\)", line)] if m]
        parsed.append((int(lines[0].split()[0]), offsets))
    # One addr2line run for every address: reading the binary's debug sections is the slow part.
    unique = sorted({o for _, offsets in parsed for o in offsets})
    named = subprocess.run(["addr2line", "-f", "-C", "-s", "-e", binary] + unique,
                           capture_output=True, text=True, check=True).stdout.splitlines()
    names = {o: f"{named[2 * i]}  {named[2 * i + 1]}" for i, o in enumerate(unique)}
    for count, offsets in parsed:
        yield count, [names[o] for o in offsets]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("trace")
    parser.add_argument("--by", type=int, default=0)
    args = parser.parse_args()
    with open(args.trace) as f:
        text = f.read()
    if not args.by:
        for count, frames in stacks(args.binary, text):
            print(f"---- {count}")
            for frame in frames:
                print("   ", frame[:160])
        return
    sums = collections.Counter()
    for count, frames in stacks(args.binary, text):
        own = [f for f in frames if f.startswith("tovak::") and "HandlerList" not in f and "Delegate" not in f]
        sums[" | ".join(f[:110] for f in own[: args.by]) if own else frames[0][:110]] += count
    print("total", sum(sums.values()))
    for key, count in sums.most_common():
        print(count, key)


if __name__ == "__main__":
    main()
