#!/usr/bin/env python3
"""Checks that no function of the program's logic is longer than 100 lines.

A function's length is the lines from its opening brace to its closing one.
A long function is split by its steps into named functions. Two kinds are
left long, as they read best whole:

- what lays out a window or a print: the functions of a file that, itself
  or through its own header, includes a Qt widget's header, the form base
  (platform/ui/form.h), the report model (platform/report/), the chart
  (platform/chart/) or the list frame (common/listframe.h);
- a table of data: a body that only returns one braced list (the menu's
  items, the tables' columns).

  .ci/function_length.py [--compile-commands FILE] [--pending FILE:FUNCTION ...] [src-dir]

--pending names a function another change is splitting: it may stay long
until then, and once it is no longer long the check fails until the name is
dropped. The Qt widgets' headers are found through the include folders of
the build's compile_commands.json (else the system's).
"""
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layers  # noqa: E402

LIMIT = 100
LAYOUT_HEADERS = re.compile(r'(?:platform/report/|platform/chart/|platform/ui/form\.h$|common/listframe\.h$)')
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]+)[>"]', re.M)
CLASS_HEAD = re.compile(r'(?:^|[\s;])(?:template\s*<.*>\s*)?(?:class|struct|union|enum)\b[^()=]*$', re.S)
TABLE = re.compile(r'\s*return\s*\{.*\}\s*;\s*', re.S)
BRACE = re.compile(r'[{};]')


def widget_headers(compile_commands):
    """The names of the Qt widgets' headers (`QLabel`, `QGridLayout`, ...)."""
    folders = []
    if compile_commands and os.path.exists(compile_commands):
        folders = [d for d, _ in layers.include_dirs(compile_commands) if os.path.basename(d) == 'QtWidgets']
    if not folders:
        folders = glob.glob('/usr/include/*/qt6/QtWidgets') + glob.glob('/usr/include/qt6/QtWidgets')
    return {os.path.basename(f) for d in folders for f in glob.glob(os.path.join(d, 'Q*')) if '.' not in f}


def lays_out(src, path, widgets):
    """True when the file or its own header includes what lays out a window or a print."""
    stem, ext = os.path.splitext(path)
    for f in {path, stem + '.h'}:
        full = os.path.join(src, f)
        if not os.path.isfile(full):
            continue
        with open(full, encoding='utf-8', errors='replace') as text:
            for name in INCLUDE.findall(text.read()):
                if LAYOUT_HEADERS.match(name) or name in widgets:
                    return True
    return False


def functions(code):
    """(name, first line, lines, body) of each function defined in a text
    (comments, literals and preprocessor lines blanked), also inside
    namespaces and classes; a lambda or a local class counts with the
    function around it."""
    found = []
    start, pos = 0, 0
    while True:
        m = BRACE.search(code, pos)
        if not m:
            return found
        pos = m.end()
        if m.group(0) != '{':
            start = pos
            continue
        head = ' '.join(code[start:m.start()].split())
        start = pos
        if re.fullmatch(r'(?:inline\s+)?namespace\b[^=]*|extern\s*""', head) or CLASS_HEAD.search(head):
            continue  # its members are read as the text goes on
        end = layers.matching_brace(code, pos)
        name = layers.callable_name(head) if '=' not in layers.PARENTHESISED.sub('', head) else None
        if name and not re.match(r'(?:if|for|while|switch|catch|return)\b', head):
            first = code.count('\n', 0, m.start()) + 1
            found.append((name, first, code.count('\n', m.start(), end) + 1, code[pos:end - 1]))
        pos = start = end


def long_functions(src, compile_commands=None):
    """(path, name, line, lines) of each function over the limit."""
    widgets = widget_headers(compile_commands)
    found = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for f in sorted(files):
            if not f.endswith(('.cpp', '.h', '.hpp')):
                continue
            path = os.path.relpath(os.path.join(root, f), src).replace(os.sep, '/')
            with open(os.path.join(root, f), encoding='utf-8', errors='replace') as text:
                code = layers.code_only(text.read())
            long = [(name, first, lines) for name, first, lines, body in functions(code)
                    if lines > LIMIT and not TABLE.fullmatch(body)]
            if long and not lays_out(src, path, widgets):
                found += [(path, name, first, lines) for name, first, lines in long]
    return found


def main(argv):
    args, pending, compile_commands = [], set(), None
    i = 0
    while i < len(argv):
        if argv[i] in ('--pending', '--compile-commands') and i + 1 < len(argv):
            if argv[i] == '--pending':
                pending.add(argv[i + 1])
            else:
                compile_commands = argv[i + 1]
            i += 2
            continue
        args.append(argv[i])
        i += 1
    src = args[0] if args else os.path.join(HERE, '..', 'src')
    found = long_functions(src, compile_commands)
    faults = []
    for path, name, first, lines in found:
        if f'{path}:{name}' not in pending:
            faults.append(f'{path}:{first}: {name} has {lines} lines (at most {LIMIT}): split it by its steps')
    still = {f'{path}:{name}' for path, name, _, _ in found}
    for p in sorted(pending - still):
        faults.append(f'{p} is no longer over {LIMIT} lines: drop it from --pending')
    for f in faults:
        print(f'function_length: {f}')
    if faults:
        return 1
    print(f'function_length: ok' + (f' ({len(pending)} pending)' if pending else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
