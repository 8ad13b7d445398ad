#!/usr/bin/env python3
"""Fails when two sources of one target define the same file-scope name.

Run as: CheckFileScopeNames.py <manifest> [<top folder>]

The manifest (written by the top CMakeLists.txt, cmake/FileScopeNames.cmake) holds one line a
source: "<target> <source> [<name>,<name>...|-] [apart]", the names being those a SEPARATE entry
of the target gives for that source ("-" for none), "apart" marking a source compiled outside
the units for another reason. A file-scope name is one the source alone sees: a static function
or variable, a constant at namespace scope, or anything declared in an anonymous namespace; a
name declared inside a named namespace is that namespace's (a test's helpers in a namespace of
the test's own meet no other source's).
Two sources of one target that define the same such name meet in one unit of the unity build
(cmake/Project.cmake), where they clash or, worse, overload silently; and a helper written twice
is one concept in two places. Such a name is written once, in a header both include, or the
sources stay apart: a source named SEPARATE names the names it keeps, and the check holds it to
them (a name listed that clashes no more, or a clash it does not list, fails).

A using-directive at file scope (outside every named namespace) of a source in units reaches the
sources after it in its unit, where it can change which overload a call picks or let a source
build only where the units happen to put it: it fails unless every source of the target in units
has it. It goes inside the functions or a namespace of the source's own, or the source is
compiled apart.

The manifest's sources are taken from the top folder (the manifest's own folder when none is given).
"""
import os
import re
import sys
from collections import defaultdict

TOKEN = re.compile(r"""
    (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<num>\.?[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*)
  | (?P<punct>::|->|\.\.\.|[{}()\[\];,=<>*&:~.?!+\-/%^|@#])
  | (?P<space>\s+)
""", re.VERBOSE)

KEYWORDS = {
    "alignas", "auto", "bool", "char", "char8_t", "char16_t", "char32_t", "class", "const",
    "consteval", "constexpr", "constinit", "decltype", "double", "enum", "explicit", "extern",
    "float", "friend", "inline", "int", "long", "mutable", "namespace", "noexcept", "operator",
    "return", "short", "signed", "sizeof", "static", "static_assert", "struct", "template",
    "thread_local", "typedef", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "override", "final", "requires",
}
MACRO = re.compile(r"^[A-Z][A-Z0-9_]*$")


def in_number(text, i):
    """Whether the quote at i separates digits (1'000) rather than starting a character."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_'."):
        j -= 1
    return j < i and text[j].isdigit()


def strip(text):
    """The text without comments, string and character literals and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        line_start = False
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
        elif c == '"' or (c == "'" and not in_number(text, i)):
            # A raw string: R"delim( ... )delim", with any encoding prefix before it.
            m = re.match(r'R"([^()\\ ]{0,16})\(', text[i - 1:i + 20]) if i > 0 and text[i - 1] == "R" and c == '"' else None
            if m:
                close = ")" + m.group(1) + '"'
                end = text.find(close, i)
                i = n if end < 0 else end + len(close)
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                i = j + 1
            out.append(" @ ")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def tokens(text):
    for m in TOKEN.finditer(text):
        if m.lastgroup in ("ident", "num", "punct"):
            yield m.group(m.lastgroup)


