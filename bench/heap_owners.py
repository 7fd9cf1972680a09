#!/usr/bin/env python3
"""Reads heaptrack_print's leak report (the heap live when the program was killed) from
standard input and prints who holds it: the first library below the program's own frames
on each allocation's stack decides (the GL driver, SDL and X, OpenAL, Lua), and what no
library stands between is the program's own. The program's own and the driver's are also
listed by the program's source line that allocated or called into the driver."""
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


class Stack:
    """The frames of one allocation's stack, innermost first, as (module, [(function, line)])
    groups: a function and the functions inlined into it share one module line."""

    def __init__(self):
        self.groups = []
        self.pending = []

    def add(self, line):
        text = line.strip()
        if text.startswith("in "):
            self.groups.append((text[3:], self.pending))
            self.pending = []
        elif text.startswith("at ") and self.pending:
            self.pending[-1] = (self.pending[-1][0], text[3:])
        elif text:
            self.pending.append((text, ""))

    def finish(self):
        """Frames printed after the last module line belong to that module."""
        if self.pending and self.groups:
            module, frames = self.groups[-1]
            self.groups[-1] = (module, frames + self.pending)
        self.pending = []


def owner_of(groups, program):
    for module, _ in groups:
        if module == program:
            return None
        for name, libraries in OWNERS:
            if any(lib in module for lib in libraries):
                return name
    if all(module != program for module, _ in groups) and any(
            not any(p in module for p in PASS_THROUGH) for module, _ in groups):
        return "other libraries"
    return None


def program_line(groups, program):
    """The innermost frame of the program's own code, past the standard headers."""
    for module, frames in groups:
        if module != program:
            continue
        for function, where in frames:
            if not where.startswith("/usr/"):
                return f"{function} at {where}" if where else function
    return "(no program frame)"


def entries(lines):
    """(bytes, stack) for every allocating stack: the leaf location heads each group of
    stacks that reach it."""
    leaf = None
    current = None
    for line in lines:
        match = SIZE.match(line.rstrip("\n"))
        if match:
            if leaf is not None:
                leaf.finish()
            if current is not None:
                current[1].finish()
                yield current
            size = float(match.group(1)) * UNIT[match.group(2)]
            if match.group(3):
                current = (size, Stack(), leaf)
            else:
                current, leaf = None, Stack()
        elif current is not None:
            current[1].add(line)
        elif leaf is not None:
            leaf.add(line)
    if current is not None:
        current[1].finish()
        yield current


def main():
    program = None
    lines = []
    for line in sys.stdin:
        if line.startswith("Debuggee command was: "):
            program = line.split()[3]
        lines.append(line)
    totals = defaultdict(float)
    sites = defaultdict(lambda: defaultdict(float))
    for size, stack, leaf in entries(lines):
        groups = leaf.groups + stack.groups
        owner = owner_of(groups, program) or "program's own"
        totals[owner] += size
        sites[owner][program_line(groups, program)] += size

    print(f"live heap: {sum(totals.values()) / 1e6:.1f} MB")
    for owner, size in sorted(totals.items(), key=lambda item: -item[1]):
        print(f"  {owner:<20} {size / 1e6:8.1f} MB")
    for owner in ("program's own", "GL driver (Mesa)"):
        print(f"{owner}, by the program's line that led to it:")
        for site, size in sorted(sites[owner].items(), key=lambda item: -item[1])[:10]:
            print(f"  {size / 1e6:8.2f} MB  {site}")


if __name__ == "__main__":
    main()
