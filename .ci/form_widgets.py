#!/usr/bin/env python3
"""Checks that no file of src/ reaches the widgets of a form it does not own.

A form (a window: a class of src/ built on QDialog or QMainWindow) keeps its
widgets to itself; another form, a launcher or a subsystem asks it through a
typed call (`Fooldal()->showOwner(...)`), never through its widgets
(`Fooldal()->Labtulajdonos->setText(...)`). A file owns the forms it
declares or whose member functions it defines. The check reads each file of
src/ as text, comments and literals blanked, and refuses `X->W` and `X.W`
where W is a widget member (a pointer to a class built on QWidget) of a form
the file does not own and X is, by its spelling:

- a form's accessor: `Fooldal()`, `Fooldal.get()` (a `registry::FormRef`);
- a cast to a form or the registry's typed look-up:
  `registry::form<TFooldal>(…)`, `qobject_cast<TFooldal*>(…)`, …;
- a name declared (before it in the file or in the file's own header) as a
  pointer or a reference to a form, or as `auto`, `auto*`, `auto&`, `auto&&`
  from one of these (`auto& main = *Fooldal();`);
- any of these dereferenced, its address taken or parenthesised:
  `(*Fooldal()).W`, `(&main)->W`.

It refuses as well the widget named with its form, wherever it stands: a
pointer to the member (`&TFooldal::Labtulajdonos`, so `Fooldal()->*(…)`)
or a qualified reach (`Fooldal()->TFooldal::Labtulajdonos`).

A form's own files may reach its widgets and its bases' (what `this` may
be), and the widgets its class declares on any form built on it (a base
dialog's code on the box every dialog of the family has). A clean result is
no proof, a fault is one. Not seen: a widget handed out by a getter, and a
widget found by its object name (`findChild<QLabel*>("Labtulajdonos")`,
`QMetaObject::invokeMethod` or `setProperty` by name); outside the pick
protocol (which finds a picker's `betuk` and `Table1` so) such a reach is
the check's limit, left to review.

  .ci/form_widgets.py [--compile-commands FILE] [src-dir]   check (exit status 1 on a fault)

The Qt classes are read from the Qt headers the build's compile_commands.json
names (else those of the system's include folder).
"""
import functools
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layers  # noqa: E402

SOURCES = ('.h', '.hpp', '.cpp')
WINDOWS = {'QDialog', 'QMainWindow'}
BASES = re.compile(r'(?:public|protected|private)?\s*(?:virtual\s+)?((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)'
                   r'\s*(?:<[^{]*?>)?\s*(?:,|$)')
CLASS_HEAD = re.compile(r'\b(?:class|struct)\s+(?:[A-Z][A-Z0-9_]*\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?'
                        r'(?::\s*([^{;()]*))?\{')
QT_CLASS_HEAD = re.compile(r'^class\s+(?:Q_[A-Z_]+_EXPORT\s+)?(Q\w+)\s*(?:final\s*)?:\s*([^{;]*)\{', re.M)
# A member that holds a pointer: `QLabel* Label1;`, `ui::Picture* a, *b;`, `QLabel* x = nullptr;`.
POINTER_MEMBER = re.compile(r'(?:(?:const|static|mutable|inline)\s+)*((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)'
                            r'\s*\*\s*((?:const\s+)?[A-Za-z_]\w*(?:\s*=\s*\w+)?'
                            r'(?:\s*,\s*\*\s*[A-Za-z_]\w*(?:\s*=\s*\w+)?)*)\s*')
ACCESS = re.compile(r'\b(?:public|protected|private|signals|slots|Q_SIGNALS|Q_SLOTS)\b\s*(?:slots\s*)?:')
FORM_REF = re.compile(r'\bFormRef\s*<\s*((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)\s*>\s*([A-Za-z_]\w*)\s*[{(=]')
DEFINED_MEMBER = re.compile(r'(?<![\w:])([A-Za-z_]\w*)\s*::\s*~?[A-Za-z_]\w*\s*\([^;{}]*\)[^;{}]*\{')
CAST = re.compile(r'\b(?:registry\s*::\s*form|qobject_cast|dynamic_cast|static_cast|reinterpret_cast)\s*<\s*'
                  r'(?:const\s+)?((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)\s*[*&]?\s*>\s*\(')
# `F* name`, `F& name`, `const F* const name`, `QPointer<F> name`.
DECLARED = re.compile(r'(?:\bQPointer\s*<\s*((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)\s*>|'
                      r'\b((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)\s*[*&])\s*(?:const\s+)?([A-Za-z_]\w*)\s*[=;,)\[{:]')
