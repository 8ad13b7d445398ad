#!/usr/bin/env python3
"""Fails where the string grid's internals mix its kinds of row and column numbers.

Run as: CheckGridIndices.py <top folder>

The grid counts rows and columns two ways, stored (real) and shown (display), and gives each
kind a type of its own (grid/AdvGridIndex.h): TRealRow, TDisplRow, TRealCol, TDisplCol. The
compiler keeps the kinds apart only as long as no one steps around the types, so two rules:

1. A typed number is never made from another's int: T<Kind>(x.Value()) (or from an expression
   holding .Value()) relabels a number without converting it. The converters RealRowIndex,
   DisplRowIndex, RealColIndex and DisplColIndex are the only doors from one kind to another;
   a number that is of the kind already needs no rewrapping.
2. An internal member (private or protected, neither virtual nor an override, and not an event)
   that takes or returns a row or column as a bare int, or rows or columns as a container of
   ints (std::vector<int>, std::set<int>, std::map<int, ...>, ...), says why on its declaration: in a //
   comment on one of its lines, or in the comment right above it where that names the int
   ("ints: ClearRect's own", "an int, as it is either kind", "offsets in the area"). The grid's public face keeps the int signatures its users call and says
   in its comments which kind each int is; the checks read the private side only. The class's
   fragments (grid/<area>/*.inc) and grid/AdvGrid.h are read with their access labels; an
   area's private header (*_p.h) is internal throughout.

The grid's tests, demo and end-to-end folders are not read.
"""
import glob
import os
import re
import sys

KINDS = re.compile(r"\bT(?:Real|Displ)(?:Row|Col)\s*\(")
# A comment right above a declaration gives its reason when it says what stays an int.
INT_REASON = re.compile(r"\bints?\b", re.IGNORECASE)
DOORS = re.compile(r"::(?:Real|Displ)(?:Row|Col)Index\s*\(\s*T(?:Real|Displ)(?:Row|Col)\s+\w+\s*\)\s*(?:const\s*)?\{")
# Names of parameters and members that hold a row or column (not a count, size or offset).
NOT_COORD = re.compile(r"Count|Num|Width|Height|Size|Span|Offset|Delta|Level|Len|Idx|Id$")
COORD = re.compile(r"(?:Row|Col)\d?$|^(?:A|From|To|Real|Displ|Base|B|D|R|Top|Left|Bottom|Right)?(?:Row|Col)|"
                   r"(?:Row|Col)(?:umn)?[iI]ndex$|^(?:Left|Right|Top|Bottom|From|To|FromIndex|ToIndex)$")


def production_sources(root):
    for path in sorted(glob.glob(os.path.join(root, "grid", "**", "*"), recursive=True)):
        rel = os.path.relpath(path, root)
        parts = rel.split(os.sep)
        if any(p in ("tests", "demo", "e2e", "dropdown") for p in parts):
            continue
        if os.path.splitext(path)[1] in (".cpp", ".h", ".inc"):
            yield path, rel


