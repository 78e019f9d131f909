#!/usr/bin/env python3
"""Checks that every source of src/ and tests/ compiles alone, as a build
without batches (-DPELVAR_UNITY=OFF) compiles it, without compiling it.
Inside a batch a source also sees what the sources before it included; alone
it sees only what it includes itself. The includes are resolved as the
preprocessor resolves them (.ci/layers.py), through the Qt headers too, and
a file fails where it would surely not compile alone:

- it names something that nothing it includes, directly or not, even
  mentions, and that it does not declare itself: a Qt class (`QFile`), a
  type of src/ or tests/ (a class, a structure, an enumeration, an alias), a
  free function a header of the project declares, or anything inside a
  namespace of the project (`stock::examinedMonthError`);
- it uses a Qt class or a type of the project whole (builds one, reaches
  inside it with `T::`, derives from it, measures it, casts to it) where
  what it includes only declares the type ahead;
- it defines the constructor or the destructor of a class that owns a type
  it only declares ahead (`std::unique_ptr<T>`, `QScopedPointer<T>`, with
  `class T;`) and does not include the header that defines that type.

Includes inside `#if` count as made, and a type reached only through a
member is not seen: a clean result is no proof, a fault is one.

  .ci/alone.py [--compile-commands FILE] [project-dir]    check (exit status 1 on a fault)

The headers outside the project (Qt's) are found through the include folders
of the build's compile_commands.json (build/ by default).
"""
import functools
import json
import os
import re
import shlex
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layers  # noqa: E402

FOLDERS = ('src', 'tests')
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.inc')
TOKEN = re.compile(r'[A-Za-z_]\w*')
QT_CLASS = re.compile(r'Q[A-Z][A-Za-z0-9]*')
TYPE_HEAD = re.compile(r'\b(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?'
                       r'(?:[A-Z][A-Z0-9_]*\s+)?(?:[A-Za-z_]\w*\s*::\s*)*([A-Za-z_]\w*)\s*(?:final\s*)?([:{;])')
ALIAS = re.compile(r'\busing\s+([A-Za-z_]\w*)\s*=|\btypedef\b[^;{}]*?\b([A-Za-z_]\w*)\s*;')
TEMPLATE_PARAMETER = re.compile(r'\b(?:typename|class)\s*(?:\.\.\.\s*)?([A-Za-z_]\w*)\s*(?=[,>=])')
# A test's head names its suite and its case, not types (but a fixture's test names its fixture).
TEST_HEAD = re.compile(r'\bTEST(_F|_P)?\s*\(\s*([A-Za-z_]\w*)[^()]*\)')
HEADERS = ('.h', '.hpp', '.inc')
NAMESPACE = re.compile(r'\bnamespace\s+([A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)\s*(?:\[\[[^\]]*\]\]\s*)?\{')
# What a file defines: a type with its body, an alias, a macro.
DEFINITION = re.compile(r'\b(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:[A-Z_][A-Z0-9_]*\s+)*'
                        r'(?:[A-Za-z_]\w*\s*::\s*)*([A-Za-z_]\w*)\b[^;{}()=]*\{|\busing\s+([A-Za-z_]\w*)\s*='
                        r'|\btypedef\b[^;{}]*?\b([A-Za-z_]\w*)\s*;|#\s*define\s+([A-Za-z_]\w*)')
TEMPLATE_HEAD = re.compile(r'\btemplate\s*<[^;{}]*?>')
ENUM_BODY = re.compile(r'\benum\b[^{};]*\{([^{}]*)\}')
# Words after which a name is used, not declared.
KEYWORDS = {'return', 'new', 'delete', 'throw', 'case', 'goto', 'else', 'do', 'sizeof', 'co_return', 'co_yield',
            'co_await', 'typeid', 'alignof', 'decltype', 'noexcept', 'static_cast', 'const_cast', 'dynamic_cast',
            'reinterpret_cast', 'operator', 'emit', 'Q_EMIT', 'public', 'protected', 'private', 'virtual',
            'typename', 'using', 'friend'}
