#!/usr/bin/env python3
"""Plants includes and declarations and checks that layers.py lets the
downward ones pass and refuses each reach against the order: first in small
source trees, then in a copy of src/ itself (which must pass unplanted).

  .ci/layers_test.py
"""
import contextlib
import io
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layers  # noqa: E402
SRC = os.path.join(HERE, '..', 'src')

# (file, included, passes): the file includes the other by its path under src/.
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
    # Two layers of one library: the menu prints below the menus.
    ('menus/a.cpp', 'menuprint/b.h', True),
    ('menuprint/a.cpp', 'menus/b.h', False),
    # The lists: the shared root below the folders, the registration above them.
    ('lists/matrix/a.cpp', 'lists/b.h', True),
    ('lists/register_lists.cpp', 'lists/deliveries/b.h', True),
    ('app/a.cpp', 'lists/nutrition/b.h', True),
    ('lists/a.cpp', 'lists/stock/b.h', False),
]

# Trees of several files: (what, {file: text}, the fault it must give or None).
TREES = [
    ('a declaration of a function defined below',
     {'master/a.cpp': 'namespace common {\nint shared(int);\n}\n',
      'common/b.cpp': 'namespace common {\nint shared(int x) { return x; }\n}\n'}, None),
    ('a declaration inside a function or a class is no reach',
     {'master/a.cpp': 'struct T {\n    int posted(int);\n};\nvoid f() {\n    QString posted(x);\n}\n',
      'stock/b.cpp': 'int posted(int x) { return x; }\n'}, None),
    ('an anonymous namespace keeps its declarations',
     {'master/a.cpp': 'namespace {\nint posted(int);\n}\n',
      'stock/b.cpp': 'int posted(int x) { return x; }\n'}, None),
    ('a declaration of a function defined above',
     {'master/a.cpp': 'namespace stock {\nint posted(int, const QString& s = {});\n}\n',
      'stock/b.cpp': 'namespace stock {\nint posted(int x, const QString&) { return x; }\n}\n'},
     'upward declaration: master/a.cpp -> stock::posted (defined in stock/b.cpp)'),
    ('a qualified definition above',
     {'common/a.h': '#pragma once\nnamespace app {\nvoid startAll();\n}\n',
      'app/b.cpp': 'void app::startAll() {\n}\n'},
     'upward declaration: common/a.h -> app::startAll (defined in app/b.cpp)'),
    ('an include that leaves its folder',
     {'lists/stock/a.cpp': '#include "../deliveries/b.h"\n', 'lists/deliveries/b.h': ''},
     'upward include: lists/stock/a.cpp -> ../deliveries/b.h (lists/deliveries/b.h) (beside, not below)'),
    ('an include in a block comment is none',
     {'master/a.cpp': '/*\n#include "stock/b.h"\n*/\n', 'stock/b.h': ''}, None),
]

# Reaches planted in a copy of src/: (what, file, text appended or the new file's text, fault).
PLANTED = [
    ('an include by its path', 'master/fdolgozok.cpp', '#include "stock/posting.h"\n',
     'upward include: master/fdolgozok.cpp -> stock/posting.h'),
    ('a relative include', 'master/fdolgozok.cpp', '#include "../menus/fetlapok.h"\n',
     'upward include: master/fdolgozok.cpp -> ../menus/fetlapok.h (menus/fetlapok.h)'),
    ('an include in angle brackets', 'master/fdolgozok.cpp', '#include <stock/posting.h>\n',
     'upward include: master/fdolgozok.cpp -> <stock/posting.h>'),
    ('an include in a .hpp file', 'master/day_view.hpp', '#pragma once\n#include "menus/fetlapok.h"\n',
     'upward include: master/day_view.hpp -> menus/fetlapok.h'),
    ('a sideways include between list folders', 'lists/stock/stock_lists.h',
     '#include "lists/deliveries/kiszallitasok.h"\n',
     'upward include: lists/stock/stock_lists.h -> lists/deliveries/kiszallitasok.h (beside, not below)'),
    ('a declaration instead of an include', 'master/fdolgozok.cpp',
     'namespace stock {\nQString examinedMonthError();\n}\n',
     'upward declaration: master/fdolgozok.cpp -> stock::examinedMonthError (defined in stock/month_check.cpp)'),
    ('a declaration within one library', 'menuprint/week_lines.cpp',
     'namespace menus {\nQString recipeCodeOf(const QString& recipeText);\n}\n',
     'upward declaration: menuprint/week_lines.cpp -> menus::recipeCodeOf (defined in menus/menu_values.cpp)'),
]


def run(tree):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = layers.main([tree])
    return code, out.getvalue()


def write(tree, files):
    for f, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(tree, f)), exist_ok=True)
        with open(os.path.join(tree, f), 'a', encoding='utf-8') as out:
            out.write(text)


def check(what, tree, fault):
    """A fault text when layers.py judged the tree otherwise than expected."""
    code, out = run(tree)
    if fault is None and code != 0:
        return f'{what}: refused\n{out}'
    if fault is not None and (code != 1 or f'layers: {fault}\n' not in out):
        return f'{what}: not refused as "{fault}" (exit {code})\n{out}'
    return None


def main():
    faults = []
    for path, included, passes in CASES:
        with tempfile.TemporaryDirectory() as tree:
            write(tree, {path: f'#include "{included}"\n', included: ''})
            code, out = run(tree)
            expected = f'upward include: {path} -> {included}'
            if passes and code != 0:
                faults.append(f'{path} -> {included}: refused\n{out}')
            if not passes and (code != 1 or expected not in out):
                faults.append(f'{path} -> {included}: let through (exit {code})\n{out}')
    for what, files, fault in TREES:
        with tempfile.TemporaryDirectory() as tree:
            write(tree, files)
            faults.append(check(what, tree, fault))
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, 'src')
        shutil.copytree(SRC, tree)
        faults.append(check('src/ as it is', tree, None))
        for what, path, text, fault in PLANTED:
            target = os.path.join(tree, path)
            before = open(target, encoding='utf-8').read() if os.path.exists(target) else None
            write(tree, {path: text})
            faults.append(check(what, tree, fault))
            if before is None:
                os.remove(target)
            else:
                with open(target, 'w', encoding='utf-8') as out:
                    out.write(before)
    faults = [f for f in faults if f]
    for f in faults:
        print('layers_test:', f)
    if faults:
        return 1
    print(f'layers_test: ok ({len(CASES) + len(TREES)} small trees, {len(PLANTED)} reaches planted in src/)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
