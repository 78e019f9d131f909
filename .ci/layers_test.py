#!/usr/bin/env python3
"""Plants includes, declarations and links and checks that layers.py lets
the downward ones pass and refuses each reach against the order: first in
small source trees, then in a copy of src/ itself (which must pass
unplanted). Given the build's compile_commands.json, it checks as well that
the compiler, with a layer's own include folder, refuses an include of a
layer above or beside it and finds those below, and that the symbol check
(layers.py --symbols) refuses a call upwards compiled into a layer's objects
whatever its spelling (a weak declaration, an alias template, a macro) and
lets one downwards pass.

  .ci/layers_test.py [--compile-commands FILE]
"""
import contextlib
import io
import json
import os
import re
import shlex
import shutil
import subprocess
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
    ("a variable inside a function, a class's member and a call are no reach",
     {'master/a.cpp': 'struct T {\n    int posted(int);\n    void g() { posted(1); }\n};\nvoid f() {\n'
                      '    QString posted(x);\n    QFile file(path);\n    std::vector<int> v(n);\n'
                      '    other->posted(x);\n    struct L {\n        int posted(int);\n    };\n}\n',
      'stock/b.cpp': 'int posted(int x) { return x; }\n'}, None),
    ('a declaration inside a lambda in a call',
     {'master/a.cpp': 'namespace stock {\nvoid f() {\n    run([] {\n        int posted(int);\n    });\n}\n}\n',
      'stock/b.cpp': 'namespace stock {\nint posted(int x) { return x; }\n}\n'},
     'upward declaration: master/a.cpp -> stock::posted (defined in stock/b.cpp)'),
    ('a declaration inside a member function defined in its class',
     {'master/a.h': 'namespace stock {\nstruct T {\n    void f() {\n        extern int posted(int);\n    }\n};\n}\n',
      'stock/b.cpp': 'namespace stock {\nint posted(int x) { return x; }\n}\n'},
     'upward declaration: master/a.h -> stock::posted (defined in stock/b.cpp)'),
    ('a declaration through decltype',
     {'master/a.cpp': 'namespace stock {\ndecltype(shared) posted;\n}\n',
      'stock/b.cpp': 'namespace stock {\nint posted(int x) { return x; }\n}\n'},
     'upward declaration: master/a.cpp -> stock::posted (defined in stock/b.cpp)'),
    ('a typedef of a function type, aliased once more',
     {'master/a.cpp': 'typedef int F(int);\nusing G = F;\nnamespace stock {\nextern G posted;\n}\n',
      'stock/b.cpp': 'namespace stock {\nint posted(int x) { return x; }\n}\n'},
     'upward declaration: master/a.cpp -> stock::posted (defined in stock/b.cpp)'),
    ('a function-like macro as the include name',
     {'master/a.cpp': '#define STR(x) #x\n#define OF(d, f) STR(d/f.h)\n#include OF(stock, b)\n', 'stock/b.h': ''},
     'upward include: master/a.cpp -> stock/b.h (from OF(stock, b))'),
    ('a macro of a header of its own layer is no reach',
     {'master/a.cpp': '#include "master/names.h"\n#include NAMED\n',
      'master/names.h': '#pragma once\n#define NAMED <common/b.h>\n', 'common/b.h': ''}, None),
    ('a macro defined in a header',
     {'master/a.cpp': '#include "master/names.h"\n#include NAMED\n',
      'master/names.h': '#pragma once\n#define NAMED <stock/b.h>\n', 'stock/b.h': ''},
     'upward include: master/a.cpp -> <stock/b.h> (from NAMED)'),
    ('an include that expands to no header name',
     {'master/a.cpp': '#include UNDEFINED_NAME\n'},
     'include outside the layers: master/a.cpp -> UNDEFINED_NAME (no header name)'),
    ('a digraph include',
     {'master/a.cpp': '%:include "stock/b.h"\n', 'stock/b.h': ''}, 'upward include: master/a.cpp -> stock/b.h'),
    ('a file in a folder of no layer',
     {'extra/a.h': '', 'master/a.cpp': '#include "extra/a.h"\n'},
     'include outside the layers: master/a.cpp -> extra/a.h (extra/a.h: in no layer)'),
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

# Reaches planted in a copy of src/: (what, {file: text appended, the new
# file's text, or Link(target)}, the faults it must give).
class Link(str):
    """A link to plant: its target, relative to the link's folder."""


