#!/usr/bin/env python3
"""Draws which folders of src/ include which, as a DOT graph, and names the includes that break
the layering.

A node is a game folder (src/core, src/gameplay, ...) or, with --modules, a platform module
(src/platform/scene, ...); without it the platform is one node. An arrow A -> B means some file
of A includes a header of B; its label counts the files. The table of what each folder stands on
is read from the top CMakeLists.txt (`tiedown_game_folder(name deps...)` and
`tiedown_module(name deps...)`), so the picture and the build share one truth.

An include breaks the layering when it goes to a folder its own does not stand on (directly or
through what that stands on; the game stands on the modules the `tiedown_platform` target
links), or when it lies on a cycle. Those arrows are drawn red and listed
on standard error with the files that make them, e.g.

    ui -> gameplay: src/ui/UIManager.cpp includes gameplay/GameplayManager.h (ui does not stand on gameplay)

Usage:
    python3 tools/include_graph.py [--modules] > layers.dot    # dot -Tsvg layers.dot > layers.svg
    python3 tools/include_graph.py --check                     # exit status 1 when any include breaks it
"""
import argparse
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/(?:([a-z_]+)/)?[^"]*"')
TABLE_LINE = re.compile(r"^\s*(tiedown_game_folder|tiedown_module)\(([^)]*)\)", re.MULTILINE)
# The platform modules the game links; the game may include them and what they stand on.
GAME_PLATFORM = re.compile(r"target_link_libraries\(tiedown_platform INTERFACE([^)]*)\)")
SOURCE_SUFFIXES = (".h", ".cpp")


def read_table(root):
    """What each node stands on, as the top CMakeLists.txt declares it; empty when it declares none."""
    path = os.path.join(root, "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = {}
    for kind, args in TABLE_LINE.findall(text):
        words = args.split()
        if not words:
            continue
        if kind == "tiedown_module":
            table["platform/" + words[0]] = ["platform/" + d for d in words[1:]]
        else:
            table[words[0]] = words[1:]
    linked = GAME_PLATFORM.search(text)
    if linked:
        table["platform"] = [w.replace("tiedown_platform_", "platform/") for w in linked.group(1).split()]
    return table


def node_of(folder, module, modules):
    """The node a path under src/ (its first folder and, in the platform, its module) belongs to."""
    if folder != "platform":
        return folder
    return "platform/" + module if modules and module else "platform"


def scan(root, modules):
    """Every include between two nodes: {(from, to): [(file, included header), ...]}."""
    edges = defaultdict(list)
    nodes = set()
    src = os.path.join(root, "src")
    for dirpath, _, files in os.walk(src):
        rel = os.path.relpath(dirpath, src).split(os.sep)
        if rel == ["."]:
            continue
        here = node_of(rel[0], rel[1] if len(rel) > 1 else None, modules)
        nodes.add(here)
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(src, m.group(1))):
                        continue
                    there = node_of(m.group(1), m.group(2), modules)
                    if there != here:
                        header = line.split('"')[1]
                        edges[(here, there)].append((os.path.relpath(path, root), header))
                        nodes.add(there)
    return nodes, edges


def reach(table, node):
    seen, todo = {node}, list(table.get(node, []))
    while todo:
        dep = todo.pop()
        if dep not in seen:
            seen.add(dep)
            todo.extend(table.get(dep, []))
    return seen


def cycle_edges(nodes, edges):
    """The edges whose two ends lie in one strongly connected component (Tarjan)."""
    out = defaultdict(list)
    for a, b in edges:
        out[a].append(b)
    index, low, on_stack, stack, component = {}, {}, set(), [], {}
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in out[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component[w] = v
                if w == v:
                    break

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return {(a, b) for a, b in edges if component[a] == component[b]}


def allowed(table, here, there, modules):
    """Whether `here` may include `there`. A node missing from the table is not judged."""
    if here.startswith("platform"):
        if not there.startswith("platform"):
            return False  # the platform never includes game code
        if not modules or here not in table:
            return True
        return there in reach(table, here)
    if there.startswith("platform"):
        # The game stands on the modules the platform target links, and what those stand on.
        return not modules or "platform" not in table or there in reach(table, "platform")
    if here not in table:
        return True
    return there in reach(table, here)


def breaking(table, nodes, edges, modules):
    cycles = cycle_edges(nodes, edges)
    broken = {}
    for a, b in edges:
        if not allowed(table, a, b, modules):
            broken[(a, b)] = f"{a} does not stand on {b}"
        elif (a, b) in cycles:
            broken[(a, b)] = "on a cycle"
    return broken


def dot(nodes, edges, broken):
    lines = ["digraph includes {", "  rankdir=BT;", "  node [shape=box, fontname=monospace];"]
    for n in sorted(nodes):
        lines.append(f'  "{n}";')
    for (a, b), uses in sorted(edges.items()):
        files = len({f for f, _ in uses})
        colour = ', color=red, fontcolor=red, penwidth=2' if (a, b) in broken else ""
        lines.append(f'  "{a}" -> "{b}" [label="{files}"{colour}];')
    lines.append("}")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=ROOT, help="the repository (default: this script's)")
    parser.add_argument("--modules", action="store_true", help="one node a platform module")
    parser.add_argument("--check", action="store_true", help="no graph; exit 1 when an include breaks the layering")
    args = parser.parse_args()

    table = read_table(args.root)
    nodes, edges = scan(args.root, args.modules)
    broken = breaking(table, nodes, edges, args.modules)
    if not args.check:
        print(dot(nodes, edges, broken))
    for (a, b), why in sorted(broken.items()):
        for path, header in edges[(a, b)]:
            print(f"{a} -> {b}: {path} includes {header} ({why})", file=sys.stderr)
    if args.check:
        if broken:
            print(f"{len(broken)} arrow(s) break the layering", file=sys.stderr)
        else:
            print(f"one-way: {len(edges)} arrows between {len(nodes)} folders", file=sys.stderr)
    return 1 if args.check and broken else 0


if __name__ == "__main__":
    sys.exit(main())
