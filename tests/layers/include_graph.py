#!/usr/bin/env python3
"""The include graph of the PC and the editor (src/ but hosts/): no circle
among their files (a header and its source count as one), and every arrow
between folders runs down the editor's order of rooms. Prints each fault
and exits 1 when there is one. Usage: include_graph.py SRC_DIR"""
import collections
import os
import re
import sys

# Each folder may include only folders of a lower rank.
RANKS = {'pc': 0, 'image': 1, 'session': 2, 'display': 3, 'input': 4, 'dialogs': 5,
         'mapview': 6, 'tileedit': 7, 'titleedit': 7, 'exchange': 7, 'overview': 8,
         'chooser': 8, 'shell': 9}

src = sys.argv[1]
graph = collections.defaultdict(set)
faults = []
for root, _, names in os.walk(src):
    for name in names:
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.relpath(os.path.join(root, name), src)
        folder = path.split(os.sep)[0]
        if folder == 'hosts':
            continue
        if folder not in RANKS:
            faults.append(f'{path}: the folder {folder} has no place in the order of rooms')
            continue
        node = os.path.splitext(path)[0]
        with open(os.path.join(src, path), encoding='utf-8') as source:
            for included in re.findall(r'^#include "([^"]+)"', source.read(), re.M):
                target = included.split('/')[0]
                if target != folder and RANKS.get(target, 99) >= RANKS[folder]:
                    faults.append(f'{path} includes {included}: an arrow up the order of rooms')
                if os.path.splitext(included)[0] != node:
                    graph[node].add(os.path.splitext(included)[0])

state = {}
def visit(node, trail):
    state[node] = 1
    trail.append(node)
    for next_node in sorted(graph.get(node, ())):
        if state.get(next_node) == 1:
            faults.append('a circle: ' + ' -> '.join(trail[trail.index(next_node):] + [next_node]))
        elif next_node not in state:
            visit(next_node, trail)
    trail.pop()
    state[node] = 2

for node in sorted(graph):
    if node not in state:
        visit(node, [])
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
