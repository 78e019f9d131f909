#!/usr/bin/env python3
"""Checks the layering of src/ as the compiler sees it: every include (any
file, any extension, `"…"` or `<…>`, relative or not) is resolved as the
compiler resolves it (the including file's folder first for `"…"`, then the
include folders of the build) and must point to the same layer or to one
below it; a function declared in one layer must not be defined only in a
layer above it or beside it (a declaration standing in for an include); and
the layers must not include each other in a cycle. There is no list of
exceptions: every reach against the order fails.

  .ci/layers.py [--compile-commands FILE] [src-dir]          check (exit status 1 on a fault)
  .ci/layers.py --list [--compile-commands FILE] [src-dir]   print every reach against the order

The include folders come from the build's compile_commands.json (those of
the commands compiling src/) when given, else from the
target_include_directories of src/CMakeLists.txt, else src/ itself.
"""
import json
import os
import re
import shlex
import sys

# Each layer (a folder under src/ or one file, the longest prefix wins) and
# the layers it may reach directly; what those may reach follows. Layers
# that reach neither one another are beside each other: neither may include
# the other.
LAYERS = {
    'platform/base': [],
    'platform/db': ['platform/base'],
    'platform/sheet': ['platform/base'],
    'platform/ui': ['platform/db'],
    'platform/report': ['platform/ui', 'platform/sheet'],
    'platform/chart': ['platform/ui'],
    # The component library: tools, configuration and the dialog routines at
    # its root; the property file, mini-HTML and picture tools on it; the
    # controls (with the dialogs' widgets and the controls' savers) on those;
    # the grid (with the grids' savers) on top.
    'components': ['platform/report', 'platform/chart'],
    'components/propsave': ['components'],
    'components/html': ['components'],
    'components/pictures': ['components'],
    'components/controls': ['components/propsave', 'components/html', 'components/pictures'],
    'components/grid': ['components/controls'],
    'data': ['platform/report', 'platform/chart'],
    # What two subsystems share: session, launch helpers, parameter dialogs,
    # the list frame, week lines, allergen names, print options.
    'common': ['components/grid', 'data'],
    'master': ['common'],
    'stock': ['master'],
    'menuprint': ['stock'],
    'menus': ['menuprint'],
    # The lists: what they share at the root (the need of planned menus, the
    # declared list, work columns, the day lists); each subfolder's lists on
    # it, beside one another; the lists' registration on top of them all.
    'lists': ['menus'],
    'lists/stock': ['lists'],
    'lists/matrix': ['lists'],
    'lists/nutrition': ['lists'],
    'lists/norms': ['lists'],
    'lists/deliveries': ['lists'],
    'lists/register_lists.cpp': ['lists/stock', 'lists/matrix', 'lists/nutrition', 'lists/norms',
                                 'lists/deliveries'],
    'app': ['lists/register_lists.cpp'],
}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)
# Comments, raw strings, strings and characters, in the order the compiler reads them.
LEXEMES = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^()\\\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"'
                     r"|'(?:\\.|[^'\\\n])*'", re.S)
