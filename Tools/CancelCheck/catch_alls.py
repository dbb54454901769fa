#!/usr/bin/env python3
"""The check that no catch-all of the lane's code can swallow a thread's cancel.

A thread ended by force (PosIXThreadSupport::KillThread, the stop's bound) is cancelled:
it unwinds from its next cancellation point as an exception of no C++ type. A
`catch (...)` on its way that ends without rethrowing it ends the whole process ("exception
not rethrown"), and one inside a destructor or a noexcept function ends it whatever it does
(the unwind may not leave such a function). Every `catch (...)` in the sources given must
therefore be one of:

1. passing: its first statement is `ThreadCancel::PassOn();`, or a call of a function of
   the same file whose own first statement is that;
2. letting go: it asks `ThreadCancel::Cancelling()` and rethrows (`throw;`), after letting
   go of what it holds;
3. rethrowing: its last statement is `throw;` and it has no return, break, continue or goto;
4. out of reach: a `CancelPause` declared before it, in a block around it of the same
   function, holds the cancel off, so no cancel ever unwinds into it;
5. listed below with the reason why its try block reaches no cancellation point.

Kinds 1 to 3 inside a destructor or a noexcept function are refused: such a function holds
the cancel off (kind 4) instead. What a clause of kind 2 or 3 does before it rethrows must
not throw.

Usage: catch_alls.py [--root DIR] [--needless] [--drop-needless] [--pass-first] PATH...
(folders or files; Tests folders are skipped). Prints one line per clause at fault
("file:line: why") and exits with 1 when there is one. --needless also lists each
`ThreadCancel::PassOn();` of a clause of kind 4 or 5, which no cancel reaches; --drop-needless
takes them out of the files (and the include of ThreadCancel.h that nothing uses any more).
--pass-first puts `ThreadCancel::PassOn();` first into each clause that swallows a cancel
outside destructors and noexcept functions (whose opening brace stands on a line of its own),
with the include it needs; a clause in a destructor is left to hold the cancel off by hand.
The files are checked as they were before either change.
"""

import argparse
import bisect
import os
import re
import sys

# Clauses that no cancel can reach although nothing holds it off: (file relative to the
# root, function) -> why.
OUT_OF_REACH = {
    ("Source/Framework/Thessel/Base/LocalHeapDef.cpp", "ClassHeapList::Allocate"):
        "the class heaps' allocation: malloc and the heap list's mutexes only, none a cancellation point",
    ("Source/Framework/Thessel/Base/LocalHeapDef.cpp", "ClassHeapList::Release"):
        "the class heaps' release: free and the heap list's mutexes only, none a cancellation point",
}

SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
SKIPPED_FOLDERS = {"Tests", "build", ".git"}

CATCH_ALL = re.compile(r"\bcatch\s*\(\s*\.\.\.\s*\)\s*\{")
PASS_ON = re.compile(r"^ThreadCancel\s*::\s*PassOn\s*\(\s*\)\s*;")
CALL = re.compile(r"^([A-Za-z_]\w*)\s*\(")
CONTROL = re.compile(r"^(?:else\s+)?(?:if|for|while|switch|catch|do)\b")
LAMBDA = re.compile(r"\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\))?\s*(?:mutable\s*)?(?:noexcept\s*)?(?:->[^{};]*)?$")
FUNCTION = re.compile(r"\)\s*(?:const\s*|volatile\s*|&&?\s*|noexcept\s*(?:\([^()]*\))?\s*|override\s*|final\s*|"
                      r"->[^{};]*|\s)*$")
DESTRUCTOR = re.compile(r"~\s*[A-Za-z_]\w*\s*\(")
NOEXCEPT = re.compile(r"\bnoexcept\b(?!\s*\(\s*false\s*\))")
PAUSE = re.compile(r"\bCancelPause\s+[A-Za-z_]\w*\s*[;{(]")
LETTING_GO = re.compile(r"^if\s*\(\s*ThreadCancel\s*::\s*Cancelling\s*\(\s*\)\s*\)")
# A body that ends with a rethrow of its own, not one of a statement inside it.
RETHROWS = re.compile(r"(?:^|[;{}])\s*throw\s*;\s*$")
JUMP = re.compile(r"\b(?:return|break|continue|goto|co_return)\b")


# Comments, then string and character literals (raw ones too, with an optional prefix; a
# quote after a letter or digit is a digit separator, not a character literal).
LITERALS = re.compile(
    r"//[^\n]*|/\*.*?(?:\*/|\Z)"
    r'|(?<![\w])(?:u8|[uUL])?R"(?P<delimiter>[^()\\\s]{0,16})\(.*?(?:\)(?P=delimiter)"|\Z)'
    r'|(?<![\w])(?:u8|[uUL])?"(?:\\.|[^"\\\n])*"?'
    r"|(?<![\w])(?:u8|[uUL])?'(?:\\.|[^'\\\n])*'?",
    re.DOTALL)