# A declarator: a name after a type (`Type name`, `Type* name`, `Type<…> name`) and before what ends it.
DECLARATOR = re.compile(r'([A-Za-z_]\w*|[>*&,])\s*\b([A-Za-z_]\w*)\s*(?=[(;=,{)\[]|:(?!:))')
OWNED = re.compile(r'\b(?:std\s*::\s*unique_ptr|QScopedPointer)\s*<\s*(?:[A-Za-z_]\w*\s*::\s*)*([A-Za-z_]\w*)\s*[,>]')
BUILT = re.compile(r'(?<![\w:])((?:[A-Za-z_]\w*\s*::\s*)*)([A-Za-z_]\w*)\s*::\s*(~?)\s*\2\s*\(')


@functools.lru_cache(maxsize=None)
def compile_dirs(compile_commands):
    """Every include folder of the build's commands, in a first-seen order."""
    dirs = []
    with open(compile_commands, encoding='utf-8') as f:
        entries = json.load(f)
    for e in entries:
        args = e.get('arguments') or shlex.split(e.get('command', ''))
        for i, a in enumerate(args):
            for flag in ('-iquote', '-isystem', '-I'):
                if a.startswith(flag):
                    d = a[len(flag):] or (args[i + 1] if i + 1 < len(args) else '')
                    d = os.path.realpath(os.path.join(e.get('directory', ''), d))
                    if (d, flag == '-iquote') not in dirs:
                        dirs.append((d, flag == '-iquote'))
                    break
    return dirs


# What a file holds and includes, kept while it stays as it was (a check of
# a tree planted again and again reads only what changed).
_FILES = {}


def _kept(path, what, make):
    stat = os.stat(path)
    key = (path, what)
    if key not in _FILES or _FILES[key][0] != (stat.st_mtime_ns, stat.st_size):
        _FILES[key] = ((stat.st_mtime_ns, stat.st_size), make())
    return _FILES[key][1]


class Project:
    """The files of the project and the headers they reach, by real path:
    what each includes, its code, the names it mentions and declares."""

    def __init__(self, top, compile_commands):
        self.top = os.path.realpath(top)
        roots = [os.path.join(self.top, f) for f in FOLDERS]
        self.dirs = [(r, False) for r in roots]
        # The layers' include folders hold only links into src/, searched first.
        layer_folders = os.path.join(os.path.dirname(os.path.realpath(compile_commands)), 'src', 'include') + os.sep
        self.dirs += [d for d in compile_dirs(compile_commands) if d not in self.dirs and
                      not d[0].startswith(layer_folders)]
        self.key = tuple(self.dirs)
        self.files = []
        for root in roots:
            if os.path.isdir(root):
                self.files += [os.path.join(root, path) for path, _ in layers.sources(root, [])
                               if path.endswith(SOURCES) and not path.startswith('fuzz/')]
        self.text, self.includes, self.mentions, self.definitions, self.qt_headers = {}, {}, {}, {}, {}
        self.macros = layers.macros_of([(f, self.preprocessed(f)) for f in self.files])

    def preprocessed(self, path):
        if path not in self.text:
            def read():
                with open(path, encoding='utf-8', errors='replace') as f:
                    return layers.preprocessed(f.read())
            self.text[path] = _kept(path, 'text', read)
        return self.text[path]

    def find(self, at, delim, name):
        """The real path of the file an include in `at` names, else None."""
        if os.path.isabs(name):
            return os.path.realpath(name) if os.path.isfile(name) else None
        if delim == '"' and os.path.isfile(os.path.join(os.path.dirname(at), name)):
            return os.path.realpath(os.path.join(os.path.dirname(at), name))
        for folder, quoted_only in self.dirs:
            if (delim == '"' or not quoted_only) and os.path.isfile(os.path.join(folder, name)):
                return os.path.realpath(os.path.join(folder, name))
        return None

    def included(self, path):
        if path not in self.includes:
            def resolve():
                found = []
                for delim, name, _ in layers.include_names(self.preprocessed(path), self.macros):
                    target = self.find(path, delim, name) if delim else None
                    if target:
                        found.append(target)
                return found
            self.includes[path] = _kept(path, ('includes', self.key), resolve)
        return self.includes[path]

    def closure(self, start):
        """What a file includes, directly or not."""
        seen, todo = set(), [start]
        while todo:
            for target in self.included(todo.pop()):
                if target not in seen:
                    seen.add(target)
                    todo.append(target)
        return seen

    def mentioned(self, path):
        """The names a file's code and its macros mention."""
        if path not in self.mentions:
            self.mentions[path] = _kept(path, 'mentions', lambda: set(
                TOKEN.findall(layers.LEXEMES.sub('""', self.preprocessed(path)))))
        return self.mentions[path]

    def defined(self, path):
        """The types, aliases and macros a file defines (a type with its body)."""
        if path not in self.definitions:
            self.definitions[path] = _kept(path, 'defined', lambda: {
                next(g for g in m.groups() if g)
                for m in DEFINITION.finditer(TEMPLATE_HEAD.sub(' ', self.preprocessed(path)))})
        return self.definitions[path]

    def qt_header(self, name):
        """The header `<Name>` of a Qt class, else None."""
        if name not in self.qt_headers:
            self.qt_headers[name] = next((os.path.join(d, name) for d, _ in self.dirs
                                          if not d.startswith(self.top + os.sep)
                                          and os.path.isfile(os.path.join(d, name))), None)
        return self.qt_headers[name]