MENU_VALUES = 'menus/menu_values.h'
PLANTED = [
    ('an include by its path', {'master/fdolgozok.cpp': '#include "stock/posting.h"\n'},
     ['upward include: master/fdolgozok.cpp -> stock/posting.h']),
    ('a relative include', {'master/fdolgozok.cpp': '#include "../menus/fetlapok.h"\n'},
     ['upward include: master/fdolgozok.cpp -> ../menus/fetlapok.h (menus/fetlapok.h)']),
    ('an include in angle brackets', {'master/fdolgozok.cpp': '#include <stock/posting.h>\n'},
     ['upward include: master/fdolgozok.cpp -> <stock/posting.h>']),
    ('an include in a .hpp file', {'master/day_view.hpp': '#pragma once\n#include "menus/fetlapok.h"\n'},
     ['upward include: master/day_view.hpp -> menus/fetlapok.h']),
    ('a sideways include between list folders',
     {'lists/stock/stock_lists.h': '#include "lists/deliveries/kiszallitasok.h"\n'},
     ['upward include: lists/stock/stock_lists.h -> lists/deliveries/kiszallitasok.h (beside, not below)']),
    ('a declaration instead of an include',
     {'master/fdolgozok.cpp': 'namespace stock {\nQString examinedMonthError();\n}\n'},
     ['upward declaration: master/fdolgozok.cpp -> stock::examinedMonthError (defined in stock/month_check.cpp)']),
    ('a declaration within one library',
     {'menuprint/week_lines.cpp': 'namespace menus {\nQString recipeCodeOf(const QString& recipeText);\n}\n'},
     ['upward declaration: menuprint/week_lines.cpp -> menus::recipeCodeOf (defined in menus/menu_values.cpp)']),
    ('a declaration inside a function body',
     {'menuprint/week_lines.cpp': 'namespace menus {\nQString firstCode(const QString& text) {\n'
                                  '    QString recipeCodeOf(const QString& recipeText);\n'
                                  '    return recipeCodeOf(text);\n}\n}\n'},
     ['upward declaration: menuprint/week_lines.cpp -> menus::recipeCodeOf (defined in menus/menu_values.cpp)']),
    ('a declaration through a type alias',
     {'menuprint/week_lines.cpp': 'using S = QString(const QString&);\nnamespace menus {\nS recipeCodeOf;\n}\n'},
     ['upward declaration: menuprint/week_lines.cpp -> menus::recipeCodeOf (defined in menus/menu_values.cpp)']),
    ('a macro as the include name',
     {'master/fdolgozok.cpp': '#define H <stock/posting.h>\n#include H\nstatic stock::PostingService* service;\n'},
     ['upward include: master/fdolgozok.cpp -> <stock/posting.h> (from H)']),
    ('a linked folder', {'menuprint/menuslink': Link('../menus'),
                         'menuprint/week_lines.cpp': '#include "menuslink/menu_values.h"\n'},
     ['link outside its layer: menuprint/menuslink -> menus',
      'upward include: menuprint/week_lines.cpp -> menuslink/menu_values.h (menus/menu_values.h)']),
    ('a path that leaves src/', {'menuprint/week_lines.cpp': '#include "../../src/menus/menu_values.h"\n'},
     ['upward include: menuprint/week_lines.cpp -> ../../src/menus/menu_values.h (menus/menu_values.h)']),
    ('an include continued on the next line', {'master/fdolgozok.cpp': '#include \\\n    "stock/posting.h"\n'},
     ['upward include: master/fdolgozok.cpp -> stock/posting.h']),
    ('an absolute path', {'menuprint/week_lines.cpp': '#include "{src}/menus/menu_values.h"\n'},
     ['include outside the layers: menuprint/week_lines.cpp -> {src}/menus/menu_values.h '
      '(an absolute path, menus/menu_values.h)']),
    ('a header at the root of src/', {'stock_bridge.h': '#pragma once\n#include "stock/posting.h"\n',
                                      'master/fdolgozok.cpp': '#include "stock_bridge.h"\n'},
     ['file in no layer: stock_bridge.h -> add its folder to src/layers.txt',
      'include outside the layers: master/fdolgozok.cpp -> stock_bridge.h (stock_bridge.h: in no layer)']),
]