def blank(text):
    """The text with its comments and literals made spaces (line breaks kept), so that braces
    and words in them do not count."""
    return LITERALS.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


class Block:
    """A pair of braces: where it opens and closes, what comes before it, its kind."""

    def __init__(self, open_at, header, parent):
        self.open_at = open_at
        self.close_at = None
        self.header = " ".join(header.split())
        self.parent = parent
        if LAMBDA.search(self.header):
            self.kind = "lambda"
        elif FUNCTION.search(self.header) and not CONTROL.match(self.header):
            self.kind = "function"
        else:
            self.kind = "block"

    def function(self):
        block = self
        while block is not None and block.kind == "block":
            block = block.parent
        return block

    def name(self):
        """A function's name as its header writes it (qualified when defined outside)."""
        m = re.search(r"(~?\s*[A-Za-z_][\w:]*(?:\s*::\s*~?\s*[A-Za-z_]\w*)*)\s*\(", self.header)
        return re.sub(r"\s+", "", m.group(1)) if m else ""


def blocks_of(code):
    """Every brace pair of the code, by opening position, and the innermost one around each
    position as a function of it."""
    blocks = []
    stack = []
    last = 0
    # A ';' inside parentheses (a for statement's) does not end what comes before a brace.
    parentheses = 0
    for mark in re.finditer(r"[{};()]", code):
        k, c = mark.start(), mark.group(0)
        if c == "(":
            parentheses += 1
        elif c == ")":
            parentheses = max(parentheses - 1, 0)
        elif c == "{":
            parentheses = 0
            block = Block(k, code[last:k], stack[-1] if stack else None)
            blocks.append(block)
            stack.append(block)
            last = k + 1
        elif c == "}":
            parentheses = 0
            if stack:
                stack.pop().close_at = k
            last = k + 1
        elif c == ";" and parentheses == 0:
            last = k + 1
    for block in blocks:
        if block.close_at is None:
            block.close_at = len(code)

    # The innermost pair around a position: the last pair opened before it, or the nearest
    # of that pair's enclosing ones still open there.
    opens = [block.open_at for block in blocks]

    def around(position):
        index = bisect.bisect_left(opens, position) - 1
        block = blocks[index] if index >= 0 else None
        while block is not None and block.close_at < position:
            block = block.parent
        return block

    return blocks, opens, around


def statements(body):
    """The body's text and its first statement (up to its first ';' or brace)."""
    text = body.strip()
    first = re.split(r"[;{}]", text, maxsplit=1)[0].strip() + (";" if text else "")
    return text, first


def lets_go(body):
    """Whether the body opens with a test of Cancelling() whose statement ends by rethrowing."""
    m = LETTING_GO.match(body)
    if m is None:
        return False
    rest = body[m.end():].lstrip()
    if rest.startswith("{"):
        depth = 0
        for k, c in enumerate(rest):
            depth += {"{": 1, "}": -1}.get(c, 0)
            if depth == 0:
                return RETHROWS.search(rest[1:k]) is not None and not JUMP.search(rest[1:k])
        return False
    return re.match(r"throw\s*;", rest) is not None


def passing_functions(code, blocks):
    """Names of the functions defined in the code whose first statement passes a cancel on."""
    names = set()
    for block in blocks:
        if block.kind != "function":
            continue
        body = code[block.open_at + 1:block.close_at].strip()
        if PASS_ON.match(body):
            name = block.name()
            names.add(name.split("::")[-1])
    return names


