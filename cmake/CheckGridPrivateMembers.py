#!/usr/bin/env python3
"""Fails when the string grid's class declares more private members than its ceiling table allows.

Run as: CheckGridPrivateMembers.py <top folder> [<ceiling table>] [--list]

The grid's class DEreDuzeroVaro is declared in grid/AdvGrid.h and the class-body fragments it
includes (grid/<area>/*.inc), and every source that reads the grid reads all of it: a private
member added there rebuilds every one of them and lengthens the class's face. The rule
(docs/ARCHITECTURE.md, "How to add a grid feature", and docs/grid.md): a private helper that
needs the grid's privates is a member of a nested helper in its area's _p.h (as THiddenAreas in
grid/store/AdvGridHiddenAreas_p.h), made over the grid per call; the fragment declares only what
users and other areas call.

The check counts the private members (functions and data; nested types and aliases are not
members here) each file declares at the class body's own level, and compares them with the
table (default: cmake/GridPrivateMembers.txt, one "<file> <ceiling>" a line). The ceilings may
only fall: a count above its ceiling fails, and so does one below it, until the table is lowered
to the count, so that the room a moved member leaves is not taken again. --list prints the
counts (functions and data apart) and fails on nothing.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from CheckFileScopeNames import strip as strip_code  # noqa: E402

TOKEN = re.compile(r"""
    (?P<mark>\x01[^\x01]*\x01)
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<num>\.?[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*)
  | (?P<punct>::|->|\.\.\.|[{}()\[\];,=<>*&:~.?!+\-/%^|@#])
  | (?P<space>\s+)
""", re.VERBOSE)
INCLUDE = re.compile(r'^\s*#\s*include\s+"(grid/[^"]+\.inc)"')
TYPE_HEADS = {"class", "struct", "union", "enum"}
NOT_MEMBERS = {"using", "typedef", "friend", "static_assert"}
NOT_CALLS = {"decltype", "alignas", "sizeof", "noexcept", "requires"}


def strip(text):
    """The text without comments, literals and preprocessor lines (CheckFileScopeNames.strip),
    the grid's fragment includes kept as marks."""
    marked = "\n".join("\x01" + m.group(1) + "\x01" if (m := INCLUDE.match(line)) else line
                       for line in text.split("\n"))
    return strip_code(marked)


def tokens(root, rel, seen=()):
    """(file, token) of a file, the fragments it includes spliced in where they are included."""
    text = strip(open(os.path.join(root, rel), encoding="utf-8").read())
    for m in TOKEN.finditer(text):
        if m.lastgroup == "mark":
            inner = m.group()[1:-1]
            if inner not in seen and os.path.exists(os.path.join(root, inner)):
                yield from tokens(root, inner, seen + (rel,))
        elif m.lastgroup != "space":
            yield rel, m.group()


def skip_group(toks, i):
    """The index just past the bracket that closes the one at i."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    depth, close, opener = 0, pairs[toks[i][1]], toks[i][1]
    while i < len(toks):
        t = toks[i][1]
        if t == opener:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def skip_angles(toks, i):
    """The index just past the '>' that closes the '<' at i (template arguments)."""
    depth = 0
    while i < len(toks):
        t = toks[i][1]
        if t in "([{":
            i = skip_group(toks, i)
            continue
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif t == ";":
            return i
        i += 1
    return i


def classify(stmt):
    """'function', 'data' (with its count of declarators) or None for a statement of the body."""
    words = [t for _, t in stmt]
    k = 0
    while k < len(words) and words[k] == "template":
        k = skip_angles(stmt, k + 1)
    words, stmt = words[k:], stmt[k:]
    if not words or words[0] in NOT_MEMBERS:
        return None, 0
    if re.match(r"^[A-Z][A-Z0-9_]*$", words[0]) and len(words) > 1 and words[1] == "(":
        return "data", 1  # a macro writing fields (an X-macro list)
    i, angle, declarators, after_type_body = 0, 0, 1, False
    while i < len(words):
        t = words[i]
        if t in ("(", "[") or (t == "{" and angle == 0):
            if t == "(" and angle == 0 and i > 0 and words[i - 1] not in NOT_CALLS and not after_type_body:
                prev = words[i - 1]
                if re.match(r"^[A-Za-z_~]\w*$", prev) or words[max(0, i - 2)] == "operator" or prev == ")":
                    return "function", 1
            if t == "{" and words[0] in TYPE_HEADS:
                after_type_body = True
            i = skip_group(stmt, i)
            continue
        if t == "=" and angle == 0:
            # An initializer: skip to the next declarator.
            i += 1
            while i < len(words) and words[i] not in (",", ";"):
                i = skip_group(stmt, i) if words[i] in "([{" else i + 1
            continue
        if t == "<":
            angle += 1
        elif t == ">" and angle:
            angle -= 1
        elif t == "," and angle == 0:
            declarators += 1
        i += 1
    if words[0] in TYPE_HEADS:
        # A nested type (declared, or defined with its body) is no member; a declarator after
        # the body, or a pointer or object of an elaborated type, is one.
        if "{" in words:
            tail = words[skip_group(stmt, words.index("{")):]
        else:
            tail = words[2:] if len(words) > 2 and words[1] != "class" else words[3:]
        return ("data", declarators) if any(re.match(r"^[A-Za-z_]\w*$", w) for w in tail) else (None, 0)
    return "data", declarators


def private_members(root):
    """{file: [functions, data]} of the private members the grid's class body declares."""
    toks = list(tokens(root, os.path.join("grid", "AdvGrid.h")))
    start = None
    for i in range(len(toks) - 2):
        if toks[i][1] == "class" and toks[i + 1][1] == "DEreDuzeroVaro" and toks[i + 2][1] in (":", "{"):
            j = i
            while j < len(toks) and toks[j][1] not in ("{", ";"):
                j += 1
            if j < len(toks) and toks[j][1] == "{":
                start = j
                break
    counts = {}
    if start is None:
        return counts
    end = skip_group(toks, start) - 1
    access, i, stmt = "private", start + 1, []
    while i < end:
        f, t = toks[i]
        counts.setdefault(f, [0, 0])
        if not stmt and t in ("public", "private", "protected") and toks[i + 1][1] == ":":
            access, i = t, i + 2
            continue
        if not stmt and t == ";":
            i += 1
            continue
        if t in ("(", "[", "{"):
            j = skip_group(toks, i)
            head, stmt = stmt, stmt + toks[i:j]
            i = j
            # A function's body ends its statement without a ';', and so does a macro's line.
            body = t == "{" and classify(head)[0] == "function"
            macro = (t == "(" and len(head) == 1 and re.match(r"^[A-Z][A-Z0-9_]*$", head[0][1])
                     and i < end and toks[i][1] != ";")
            if body or macro:
                record(counts, access, stmt)
                stmt = []
            continue
        stmt.append(toks[i])
        i += 1
        if t == ";":
            record(counts, access, stmt[:-1])
            stmt = []
    return counts


def record(counts, access, stmt):
    if access != "private" or not stmt:
        return
    kind, n = classify(stmt)
    if kind is None:
        return
    f = stmt[0][0]
    counts.setdefault(f, [0, 0])[0 if kind == "function" else 1] += n


def read_table(path):
    table = {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line:
            name, ceiling = line.split()
            table[name] = int(ceiling)
    return table


def main():
    args = [a for a in sys.argv[1:] if a != "--list"]
    root = args[0] if args else "."
    table_path = args[1] if len(args) > 1 else os.path.join(root, "cmake", "GridPrivateMembers.txt")
    counts = {f.replace(os.sep, "/"): c for f, c in private_members(root).items()}
    if "--list" in sys.argv:
        for f in sorted(counts):
            fn, data = counts[f]
            print(f"{f}: {fn + data} private members ({fn} functions, {data} data)")
        print(f"total: {sum(sum(c) for c in counts.values())}")
        return 0
    table = read_table(table_path)
    over, under = [], []
    for f in sorted(set(counts) | set(table)):
        n, ceiling = sum(counts.get(f, [0, 0])), table.get(f, 0)
        if n > ceiling:
            over.append(f"  {f}: {n} private members, ceiling {ceiling}")
        elif n < ceiling:
            under.append(f"  {f}: {n} private members, ceiling {ceiling}")
    rel_table = os.path.relpath(table_path, root)
    if over:
        print("The grid's class declares more private members than its ceiling allows.\n"
              "A private helper that needs the grid's privates is a member of a nested helper in its\n"
              "area's _p.h (as THiddenAreas, grid/store/AdvGridHiddenAreas_p.h), made over the grid per\n"
              "call; the fragment declares only what users and other areas call (docs/ARCHITECTURE.md,\n"
              f"\"How to add a grid feature\"; docs/grid.md). The ceilings ({rel_table}) may only fall:")
        print("\n".join(over))
    if under:
        print(f"Fewer private members than the ceiling: lower it to the count in {rel_table},\n"
              "so that the room is not taken again:")
        print("\n".join(under))
    if over or under:
        return 1
    print("The grid's class declares no more private members than its ceilings.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
