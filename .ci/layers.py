#!/usr/bin/env python3
"""Checks the layering of src/ as the preprocessor and the compiler see it.

The build already refuses most reaches: each layer compiles against an
include folder holding only itself and the layers below it, and each layer
is linked alone with --no-undefined (src/CMakeLists.txt). This check judges
what the compiler cannot, and everything else once more:

- every include (any file, any extension, `"…"` or `<…>`, `#include`,
  `#include_next`, `#import`, also `%:include`) after the preprocessor's own
  steps: lines continued with a backslash are joined, comments are dropped,
  and an include naming a macro is expanded with every definition of that
  macro under src/. The name is resolved as the compiler resolves it (the
  including file's folder first for `"…"`, then the include folders of the
  build), through links, to the real file: it must lie in the same layer or
  in one below. An absolute path, a path to a file outside src/, a file in no
  layer, or a name that does not expand to a header name is refused;
- every file of src/ belongs to a layer, and a link inside src/ points only
  into a layer its own layer sees;
- a function declared in one layer (at namespace scope, inside a function's
  body, or through a function type's alias or `decltype`) must not be
  defined only in a layer above it or beside it (a declaration standing in
  for an include);
- the layers must not include each other in a cycle.

With --symbols it judges the build instead, where the spelling no longer
matters: every symbol an object of a layer library leaves undefined, weak
ones included (a weak declaration passes --no-undefined and still runs the
code above), must be defined by an object of its own layer or of one below
it, or by no layer at all (the system's libraries: Qt, MariaDB, libstdc++,
libc, ...). The objects and their layers come from compile_commands.json
(each compiles with its layer's include folder), the symbols from nm.

There is no list of exceptions: every reach against the order fails.

  .ci/layers.py [--compile-commands FILE] [src-dir]          check (exit status 1 on a fault)
  .ci/layers.py --list [--compile-commands FILE] [src-dir]   print every reach against the order
  .ci/layers.py --symbols --compile-commands FILE [src-dir]  check the built objects' symbols

The layers are those of <src-dir>/layers.txt (else of this tree's
src/layers.txt). The include folders come from the build's
compile_commands.json (those of the commands compiling src/) when given;
src/ itself is searched after them.
"""
import functools
import json
import os
import re
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = 'layers.txt'
# The files at the root of src/ that belong to no layer: the build's own.
BUILD_FILES = {'CMakeLists.txt', TABLE}

# ---- the layer table


class Table:
    """The layers of layers.txt: each one's direct reaches, what it sees
    (itself and everything below it) and the layer of a path."""

    def __init__(self, path):
        self.reaches = {}
        with open(path, encoding='utf-8') as f:
            for line in f:
                words = line.split('#', 1)[0].split()
                if words:
                    name, reaches = words[0], words[1:]
                    for r in reaches:
                        if r not in self.reaches:
                            sys.exit(f'layers: {path}: {name} reaches {r}, which is not a layer above it')
                    self.reaches[name] = reaches
        self.below = {}
        for name, reaches in self.reaches.items():
            self.below[name] = set(reaches).union(*(self.below[r] for r in reaches))

    def layer_of(self, path):
        """The longest layer `path` (relative to src/) begins with, else None."""
        while path:
            if path in self.reaches:
                return path
            path = path.rpartition('/')[0]
        return None

    def judge(self, here, there):
        """None when `here` may reach `there`; else what to add to the message:
        '' for a layer above, the note for a layer beside it."""
        if there is None or here is None or there == here or there in self.below[here]:
            return None
        return '' if here in self.below[there] else ' (beside, not below)'


def table_for(src):
    own = os.path.join(src, TABLE)
    return Table(own if os.path.isfile(own) else os.path.join(HERE, '..', 'src', TABLE))


# ---- include folders

def include_dirs(compile_commands):
    """(folder, for "…" only) in the compiler's order, from the commands
    compiling src/."""
    quoted, plain, system = [], [], []
    with open(compile_commands, encoding='utf-8') as f:
        entries = json.load(f)
    for e in entries:
        args = e.get('arguments') or shlex.split(e.get('command', ''))
        output = e.get('output') or (args[args.index('-o') + 1] if '-o' in args else '')
        if not output.startswith('src/'):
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