@functools.lru_cache(maxsize=None)
def whole_pattern(name, called):
    n = re.escape(name)
    return re.compile(r'\bnew\s+' + n + r'\b|(?<![\w:~])' + n + (r'\s*(?:[({]|::)' if called else r'\s*(?:\{|::)')
                      + r'|(?<![\w:])' + n + r'\s+[A-Za-z_]\w*\s*[;{=]|\b(?:public|protected|private)\s+'
                      r'(?:virtual\s+)?' + n + r'\b|\bsizeof\s*\(\s*' + n + r'\s*\)|'
                      r'\b(?:qobject_cast|findChildren|findChild|make_unique|make_shared)\s*<\s*' + n + r'\b')


def whole_use(code, name, called):
    """Whether a code uses a type whole: builds one (`new T`, `T{…}`, `T
    value;`, and `T(…)` when `called`: a Qt class is no function), reaches
    inside it (`T::x`), derives from it, measures it, or casts to it."""
    return whole_pattern(name, called).search(code) is not None


@functools.lru_cache(maxsize=None)
def declared_here(code):
    """The names a file declares itself: types, aliases, enumerators, and
    the names standing after a type (variables, parameters, members,
    functions)."""
    names = {m.group(1) for m in TYPE_HEAD.finditer(code)} | set(TEMPLATE_PARAMETER.findall(code))
    names |= {a or b for a, b in ALIAS.findall(code)}
    for body in ENUM_BODY.findall(code):
        names |= {e.split('=')[0].strip() for e in body.split(',') if e.strip()}
    for before, name in DECLARATOR.findall(code):
        if before not in KEYWORDS:
            names.add(name)
    return names


QUALIFIER = re.compile(r'(?<![\w:])((?:[A-Za-z_]\w*\s*::\s*)+)$')


@functools.lru_cache(maxsize=None)
def used(code, namespaces):
    """The names a code uses as they stand, and those it uses inside a
    namespace of the project (`stock::PostingService`, `recipes::codeKey`);
    not a member (`.x`, `->x`) nor one inside a class (`TForm::Button`)."""
    plain, qualified = set(), set()
    for m in TOKEN.finditer(code):
        before = code[max(0, m.start() - 40):m.start()].rstrip()
        if before.endswith(('.', '->')):
            continue
        if before.endswith('::'):
            q = QUALIFIER.search(before)
            if q and all(part.strip() in namespaces for part in q.group(1).split('::')[:-1]):
                qualified.add(m.group(0))
            continue
        plain.add(m.group(0))
    return plain, qualified


def class_body(code, cls):
    """The bodies of the class or struct `cls` in a code (all of them, joined);
    the whole code when no body is found."""
    bodies = []
    for m in re.finditer(r'\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:[A-Z][A-Z0-9_]*\s+)?'
                         + re.escape(cls) + r'\b[^;{()]*\{', code):
        depth, i = 1, m.end()
        while i < len(code) and depth:
            depth += {'{': 1, '}': -1}.get(code[i], 0)
            i += 1
        bodies.append(code[m.end():i])
    return '\n'.join(bodies) if bodies else code