# Includes the compiler must refuse, or find, with a layer's own include
# folder: (layer, text, refused).
COMPILED = [
    ('master', '#include <stock/posting.h>\n', True),
    ('master', '#define H <stock/posting.h>\n#include H\n', True),
    ('master', '#include \\\n    "stock/posting.h"\n', True),
    ('master', '#include "master/code_tables.h"\n#include "common/settings.h"\n#include "platform/db/dataset.h"\n',
     False),
    ('menuprint', '#include "menus/menu_values.h"\n', True),
    ('menus', '#include "menuprint/week_lines.h"\n', False),
    ('components', '#include "components/controls/gradpan.h"\n', True),
    ('components/pictures', '#include "components/propsave/propsave.h"\n', True),
    ('components/grid', '#include "components/controls/gradpan.h"\n', False),
    ('lists', '#include "lists/stock/stock_lists.h"\n', True),
    ('lists/stock', '#include "lists/deliveries/kiszallitasok.h"\n', True),
    ('lists/register_lists.cpp', '#include "lists/deliveries/kiszallitasok.h"\n', False),
    ('platform/db', '#include "platform/ui/forms.h"\n', True),
]

# Calls planted in a layer's objects, compiled with the layer's own command,
# and judged by the symbols they leave undefined: (layer, source, the fault
# it must give or None). The spelling does not matter there: a weak
# declaration (which --no-undefined lets through), a name in brackets, an
# alias template, a name from a macro.
SYMBOLS = [
    ('master', '#include <QString>\nnamespace stock {\n[[gnu::weak]] QString (examinedMonthError)();\n}\n'
               'QString planted() { return stock::examinedMonthError(); }\n',
     'upward symbol: master -> stock::examinedMonthError() (weak) (defined in stock;'),
    ('menuprint', '#include <QString>\nnamespace menus {\n[[gnu::weak]] QString recipeCodeOf(const QString&);\n}\n'
                  'QString planted() { return menus::recipeCodeOf(QString()); }\n',
     'upward symbol: menuprint -> menus::recipeCodeOf(QString const&) (weak) (defined in menus;'),
    ('lists/stock', '#include <QString>\ntemplate <class T> using Same = T;\n#define NAMED(n) n\n'
                    'namespace deliveries {\nSame<QChar(const QString&)> NAMED(mealLetter);\n}\n'
                    'QChar planted() { return deliveries::mealLetter(QString()); }\n',
     'upward symbol: lists/stock -> deliveries::mealLetter(QString const&) (defined in lists/deliveries '
     '(beside, not below);'),
    ('master', '#include <QString>\nnamespace settingsload {\n[[gnu::weak]] QString ownerLine();\n}\n'
               'QString planted() { return settingsload::ownerLine(); }\n', None),
]


def run(tree):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = layers.main([tree])
    return code, out.getvalue()


def write(tree, files):
    for f, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(tree, f)), exist_ok=True)
        if isinstance(text, Link):
            os.symlink(text, os.path.join(tree, f))
            continue
        with open(os.path.join(tree, f), 'a', encoding='utf-8') as out:
            out.write(text.replace('{src}', tree))


def check(what, tree, expected):
    """A fault text when layers.py judged the tree otherwise than expected:
    `expected` is None (it passes) or the faults it must give."""
    code, out = run(tree)
    if expected is None:
        return f'{what}: refused\n{out}' if code != 0 else None
    if isinstance(expected, str):
        expected = [expected]
    missing = [e.replace('{src}', tree) for e in expected if f"layers: {e.replace('{src}', tree)}\n" not in out]
    if code != 1 or missing:
        return f'{what}: not refused as ' + '; '.join(f'"{m}"' for m in missing) + f' (exit {code})\n{out}'
    return None


def plant(tree, files):
    """Plants `files` into `tree`; returns what takes them back."""
    before = {}
    for f in files:
        target = os.path.join(tree, f)
        before[f] = open(target, encoding='utf-8').read() if os.path.isfile(target) else None

    def undo():
        for f, text in before.items():
            target = os.path.join(tree, f)
            if text is not None:
                with open(target, 'w', encoding='utf-8') as out:
                    out.write(text)
            elif os.path.islink(target) or os.path.isfile(target):
                os.remove(target)
    write(tree, files)
    return undo


# ---- the compiler

