#!/usr/bin/env python3
"""Fails for each function of the production code longer than 120 lines that does not say why.

Run as: CheckLongFunctions.py <top folder>

A function's length is the lines of its body, from the line of its opening brace to the line
of its closing one. A body over 120 lines says why it stays whole in a comment line starting
"// Kept whole:" in the comment block right above its head (no blank line between), as
docs/STYLE.md asks. Read are the .cpp, .h and .inc files of the library folders (their demos
too); their tests and end-to-end folders, the test support, benchmarks and fuzz targets are not.
Lambdas and local classes count as part of the function they stand in.
"""
import os
import re
import sys

LIMIT = 120
REASON = re.compile(r"^\s*//\s*Kept whole:")
FOLDERS = ("platform", "serial", "instruments", "controls", "dropdowns", "grid", "app")
SKIPPED = {"tests", "e2e"}
# A head that opens a scope of declarations, not a function body.
SCOPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:class|struct|union|namespace)\b|^extern\b")
# What may follow a function's parameter list before its body.
TAIL = re.compile(r"\)\s*(?:(?:const|volatile|noexcept|override|final|mutable|&&|&)\b\s*|noexcept\s*\([^()]*\)\s*|"
                  r"->\s*[\w:<>,\s*&]+?\s*)*$")


def sources(root):
    for top in FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED)
            for name in sorted(files):
                if os.path.splitext(name)[1] in (".cpp", ".h", ".inc"):
                    path = os.path.join(folder, name)
                    yield path, os.path.relpath(path, root)


# What holds no code: preprocessor lines (with their continuations), comments, and string and
# character literals (raw ones too); a quote after a digit is a digit separator.
NO_CODE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*|//[^\n]*|/\*.*?\*/|"
                     r"\b(?:u8|u|U|L)?R\"([^(\s]*)\(.*?\)\1\"|\"(?:\\.|[^\"\\\n])*\"|(?<![0-9A-Fa-f])'(?:\\.|[^'\\\n])*'",
                     re.M | re.S)


def blanked(text):
    """The text with what holds no code blanked, lines kept."""
    return NO_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def is_function_head(head):
    """Whether the text before a brace at declaration scope is a function's head."""
    if not head or SCOPE.search(head) or re.search(r"\benum\b", head):
        return False
    # An initialiser (a variable, a default member value) has = outside parentheses.
    depth = 0
    for ch in head:
        depth += {"(": 1, ")": -1, "<": 0}.get(ch, 0)
        if ch == "=" and depth == 0:
            return False
    return bool(TAIL.search(head))


def long_functions(path):
    """(first line of the head, body lines) of each function body over the limit."""
    raw = open(path, encoding="utf-8", errors="replace").read()
    text = blanked(raw)
    lines = raw.split("\n")
    found = []
    # Each open brace: "scope" (declarations inside), "body" (a function) or "data".
    stack = []
    start = 0  # where the current head begins: just past the last ; { } at this level
    init_list = False  # inside a constructor's member initialisers, whose braces are no body
    i, n = 0, len(text)
    while i < n:
        ch = text[i]
        in_decl = all(kind == "scope" for kind, _, _ in stack)
        if not in_decl:
            if ch == "{":
                stack.append(("inner", i, 0))
            elif ch == "}":
                kind, at, head_line = stack.pop()
                if kind == "body":
                    first = text.count("\n", 0, at)
                    last = text.count("\n", 0, i)
                    if last - first + 1 > LIMIT:
                        found.append((head_line, last - first + 1))
                    start = i + 1
            i += 1
            continue
        if ch == ";":
            start, init_list = i + 1, False
        elif ch == "}":
            if stack:
                stack.pop()
            start, init_list = i + 1, False
        elif ch == "{":
            head = " ".join(text[start:i].split())
            if not init_list and re.search(r"\)\s*(?:noexcept\s*)?:(?!:)", head):
                init_list = True
            if init_list and re.search(r"[\w>]\s*$", head):
                # A member's brace initialiser: skip to its closing brace.
                depth, j = 1, i + 1
                while j < n and depth:
                    depth += {"{": 1, "}": -1}.get(text[j], 0)
                    j += 1
                i = j
                continue
            if init_list or is_function_head(head):
                head_at = start + (len(text[start:i]) - len(text[start:i].lstrip()))
                stack.append(("body", i, text.count("\n", 0, head_at)))
            elif SCOPE.search(head) or head == "":
                stack.append(("scope", i, 0))
                start = i + 1
            else:
                stack.append(("data", i, 0))
            init_list = False
        i += 1
    missing = []
    for head_line, length in found:
        # The comment block right above the head.
        k, reason = head_line - 1, False
        while k >= 0 and lines[k].strip().startswith("//"):
            reason = reason or bool(REASON.match(lines[k]))
            k -= 1
        if not reason:
            name = re.sub(r"\s+", " ", lines[head_line].strip())
            missing.append((head_line + 1, length, name))
    return found, missing


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    root = sys.argv[1]
    total, failures = 0, []
    for path, rel in sources(root):
        found, missing = long_functions(path)
        total += len(found)
        failures += [f"{rel}:{line}: {length} lines without a '// Kept whole:' line above: {name}"
                     for line, length, name in missing]
    for f in failures:
        print(f)
    print(f"{total} functions over {LIMIT} lines, {total - len(failures)} saying why")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
