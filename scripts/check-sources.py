#!/usr/bin/env python3
"""Compiles every production source on its own (-fsyntax-only), so that an #include a source
needs but takes from the sources before it in a unit of the unity build cannot hide.

Run as: check-sources.py <build folder> <jobs>

The sources and their flags come from the build's compile_commands.json: a unit of the unity
build lends its flags to each source it includes. Test code (tests/, e2e/, testing/, bench/,
fuzz/) is left out, and so is a source that the build itself compiles with nothing before it
and the same flags: one compiled outside the units, or the first source of a unit (the unit's
own compile, which the build has passed before this runs, is then the check). A source checked before is checked
again only when it, a header it reads or its flags changed (build/check_sources/ keeps what each
pass read).
"""
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

TEST_CODE = re.compile(r"(^|/)(tests|e2e|testing|bench|fuzz)/")


def commands(build):
    """(source, argument list) for each production source that the build compiles only behind
    other sources, with its unit's flags; then the number of those left out because the build
    compiles them with nothing before them."""
    root = None
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    cache = os.path.join(build, "CMakeCache.txt")
    with open(cache, encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                root = line.split("=", 1)[1].strip()
    behind, alone = {}, {}
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        unit = os.path.join(e["directory"], e["file"])
        if unit.endswith(".cxx") and "/Unity/" in unit:
            with open(unit, encoding="utf-8") as f:
                sources = re.findall(r'#include "([^"]+)"', f.read())
        else:
            sources = [unit]
        for i, src in enumerate(sources):
            src = os.path.normpath(src)
            rel = os.path.relpath(src, root)
            if rel.startswith("..") or not src.endswith(".cpp") or TEST_CODE.search(rel):
                continue
            if src.startswith(os.path.abspath(build) + os.sep):
                continue  # generated
            if i == 0:
                alone.setdefault(src, set()).add(tuple(flags(args, unit, src)))
            elif src not in behind:
                behind[src] = (rel, src, flags(args, unit, src))
    # Left out only where the build compiles the source alone with the very flags it would be
    # checked with.
    work = [item for src, item in behind.items() if tuple(item[2]) not in alone.get(src, ())]
    return work, len(set(alone) | set(behind)) - len(work)


def flags(args, unit, src):
    """The unit's compiler call turned into a syntax check of src alone."""
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ", "-c"):
            skip = a != "-c"
            continue
        if a in ("-MD", "-MMD") or a.startswith("-g") or os.path.normpath(a) == os.path.normpath(unit):
            continue
        out.append(a)
    if out and os.path.basename(out[0]) == "ccache":
        out = out[1:]
    return out + ["-fsyntax-only", src]


def main():
    build, jobs = sys.argv[1], int(sys.argv[2])
    state = os.path.join(build, "check_sources")
    os.makedirs(state, exist_ok=True)
    work, alone = commands(build)
    started = time.monotonic()

    def check(item):
        rel, src, args = item
        key = hashlib.sha1(rel.encode()).hexdigest()[:16]
        stamp, deps = os.path.join(state, key + ".stamp"), os.path.join(state, key + ".d")
        line = " ".join(args)
        # Unchanged since the last pass that passed: the same flags, no newer file read.
        if os.path.exists(stamp) and os.path.exists(deps):
            with open(stamp, encoding="utf-8") as f:
                same = f.read() == line
            if same:
                when = os.path.getmtime(stamp)
                with open(deps, encoding="utf-8") as f:
                    files = f.read().replace("\\\n", " ").split(":", 1)[-1].split()
                if all(os.path.exists(p) and os.path.getmtime(p) <= when for p in files):
                    return rel, None, False
        r = subprocess.run(args[:-1] + ["-MD", "-MF", deps, args[-1]], capture_output=True, text=True)
        if r.returncode != 0:
            if os.path.exists(stamp):
                os.remove(stamp)
            return rel, r.stderr, True
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(line)
        return rel, None, True

    failed, ran = [], 0
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for rel, error, compiled in pool.map(check, work):
            ran += compiled
            if error is not None:
                failed.append((rel, error))
    took = time.monotonic() - started
    for rel, error in failed:
        print(f"{rel} does not compile on its own:\n{error}")
    print(f"check-sources: {len(work)} sources, {ran} compiled ({len(work) - ran} unchanged), "
          f"{len(failed)} failed, {took:.0f} s with {jobs} jobs; {alone} compiled alone by the build")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
