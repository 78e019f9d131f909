#!/usr/bin/env python3
"""Checks function_length.py on small trees: a logic function or a lambda
over the limit is refused, whatever its file includes, one at the limit
passes, and so do a window's and a print's layout and a table; a pending
function that is no longer long is refused.

  .ci/function_length_test.py
"""
import contextlib
import io
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import function_length  # noqa: E402


def body(lines):
    """A function whose braces span `lines` lines."""
    return 'int steps(int x) {\n' + '    x += 1;\n' * (lines - 3) + '    return x;\n}\n'


def table(lines):
    return 'std::vector<int> rows() {\n    return {\n' + '        1,\n' * (lines - 4) + '    };\n}\n'


def window(lines, inner=''):
    """A dialog's constructor that makes and places its widgets, `inner` among them."""
    rows = '    grid->addWidget(new QLabel(QStringLiteral("a"), this), 0, 0);\n' * (lines - 4 - inner.count('\n'))
    return ('F::F(QWidget* parent) : QDialog(parent) {\n    auto* grid = new QGridLayout(this);\n' + inner + rows +
            '    setWindowTitle(QString());\n}\n')


def print_layout(lines):
    """A list's bands and elements."""
    return ('void L::build() {\n    report::Band& head = report().pageHeader();\n' +
            '    head.label(QStringLiteral("a"), {0, 0, 20, 5}).font.bold = true;\n' * (lines - 4) +
            '    head.height = 20;\n}\n')


WIDGETS = '#include <QLabel>\n#include "platform/ui/form.h"\n#include "platform/report/report.h"\n'
LOGIC_LAMBDA = ('    connect(b, &QPushButton::clicked, this, [this] {\n' + '        x += 1;\n' * 101 + '    });\n')

# (what, {file: text}, arguments, the fault it must give or None).
CASES = [
    ('a logic function over the limit', {'stock/a.cpp': '#include "stock/a.h"\n' + body(101)}, [],
     'stock/a.cpp:2: steps has 101 lines'),
    ('a function inside a namespace and a class', {'stock/a.h': 'namespace stock {\nstruct S {\n' + body(102) +
                                                   '};\n}\n'}, [], 'stock/a.h:3: steps has 102 lines'),
    ('a function at the limit', {'stock/a.cpp': body(100)}, [], None),
    ('a logic function beside widgets and prints', {'app/startup.cpp': WIDGETS + body(110)}, [],
     'app/startup.cpp:4: steps has 110 lines'),
    ('a lambda at namespace scope', {'stock/a.cpp': 'const auto steps = [](int x) {\n' + '    x += 1;\n' * 98 +
                                     '    return x;\n};\n'}, [], 'stock/a.cpp:1: lambda steps has 101 lines'),
    ('a logic lambda inside a window', {'master/f.cpp': WIDGETS + window(160, LOGIC_LAMBDA)}, [],
     'master/f.cpp:6: lambda has 103 lines'),
    ('a window built with widgets', {'master/f.cpp': WIDGETS + window(130)}, [], None),
    ('a print laid out in bands', {'lists/p.cpp': WIDGETS + print_layout(130)}, [], None),
    ('a table of data', {'app/menu.cpp': table(200)}, [], None),
    ('a pending function still long', {'stock/r.cpp': body(101)}, ['--pending', 'stock/r.cpp:steps'], None),
    ('a pending function split', {'stock/r.cpp': body(40)}, ['--pending', 'stock/r.cpp:steps'],
     'stock/r.cpp:steps is no longer over 100 lines'),
]


def main(argv):
    compile_commands = argv[argv.index('--compile-commands') + 1] if '--compile-commands' in argv else None
    faults = []
    for what, files, args, expected in CASES:
        with tempfile.TemporaryDirectory() as tree:
            for f, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(tree, f)), exist_ok=True)
                with open(os.path.join(tree, f), 'w', encoding='utf-8') as out:
                    out.write(text)
            out = io.StringIO()
            extra = ['--compile-commands', compile_commands] if compile_commands else []
            with contextlib.redirect_stdout(out):
                code = function_length.main(args + extra + [tree])
            if expected is None and code != 0:
                faults.append(f'{what}: refused\n{out.getvalue()}')
            if expected is not None and (code != 1 or f'function_length: {expected}' not in out.getvalue()):
                faults.append(f'{what}: not refused as "{expected}" (exit {code})\n{out.getvalue()}')
    for f in faults:
        print('function_length_test:', f)
    if faults:
        return 1
    print(f'function_length_test: ok ({len(CASES)} trees)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