def layer_command(entries, layer):
    """The compiler's arguments of a source of `layer` (with its own include
    folder), without its source, output and dependency file."""
    folder = '/include/' + re.sub(r'[^A-Za-z0-9_]', '_', layer)
    for e in entries:
        args = e.get('arguments') or shlex.split(e.get('command', ''))
        if layers.HEADER_CHECK + '.dir/' in ' '.join(args):
            continue
        folders = [a[2:] or args[i + 1] for i, a in enumerate(args[:-1]) if a.startswith('-I')]
        if any(f.endswith(folder) for f in folders):
            kept, skip = [], False
            for a in args:
                if skip:
                    skip = False
                elif a in ('-o', '-MF', '-MT', '-MQ'):
                    skip = True
                elif a not in ('-c', '-MD', '-MMD') and a != e.get('file'):
                    kept.append(a)
            return kept, e.get('directory', '.')
    return None, None


def compiler_faults(compile_commands):
    """Each include of COMPILED the compiler judged otherwise than expected."""
    with open(compile_commands, encoding='utf-8') as f:
        entries = json.load(f)
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        for i, (layer, text, refused) in enumerate(COMPILED):
            args, directory = layer_command(entries, layer)
            if args is None:
                faults.append(f'{layer}: no compile command with its include folder')
                continue
            source = os.path.join(scratch, f'planted{i}.cpp')
            with open(source, 'w', encoding='utf-8') as out:
                out.write(text)
            run_ = subprocess.run(args + ['-E', '-o', os.devnull, source], cwd=directory, capture_output=True,
                                  text=True)
            if refused and (run_.returncode == 0 or 'No such file' not in run_.stderr):
                faults.append(f'{layer}: the compiler let through {text!r}\n{run_.stderr}')
            if not refused and run_.returncode != 0:
                faults.append(f'{layer}: the compiler refused {text!r}\n{run_.stderr}')
    return faults


def symbol_faults(compile_commands):
    """Each call of SYMBOLS the symbol check judged otherwise than expected."""
    with open(compile_commands, encoding='utf-8') as f:
        entries = json.load(f)
    table = layers.table_for(SRC)
    objects = layers.layer_objects(compile_commands, table)
    faults, planted = [], []
    with tempfile.TemporaryDirectory() as scratch:
        for i, (layer, text, _) in enumerate(SYMBOLS):
            args, directory = layer_command(entries, layer)
            source, obj = os.path.join(scratch, f'planted{i}.cpp'), os.path.join(scratch, f'planted{i}.o')
            with open(source, 'w', encoding='utf-8') as out:
                out.write(text)
            run_ = subprocess.run(args + ['-c', '-o', obj, source], cwd=directory, capture_output=True, text=True)
            if run_.returncode != 0:
                faults.append(f'{layer}: the planted call does not compile\n{text}{run_.stderr}')
                continue
            objects[layer] = objects.get(layer, []) + [obj]
            planted.append((i, layer, text))
        found = [f'{kind}: {path} -> {what}' for kind, path, what, _ in layers.symbol_faults(objects, table)]
        for i, layer, text in planted:
            expected = SYMBOLS[i][2]
            mine = [f for f in found if f'planted{i}.' in f]
            if expected is None and mine:
                faults.append(f'{layer}: a call below refused\n' + '\n'.join(mine))
            if expected is not None and not any(f.startswith(expected) for f in mine):
                faults.append(f'{layer}: not refused as "{expected}"\n{text}' + '\n'.join(found))
        others = [f for f in found if 'planted' not in f]
        if others:
            faults.append('the build itself:\n' + '\n'.join(others))
    return faults


def main(argv):
    compile_commands = None
    if '--compile-commands' in argv:
        compile_commands = argv[argv.index('--compile-commands') + 1]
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
        shutil.copytree(SRC, tree, symlinks=True)
        faults.append(check('src/ as it is', tree, None))
        for what, files, expected in PLANTED:
            undo = plant(tree, files)
            faults.append(check(what, tree, expected))
            undo()
    compiled = 'no compile commands given'
    if compile_commands and os.path.exists(compile_commands):
        faults += compiler_faults(compile_commands) + symbol_faults(compile_commands)
        compiled = f'{len(COMPILED)} includes through the compiler, {len(SYMBOLS)} calls by their symbols'
    faults = [f for f in faults if f]
    for f in faults:
        print('layers_test:', f)
    if faults:
        return 1
    print(f'layers_test: ok ({len(CASES) + len(TREES)} small trees, {len(PLANTED)} reaches planted in src/, '
          f'{compiled})')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
