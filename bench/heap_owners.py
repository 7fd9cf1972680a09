#!/usr/bin/env python3
"""Reads heaptrack_print's leak report (the heap live when the program was killed) from
standard input and prints who holds it: the first library below the program's own frames
on each allocation's stack decides (the GL driver, SDL and X, OpenAL, Lua), and what no
library stands between is the program's own. The program's own and the driver's are also
listed by the program's line that allocated or called into the driver."""
import re
import sys
from collections import defaultdict

OWNERS = [
    ("GL driver (Mesa)", ("swrast_dri", "libGL", "libGLX", "libGLdispatch", "libOpenGL", "libLLVM",
                          "libgallium", "libglapi", "libGLU")),
    ("SDL and X", ("libSDL", "libX11", "libxcb", "libXext", "libXau", "libXdmcp")),
    ("OpenAL", ("libopenal", "libasound", "libsndio")),
    ("Lua", ("liblua",)),
]
# Libraries that allocate on behalf of whoever calls them.
PASS_THROUGH = ("libc.so", "libstdc++", "libgcc_s", "ld-linux", "??")

SIZE = re.compile(r"^([\d.]+)([BKMG]?) leaked over \d+ calls from(:?)$")
UNIT = {"": 1, "B": 1, "K": 1e3, "M": 1e6, "G": 1e9}


def owner_of(modules, program):
    for module in modules:
        if module == program:
            return None
        for name, libraries in OWNERS:
            if any(lib in module for lib in libraries):
                return name
    return None


def main():
    program = None
    totals = defaultdict(float)
    sites = defaultdict(lambda: defaultdict(float))
    leaf_modules = []
    entry = None  # [bytes, modules, first program frame]

    def close():
        if entry is None:
            return
        size, modules, site = entry
        owner = owner_of(leaf_modules + modules, program)
        if owner is None and site is None and any(
                not any(p in m for p in PASS_THROUGH) for m in leaf_modules + modules):
            owner = "other libraries"
        owner = owner or "program's own"
        totals[owner] += size
        sites[owner][site or "(no program frame)"] += size

    group = None  # the innermost frame of the current inline group, with its line
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line.startswith("Debuggee command was: "):
            program = line.split()[3]
            continue
        match = SIZE.match(line)
        if match:
            close()
            size = float(match.group(1)) * UNIT[match.group(2)]
            if match.group(3):
                entry = [size, [], None]
            else:
                entry, leaf_modules = None, []
            group = None
            continue
        stripped = line.strip()
        if stripped.startswith("in "):
            module = stripped[3:]
            (entry[1] if entry else leaf_modules).append(module)
            if entry and module == program and entry[2] is None:
                entry[2] = group
            group = None
        elif stripped.startswith("at "):
            if group is not None and " at " not in group:
                group = f"{group} {stripped}"
        elif stripped and not stripped.startswith("and ") and group is None:
            group = stripped
    close()

    total = sum(totals.values())
    print(f"live heap: {total / 1e6:.1f} MB")
    for owner, size in sorted(totals.items(), key=lambda item: -item[1]):
        print(f"  {owner:<20} {size / 1e6:8.1f} MB")
    for owner in ("program's own", "GL driver (Mesa)"):
        print(f"{owner}, by the program's line that led to it:")
        for site, size in sorted(sites[owner].items(), key=lambda item: -item[1])[:10]:
            print(f"  {size / 1e6:8.2f} MB  {site}")


if __name__ == "__main__":
    main()