AUTO = re.compile(r'(?:\bdecltype\s*\(\s*auto\s*\)|\bauto)\s*(?:\*|&&|&)?\s*(?:const\s+)?([A-Za-z_]\w*)\s*(?:=|\{)\s*')
# `TFooldal::Labtulajdonos` named whole: a pointer to the member, `->*`, `->TFooldal::Labtulajdonos`.
QUALIFIED = re.compile(r'(?<![\w:])(?:[A-Za-z_]\w*\s*::\s*)*([A-Za-z_]\w*)\s*::\s*(?=([A-Za-z_]\w*)\b)')
REF_CALL = re.compile(r'(?:[A-Za-z_]\w*\s*::\s*)*([A-Za-z_]\w*)\s*(?:\(\s*\)|\.\s*(?:get|peek)\s*\(\s*\))')
REACH = re.compile(r'\s*(?:->|\.)\s*([A-Za-z_]\w*)\b(?!\s*::)')
OPERAND_KEYWORD = re.compile(r'(?<![\w.>:])(?:return|co_return|co_yield|throw|case)$')
NAME = re.compile(r'(?<![\w.>:])([A-Za-z_]\w*)\b')


def last(name):
    return re.sub(r'\s+', '', name).split('::')[-1]


def qt_classes(compile_commands):
    """{Qt class: its bases} from the Qt headers of the build (or the system's)."""
    folders = []
    if compile_commands and os.path.exists(compile_commands):
        folders = [d for d, _ in layers.include_dirs(compile_commands) if os.path.basename(d).startswith('Qt')]
        roots = {os.path.dirname(d) for d in folders}
        folders = sorted({f for r in roots for f in glob.glob(os.path.join(r, 'Qt*'))})
    if not folders:
        folders = sorted(glob.glob('/usr/include/*/qt6/Qt*') + glob.glob('/usr/include/qt6/Qt*'))
    bases = {}
    for folder in folders:
        for header in glob.glob(os.path.join(folder, '*.h')):
            with open(header, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for m in QT_CLASS_HEAD.finditer(text):
                bases.setdefault(m.group(1), set()).update(last(b) for b in BASES.findall(m.group(2)))
    return bases


def class_members(body):
    """The pointer members declared in a class's body (not in nested braces): {name: type}."""
    flat, depth = [], 0
    for c in body:
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            flat.append(';')
        elif depth == 0:
            flat.append(c)
    members = {}
    for statement in ''.join(flat).split(';'):
        statement = ACCESS.sub(' ', statement).strip()
        m = POINTER_MEMBER.fullmatch(statement)
        if m:
            for name in re.findall(r'[A-Za-z_]\w*', re.sub(r'=\s*\w+|\bconst\b', '', m.group(2))):
                members[name] = last(m.group(1))
    return members


class Model:
    """The classes of src/ with their bases and pointer members, the forms,
    the forms' accessors, and the forms each file owns."""

    def __init__(self, texts, qt_bases):
        self.bases = {k: set(v) for k, v in qt_bases.items()}
        self.members, self.refs, self.owned = {}, {}, {}
        for path, code in texts.items():
            own = set()
            for m in CLASS_HEAD.finditer(code):
                name = m.group(1)
                if m.group(2):
                    self.bases.setdefault(name, set()).update(last(b) for b in BASES.findall(m.group(2)))
                end = layers.matching_brace(code, m.end())
                self.members.setdefault(name, {}).update(class_members(code[m.end():end - 1]))
                own.add(name)
            own |= set(DEFINED_MEMBER.findall(code))
            self.owned[path] = own
            for m in FORM_REF.finditer(code):
                self.refs[m.group(2)] = last(m.group(1))
        self.forms = {c for c in self.members if self.derives(c, WINDOWS)}
        for path in self.owned:
            self.owned[path] &= self.forms

    @functools.lru_cache(maxsize=None)
    def ancestors(self, cls):
        """The class and every class it is built on."""
        found, todo = set(), [cls]
        while todo:
            c = todo.pop()
            if c not in found:
                found.add(c)
                todo += self.bases.get(c, ())
        return frozenset(found)

    def derives(self, cls, targets):
        return not self.ancestors(cls).isdisjoint(targets)

    def widget(self, form, member):
        """(declaring class, widget type) when `member` is a widget of `form`, else None."""
        for cls in [form] + sorted(self.ancestors(form) - {form}):
            t = self.members.get(cls, {}).get(member)
            if t is not None:
                return (cls, t) if self.derives(t, {'QWidget'}) else None
        return None

    def may_reach(self, path, form, declaring):
        own = self.owned.get(path, set())
        # The form itself, one of its bases (what `this` may be), or the code of the class declaring the widget.
        return declaring in own or any(form in self.ancestors(o) for o in own)


def closing(code, pos):
    """The position after the parenthesis closing the one opened before `pos`."""
    depth = 1
    for i in range(pos, len(code)):
        if code[i] == '(':
            depth += 1
        elif code[i] == ')':
            depth -= 1
            if depth == 0:
                return i + 1
    return len(code)


def widened(code, start, end):
    """(start, end) of the expression around a form's that still gives the
    form: `*X`, `&X`, `(X)`, `(*X)`."""
    while True:
        i = start - 1
        while i >= 0 and code[i].isspace():
            i -= 1
        j = end
        while j < len(code) and code[j].isspace():
            j += 1
        if i < 0:
            return start, end
        # What stands before the operator: a value makes `*` and `&` binary and `(` a call.
        k = i - 1
        while k >= 0 and code[k].isspace():
            k -= 1
        operand = k >= 0 and (code[k].isalnum() or code[k] in '_)]>')
        if operand and OPERAND_KEYWORD.search(code, max(0, k - 10), k + 1):
            operand = False
        if code[i] in '*&' and not (k >= 0 and code[k] == code[i]) and not operand:
            start = i
        elif code[i] == '(' and j < len(code) and code[j] == ')' and not operand:
            start, end = i, j + 1
        else:
            return start, end


def form_expressions(code, model, names):
    """(start, end, form) of each expression whose spelling gives a form;
    `names` gets the names declared as forms, by position: {name: [(pos, form)]}."""
    found = []
    for m in CAST.finditer(code):
        form = last(m.group(1))
        if form in model.forms:
            found.append((m.start(), closing(code, m.end()), form))
    for m in REF_CALL.finditer(code):
        form = model.refs.get(m.group(1))
        if form is not None:
            found.append((m.start(), m.end(), form))
    for m in DECLARED.finditer(code):
        form = last(m.group(1) or m.group(2))
        if form in model.forms:
            names.setdefault(m.group(3), []).append((m.start(3), form))
    return found


def file_faults(model, path, code, header_code=''):
    """(line, form, widget, its type) of each reach of `code` into another form's widget."""
    names = {}
    # The file's own header declares its members: they count as declared before the file.
    form_expressions(header_code, model, names)
    for entries in names.values():
        entries[:] = [(-1, f) for _, f in entries]
    found = [(*widened(code, s, e), f) for s, e, f in form_expressions(code, model, names)]
    starts = {s for s, _, _ in found}
    # Each use of a name declared as a form; `auto& main = *Fooldal();` declares one as well.
    while True:
        for m in NAME.finditer(code):
            before = [f for pos, f in names.get(m.group(1), []) if pos < m.start()]
            if before and m.start() not in starts and not any(s <= m.start() < e for s, e, _ in found):
                found.append((*widened(code, m.start(), m.end()), before[-1]))
                starts.add(m.start())
        by_start = {s: f for s, _, f in found}
        grown = False
        for m in AUTO.finditer(code):
            entry = (m.start(1), by_start.get(m.end()))
            if entry[1] is not None and entry not in names.get(m.group(1), []):
                names.setdefault(m.group(1), []).append(entry)
                grown = True
        if not grown:
            break
    faults = []
    for start, end, form in found:
        reach = REACH.match(code, end)
        if not reach:
            continue
        w = model.widget(form, reach.group(1))
        if w is not None and not model.may_reach(path, form, w[0]):
            faults.append((code.count('\n', 0, start) + 1, form, reach.group(1), w[1]))
    for m in QUALIFIED.finditer(code):
        form = m.group(1)
        w = model.widget(form, m.group(2)) if form in model.forms else None
        if w is not None and not model.may_reach(path, form, w[0]):
            faults.append((code.count('\n', 0, m.start()) + 1, form, m.group(2), w[1]))
    return sorted(set(faults))


def source_texts(src):
    return layers.source_texts(src, SOURCES)


def own_header(texts, path):
    stem, ext = os.path.splitext(path)
    return texts.get(stem + '.h', '') if ext != '.h' else ''


def faults(src, compile_commands=None):
    """(path, line, form, widget, type) of every reach into another form's widgets."""
    texts = source_texts(src)
    model = Model(texts, qt_classes(compile_commands))
    found = []
    for path, code in texts.items():
        found += [(path,) + f for f in file_faults(model, path, code, own_header(texts, path))]
    return found, model


def main(argv):
    compile_commands = None
    if '--compile-commands' in argv:
        i = argv.index('--compile-commands')
        compile_commands = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    src = argv[0] if argv else os.path.join(HERE, '..', 'src')
    found, model = faults(src, compile_commands)
    if not model.forms:
        print('form_widgets: no forms found (are the Qt headers there?)')
        return 1
    for path, line, form, widget, kind in found:
        print(f'form_widgets: {path}:{line}: reaches {form}::{widget} ({kind}), a widget of a form it does not own')
    if found:
        return 1
    print(f'form_widgets: ok ({len(model.forms)} forms)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
