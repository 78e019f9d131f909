#!/usr/bin/env python3
"""Checks the layering of src/: every `#include "…"` must point to the same
layer or to one below it, and the layers must not include each other in a
cycle. There is no list of exceptions: every include against the order fails.

  .ci/layers.py [src-dir]        check (exit status 1 on a fault)
  .ci/layers.py --list [src-dir] print every include that breaks the order
"""
import os
import re
import sys

# Each layer (a folder under src/, the longest prefix wins) and the layers it
# may include directly; what those may include follows.
LAYERS = {
    'platform/base': [],
    'platform/db': ['platform/base'],
    'platform/sheet': ['platform/base'],
    'platform/ui': ['platform/db'],
    'platform/report': ['platform/ui', 'platform/sheet'],
    'platform/chart': ['platform/ui'],
    # The component library: tools, configuration and the dialog routines at
    # its root; the property file, mini-HTML and picture tools on it; the
    # controls (with the dialogs' widgets and the controls' savers) on those;
    # the grid (with the grids' savers) on top.
    'components': ['platform/report', 'platform/chart'],
    'components/propsave': ['components'],
    'components/html': ['components'],
    'components/pictures': ['components'],
    'components/controls': ['components/propsave', 'components/html', 'components/pictures'],
    'components/grid': ['components/controls'],
    'data': ['platform/report', 'platform/chart'],
    # What two subsystems share: session, launch helpers, parameter dialogs,
    # the list frame, week lines, allergen names, print options.
    'common': ['components/grid', 'data'],
    'master': ['common'],
    'stock': ['master'],
    'menuprint': ['stock'],
    'menus': ['menuprint'],
    'lists': ['menus'],
    'app': ['lists'],
}

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    best = None
    for name in LAYERS:
        if (path == name or path.startswith(name + '/')) and (best is None or len(name) > len(best)):
            best = name
    return best


def closure():
    """Layers reachable from each layer; fails on a cycle in the table."""
    below = {}

    def visit(name, trail):
        if name in trail:
            sys.exit('layers: the layer table has a cycle: ' + ' -> '.join(trail + [name]))
        if name not in below:
            reach = set()
            for dep in LAYERS[name]:
                reach |= {dep} | visit(dep, trail + [name])
            below[name] = reach
        return below[name]

    for name in LAYERS:
        visit(name, [])
    return below


def upward_includes(src):
    below = closure()
    found = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for f in sorted(files):
            if not f.endswith(('.h', '.cpp')):
                continue
            path = os.path.relpath(os.path.join(root, f), src).replace(os.sep, '/')
            here = layer_of(path)
            if here is None:
                continue
            with open(os.path.join(root, f), encoding='utf-8', errors='replace') as text:
                for line in text:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    there = layer_of(m.group(1))
                    if there is None or there == here or there in below[here]:
                        continue
                    found.append(f'{path} -> {m.group(1)}')
    return found


def layer_cycles(edges):
    """Cycles in the layer graph the listed includes make (for the message)."""
    graph = {}
    for e in edges:
        a, b = (layer_of(p.strip()) for p in e.split('->'))
        graph.setdefault(a, set()).add(b)
    below = closure()
    for a in LAYERS:
        for dep in below[a]:
            graph.setdefault(a, set()).add(dep)
    cycles = set()
    for a, bs in graph.items():
        for b in bs:
            if b not in below[a] and a in reach_from(graph, b):
                cycles.add(f'{a} <-> {b}')
    return sorted(cycles)


def reach_from(graph, start):
    seen, todo = set(), [start]
    while todo:
        n = todo.pop()
        for m in graph.get(n, ()):
            if m not in seen:
                seen.add(m)
                todo.append(m)
    return seen


def main(argv):
    listing = '--list' in argv
    args = [a for a in argv if a != '--list']
    here = os.path.dirname(os.path.abspath(__file__))
    src = args[0] if args else os.path.join(here, '..', 'src')
    found = upward_includes(src)
    if listing:
        print('\n'.join(found))
        return 0
    for e in found:
        print(f'layers: upward include: {e}')
    for c in layer_cycles(found):
        print(f'layers: include cycle between layers: {c}')
    if found:
        return 1
    print('layers: ok')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