def examine(relative, text):
    """(line, why) of each catch-all of one file's text that could swallow a cancel, the
    lines of the passes that a clause out of reach of a cancel makes needless, and the lines
    of the opening braces of the swallowing clauses that a pass first would mend."""
    if "catch" not in text:
        return [], [], []
    code = blank(text)
    blocks, opens, around = blocks_of(code)
    pauses = [(p.start(), around(p.start())) for p in PAUSE.finditer(code)]
    passing = None
    faults = []
    needless = []
    mendable = []
    for m in CATCH_ALL.finditer(code):
        line = code.count("\n", 0, m.start()) + 1
        handler_open = m.end() - 1
        handler = blocks[bisect.bisect_left(opens, handler_open)]
        body, first = statements(code[handler_open + 1:handler.close_at])
        # The function the clause is in, and whether a pause around it holds the cancel off.
        inner = around(m.start())
        function = inner.function() if inner is not None else None
        path = []
        block = inner
        while block is not None:
            path.append(block)
            if block is function:
                break
            block = block.parent
        paused = any(function is not None and function.open_at < at < m.start() and block in path
                     for at, block in pauses)
        name = function.name() if function is not None else ""
        if paused or (relative, name) in OUT_OF_REACH:
            if PASS_ON.match(body):
                needless.append(code.count("\n", 0, handler_open + 1 + code[handler_open + 1:].index("ThreadCancel")) + 1)
            continue
        unsafe_context = None
        if function is not None and function.kind == "function":
            if DESTRUCTOR.search(function.header):
                unsafe_context = "a destructor"
            elif NOEXCEPT.search(function.header):
                unsafe_context = "a noexcept function"
        if PASS_ON.match(body):
            kind = "passes"
        elif lets_go(body):
            kind = "lets go"
        elif RETHROWS.search(body) and not JUMP.search(body):
            kind = "rethrows"
        else:
            kind = None
            call = CALL.match(first)
            if call is not None:
                if passing is None:
                    passing = passing_functions(code, blocks)
                if call.group(1) in passing:
                    kind = "passes"
        if unsafe_context is not None:
            faults.append((line, "catch (...) in %s: a cancel that reaches it ends the process, passed on or not; "
                                 "the function holds the cancel off (CancelPause)" % unsafe_context))
        elif kind is None:
            faults.append((line, "catch (...) swallows a cancel: its first statement must be ThreadCancel::PassOn(); "
                                 "(or it rethrows, or a CancelPause holds the cancel off)"))
            mendable.append(code.count("\n", 0, handler_open) + 1)
    return faults, needless, mendable


def faults_in(relative, text):
    """(line, why) of each catch-all of one file's text that could swallow a cancel."""
    return examine(relative, text)[0]


def pass_first(text, lines):
    """The text with a pass put first into the clause whose opening brace ends each of those
    lines (alone on its line), and the include of ThreadCancel.h it then needs."""
    out = []
    for n, line in enumerate(text.split("\n"), 1):
        out.append(line)
        if n in lines and line.strip() == "{":
            out.append(line[:len(line) - len(line.lstrip())] + "    ThreadCancel::PassOn();")
    text = "\n".join(out)
    if '#include "ThreadCancel.h"' not in text:
        includes = list(re.finditer(r'^#include "([^"]+)"\n', text, re.M))
        later = [m for m in includes[1:] if m.group(1) > "ThreadCancel.h"]
        at = later[0].start() if later else includes[-1].end() if includes else 0
        text = text[:at] + '#include "ThreadCancel.h"\n' + text[at:]
    return text


def drop_lines(text, lines):
    """The text without those lines (each a pass alone on its line), and without its include
    of ThreadCancel.h once nothing of it is used any more."""
    kept = [line for n, line in enumerate(text.split("\n"), 1)
            if n not in lines or line.strip() != "ThreadCancel::PassOn();"]
    text = "\n".join(kept)
    if "ThreadCancel::" not in blank(text):
        text = re.sub(r'^#include "ThreadCancel\.h"\n', "", text, flags=re.M)
    return text


def source_files(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, subfolders, files in os.walk(path):
            subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(folder, name)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=".", help="the folder the listed exceptions are relative to")
    parser.add_argument("--needless", action="store_true",
                        help="list the passes that a clause out of reach of a cancel makes needless")
    parser.add_argument("--drop-needless", action="store_true", help="take those passes out of the files")
    parser.add_argument("--pass-first", action="store_true",
                        help="put a pass first into each clause that swallows a cancel, where that mends it")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    count = 0
    seen = set()
    for path in source_files(args.paths):
        relative = os.path.relpath(os.path.abspath(path), root)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        faults, needless, mendable = examine(relative, text)
        for line, why in faults:
            print("%s:%d: %s" % (relative, line, why))
            count += 1
        if needless and args.needless:
            for line in needless:
                print("%s:%d: a pass the clause does not need" % (relative, line))
        changed = text
        if needless and args.drop_needless:
            changed = drop_lines(changed, set(needless))
        if mendable and args.pass_first:
            changed = pass_first(changed, set(mendable))
        if changed != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(changed)
        seen.add(relative)
    stale = sorted("%s: %s" % key for key in OUT_OF_REACH if key[0] in seen and not listed_function_exists(root, key))
    for entry in stale:
        print("%s: listed as out of reach of a cancel, but no such function is defined" % entry)
    if count or stale:
        print("%d catch-all(s) could swallow a cancel" % count, file=sys.stderr)
        return 1
    return 0


def listed_function_exists(root, key):
    relative, name = key
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
        code = blank(f.read())
    blocks = blocks_of(code)[0]
    return any(b.kind == "function" and b.name() == name for b in blocks)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
