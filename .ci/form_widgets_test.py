#!/usr/bin/env python3
"""Plants reaches into forms' widgets in files of src/ and checks that
form_widgets.py refuses those into another form's widgets and lets a form's
own reaches and typed calls pass; then runs the check on a copy of src/ with
one such reach planted and sees it fail.

  .ci/form_widgets_test.py [--compile-commands FILE]
"""
import contextlib
import io
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import form_widgets  # noqa: E402
SRC = os.path.join(HERE, '..', 'src')

# (file, text appended to it, the fault it must give or None).
PLANTED = [
    ('app/fregistracio.cpp', 'void planted() {\n    Fooldal()->Labtulajdonos->setText(QString());\n}\n',
     'TFooldal::Labtulajdonos (QLabel)'),
    ('app/backup_register.cpp', 'void planted() {\n    TFooldal* shown = Fooldal();\n'
                                '    if (shown) shown->Button9->setText(QString());\n}\n',
     'TFooldal::Button9 (QPushButton)'),
    ('lists/deliveries/kiszallitasok3.cpp',
     'void planted() {\n    auto* d = registry::form<Tdatumtol>(QStringLiteral("datumtol"));\n'
     '    d->mkorcsoport->hide();\n}\n', 'Tdatumtol::mkorcsoport (QLineEdit)'),
    ('master/fdolgozok.cpp', 'void planted(Tinputdlg1_tapkalk& d) {\n    d.Chk_adagosztas->show();\n}\n',
     'Tinputdlg1_tapkalk::Chk_adagosztas (QCheckBox)'),
    ('common/paramdialog.cpp', 'void planted() {\n    datumtol()->etknapszakpanel->hide();\n}\n',
     'Tdatumtol::etknapszakpanel (TGradPan)'),
    # A dereference, a name declared from one, a pointer to the member.
    ('app/fregistracio.cpp', 'void planted() {\n    (*Fooldal()).Labtulajdonos->setText(QString());\n}\n',
     'TFooldal::Labtulajdonos (QLabel)'),
    ('app/fregistracio.cpp', 'void planted() {\n    auto& main = *Fooldal();\n'
                             '    main.Labtulajdonos->setText(QString());\n}\n', 'TFooldal::Labtulajdonos (QLabel)'),
    ('app/fregistracio.cpp', 'void planted() {\n    (Fooldal()->*(&TFooldal::Labtulajdonos))->setText(QString());\n}\n',
     'TFooldal::Labtulajdonos (QLabel)'),
    # A form's own widgets, a base's code on a widget it declares, and typed calls pass.
    ('app/fooldal.cpp', 'void planted() {\n    Fooldal()->Labtulajdonos->clear();\n}\n', None),
    ('common/paramdialog.cpp', 'void planted() {\n    datumtol()->mkorcsoport->clear();\n}\n', None),
    ('app/fregistracio.cpp', 'void planted() {\n    Fooldal()->showOwner(QString());\n'
                             '    Fooldal()->Table1->first();\n}\n', None),
    ('app/fregistracio.cpp', 'void planted() {\n    auto& main = *Fooldal();\n'
                             '    main.showOwner(QString());\n}\n', None),
]


def main(argv):
    compile_commands = argv[argv.index('--compile-commands') + 1] if '--compile-commands' in argv else None
    texts = form_widgets.source_texts(SRC)
    model = form_widgets.Model(texts, form_widgets.qt_classes(compile_commands))
    faults = []
    for path, text, expected in PLANTED:
        planted = texts[path] + text
        first = planted.count('\n', 0, len(texts[path])) + 1
        found = [f for f in form_widgets.file_faults(model, path, planted, form_widgets.own_header(texts, path))
                 if f[0] >= first]
        shown = [f'{path}:{line}: {form}::{widget} ({kind})' for line, form, widget, kind in found]
        if expected is None and shown:
            faults.append(f'{path}: refused {text!r}: ' + '; '.join(shown))
        if expected is not None and not any(s.endswith(expected) for s in shown):
            faults.append(f'{path}: {text!r} not refused as "{expected}": ' + '; '.join(shown))
    # The whole check, as ./test runs it, on a copy of src/ with the first reach planted.
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, 'src')
        shutil.copytree(SRC, tree, symlinks=True)
        path, text, expected = PLANTED[0]
        with open(os.path.join(tree, path), 'a', encoding='utf-8') as out:
            out.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = form_widgets.main(['--compile-commands', compile_commands, tree] if compile_commands else [tree])
        if code != 1 or expected not in out.getvalue():
            faults.append(f'the check let {path} through (exit {code})\n{out.getvalue()}')
    for f in faults:
        print('form_widgets_test:', f)
    if faults:
        return 1
    print(f'form_widgets_test: ok ({len(PLANTED)} reaches planted)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