DIRECTIVE = re.compile(r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*', re.M)
STRUCTURE = re.compile(r'[{};()]')
BRACES = re.compile(r'[{}]')
NAME = r'[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*'
# A function's name and its parameters at the end of a statement: `… name(…) const`.
CALLABLE = re.compile(r'(?:^|[\s*&>])(' + NAME + r')\s*\((.*)\)\s*((?:const|noexcept|override|final|&|&&|\s)*)'
                      r'(?:->[^()]*)?$', re.S)
NOT_TYPES = {'return', 'throw', 'delete', 'new', 'case', 'goto', 'else', 'do', 'sizeof', 'using', 'typedef',
             'friend', 'static', 'operator', 'decltype', 'alignof', 'co_return', 'co_yield'}


def layer_of(path):
    best = None
    for name in LAYERS:
        if (path == name or path.startswith(name + '/')) and (best is None or len(name) > len(best)):
            best = name
    return best


def closure():
    """Layers reachable from each layer; fails on a cycle in the table."""
    below = {}

    def visit(name, trail):
        if name in trail:
            sys.exit('layers: the layer table has a cycle: ' + ' -> '.join(trail + [name]))
        if name not in below:
            reach = set()
            for dep in LAYERS[name]:
                reach |= {dep} | visit(dep, trail + [name])
            below[name] = reach
        return below[name]

    for name in LAYERS:
        visit(name, [])
    return below


def judge(here, there, below):
    """None when `here` may reach `there`; else what to add to the message:
    '' for a layer above, the note for a layer beside it."""
    if there is None or here is None or there == here or there in below[here]:
        return None
    return '' if here in below[there] else ' (beside, not below)'


# ---- include folders

def include_dirs(src, compile_commands):
    """(folder, for "…" only) in the compiler's order."""
    if compile_commands:
        quoted, plain, system = [], [], []
        with open(compile_commands, encoding='utf-8') as f:
            entries = json.load(f)
        src_real = os.path.realpath(src)
        for e in entries:
            args = e.get('arguments') or shlex.split(e.get('command', ''))
            output = e.get('output') or (args[args.index('-o') + 1] if '-o' in args else '')
            file = os.path.realpath(os.path.join(e.get('directory', ''), e.get('file', '')))
            if not (output.startswith('src/') or file.startswith(src_real + os.sep)):
                continue
            i = 0
            while i < len(args):
                a = args[i]
                for flag, into in (('-iquote', quoted), ('-isystem', system), ('-I', plain)):
                    if a.startswith(flag):
                        d = a[len(flag):] or (args[i + 1] if i + 1 < len(args) else '')
                        if not a[len(flag):]:
                            i += 1
                        d = os.path.join(e.get('directory', ''), d)
                        if d not in into:
                            into.append(d)
                        break
                i += 1
        return [(d, True) for d in quoted] + [(d, False) for d in plain + system]
    dirs = []
    cmake = os.path.join(src, 'CMakeLists.txt')
    if os.path.exists(cmake):
        with open(cmake, encoding='utf-8') as f:
            for m in re.finditer(r'target_include_directories\(([^)]*)\)', f.read()):
                for word in m.group(1).split():
                    if word.startswith('${CMAKE_CURRENT_SOURCE_DIR}'):
                        d = os.path.join(src, word[len('${CMAKE_CURRENT_SOURCE_DIR}'):].lstrip('/'))
                        if (d, False) not in dirs:
                            dirs.append((d, False))
    return dirs or [(src, False)]


def resolve(src, files, path, delim, name, dirs):
    """The file under src/ an include reaches (relative to src/), or None
    when it reaches none there (a system or generated header). `files`: the
    files under src/; `dirs`: the include folders relative to src/ when
    inside it ('' for src/ itself), else absolute."""
    folders = [os.path.dirname(path)] if delim == '"' else []
    folders += [d for d, quoted_only in dirs if delim == '"' or not quoted_only]
    for folder in folders:
        if os.path.isabs(folder):
            if os.path.isfile(os.path.join(folder, name)):
                return None
            continue
        candidate = os.path.normpath(os.path.join(folder, name)).replace(os.sep, '/')
        if candidate in files:
            return candidate
    # Not found: the compiler would stop; judge the name as it would be read.
    if delim == '"' and name.startswith('.'):
        name = os.path.join(os.path.dirname(path), name)
    name = os.path.normpath(name).replace(os.sep, '/')
    return None if name.startswith('..') else name


# ---- sources

def sources(src):
    """(path relative to src/, text) of every text file, in order."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for f in sorted(files):
            full = os.path.join(root, f)
            with open(full, 'rb') as data:
                raw = data.read()
            if b'\0' in raw:
                continue
            yield os.path.relpath(full, src).replace(os.sep, '/'), raw.decode('utf-8', errors='replace')


def without_comments(text):
    """Comments blanked (lines kept); literals left as they are."""
    def blank(m):
        s = m.group(0)
        return ' ' + '\n' * s.count('\n') if s.startswith(('//', '/*')) else s
    return LEXEMES.sub(blank, text)


def code_only(text):
    """Comments, literals and preprocessor lines blanked (lines kept)."""
    def blank(m):
        s = m.group(0)
        lines = '\n' * s.count('\n')
        if s.startswith(('//', '/*')):
            return ' ' + lines
        return ("''" if s.startswith("'") else '""') + lines
    text = LEXEMES.sub(blank, text)
    return DIRECTIVE.sub(lambda m: '\n' * m.group(0).count('\n'), text)


def functions(text):
    """Free functions a source declares and defines at namespace scope, by
    qualified name: ([declared], [defined]). Declarations in an anonymous
    namespace or `static` ones reach no other file and are left out."""
    declared, defined = [], []
    scopes = []  # the open namespaces: a name, '' when anonymous, '-' for extern "C"
    start, parens, pos = 0, 0, 0
    while True:
        m = STRUCTURE.search(text, pos)
        if not m:
            break
        c, pos = m.group(0), m.end()
        if c == '(':
            parens += 1
            continue
        if c == ')':
            parens = max(0, parens - 1)
            continue
        if parens:
            continue  # braces of a default argument or a lambda in a parameter list
        statement = ' '.join(text[start:m.start()].split())
        start = pos
        if c == '{':
            ns = re.fullmatch(r'(?:inline\s+)?namespace\s*(' + NAME + r')?\s*(?:\[\[[^\]]*\]\])?', statement)
            if ns:
                scopes.append(ns.group(1) or '')
                continue
            if re.fullmatch(r'extern\s*""', statement):
                scopes.append('-')
                continue
            name = callable_name(statement)
            if name and '' not in scopes:
                defined.append(qualified(scopes, name))
            # A class, a function's body, an initialiser: skipped whole.
            depth = 1
            for b in BRACES.finditer(text, pos):
                depth += 1 if b.group(0) == '{' else -1
                if depth == 0:
                    pos = start = b.end()
                    break
            else:
                break
        elif c == '}':
            if scopes:
                scopes.pop()
        elif c == ';' and '' not in scopes:
            if '=' in re.sub(r'\(.*\)', '', statement) or re.match(r'(static|using|typedef|friend)\b', statement):
                continue
            name = callable_name(statement)
            if name:
                declared.append(qualified(scopes, name))
    return declared, defined


def callable_name(statement):
    """The function a declaration or a definition's head names, else None."""
    statement = re.sub(r'^template\s*<.*?>\s*(?=[A-Za-z_])', '', statement)
    statement = re.sub(r'\[\[[^\]]*\]\]', '', statement).strip()
    # A constructor's member initialisers follow the parameters.
    head = re.match(r'(.*?\))\s*:[^:]', statement, re.S)
    m = CALLABLE.search(head.group(1) if head else statement)
    if not m:
        return None
    before = statement[:m.start(1)].split()
    name = re.sub(r'\s+', '', m.group(1))
    if not before and '::' not in name:
        return None  # a call or a macro (`Q_DECLARE_METATYPE(x);`), not a declaration
    if before and before[-1] in NOT_TYPES or name.split('::')[-1] in NOT_TYPES:
        return None
    return name


def qualified(scopes, name):
    return '::'.join([s for s in scopes if s and s != '-'] + [name.lstrip(':')])


# ---- the check

def faults(src, compile_commands=None):
    """Every reach against the order: (kind, from path, text, to path)."""
    below = closure()
    src_real = os.path.realpath(src)
    dirs = []
    for d, quoted_only in include_dirs(src, compile_commands):
        real = os.path.realpath(d)
        inside = real == src_real or real.startswith(src_real + os.sep)
        dirs.append((os.path.relpath(real, src_real) if inside else real, quoted_only))
    dirs = [('' if d == '.' else d, q) for d, q in dirs]
    texts = list(sources(src))
    files = {path for path, _ in texts}
    found = []
    declarations, definitions = [], {}
    for path, text in texts:
        here = layer_of(path)
        if here is None:
            continue
        for m in INCLUDE.finditer(without_comments(text)):
            delim, name = m.group(1), m.group(2).strip()
            target = resolve(src, files, path, delim, name, dirs)
            note = judge(here, layer_of(target) if target else None, below)
            if note is not None:
                shown = f'<{name}>' if delim == '<' else name
                if target != name:
                    shown += f' ({target})'
                found.append(('upward include', path, shown + note, target))
        declared, defined = functions(code_only(text))
        declarations += [(path, here, q) for q in declared]
        for q in defined:
            definitions.setdefault(q, []).append(path)
    for path, here, q in declarations:
        where = definitions.get(q, [])
        layers = {layer_of(p) for p in where}
        if not where or here in layers or layers & below[here]:
            continue
        there = where[0]
        note = judge(here, layer_of(there), below) or ''
        found.append(('upward declaration', path, f'{q} (defined in {there})' + note, there))
    return found


def layer_cycles(found):
    """Cycles in the layer graph the listed reaches make (for the message)."""
    below = closure()
    graph = {a: set(below[a]) for a in LAYERS}
    for _, path, _, target in found:
        graph[layer_of(path)].add(layer_of(target))
    cycles = set()
    for a, bs in graph.items():
        for b in bs:
            if b not in below[a] and a in reach_from(graph, b):
                cycles.add(f'{a} <-> {b}')
    return sorted(cycles)


def reach_from(graph, start):
    seen, todo = set(), [start]
    while todo:
        n = todo.pop()
        for m in graph.get(n, ()):
            if m not in seen:
                seen.add(m)
                todo.append(m)
    return seen


def main(argv):
    listing = '--list' in argv
    args = [a for a in argv if a != '--list']
    compile_commands = None
    if '--compile-commands' in args:
        i = args.index('--compile-commands')
        compile_commands = args[i + 1]
        del args[i:i + 2]
        if not os.path.exists(compile_commands):
            compile_commands = None
    here = os.path.dirname(os.path.abspath(__file__))
    src = args[0] if args else os.path.join(here, '..', 'src')
    found = faults(src, compile_commands)
    lines = [f'{kind}: {path} -> {what}' for kind, path, what, _ in found]
    if listing:
        print('\n'.join(lines))
        return 0
    for line in lines:
        print(f'layers: {line}')
    for c in layer_cycles(found):
        print(f'layers: cycle between layers: {c}')
    if found:
        return 1
    print('layers: ok')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