class Resolver:
    """Finds the file an include names, as the compiler does."""

    def __init__(self, src, dirs):
        self.src = os.path.realpath(src)
        self.dirs = dirs + [(self.src, False)]

    def inside(self, real):
        """`real` relative to src/, or None when outside it."""
        if real == self.src or real.startswith(self.src + os.sep):
            return os.path.relpath(real, self.src).replace(os.sep, '/')
        return None

    def resolve(self, path, delim, name):
        """(where, file): ('src', path under src/) for a file of src/, through
        any link; ('outside', why) for a reach out of src/ by a path;
        ('system', None) for a header found in an include folder outside
        src/ or nowhere (a system header)."""
        if os.path.isabs(name):
            real = os.path.realpath(name)
            return 'outside', 'an absolute path' + (f', {self.inside(real)}' if self.inside(real) else '')
        if delim == '"':
            full = os.path.join(self.src, os.path.dirname(path), name)
            if os.path.isfile(full):
                rel = self.inside(os.path.realpath(full))
                return ('src', rel) if rel is not None else ('outside', 'a file outside src/')
        for folder, quoted_only in self.dirs:
            if quoted_only and delim != '"':
                continue
            full = os.path.join(folder, name)
            if os.path.isfile(full):
                rel = self.inside(os.path.realpath(full))
                return ('src', rel) if rel is not None else ('system', None)
        # Not found: the compiler would stop; judge the name as it would be read.
        name = os.path.normpath(name).replace(os.sep, '/')
        return ('system', None) if name.startswith('..') else ('src', name)


# ---- sources

