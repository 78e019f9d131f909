#!/usr/bin/env python3
"""Plants includes in a small source tree and checks that layers.py lets the
downward ones pass and fails on each upward one.

  .ci/layers_test.py
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# (file, included, passes)
CASES = [
    ('components/grid/a.cpp', 'components/propsave/b.h', True),
    ('components/controls/a.cpp', 'components/pictures/b.h', True),
    ('lists/a.cpp', 'platform/base/b.h', True),
    ('components/a.cpp', 'components/controls/b.h', False),
    ('components/propsave/a.cpp', 'components/grid/b.h', False),
    ('components/pictures/a.cpp', 'components/controls/b.h', False),
    ('components/html/a.h', 'components/propsave/b.h', False),
    ('platform/db/a.cpp', 'components/b.h', False),
    ('master/a.cpp', 'stock/b.h', False),
]


def run(tree):
    done = subprocess.run([sys.executable, os.path.join(HERE, 'layers.py'), tree],
                          capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    faults = []
    for path, included, passes in CASES:
        with tempfile.TemporaryDirectory() as tree:
            for f, text in ((path, f'#include "{included}"\n'), (included, '')):
                os.makedirs(os.path.dirname(os.path.join(tree, f)), exist_ok=True)
                with open(os.path.join(tree, f), 'a', encoding='utf-8') as out:
                    out.write(text)
            code, out = run(tree)
            expected = f'upward include: {path} -> {included}'
            if passes and code != 0:
                faults.append(f'{path} -> {included}: refused\n{out}')
            if not passes and (code != 1 or expected not in out):
                faults.append(f'{path} -> {included}: let through (exit {code})\n{out}')
    for f in faults:
        print('layers_test:', f)
    if faults:
        return 1
    print(f'layers_test: ok ({len(CASES)} cases)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
