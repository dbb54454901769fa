"""Reads class description files.

A description file holds one or more class descriptions in a compact, line-based format:

    # A comment for the reader of the description; never copied into the output.

    // Lines like this one before the first class describe the generated file as a whole
    // and open its header and source.

    enum CommModeType
        // The role of a socket connection.
        1  CLIENT
        2  SERVER

A class starts at a line that is not indented: a keyword that names the kind of class,
the class name and, for kinds that have one, ": " and the base class. Its body is every
indented line below it up to the next class. Inside the body, lines starting with "//"
are the class's comment, copied above its declaration; every other line is split into
words and read by the class's kind. Blank lines and "#" comments may appear anywhere.
"""

import re

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")


class DescriptionError(Exception):
    """A fault in a description, reported with its file and line."""

    def __init__(self, path, line_number, message):
        super().__init__(f"{path}:{line_number}: {message}")


class BodyLine:
    """One indented line of a class body: its text, and the text split into words."""

    def __init__(self, line_number, text):
        self.line_number = line_number
        self.text = text
        self.words = text.split()


class ClassBlock:
    """One class of a description file, before its kind has read the body."""

    def __init__(self, path, line_number, keyword, name, base):
        self.path = path
        self.line_number = line_number
        self.keyword = keyword
        self.name = name
        self.base = base
        self.comment = []
        self.lines = []
        self.previous = []

    def error(self, line_number, message):
        return DescriptionError(self.path, line_number, message)


class Description:
    """A whole description file: the file comment and its classes, in order."""

    def __init__(self, path, comment, classes):
        self.path = path
        self.comment = comment
        self.classes = classes


def read_blocks(path, text):
    """Splits a description into its file comment and its class blocks."""
    file_comment = []
    blocks = []
    for line_number, raw in enumerate(text.splitlines(), start=1):
        line = raw.rstrip()
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        indented = line[0].isspace()
        if stripped.startswith("//"):
            comment = stripped[2:]
            comment = comment[1:] if comment.startswith(" ") else comment
            if indented and blocks:
                blocks[-1].comment.append(comment)
            elif not indented and not blocks:
                file_comment.append(comment)
            else:
                raise DescriptionError(
                    path, line_number,
                    "a comment after the first class belongs inside a class body (indent it)")
            continue
        if indented:
            if not blocks:
                raise DescriptionError(path, line_number, "indented line before the first class")
            blocks[-1].lines.append(BodyLine(line_number, stripped))
            continue
        blocks.append(read_class_header(path, line_number, stripped))
    return file_comment, blocks


def read_class_header(path, line_number, text):
    """Reads "keyword Name" or "keyword Name : Base"."""
    head, _, base = text.partition(":")
    words = head.split()
    base = base.strip() or None
    if len(words) != 2 or (base is not None and not IDENTIFIER.match(base)):
        raise DescriptionError(path, line_number,
                               f"expected 'kind ClassName' or 'kind ClassName : Base', found '{text}'")
    keyword, name = words
    if not IDENTIFIER.match(name):
        raise DescriptionError(path, line_number, f"'{name}' is not a C++ class name")
    return ClassBlock(path, line_number, keyword, name, base)


def read_description(path, kinds):
    """Reads a description file; kinds maps each class keyword to the kind that reads it."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    file_comment, blocks = read_blocks(path, text)
    if not blocks:
        raise DescriptionError(path, 1, "the description holds no class")
    classes = []
    seen = {}
    for block in blocks:
        kind = kinds.get(block.keyword)
        if kind is None:
            known = ", ".join(sorted(kinds))
            raise block.error(block.line_number, f"unknown kind of class '{block.keyword}' (known: {known})")
        if block.name in seen:
            raise block.error(block.line_number,
                              f"class {block.name} is described twice (first at line {seen[block.name]})")
        seen[block.name] = block.line_number
        # A kind may depend on what came before it in the file (the options of a family).
        block.previous = list(classes)
        classes.append(kind.read(block))
    # A kind may complete its models once the whole file is known (what a class's entries are).
    for kind in dict.fromkeys(kinds.values()):
        if hasattr(kind, "finish"):
            kind.finish(path, classes)
    return Description(path, file_comment, classes)