def sources(src, links):
    """(path relative to src/, text) of every text file, in order; the links
    inside src/ go into `links` as (path, real path) and are not read."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for d in [d for d in dirs if os.path.islink(os.path.join(root, d))]:
            links.append((os.path.relpath(os.path.join(root, d), src).replace(os.sep, '/'),
                          os.path.realpath(os.path.join(root, d))))
            dirs.remove(d)
        for f in sorted(files):
            full = os.path.join(root, f)
            rel = os.path.relpath(full, src).replace(os.sep, '/')
            if os.path.islink(full):
                links.append((rel, os.path.realpath(full)))
                continue
            with open(full, 'rb') as data:
                raw = data.read()
            if b'\0' in raw:
                continue
            yield rel, raw.decode('utf-8', errors='replace')


# Comments, raw strings, strings and characters, in the order the compiler reads them.
LEXEMES = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^()\\\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"'
                     r"|'(?:\\.|[^'\\\n])*'", re.S)
SPLICE = re.compile(r'\\[ \t]*\r?\n')
DIRECTIVE_LINE = re.compile(r'^[ \t]*(?:#|%:)[ \t]*([A-Za-z_]\w*)[ \t]*([^\n]*)', re.M)
DIRECTIVE = re.compile(r'^[ \t]*(?:#|%:)[^\n]*', re.M)


@functools.lru_cache(maxsize=None)
def preprocessed(text):
    """The text as the preprocessor reads its directives: continued lines
    joined, comments blanked; literals left as they are."""
    def blank(m):
        s = m.group(0)
        return ' ' + '\n' * s.count('\n') if s.startswith(('//', '/*')) else s
    return LEXEMES.sub(blank, SPLICE.sub('', text))


@functools.lru_cache(maxsize=None)
def code_only(text):
    """Continued lines joined; comments, literals and preprocessor lines blanked."""
    def blank(m):
        s = m.group(0)
        lines = '\n' * s.count('\n')
        if s.startswith(('//', '/*')):
            return ' ' + lines
        return ("''" if s.startswith("'") else '""') + lines
    text = LEXEMES.sub(blank, SPLICE.sub('', text))
    return DIRECTIVE.sub(lambda m: '\n' * m.group(0).count('\n'), text)


def source_texts(src, extensions=('.h', '.hpp', '.cpp')):
    """{path below src: its code_only text} of the sources under src."""
    texts = {}
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for f in sorted(files):
            if f.endswith(extensions):
                full = os.path.join(root, f)
                with open(full, encoding='utf-8', errors='replace') as data:
                    texts[os.path.relpath(full, src).replace(os.sep, '/')] = code_only(data.read())
    return texts


@functools.lru_cache(maxsize=None)
def directives(text):
    """(name, rest) of each preprocessor line of a preprocessed text."""
    return [(m.group(1), m.group(2).strip()) for m in DIRECTIVE_LINE.finditer(text)]


# ---- macros

DEFINE = re.compile(r'([A-Za-z_]\w*)(\([^)]*\))?\s*(.*)', re.S)
TOKEN = re.compile(r'"(?:\\.|[^"\\])*"|[A-Za-z_]\w*')
MAX_EXPANSIONS = 16


def macros_of(texts):
    """Every definition of every macro: {name: [(parameters or None, body)]}."""
    found = {}
    for _, text in texts:
        for name, rest in directives(text):
            if name != 'define':
                continue
            m = DEFINE.match(rest)
            if m:
                params = None
                if m.group(2) is not None:
                    params = [p.strip() for p in m.group(2)[1:-1].split(',') if p.strip()]
                found.setdefault(m.group(1), []).append((params, m.group(3).strip()))
    return found


def call_arguments(text, pos):
    """The arguments of a function-like macro's call at `pos` and the end of
    the call, else (None, pos)."""
    m = re.compile(r'\s*\(').match(text, pos)
    if not m:
        return None, pos
    depth, args, start = 1, [], m.end()
    for i in range(m.end(), len(text)):
        c = text[i]
        if c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
                return args, i + 1
        elif c == ',' and depth == 1:
            args.append(text[start:i])
            start = i + 1
    return None, pos


def substituted(body, params, args):
    args = [a.strip() for a in args] + [''] * (len(params) - len(args))
    values = dict(zip(params, args))
    if '...' in params:
        values['__VA_ARGS__'] = ', '.join(args[params.index('...'):])
    body = re.sub(r'(?<!#)#\s*([A-Za-z_]\w*)',
                  lambda m: '"' + values[m.group(1)] + '"' if m.group(1) in values else m.group(0), body)
    body = TOKEN.sub(lambda m: values.get(m.group(0), m.group(0)), body)
    return re.sub(r'\s*##\s*', '', body)


def expansions(text, macros, hidden=frozenset()):
    """The texts `text` may expand to (each definition of a macro counts)."""
    m = TOKEN.search(text)
    while m and (m.group(0).startswith('"') or m.group(0) not in macros or m.group(0) in hidden):
        m = TOKEN.search(text, m.end())
    if not m:
        return [text]
    found = []
    for params, body in macros[m.group(0)]:
        end = m.end()
        if params is not None:
            args, end = call_arguments(text, m.end())
            if args is None:
                continue
            body = substituted(body, params, args)
        for head in expansions(body, macros, hidden | {m.group(0)}):
            for tail in expansions(text[end:], macros, hidden):
                found.append(text[:m.start()] + head + tail)
                if len(found) >= MAX_EXPANSIONS:
                    return found
    return found or [text]


def include_names(text, macros):
    """(delimiter, name, as written) of every include of a preprocessed
    text; delimiter None for one that does not expand to a header name."""
    names = []
    for directive, rest in directives(text):
        if directive not in ('include', 'include_next', 'import'):
            continue
        plain = re.match(r'<([^>\n]*)>|"([^"\n]*)"', rest)
        if plain:
            names.append(('<', plain.group(1).strip(), None) if plain.group(1) is not None else
                         ('"', plain.group(2).strip(), None))
            continue
        for expanded in expansions(rest, macros):
            m = re.match(r'\s*(?:<([^>]*)>|"([^"]*)")', expanded)
            if not m:
                names.append((None, expanded.strip(), rest))
            elif m.group(1) is not None:
                names.append(('<', m.group(1).strip(), rest))
            else:
                names.append(('"', m.group(2).strip(), rest))
    return names


# ---- declarations

STRUCTURE = re.compile(r'[{};()]')
# The head of a class's (or an enumeration's) body.
CLASS_HEAD = re.compile(r'(?<![\w:])(?:class|struct|union|enum)\b[^(){};]*$')
PARENTHESISED = re.compile(r'\(.*\)')
NOT_DECLARATIONS = re.compile(r'(?:return|using|typedef|static_assert)\b')
# A statement that may be a function's declaration: it ends with parameters.
CALL_END = re.compile(r'\)\s*(?:const|noexcept|&|\s)*$')
# One that may declare functions through their type: `S f;`, `extern S f;`, `decltype(g) f;`.
FIRST_WORD = re.compile(r'\s*(?:(?:else|do|extern)\s+|[A-Za-z_]\w*\s*:(?!:)\s*)*([A-Za-z_]\w*)')
ALIAS_WORDS = {'decltype', 'std', 'type_identity_t'}
# What may stand before a statement inside a body: `else`, `do`, a label, a case.
LABELS = re.compile(r'^(?:(?:else|do)\b\s*|[A-Za-z_]\w*\s*:(?!:)\s*|case\b[^:]*:(?!:)\s*)+')
BRACES = re.compile(r'[{}]')
NAME = r'[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*'
# A function's name and its parameters at the end of a statement: `… name(…) const`.
CALLABLE = re.compile(r'(?:^|[\s*&>])(' + NAME + r')\s*\((.*)\)\s*((?:const|noexcept|override|final|&|&&|\s)*)'
                      r'(?:->[^()]*)?$', re.S)
NOT_TYPES = {'return', 'throw', 'delete', 'new', 'case', 'goto', 'else', 'do', 'sizeof', 'using', 'typedef',
             'friend', 'static', 'operator', 'decltype', 'alignof', 'co_return', 'co_yield'}
BUILTIN_TYPES = {'void', 'bool', 'char', 'wchar_t', 'char8_t', 'char16_t', 'char32_t', 'short', 'int', 'long',
                 'float', 'double', 'unsigned', 'signed', 'auto', 'size_t', 'ptrdiff_t', 'qreal', 'qsizetype',
                 'uchar', 'ushort', 'uint', 'ulong'}
SPECIFIERS = r'(?:(?:const|volatile|unsigned|signed|long|short|struct|class|enum|union|typename|extern|static|' \
             r'inline|constexpr|constinit|thread_local|register)\s+)*'
TYPE = re.compile(r'\s*' + SPECIFIERS + r'(' + NAME + r')\s*(?:<.*>)?(?:\s*(?:const|volatile|\*|&&|&))*\s*$', re.S)
PARAMETER = re.compile(r'\s*' + SPECIFIERS + r'(' + NAME + r')\s*(?:<.*>)?(?:\s*(?:const|volatile|\*|&&|&))*'
                       r'\s*(?:\.\.\.)?\s*(?:[A-Za-z_]\w*)?\s*(?:\[[^\]]*\]\s*)*$', re.S)
# A type of functions: `using S = R(…)` or `typedef R S(…)` (not a pointer or a reference to one).
FUNCTION_ALIAS = re.compile(r'using\s+([A-Za-z_]\w*)\s*=\s*([^()]+\([^*&^].*\)[\s\w&]*|[^()]*\(\)[\s\w&]*)$', re.S)
FUNCTION_TYPEDEF = re.compile(r'typedef\s+[^()]*?\b([A-Za-z_]\w*)\s*\((?![*&^]).*\)[\s\w&]*$', re.S)
ALIAS_STATEMENT = re.compile(r'\b(?:using|typedef)\b[^;{}]*')
ALIAS_OF_ALIAS = re.compile(r'(?:using\s+([A-Za-z_]\w*)\s*=\s*(' + NAME + r')|typedef\s+(' + NAME +
                            r')\s+([A-Za-z_]\w*))$')
TYPE_NAMES = re.compile(r'\b(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?'
                        r'([A-Za-z_]\w*)|\busing\s+([A-Za-z_]\w*)\s*=|\btypedef\b[^;{}]*?\b([A-Za-z_]\w*)\s*;')


@functools.lru_cache(maxsize=None)
def type_names(text):
    """The types a text names, its types of functions and its aliases of
    other types: (names, functions, {alias: what it names})."""
    names, functions, aliases = set(), set(), {}
    for m in TYPE_NAMES.finditer(text):
        names.add(m.group(1) or m.group(2) or m.group(3))
    for m in ALIAS_STATEMENT.finditer(text):
        s = ' '.join(m.group(0).split())
        f = FUNCTION_ALIAS.match(s) or FUNCTION_TYPEDEF.match(s)
        if f:
            functions.add(f.group(1))
        a = ALIAS_OF_ALIAS.match(s)
        if a:
            aliases[a.group(1) or a.group(4)] = (a.group(2) or a.group(3)).split('::')[-1].strip()
    return names, functions, aliases


class Types:
    """What names types and what names types of functions, for telling a
    function's declaration inside a body from a variable's."""

    def __init__(self, texts):
        self.names = set(BUILTIN_TYPES)
        self.functions = set()
        aliases = {}
        for text in texts:
            names, functions, of = type_names(text)
            self.names |= names
            self.functions |= functions
            aliases.update(of)
        # An alias of a type of functions is one too.
        grown = True
        while grown:
            grown = False
            for alias, of in aliases.items():
                if of in self.functions and alias not in self.functions:
                    self.functions.add(alias)
                    grown = True
        self.key = (frozenset(self.names), frozenset(self.functions))

    def __hash__(self):
        return hash(self.key)

    def __eq__(self, other):
        return self.key == other.key

    def is_type(self, name):
        name = re.sub(r'\s+', '', name)
        last = name.split('::')[-1]
        return (name.startswith('std::') or last in self.names or re.fullmatch(r'Q[A-Z]\w*|q(?:u)?int\d+', last)
                is not None)


def matching_brace(text, pos):
    """The position after the brace closing the one opened before `pos`."""
    depth = 1
    for b in BRACES.finditer(text, pos):
        depth += 1 if b.group(0) == '{' else -1
        if depth == 0:
            return b.end()
    return len(text)


@functools.lru_cache(maxsize=None)
def functions(text, types):
    """Free functions a source declares and defines, by qualified name:
    ([candidate names of each declaration], [defined]). A declaration inside
    a function's body binds to the function's namespace; it is listed with
    every namespace its definition may stand in. Declarations in an
    anonymous namespace or `static` ones reach no other file and are left
    out."""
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
            end = matching_brace(text, pos)
            if name and '' not in scopes:
                defined.append(qualified(scopes, name))
                # The namespaces a declaration in the body may belong to: those
                # open here, and those the definition's qualified name adds.
                outer = [s for s in scopes if s and s != '-']
                qualifiers = re.sub(r'\s+', '', name).lstrip(':').split('::')[:-1]
                prefixes = [outer + qualifiers[:i] for i in range(len(qualifiers), -1, -1)]
                for found in body_declarations(text, pos, end - 1, types):
                    declared.append(['::'.join(p + [found]) for p in prefixes])
            elif '' not in scopes:
                # A class's member functions, an initialiser, a lambda's body.
                outer = [s for s in scopes if s and s != '-']
                kind = 'class' if CLASS_HEAD.search(statement) else 'block'
                inside = body_declarations(text, pos, end - 1, types, kind)
                declared += [['::'.join(outer + [found])] for found in inside]
            # A class, a function's body, an initialiser: skipped whole.
            pos = start = end
        elif c == '}':
            if scopes:
                scopes.pop()
        elif c == ';' and '' not in scopes:
            if re.match(r'(static|using|typedef|friend)\b', statement):
                continue
            for name in aliased_names(statement, types):
                declared.append([qualified(scopes, name)])
            if '=' in PARENTHESISED.sub('', statement):
                continue
            name = callable_name(statement)
            if name:
                declared.append([qualified(scopes, name)])
    return declared, defined


def body_declarations(text, pos, end, types, kind='block'):
    """The names of the functions declared between `pos` and `end`, inside a
    function's body (or a lambda's, or a class's member functions' when
    `kind` is 'class'): `R name(parameters);` with a type and parameters that
    read as types, and `S name;` with `S` a type of functions. A class's
    members are no declarations."""
    found = []
    stack = []  # the enclosing braces: (kind, open parentheses, statement start)
    start, parens = pos, 0
    for m in STRUCTURE.finditer(text, pos, end):
        c = m.group(0)
        if c == '(':
            parens += 1
        elif c == ')':
            parens = max(0, parens - 1)
        elif c == '{':
            # A class's body, or a body, a block or a lambda's body (also one
            # inside parentheses).
            stack.append((kind, parens, start))
            kind = 'class' if not parens and CLASS_HEAD.search(text, start, m.start()) else 'block'
            parens, start = 0, m.end()
        elif c == '}':
            if not stack:
                break
            kind, parens, start = stack.pop()
            if not parens:
                start = m.end()
        elif c == ';' and not parens:
            if kind == 'block':
                found += local_declarations(text[start:m.start()], types)
            start = m.end()
    return found


def local_declarations(raw, types):
    """The functions a statement inside a body declares."""
    callable = CALL_END.search(raw)
    first = FIRST_WORD.match(raw)
    if not callable and not (first and (first.group(1) in types.functions or first.group(1) in ALIAS_WORDS)):
        return []
    statement = LABELS.sub('', ' '.join(raw.split()))
    found = aliased_names(statement, types)
    name = local_function(statement, types) if callable else None
    return found + [name] if name else found


def local_function(statement, types):
    """The function a statement inside a body declares, else None."""
    if '=' in PARENTHESISED.sub('', statement) or NOT_DECLARATIONS.match(statement):
        return None
    m = CALLABLE.search(statement)
    if not m or '::' in m.group(1):
        return None
    head = TYPE.fullmatch(statement[:m.start(1)])
    if not head or not types.is_type(head.group(1)) or head.group(1) in NOT_TYPES:
        return None
    params = split_top(m.group(2))
    if params != ['void'] and params != [''] and not all(parameter(p, types) for p in params):
        return None
    return m.group(1)


def parameter(text, types):
    text = split_top(text, '=')[0]
    m = PARAMETER.fullmatch(text)
    return m is not None and types.is_type(m.group(1))


def split_top(text, sep=','):
    """`text` split at `sep` outside brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in '(<[{':
            depth += 1
        elif c in ')>]}':
            depth -= 1
        elif c == sep and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


