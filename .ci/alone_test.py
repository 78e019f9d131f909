#!/usr/bin/env python3
"""Plants into a copy of src/ and tests/ what a source needs from the sources
before it in its batch, and checks that alone.py refuses each (and passes
the copy unplanted).

  .ci/alone_test.py [--compile-commands FILE]    (the build's, build/ by default)
"""
import contextlib
import io
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import alone  # noqa: E402

# (what, {file: (text to take out, text to put in its place) or a new file's text}, the faults it must give).
PLANTED = [
    ('a class built where the type it owns is only declared ahead',
     {'src/platform/db/dataset.cpp': ('#include "platform/db/filterfast.h"\n', '')},
     ['src/platform/db/dataset.cpp: builds or destroys DataSet, which owns a FastFilter it declares ahead, '
      'without including src/platform/db/filterfast.h']),
    ('a Qt class nothing included declares',
     {'src/master/fdolgozok.cpp': ('', 'static QByteArray digestOf(const QByteArray& b) {\n'
                                       '    return QCryptographicHash::hash(b, QCryptographicHash::Md5);\n}\n')},
     ['src/master/fdolgozok.cpp: names QCryptographicHash, which nothing it includes declares '
      '(<QCryptographicHash>)']),
    ('a Qt class built where it is only declared ahead',
     {'src/master/fdolgozok.cpp': ('', 'class QCollator;\nstatic int compared(const QString& a, const QString& b) {\n'
                                       '    QCollator collator;\n    return collator.compare(a, b);\n}\n')},
     ['src/master/fdolgozok.cpp: uses QCollator whole, which nothing it includes defines (<QCollator>)']),
    ('a function of src/ by its namespace',
     {'src/master/fdolgozok.cpp': ('', 'static QString monthError() { return stock::examinedMonthError(); }\n')},
     ['src/master/fdolgozok.cpp: names examinedMonthError, which nothing it includes declares']),
    ('a type of src/ by its namespace',
     {'src/master/fdolgozok.cpp': ('', 'static bool postedBy(const stock::PostingService* s) { return s; }\n')},
     ['src/master/fdolgozok.cpp: names PostingService, which nothing it includes declares '
      '(src/stock/posting.h)']),
    ('a header that uses what it does not include',
     {'src/master/watched_folder.h': '#pragma once\n#include <QString>\n\nstruct WatchedFolder {\n'
                                     '    QString path;\n    QFileSystemWatcher* watcher = nullptr;\n};\n'},
     ['src/master/watched_folder.h: names QFileSystemWatcher, which nothing it includes declares '
      '(<QFileSystemWatcher>)']),
    ('a test that uses a fixture it does not include',
     {'tests/shell/code_key_test.cpp': ('', 'static int placesOf(const DeliveryDb& db);\n')},
     ['tests/shell/code_key_test.cpp: names DeliveryDb, which nothing it includes declares '
      '(tests/deliveries/deliveryfixture.h)']),
]


def run(top, compile_commands):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = alone.main(['--compile-commands', compile_commands, top])
    return code, out.getvalue()


def main(argv):
    compile_commands = os.path.join(HERE, '..', 'build', 'compile_commands.json')
    if '--compile-commands' in argv:
        compile_commands = argv[argv.index('--compile-commands') + 1]
    if not os.path.exists(compile_commands):
        print(f'alone_test: {compile_commands} is missing: build first (scripts/build)')
        return 2
    faults = []
    with tempfile.TemporaryDirectory() as top:
        for folder in alone.FOLDERS:
            shutil.copytree(os.path.join(HERE, '..', folder), os.path.join(top, folder), symlinks=True)
        code, out = run(top, compile_commands)
        if code != 0:
            faults.append(f'the tree as it is: refused\n{out}')
        for what, files, expected in PLANTED:
            before = {}
            for f, change in files.items():
                path = os.path.join(top, f)
                before[f] = open(path, encoding='utf-8').read() if os.path.exists(path) else None
                if isinstance(change, tuple):
                    taken, put = change
                    if taken and taken not in before[f]:
                        faults.append(f'{what}: {f} does not hold {taken!r}')
                    text = before[f].replace(taken, put, 1) if taken else before[f] + put
                else:
                    text = change
                with open(path, 'w', encoding='utf-8') as out_file:
                    out_file.write(text)
            code, out = run(top, compile_commands)
            missing = [e for e in expected if f'alone: {e}\n' not in out]
            if code != 1 or missing:
                faults.append(f'{what}: not refused as ' + '; '.join(f'"{m}"' for m in missing) + f'\n{out}')
            for f, text in before.items():
                path = os.path.join(top, f)
                if text is None:
                    os.remove(path)
                else:
                    with open(path, 'w', encoding='utf-8') as out_file:
                        out_file.write(text)
    for f in faults:
        print('alone_test:', f)
    if faults:
        return 1
    print(f'alone_test: ok ({len(PLANTED)} planted)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
