#!/usr/bin/env python3
"""Checks that no function of the program's logic is longer than 100 lines.

A function's length is the lines from its opening brace to its closing one.
A lambda is a function of its own, at namespace scope as well as inside
another function (whose lines hold it too). A long function is split by its
steps into named functions. Two kinds are left long, as they read best whole,
each judged from the function itself, whatever its file includes:

- what lays out a window or a print: at least half of the lines of its
  statements make, place, name or wire a widget or a layout (`new`, a Qt
  widget class or a class of src/ built on one named, `addWidget`,
  `setToolTip`, `connect`, ...), add a band or an element to a report or
  set one's box, font or name (`label`, `dataText`, `hLine`, `.font.bold =`,
  the list frame's `caption`, ...), are a braced table of values, or call a
  function or a lambda of the same file that lays out by this rule;
- a table of data: a body that only returns one braced list (the menu's
  items, the tables' columns).

A body that reads and writes data, loops and decides is logic, whichever
headers its file includes.

  .ci/function_length.py [--compile-commands FILE] [--pending FILE:FUNCTION ...] [src-dir]

--pending names a function another change is splitting: it may stay long
until then, and once it is no longer long the check fails until the name is
dropped. The Qt widgets' classes are found through the include folders of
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
# A layout's share of a function's statement lines.
LAYOUT_SHARE = 0.5
CLASS_HEAD = re.compile(r'(?:^|[\s;])(?:template\s*<.*>\s*)?(?:class|struct|union|enum)\b[^()=]*$', re.S)
CLASS_BASES = re.compile(r'\b(?:class|struct)\s+(?:[A-Z][A-Z0-9_]*\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?:\s*([^{;()]*)\{')
BASE_NAME = re.compile(r'([A-Za-z_]\w*)\s*(?:<[^{]*?>)?\s*(?:,|$)')
LOCAL_CLASS = re.compile(r'\b(?:struct|class|union)\s+[A-Za-z_]\w*\s*\{')
TABLE = re.compile(r'\s*return\s*\{.*\}\s*;\s*', re.S)
BRACE = re.compile(r'[{};]')
# Widgets and layouts: made, placed, sized, named, wired.
WINDOW = re.compile(
    r'\b(?:connect|addShortcut)\s*\(|(?:->|\.|^|[^\w.>])\s*(?:'
    r'add(?:Widget|Layout|Row|Stretch|Spacing|SpacerItem|Tab|Action|Menu|Separator|Button|Items?)|insertWidget|'
    r'set(?:Layout|Geometry|Fixed\w*|Minimum\w*|Maximum\w*|ContentsMargins|Spacing|\w*Stretch|SizePolicy|'
    r'ObjectName|ToolTip|WindowTitle|Caption|Position|Border|Buddy|Alignment|Font|Frame\w*|Placeholder\w*|'
    r'Columns?|ColumnWidth|Titles|RowSelect|ReadOnly|DataSet|Text|Icon|Title|Menu|FocusPolicy|TabChangesFocus|'
    r'Editable|Checked|Flat|Default|AutoDefault|WordWrap|CancelButton|ButtonVisible|EnterMovesFocus|Visible)|'
    r'resize|bind)\s*\(')
# Reports: bands and elements added, boxes, fonts and names set.
PRINT = re.compile(
    r'(?:->|\.|^|[^\w.>])\s*(?:label|dataText|expression|aggregate|hLine|vLine|rect|richText|memo|picture|'
    r'systemData|pageHeader|pageFooter|detail|summary|columnHeader|header|footer|band|addGroup|subDetail|'
    r'caption|captionRule|captionTop|pageWidth|set(?:Landscape|DayText|Address|Footer))\s*\(|'
    r'\b(?:Band|Element|Group)\s*[&*]|'
    r'[.>]\s*(?:name|font|height|fill|enabled|wordWrap|autoStretch|alignment|box|keepWithNext|onPrint|'
    r'beforePrint|afterPrint|penWidth|penColor|background|format|stretchToBand|shrinkToFit|dataSet|'
    r'landscape|printIfEmpty|margins|title|forceNewPage)(?:\s*\.\s*\w+)*\s*=(?!=)')
# A braced table of values: names, numbers, literals, calls and operators only.
DATA = re.compile(r'[\s\w".,:(){}<>+\-*/|&\']*')
# The name a statement declares: `auto* b = ...`, `Element& e = ...`, `const double y = ...`, `QRectF box{...}`.
DECLARATION = re.compile(r'\s*(?:(?:const|static|constexpr)\s+)*(?:[A-Za-z_][\w:]*\s*(?:<[^;=]*>)?)\s*'
                         r'(?:[*&]\s*|\s)(?:const\s+)?([A-Za-z_]\w*)\s*(?:=|\{|\()')
CONTROL = re.compile(r'\b(?:if|for|while|switch|return|case|do|else)\b')
# The opening of a lambda: its captures, then parameters, specifiers, a return type.
LAMBDA_SPECIFIERS = re.compile(r'\s*(?:(?:mutable|constexpr|consteval|static)\s*)*'
                               r'(?:noexcept(?:\s*\([^()]*\))?\s*)?(?:->\s*[^{};=()]+)?')
LAMBDA_NAME = re.compile(r'([A-Za-z_]\w*)\s*=\s*$')
LAMBDA_TEMPLATE = re.compile(r'\s*<[^<>;{}]*>')
LAMBDA_PARAMETERS = re.compile(r'\s*\(')
AFTER_KEYWORD = re.compile(r'(?<![\w.>:])(?:return|co_return|throw)$')
PARENTHESES = re.compile(r'[();}]')


def widget_classes(compile_commands, texts):
    """The Qt widgets' classes (by the names of their headers, `QLabel`,
    `QGridLayout`, ...) and the classes of src/ built on one of them."""
    folders = []
    if compile_commands and os.path.exists(compile_commands):
        folders = [d for d, _ in layers.include_dirs(compile_commands) if os.path.basename(d) == 'QtWidgets']
    if not folders:
        folders = glob.glob('/usr/include/*/qt6/QtWidgets') + glob.glob('/usr/include/qt6/QtWidgets')
    found = {os.path.basename(f) for d in folders for f in glob.glob(os.path.join(d, 'Q*')) if '.' not in f}
    bases = {}
    for code in texts.values():
        for m in CLASS_BASES.finditer(code):
            bases.setdefault(m.group(1), set()).update(BASE_NAME.findall(m.group(2)))
    grown = True
    while grown:
        grown = False
        for cls, of in bases.items():
            if cls not in found and not of.isdisjoint(found):
                found.add(cls)
                grown = True
    return found


def lambda_opening(code, pos):
    """(position after the `{` of the lambda whose captures open at `pos`, its name), else None."""
    before = code[max(0, pos - 80):pos].rstrip()
    # A subscript or an array's size follows a name, a call or another subscript; `return [..]` is a lambda.
    if before and (before[-1] in ')]' or before[-1].isalnum() or before[-1] == '_'):
        if not AFTER_KEYWORD.search(before):
            return None
    end = code.find(']', pos)
    if end < 0 or '[' in code[pos + 1:end] or ';' in code[pos + 1:end]:
        return None
    i = end + 1
    t = LAMBDA_TEMPLATE.match(code, i)
    if t:
        i = t.end()
    p = LAMBDA_PARAMETERS.match(code, i)
    if p:
        i = closing_parenthesis(code, p.end())
        if i is None:
            return None
    s = LAMBDA_SPECIFIERS.match(code, i)
    if not code.startswith('{', s.end()):
        return None
    if not p and code[i:s.end()].strip() and not code[i:s.end()].strip().startswith(('mutable', '->')):
        return None
    m = LAMBDA_NAME.search(before)
    return s.end() + 1, 'lambda' + (f' {m.group(1)}' if m else '')


def closing_parenthesis(code, pos):
    """The position after the parenthesis closing the one opened before `pos`, else None."""
    depth = 1
    for m in PARENTHESES.finditer(code, pos):
        c = m.group(0)
        if c in ';}' and depth == 1:
            return None
        if c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
            if depth == 0:
                return m.end()
    return None


def lambdas(code):
    """(name, first line, lines, body) of each lambda of a text."""
    found = []
    for m in re.finditer(r'\[', code):
        opened = lambda_opening(code, m.start())
        if opened is None:
            continue
        pos, name = opened
        end = layers.matching_brace(code, pos)
        first = code.count('\n', 0, pos - 1) + 1
        found.append((name, first, code.count('\n', pos - 1, end) + 1, code[pos:end - 1]))
    return found


def functions(code):
    """(name, first line, lines, body) of each function defined in a text
    (comments, literals and preprocessor lines blanked), also inside
    namespaces and classes, and of each lambda; a local class counts with the
    function around it."""
    found = []
    start, pos = 0, 0
    while True:
        m = BRACE.search(code, pos)
        if not m:
            return found + lambdas(code)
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


def statements(body):
    """The statements of a body (a local class's members left out), each with its lines."""
    for m in reversed(list(LOCAL_CLASS.finditer(body))):
        end = layers.matching_brace(body, m.end())
        body = body[:m.start()] + '\n' * body.count('\n', m.start(), end) + body[end:]
    found, start = [], 0
    for m in re.finditer(r';', body):
        text = body[start:m.end()]
        start = m.end()
        if text.strip('{}; \t\n'):
            found.append((text.strip(), text.strip().count('\n') + 1))
    return found


def is_data(statement, lines):
    """A table of values spread over lines: `const Col cols[] = {{...}, ...};`, `addItems({...})`."""
    brace = statement.find('{')
    return (lines > 1 and brace >= 0 and not CONTROL.search(statement)
            and re.search(r'[=(,\]]\s*$', statement[:brace]) is not None
            and DATA.fullmatch(statement[brace:]) is not None and '->' not in statement[brace:])


def layout_share(body, widgets, helpers):
    """The share of a body's statement lines that lay out a window or a print."""
    calls = re.compile(r'(?<![\w.>:])(?:' + '|'.join(sorted(helpers)) + r')\s*\(') if helpers else None
    placed = set()  # what earlier layout statements declared: widgets, bands, elements, positions
    total = layout = 0
    for text, lines in statements(body):
        total += lines
        names = set(re.findall(r'(?<![.>])\b[A-Za-z_]\w*', text))
        if (WINDOW.search(text) or PRINT.search(text) or is_data(text, lines) or not widgets.isdisjoint(names)
                or not placed.isdisjoint(names) or (calls and calls.search(text))):
            layout += lines
            declared = DECLARATION.match(text)
            if declared:
                placed.add(declared.group(1))
    return layout / total if total else 0.0


def lays_out(body, widgets, helpers):
    """True when most of a body's statement lines lay out a window or a print."""
    return layout_share(body, widgets, helpers) >= LAYOUT_SHARE


def layout_helpers(found, widgets):
    """The names of a file's functions and lambdas that lay out, each judged
    with those found before it (a helper calling a helper)."""
    helpers = set()
    grown = True
    while grown:
        grown = False
        for name, _, _, body in found:
            short = name.split('::')[-1].split(' ')[-1]
            if short not in helpers and short != 'lambda' and lays_out(body, widgets, helpers):
                helpers.add(short)
                grown = True
    return helpers


def long_functions(src, compile_commands=None):
    """(path, name, line, lines) of each function of the logic over the limit."""
    texts = layers.source_texts(src)
    widgets = widget_classes(compile_commands, texts)
    found = []
    for path, code in texts.items():
        every = functions(code)
        long = [(name, first, lines, body) for name, first, lines, body in every
                if lines > LIMIT and not TABLE.fullmatch(body)]
        if not long:
            continue
        helpers = layout_helpers(every, widgets)
        found += [(path, name, first, lines) for name, first, lines, body in long
                  if not lays_out(body, widgets, helpers)]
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