ALIASED = re.compile(r'(?:extern\s+)?(?:(' + NAME + r')|decltype\s*\(.*\)'
                     r'|(?:std\s*::\s*)?type_identity_t\s*<.*\(.*\)\s*>)'
                     r'\s+([A-Za-z_]\w*(?:\s*,\s*[A-Za-z_]\w*)*)', re.S)


def aliased_names(statement, types):
    """The functions a declaration through a type of functions declares:
    `S a, b;`, `extern S a;`, `decltype(f) a;`, `std::type_identity_t<R(…)> a;`."""
    m = ALIASED.fullmatch(statement)
    if not m or (m.group(1) and re.sub(r'\s+', '', m.group(1)).split('::')[-1] not in types.functions):
        return []
    return [n.strip() for n in m.group(2).split(',')]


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


# ---- symbols

# The types nm gives a symbol an object file defines for others (uppercase but
# U; `u` a unique global), and the undefined ones (U; w and v weak).
UNDEFINED = {'U', 'w', 'v'}
OBJECT_DIR = re.compile(r'src/CMakeFiles/([^/]+)\.dir/')
HEADER_CHECK = 'pelvar_header_check'


def c_identifier(name):
    """The layer's name as CMake's MAKE_C_IDENTIFIER spells its include folder."""
    ident = re.sub(r'[^A-Za-z0-9_]', '_', name)
    return '_' + ident if ident[:1].isdigit() else ident