def without_comments(text):
    """The text with comments and string literals blanked, lines kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text[i] in "\"'" and not (text[i] == "'" and i > 0 and text[i - 1].isdigit()):
            q, j = text[i], i + 1
            while j < n and text[j] != q and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j, n)
            out.append(q + re.sub(r"[^\n]", " ", text[i + 1:j]) + (q if j < n and text[j] == q else ""))
            i = j + 1 if j < n and text[j] == q else j
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def group_end(text, i):
    """The index just past the parenthesis that closes the one before i."""
    depth = 1
    while i < len(text) and depth:
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        i += 1
    return i


def rewrapped(root):
    found = []
    for path, rel in production_sources(root):
        if rel == os.path.join("grid", "AdvGridIndex.h"):
            continue
        text = without_comments(open(path, encoding="utf-8").read())
        # The converters' own bodies are where one kind becomes the other.
        doors = []
        for d in DOORS.finditer(text):
            depth, j = 1, d.end()
            while j < len(text) and depth:
                depth += {"{": 1, "}": -1}.get(text[j], 0)
                j += 1
            doors.append((d.start(), j))
        for m in KINDS.finditer(text):
            if any(a <= m.start() < b for a, b in doors):
                continue
            arg = text[m.end():group_end(text, m.end()) - 1]
            if ".Value()" in arg:
                line = text.count("\n", 0, m.start()) + 1
                found.append(f"{rel}:{line}: {m.group(0).rstrip('( ')}({' '.join(arg.split())})")
    return found


# A container of int rows or columns: the same as a bare int, many times over.
INTS = r"\bstd::(?:(?:vector|set|unordered_set|deque)<\s*int\s*>|(?:unordered_)?map<\s*int\s*,.*?>)"


def is_coord(name):
    return not NOT_COORD.search(name) and bool(COORD.search(name))


def declarations(path):
    """(first line, raw text, access) of each declaration or definition head in a class body."""
    access = "private" if path.endswith("_p.h") else "public"
    raw_lines = open(path, encoding="utf-8").read().split("\n")
    code_lines = without_comments("\n".join(raw_lines)).split("\n")
    pending, first, above = [], 0, []
    for no, code in enumerate(code_lines, 1):
        label = re.match(r"\s*(public|private|protected)\s*:", code)
        if label and not path.endswith("_p.h"):
            access, pending, above = label.group(1), [], []
            continue
        if not pending:
            if raw_lines[no - 1].lstrip().startswith("//"):
                above.append(raw_lines[no - 1])
                continue
            if not code.strip() or code.lstrip().startswith("#"):
                above = []
                continue
            first = no
        pending.append(no)
        if re.search(r"[;{}]\s*$", code) or "{" in code:
            code_text = " ".join(code_lines[k - 1] for k in pending)
            raw_text = "\n".join(raw_lines[k - 1] for k in pending)
            yield first, code_text, raw_text, "\n".join(above), access
            pending, above = [], []


def bare_ints(root):
    found = []
    files = [os.path.join(root, "grid", "AdvGrid.h")]
    files += sorted(glob.glob(os.path.join(root, "grid", "*", "*.inc")))
    files += sorted(glob.glob(os.path.join(root, "grid", "*", "*_p.h")))
    for path in files:
        rel = os.path.relpath(path, root)
        if any(p in ("tests", "demo", "e2e", "dropdown") for p in rel.split(os.sep)):
            continue
        for line, code, raw, above, access in declarations(path):
            if access == "public" or "//" in raw or INT_REASON.search(above):
                continue
            if re.search(r"\b(virtual|override)\b", code) or re.match(r"\s*std::function\b", code):
                continue
            head = re.search(r"([A-Za-z_]\w*)\s*\(", code)
            if not head or head.group(1) in ("if", "for", "while", "switch", "return", "sizeof", "decltype"):
                continue
            params = code[head.end():group_end(code, head.end()) - 1]
            names = [n for n in re.findall(r"\bint\s*&?\s*([A-Za-z_]\w*)", params) if is_coord(n)]
            held = [n for n in re.findall(INTS + r"\s*&?\s*([A-Za-z_]\w*)", params) if is_coord(n)]
            before = code[:head.start(1)]
            if re.search(r"\bint\s*&?\s*$", before) and is_coord(head.group(1)):
                names.append("the result")
            elif re.search(INTS + r"\s*&?\s*$", before) and is_coord(head.group(1)):
                held.append("the result")
            said = [f"{', '.join(names)} as a bare int"] if names else []
            said += [f"{', '.join(held)} as ints in a container"] if held else []
            if said:
                found.append(f"{rel}:{line}: {head.group(1)} takes {'; '.join(said)}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    status = 0
    mixed = rewrapped(root)
    if mixed:
        print("A typed row or column is made from another number's .Value(): convert through\n"
              "RealRowIndex, DisplRowIndex, RealColIndex or DisplColIndex, or keep the number of its kind:")
        print("\n".join("  " + m for m in mixed))
        status = 1
    bare = bare_ints(root)
    if bare:
        print("An internal grid member takes or returns a row or column as a bare int (or rows or columns as\n"
              "ints in a container) without a reason:\n"
              "give it TRealRow, TDisplRow, TRealCol or TDisplCol, or say why it stays an int (// on its line or right above):")
        print("\n".join("  " + b for b in bare))
        status = 1
    if not status:
        print("The grid's internals keep their kinds of row and column apart.")
    return status


if __name__ == "__main__":
    sys.exit(main())