def holders(files, names_of, names):
    """For each of `names`, the files among `files` whose `names_of` hold it."""
    held = {name: set() for name in names}
    for g in files:
        for name in names_of(g) & names:
            held[name].add(g)
    return held


def faults(top, compile_commands):
    project = Project(top, compile_commands)
    codes = {f: TEST_HEAD.sub(lambda m: f' {m.group(2)} ' if m.group(1) else ' ',
                              layers.code_only(project.preprocessed(f))) for f in project.files}
    # The types the project's headers declare with a body (or as an alias), and where.
    types = {}
    for f, code in codes.items():
        if not f.endswith(HEADERS):
            continue
        for m in TYPE_HEAD.finditer(code):
            if m.group(2) != ';':
                types.setdefault(m.group(1), set()).add(f)
        for a, b in ALIAS.findall(code):
            types.setdefault(a or b, set()).add(f)
    namespaces = frozenset(part.strip() for code in codes.values() for n in NAMESPACE.findall(code)
                           for part in n.split('::'))
    # The free functions the project's headers declare.
    kinds = layers.Types(codes.values())
    functions = set()
    for f, code in codes.items():
        if f.endswith(HEADERS):
            declared, defined = layers.functions(code, kinds)
            functions |= {q.split('::')[-1] for candidates in declared for q in candidates}
            functions |= {q.split('::')[-1] for q in defined}

    # What each file names that must be declared in what it includes.
    checked = {}
    for f, code in codes.items():
        plain, qualified = used(code, namespaces)
        checked[f] = {name for name in (plain | qualified) - namespaces
                      if name in qualified or name in types or name in functions
                      or (QT_CLASS.fullmatch(name) and project.qt_header(name))}
    closures = {f: project.closure(f) - {f} for f in project.files}
    reached = set(project.files).union(*closures.values())
    names = set().union(*checked.values())
    mentioning = holders(reached, project.mentioned, names)
    defining = holders(reached, project.defined, names)

    def where(name):
        if name in types:
            return f' ({", ".join(sorted(os.path.relpath(g, project.top) for g in types[name]))})'
        return f' (<{name}>)' if project.qt_header(name) else ''

    found = []
    for f in sorted(project.files):
        code, closure = codes[f], closures[f]
        shown = os.path.relpath(f, project.top)
        own = declared_here(code)
        for name in sorted(checked[f]):
            qt = bool(QT_CLASS.fullmatch(name) and project.qt_header(name))
            if name not in own and mentioning[name].isdisjoint(closure):
                found.append(f'{shown}: names {name}, which nothing it includes declares{where(name)}')
            elif ((qt or name in types) and defining[name].isdisjoint(closure) and f not in defining[name]
                  and whole_use(code, name, qt)):
                # Used whole (built, reached inside, a base): declared ahead is not enough.
                found.append(f'{shown}: uses {name} whole, which nothing it includes defines{where(name)}')
        # A class that owns a type it only declares ahead is built and
        # destroyed where that type is whole.
        sees = closure | {f}
        for m in BUILT.finditer(code):
            cls = m.group(2)
            for header in types.get(cls, set()) & sees:
                whole_there = project.closure(header) | {header}
                for owned in sorted(set(OWNED.findall(class_body(codes.get(header, ''), cls)))):
                    defined = types.get(owned, set())
                    declared_ahead = any(re.search(r'\b(?:class|struct)\s+' + owned + r'\s*;', codes.get(g, ''))
                                         for g in whole_there)
                    if defined and declared_ahead and not defined & whole_there and not defined & sees:
                        there = ', '.join(sorted(os.path.relpath(g, project.top) for g in defined))
                        line = (f'{shown}: builds or destroys {cls}, which owns a {owned} it declares ahead, '
                                f'without including {there}')
                        if line not in found:
                            found.append(line)
    return found


def main(argv):
    top = os.path.join(HERE, '..')
    compile_commands = os.path.join(top, 'build', 'compile_commands.json')
    if '--compile-commands' in argv:
        i = argv.index('--compile-commands')
        compile_commands = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    top = argv[0] if argv else top
    if not os.path.exists(compile_commands):
        print(f'alone: {compile_commands} is missing: build first (scripts/build)')
        return 2
    found = faults(top, compile_commands)
    for line in found:
        print(f'alone: {line}')
    if found:
        return 1
    print('alone: ok')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