def layer_objects(compile_commands, table):
    """{layer: [object file]}: the objects of the layer libraries, each in
    the layer whose include folder it compiles with (not those of the header
    check, which compiles each header alone and links nothing)."""
    idents = {c_identifier(layer): layer for layer in table.reaches}
    objects = {}
    with open(compile_commands, encoding='utf-8') as f:
        entries = json.load(f)
    for e in entries:
        args = e.get('arguments') or shlex.split(e.get('command', ''))
        output = e.get('output') or (args[args.index('-o') + 1] if '-o' in args else '')
        directory = e.get('directory', '.')
        target = OBJECT_DIR.match(output)
        if not target or target.group(1) == HEADER_CHECK:
            continue
        folders = [a[2:] or args[i + 1] for i, a in enumerate(args[:-1]) if a.startswith('-I')]
        layers = {idents[os.path.basename(d)] for d in folders
                  if os.path.basename(os.path.dirname(d)) == 'include' and os.path.basename(d) in idents}
        if len(layers) == 1:
            objects.setdefault(layers.pop(), []).append(os.path.join(directory, output))
    return objects


def object_symbols(files):
    """{object: (defined, undefined, weak)} by nm: the global symbols each
    object defines, those it leaves undefined and which of these are weak."""
    found = {f: (set(), set(), set()) for f in files}
    for i in range(0, len(files), 200):
        run = subprocess.run(['nm', '-g', '-P', '-A'] + files[i:i + 200], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f'layers: nm failed: {run.stderr.strip()}')
        for line in run.stdout.splitlines():
            where, _, rest = line.rpartition(': ')
            words = rest.split()
            if len(words) < 2 or where not in found:
                continue
            defined, undefined, weak = found[where]
            if words[1] in UNDEFINED:
                undefined.add(words[0])
                if words[1] != 'U':
                    weak.add(words[0])
            elif words[1].isupper() or words[1] == 'u':
                defined.add(words[0])
    return found


