#!/usr/bin/env python3
"""Checks that a build target builds every module the program loads at start.

The program loads the framework server and the lighting core by path and every library of the Extensions
folder beside it; none of them is linked, so building the program alone leaves them out. `make run` builds
the target given here: walking the build graph from it (ninja's own query of each edge, order-only inputs
included) must reach each module the build folder holds.
"""

import argparse
import glob
import os
import subprocess
import sys


def query(build, node):
    """The inputs of the edge that makes node, or None when ninja knows no such node."""
    result = subprocess.run(["ninja", "-C", build, "-t", "query", node], capture_output=True, text=True)
    if result.returncode != 0:
        return None
    inputs = []
    section = None
    for line in result.stdout.splitlines():
        stripped = line.strip()
        if line.startswith("  input:"):
            section = "input"
        elif line.startswith("  outputs:"):
            section = "outputs"
        elif section == "input" and line.startswith("    "):
            inputs.append(stripped.lstrip("|").strip())
    return inputs


def reachable(build, target):
    """Every node the target depends on, its own name included; None when the target is unknown."""
    if query(build, target) is None:
        return None
    seen = {target}
    todo = [target]
    while todo:
        node = todo.pop()
        # Objects and files outside the build folder are leaves for what is asked here.
        if node.endswith(".o") or os.path.isabs(node):
            continue
        for child in query(build, node) or []:
            if child not in seen:
                seen.add(child)
                todo.append(child)
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build folder (Ninja)")
    parser.add_argument("--target", required=True, help="the target `make run` builds")
    parser.add_argument("--bin", required=True, help="the program's folder in the build")
    parser.add_argument("--loaded", nargs="*", default=[], help="modules the program loads by path")
    args = parser.parse_args()

    nodes = reachable(args.build, args.target)
    if nodes is None:
        print(f"no target {args.target} in {args.build}")
        return 1
    modules = list(args.loaded) + sorted(glob.glob(os.path.join(args.bin, "Extensions", "*.so")))
    if not glob.glob(os.path.join(args.bin, "Extensions", "*.so")):
        print(f"no extension in {args.bin}/Extensions: nothing to check against")
        return 1
    missing = [m for m in modules if os.path.relpath(m, args.build) not in nodes]
    for module in missing:
        print(f"{args.target} does not build {os.path.relpath(module, args.build)}, which the program loads")
    if missing:
        return 1
    print(f"{args.target} builds all {len(modules)} modules the program loads at start")
    return 0


if __name__ == "__main__":
    sys.exit(main())