def skip_group(toks, i, open_, close):
    """The index after the group that opens at toks[i]."""
    depth = 0
    while i < len(toks):
        if toks[i] == open_:
            depth += 1
        elif toks[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def drop_templates(decl):
    """The declaration without its template heads and attribute lists."""
    out = []
    i = 0
    while i < len(decl):
        if decl[i] == "template" and i + 1 < len(decl) and decl[i + 1] == "<":
            depth = 0
            i += 1
            while i < len(decl):
                if decl[i] == "<":
                    depth += 1
                elif decl[i] == ">":
                    depth -= 1
                    if depth == 0:
                        i += 1
                        break
                i += 1
            continue
        if decl[i] == "[" and i + 1 < len(decl) and decl[i + 1] == "[":
            i = skip_group(decl, i, "[", "]")
            continue
        out.append(decl[i])
        i += 1
    return out


def declared_name(decl, anonymous):
    """The file-scope name a declaration at namespace scope gives the source alone, or None."""
    decl = drop_templates(decl)
    if not decl:
        return None
    first = decl[0]
    if first in ("using",):
        # "using X = ...": an alias of the anonymous namespace.
        if anonymous and len(decl) > 2 and decl[2] == "=":
            return decl[1]
        return None
    if first in ("extern", "friend", "static_assert", "namespace", "operator"):
        return None
    if MACRO.match(first) and len(decl) > 1 and decl[1] == "(":
        return None  # a macro at file scope (a test, a registration)
    if first == "typedef":
        return decl[-1] if anonymous and re.match(r"^[A-Za-z_]\w*$", decl[-1]) else None
    if first in ("struct", "class", "union", "enum"):
        rest = [t for t in decl[1:] if t not in ("class", "struct")]
        # "struct X {", "struct X : Base {", "enum X : int {"; "struct X x;" declares x.
        if rest and re.match(r"^[A-Za-z_]\w*$", rest[0]) and (len(rest) == 1 or rest[1] in (":", "final")):
            return rest[0] if anonymous else None
    static = "static" in decl[:3] or ("static" in decl and "(" not in decl[:decl.index("static")])
    # The declarator: the name before the first "(" at depth 0 (a function), or before "=", "{",
    # "[" or the end (a variable).
    name, is_function, i = None, False, 0
    depth = 0
    while i < len(decl):
        t = decl[i]
        if t == "<":
            # Template arguments of a type: skipped when they close.
            j, d = i, 0
            while j < len(decl):
                if decl[j] == "<":
                    d += 1
                elif decl[j] == ">":
                    d -= 1
                    if d == 0:
                        break
                elif decl[j] in (";", "{", "="):
                    break
                j += 1
            if j < len(decl) and decl[j] == ">":
                i = j + 1
                continue
        if t == "(" and depth == 0:
            prev = decl[i - 1] if i > 0 else ""
            before = decl[i - 2] if i > 1 else ""
            if re.match(r"^[A-Za-z_]\w*$", prev) and prev not in KEYWORDS and before not in ("::", "~", "operator"):
                name, is_function = prev, True
            break
        if t in ("=", "{", "[", ";", ":") and depth == 0:
            prev = decl[i - 1] if i > 0 else ""
            if re.match(r"^[A-Za-z_]\w*$", prev) and prev not in KEYWORDS and (i < 2 or decl[i - 2] != "::"):
                name = prev
            break
        i += 1
    else:
        prev = decl[-1]
        if re.match(r"^[A-Za-z_]\w*$", prev) and prev not in KEYWORDS and (len(decl) < 2 or decl[-2] != "::"):
            name = prev
    if name is None or len(decl) < 2:
        return None
    internal = anonymous or static
    if not internal and not is_function and "extern" not in decl and "inline" not in decl:
        head = decl[:decl.index(name)]
        # A constant: constexpr, or const not behind a pointer ("const char* p" is no constant).
        internal = "constexpr" in head or ("const" in head and "*" not in head[head.index("const"):])
    if not internal:
        return None
    if is_function:
        return [name]
    # Further declarators of a variable: "constexpr int a = 1, b = 2;".
    names = [name]
    depth = 0
    for k in range(decl.index(name) + 1, len(decl)):
        t = decl[k]
        if t in ("(", "[", "{", "<"):
            depth += 1
        elif t in (")", "]", "}", ">"):
            depth -= 1
        elif t == "," and depth == 0:
            rest = [x for x in decl[k + 1:k + 4] if x not in ("*", "&", "const")]
            if rest and re.match(r"^[A-Za-z_]\w*$", rest[0]):
                names.append(rest[0])
    return names


def as_list(names):
    if names is None:
        return []
    return [names] if isinstance(names, str) else names


def file_scope_names(path):
    """The file-scope names a source defines or declares."""
    return file_scope(path)[0]


def file_scope(path):
    """The file-scope names a source defines or declares, and the namespaces its using-directives
    at file scope (outside every named namespace) bring in."""
    with open(path, encoding="utf-8", errors="replace") as f:
        toks = list(tokens(strip(f.read())))
    names = set()
    directives = set()
    # Each open brace at namespace scope: "anon", "ns" or "other"; and the name of each named
    # namespace ("" for the others), which qualifies the names declared in it.
    stack = []
    spaces = []
    decl = []
    i = 0
    while i < len(toks):
        t = toks[i]
        at_namespace_scope = all(kind != "other" for kind in stack)
        anonymous = "anon" in stack
        scope = "".join(n + "::" for n in spaces if n)
        if t == "}":
            if stack:
                stack.pop()
                spaces.pop()
            decl = []
            i += 1
            continue
        if not at_namespace_scope:
            if t == "{":
                stack.append("other")
                spaces.append("")
            i += 1
            continue
        if t == ";":
            if decl[:2] == ["using", "namespace"] and all(kind == "anon" for kind in stack):
                directives.add("".join(decl[2:]))
            names.update(scope + n for n in as_list(declared_name(decl, anonymous)))
            decl = []
            i += 1
            continue
        if t == "{":
            head = drop_templates(decl)
            if head[:1] == ["namespace"]:
                named = not (len(head) == 1 or head[1:] == ["inline"])
                stack.append("ns" if named else "anon")
                spaces.append("".join(t for t in head[1:] if t != "inline") if named else "")
                decl = []
                i += 1
                continue
            if head[:1] == ["extern"] and head[1:] == ["@"]:
                stack.append("ns")  # extern "C" { ... }
                spaces.append("")
                decl = []
                i += 1
                continue
            names.update(scope + n for n in as_list(declared_name(decl, anonymous)))
            # A body, a class body or an initialiser: skipped whole. After a function's body
            # the declaration ends; after an initialiser or a class body a ";" follows.
            j = skip_group(toks, i, "{", "}")
            is_initialiser = "=" in decl or (decl and decl[0] in ("struct", "class", "union", "enum"))
            is_function = ")" in decl and not is_initialiser
            i = j
            if is_function:
                decl = []
            else:
                decl = decl + ["{}"]
            continue
        decl.append(t)
        i += 1
    return names, directives


def bare(name):
    """A name without its namespace, as a SEPARATE entry lists it."""
    return name.rsplit("::", 1)[-1]


def main():
    manifest = sys.argv[1]
    base = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(manifest))
    sources = defaultdict(list)   # target -> [(source, listed names)]
    apart = set()                 # sources compiled outside the units
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            listed = set(parts[2].split(",")) if len(parts) > 2 and parts[2] != "-" else set()
            path = os.path.join(base, parts[1])
            sources[parts[0]].append((path, listed))
            if listed or "apart" in parts[3:]:
                apart.add(path)
    errors = []
    for target, files in sorted(sources.items()):
        where = defaultdict(list)
        using = defaultdict(list)  # directive -> the sources in units that have it
        in_units = [path for path, _ in files if path not in apart]
        for path, _ in files:
            names, directives = file_scope(path)
            for name in sorted(names):
                where[name].append(path)
            if path not in apart:
                for directive in directives:
                    using[directive].append(path)
        # A using-directive at file scope reaches the sources after it in its unit: a name it
        # brings in may then silently change the overload another source calls, or let it build
        # only where the units happen to put it. It is harmless only where every source of the
        # units has it.
        for directive, paths in sorted(using.items()):
            if len(paths) < len(in_units):
                rel = [os.path.relpath(p, base) for p in paths]
                errors.append(f"{target}: 'using namespace {directive}' is at file scope of "
                              f"{', '.join(rel)}, whose units hold sources without it")
        clashing = {name: paths for name, paths in where.items() if len(paths) > 1}
        for name, paths in sorted(clashing.items()):
            unlisted = [p for p in paths if not any(p == q and bare(name) in listed for q, listed in files)]
            # A clash is kept apart when all its sources but one are separate and name it.
            if len(unlisted) > 1:
                rel = [os.path.relpath(p, base) for p in paths]
                errors.append(f"{target}: '{name}' is a file-scope name of {', '.join(rel)}")
        for path, listed in files:
            for name in sorted(listed):
                if not any(bare(n) == name and path in paths for n, paths in clashing.items()):
                    errors.append(f"{target}: {os.path.relpath(path, base)} is separate for '{name}', "
                                  "which no other source of the target defines")
    if errors:
        print("Two sources of one target define the same file-scope name (write it once, in a header,\n"
              "or name the source SEPARATE with that name), or a using-directive at file scope\n"
              "reaches sources without it (write it inside a function or a namespace of the source's\n"
              "own, or compile the source apart):\n  " + "\n  ".join(errors))
        return 1
    print(f"No two sources of a target share a file-scope name ({len(sources)} targets).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