def demangled(names):
    run = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True)
    shown = run.stdout.splitlines() if run.returncode == 0 else []
    return dict(zip(names, shown)) if len(shown) == len(names) else {n: n for n in names}


def referring_line(obj, symbol):
    """Where the object refers to the symbol (file:line from its line tables), else the object."""
    run = subprocess.run(['nm', '-l', '-u', obj], capture_output=True, text=True)
    for line in run.stdout.splitlines():
        words = line.split()
        if len(words) >= 3 and words[1] == symbol and ':' in words[-1]:
            return words[-1]
    return obj


def symbol_faults(objects, table):
    """Every symbol an object of a layer leaves undefined (weak ones too) that
    a layer defines and that neither its own layer nor one below it defines:
    (kind, layer, what, defining layer). A symbol no layer defines is the
    system's (or is left null, as a weak one may be)."""
    missing = [('object not built', layer, o, None) for layer, objs in sorted(objects.items()) for o in objs
               if not os.path.isfile(o)]
    if missing:
        return missing
    files = sorted({o for objs in objects.values() for o in objs})
    symbols = object_symbols(files)
    defined_by = {}
    for layer, objs in objects.items():
        for o in objs:
            for name in symbols[o][0]:
                defined_by.setdefault(name, set()).add(layer)
    reached = {}
    for layer, objs in objects.items():
        seen = {layer} | table.below[layer]
        for o in objs:
            _, undefined, weak = symbols[o]
            for name in undefined:
                where = defined_by.get(name)
                if where and not where & seen:
                    reached.setdefault((layer, name), (o, name in weak, sorted(where)))
    names = demangled(sorted({name for _, name in reached}))
    found = []
    for (layer, name), (obj, weak, where) in sorted(reached.items()):
        there = where[0]
        note = table.judge(layer, there) or ''
        what = f"{names[name]}{' (weak)' if weak else ''} (defined in {there}{note}; {referring_line(obj, name)})"
        found.append(('upward symbol', layer, what, there))
    return found


# ---- the check

def faults(src, compile_commands=None):
    """Every reach against the order: (kind, from path, text, to layer)."""
    table = table_for(src)
    resolver = Resolver(src, include_dirs(compile_commands) if compile_commands else [])
    links = []
    texts = list(sources(src, links))
    found = []
    for path, real in links:
        here, target = table.layer_of(path), resolver.inside(real)
        there = table.layer_of(target) if target is not None else None
        if target is None or there is None:
            found.append(('link outside the layers', path, target or real, None))
        elif table.judge(here, there) is not None:
            found.append(('link outside its layer', path, target + table.judge(here, there), there))
    for path, _ in texts:
        if table.layer_of(path) is None and path not in BUILD_FILES:
            found.append(('file in no layer', path, 'add its folder to src/layers.txt', None))
    preprocessed_texts = [(path, preprocessed(text)) for path, text in texts]
    macros = macros_of(preprocessed_texts)
    for path, text in preprocessed_texts:
        here = table.layer_of(path)
        if here is None:
            continue
        for delim, name, written in include_names(text, macros):
            if delim is None:
                found.append(('include outside the layers', path, f'{written} (no header name)', None))
                continue
            shown = f'<{name}>' if delim == '<' else name
            where, target = resolver.resolve(path, delim, name)
            if where == 'outside':
                found.append(('include outside the layers', path, f'{shown} ({target})', None))
                continue
            if where != 'src':
                continue
            there = table.layer_of(target)
            if there is None:
                if os.path.exists(os.path.join(src, target)):
                    found.append(('include outside the layers', path, f'{shown} ({target}: in no layer)', None))
                continue
            note = table.judge(here, there)
            if note is not None:
                if target != name:
                    shown += f' ({target})'
                if written:
                    shown += f' (from {written})'
                found.append(('upward include', path, shown + note, there))
    codes = [(path, code_only(text)) for path, text in texts]
    types = Types(code for _, code in codes)
    declarations, definitions = [], {}
    for path, code in codes:
        here = table.layer_of(path)
        if here is None:
            continue
        declared, defined = functions(code, types)
        declarations += [(path, here, candidates) for candidates in declared]
        for q in defined:
            definitions.setdefault(q, []).append(path)
    reported = set()
    for path, here, candidates in declarations:
        for q in candidates:
            where = definitions.get(q, [])
            layers = {table.layer_of(p) for p in where}
            if not where or here in layers or layers & table.below[here] or (path, q) in reported:
                continue
            reported.add((path, q))
            there = where[0]
            note = table.judge(here, table.layer_of(there)) or ''
            found.append(('upward declaration', path, f'{q} (defined in {there})' + note, table.layer_of(there)))
    return found, table


def layer_cycles(found, table):
    """Cycles in the layer graph the listed reaches make (for the message)."""
    graph = {a: set(table.below[a]) for a in table.reaches}
    for _, path, _, there in found:
        if there is not None and table.layer_of(path) is not None:
            graph[table.layer_of(path)].add(there)
    cycles = set()
    for a, bs in graph.items():
        for b in bs:
            if b not in table.below[a] and a in reach_from(graph, b):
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
    by_symbols = '--symbols' in argv
    args = [a for a in argv if a not in ('--list', '--symbols')]
    compile_commands = None
    if '--compile-commands' in args:
        i = args.index('--compile-commands')
        compile_commands = args[i + 1]
        del args[i:i + 2]
        if not os.path.exists(compile_commands):
            compile_commands = None
    src = args[0] if args else os.path.join(HERE, '..', 'src')
    if by_symbols:
        if not compile_commands:
            print('layers: --symbols needs the build\'s compile_commands.json')
            return 1
        table = table_for(src)
        objects = layer_objects(compile_commands, table)
        found = symbol_faults(objects, table)
        done = f'ok ({sum(len(o) for o in objects.values())} objects of {len(objects)} layers)'
    else:
        found, table = faults(src, compile_commands)
        done = 'ok'
    lines = [f'{kind}: {path} -> {what}' for kind, path, what, _ in found]
    if listing:
        print('\n'.join(lines))
        return 0
    for line in lines:
        print(f'layers: {line}')
    for c in layer_cycles(found, table):
        print(f'layers: cycle between layers: {c}')
    if found:
        return 1
    print(f'layers: {done}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
