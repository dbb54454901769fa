"""The data class kind: classes that read one element type of a document into typed
members (from its node, or from its events in one pass), write them back, dump them, merge
feature documents into them, copy and reset themselves (the pattern of every generated
document class), and the family options that say how one family of documents departs from
the others.

A family block gives the options of the data classes that follow it in the file, up to
the next family block:

    family ConfigDocuments
        include CaldenEnums.h
        key-written-as attribute
        child-setter deletes-old
        list-at-length appends-template
        duplicate-message Duplicate Index for {element}, Index = %s
        remove-forgets-key when-removed
        files per-description

- include: a header the classes need (enumerations, classes of other families); repeatable.
- key-written-as attribute|element: how write-back writes the member named by a class's
  key line, as the attribute or as a child element of the same name.
- child-setter deletes-old|keeps-old: whether Set<X> of a child object deletes the child
  it held (never the one passed in) or leaves it to the caller.
- list-at-length appends-template|returns-null: what Get<X> of a list without key does at
  the index equal to the length: append an entry made from the base data template, or
  return null.
- duplicate-message: the error text of a key read twice into a keyed list; {element} is
  the entry's element name, {class} its class name, and %s takes the key.
- remove-forgets-key when-removed|always: whether Remove<X> of a keyed list takes the key
  out of the key map only when it removed an entry of the feature given, or in every case
  (an entry of another feature then stays in the list but is no longer found by key).
  Either way no key is left naming the entry removed.
- files per-description|per-class: where the classes go: all into the pair of files named
  after the description (Generated/<Description>.h and .cpp), or each into a pair of its
  own named after the class (Generated/<Class>.h and .cpp), whose header declares the
  classes it refers to and whose source includes their headers.
- text-list-past-end appends-one|fills (optional, appends-one when not given): what
  Get<X> of a text-list does past its end: at the length append one empty text and give
  "" further on, or append empty texts up to the position asked for.
- write-back-result last-write|every-write (optional, last-write when not given): what
  UpdateContainedData of a class returns after its own writes (texts, booleans, numbers,
  enumerations, attributes, text-list items; entries and child objects are not counted):
  the outcome of the last one, or true only when every one succeeded.
- write-back-parts ignored|counted (optional, ignored when not given): whether the
  write-backs of child objects and entries count in UpdateContainedData's result too, and
  an exception inside it makes the result false (counted) or leaves the result held so far
  (ignored).
- child-setter-names kept|member (optional, kept when not given): whether Set<X> of a
  child object leaves the object's container name as it is or names it after the member's
  XML name, the element its holder reads it under, so that what is dumped reads back.
- write-back-exception held|false (optional, held when not given): what UpdateContainedData
  returns after an exception when the parts are not counted: the result held so far, or
  false (write-back-parts counted always gives false).

A data class block:

    data ThreadChildListType : TypedDataContainer
        // The children and data storage containers of one parent thread.
        element-name ThreadChildList
        key UniqueName
        ChildThread             element    list ChildThreadType keyed-by UniqueName
        DataStorageContainer    element    list DataStorageContainerType
        UniqueName              attribute  text

The base is TypedDataContainer for an entry and StructuralConfigLoader for a document root
loaded by configuration name, or a data class described before it in the same file or
in a description that a uses block before it names: the
derived class then has the base's members too, and each step (reading, write-back, both
dumps, merge, reset, the predicate and the attribute list) runs the base's part first and
then its own; GetProperties lists its own members only. element-name gives the element the class reads; key names
the attribute that keys the class's objects in their parent's list. Every other line is a
member, in declaration order (child elements first, then attributes): XML name, place and
value type, close to the member tables of the design:

    text                           a text
    xml-text                       a text held as the element's CDATA section, so markup in
                                   it stays as it is (read with GetCDATAValue, written back
                                   with SetCDATAValue, dumped as a CDATA section)
    boolean                        "true"/"false" (read: first letter T, Y or 1; merged with
                                   GetDataBool, which also takes any number but 0)
    enumeration E                  a value of the enumeration class E, by name
    object T                       one child object of the data class T, owned; it reads,
                                   writes and dumps the member's XML name, which may differ
                                   from T's own element-name (a "Parameters" child of
                                   CommParametersType, element-name CommParameters)
    list T                         entries of T in document order, owned, each under the
                                   member's XML name as its element (not T's element-name)
    list T keyed-by k              the same, also found by their attribute k
    list T keyed-by k by-text      the same, filed under the attribute's text as it stands
                                   also when k is an integer attribute ("01" and "1" are
                                   two keys, no attribute is the empty key); the entries
                                   still hold k as a number and Remove<X> compares numbers
    list T keyed-by k duplicate-marks-kept
                                   the same, and a key read twice also gives its duplicate
                                   error to the entry that keeps the key, for readers that
                                   look at the entries' errors rather than the list's
    double                         a floating-point number: written as by "%f" (six places)
                                   and read as the decimal number at the start of the text,
                                   0.0 when there is none, both in the C locale whatever the
                                   process's or thread's locale (DataClassNumbers)
    integer                        a whole number (read with SupportFunc::GetIntValue, written
                                   with SetDataInt, "%d" in predicates, lists and dumps)
    long                           a whole number held as LONG, the lane's 32-bit long (read
                                   with SupportFunc::GetLongValue, merged with GetDataLong,
                                   written back with SetDataLong); otherwise as an integer,
                                   which the rest of this text takes to include it
    text-list                      texts in document order
    enumeration-list E             values of the enumeration class E in document order, one
                                   per element, each an owned E made from the element's text
                                   (an unknown name gives the unset value); Get<X> at the
                                   length appends an unset value, further on gives null
    keyed-text                     texts, each an owned SimpleDataContainer under a key: its
                                   position among the texts as read ("1", "2", ...), an Index
                                   attribute in dumps; written back to the element at that
                                   position
    keyed-text keyed-by k          the same, keyed by the text element's attribute k

A data class may have a line "text-references": each of its text members X then has, beside
the virtual Get<X>, a non-virtual Get<X>Ref that gives the text as held, without a copy, for
readers that look at the text at every event and keep it no longer than they read it.

A data class may have a line "change-mark" (one that has a keyed list): GetChangeMark then
gives a number that moves on as a change of a keyed list's map begins and again as it ends
(every function that does more to the map than look a key up), and that no other object
of the class has had, so that a reader may keep an entry found by its key with the number.

A uses block names another description of the same folder, by its file name without
".txt", whose data classes the classes after it may derive from (their code stays where
that description puts it):

    uses StateTableTypes

An attribute is a text, a boolean or an integer; a key is a text or integer attribute. A
list keyed by an integer attribute files each entry under the "%d" form of the number
("+3" and "03" under "3") and Remove<X> compares the numbers. A boolean attribute is
read with SupportFunc::GetBoolValue, written back with SetDataBool("@X", ...), merged with
GetDataBool("@X", 0) and given as "true" or "false" in the element's predicate, its
attribute list and its properties.

A text, boolean, integer, double or enumeration member may end with "default V" (its value at construction,
after ResetDataMembers and in the base data template, which makes the empty element of a
type) and "read-default V" (the value it takes before a node is read into the object). Values with blanks are quoted. Accessor and member
names come from the XML names: Get<X>/Set<X>, m_<X>, m_<X>List and m_Map<X>List.
"""

import os
import re
import shlex

from descriptions import IDENTIFIER

BASES = ("TypedDataContainer", "StructuralConfigLoader")

FAMILY_CHOICES = {
    "key-written-as": ("attribute", "element"),
    "child-setter": ("deletes-old", "keeps-old"),
    "list-at-length": ("appends-template", "returns-null"),
    "remove-forgets-key": ("when-removed", "always"),
    "files": ("per-description", "per-class"),
    "text-list-past-end": ("appends-one", "fills"),
    "write-back-result": ("last-write", "every-write"),
    "write-back-parts": ("ignored", "counted"),
    "child-setter-names": ("kept", "member"),
    "write-back-exception": ("held", "false"),
}
# Options a family may leave out, with the value it then has.
FAMILY_DEFAULTS = {"text-list-past-end": "appends-one", "write-back-result": "last-write",
                   "write-back-parts": "ignored", "child-setter-names": "kept",
                   "write-back-exception": "held"}

SCALAR_KINDS = ("text", "boolean", "enumeration", "integer", "double")
# The repeated members: each has Get<X>Length, Get<X>(int) and Clear<X>.
REPEATED_KINDS = ("list", "text-list", "keyed-text", "enumeration-list")
# The members that hold one text: listed by GetProperties, set with Set<X>(const char*).
TEXT_KINDS = ("text", "xml-text")
# The head of every catch-all of a generated function: a thread's cancel that unwinds through
# it is passed on, as everywhere in the framework, or the process would end.
CATCH_ALL = ["    catch (...)", "    {", "        ThreadCancel::PassOn();"]


# ---- Whole numbers ----

class WholeNumber:
    """The C++ form of a whole-number member: integer and long members are one kind
    ("integer") that differs only in its type and in the calls that read, merge and write it."""

    def __init__(self, cpp_type, parameter, reader, merger, writer):
        self.cpp_type = cpp_type
        self.parameter = parameter
        self.reader = reader
        self.merger = merger
        self.writer = writer


# By the value type that a description line gives.
WHOLE_NUMBERS = {
    "integer": WholeNumber("int", "nNew", "SupportFunc::GetIntValue", "GetDataInt", "SetDataInt"),
    "long": WholeNumber("LONG", "lNew", "SupportFunc::GetLongValue", "GetDataLong", "SetDataLong"),
}


# ---- Models ----

class Family:
    """The options of the data classes that follow a family block."""

    produces_code = False

    def __init__(self, kind, name, options, includes):
        self.kind = kind
        self.name = name
        self.options = options
        self.includes = includes
        self.header_includes = []
        self.source_includes = []

    @property
    def key_as_element(self):
        return self.options["key-written-as"] == "element"

    @property
    def setter_deletes_old(self):
        return self.options["child-setter"] == "deletes-old"

    @property
    def list_appends_template(self):
        return self.options["list-at-length"] == "appends-template"

    @property
    def remove_always_forgets_key(self):
        return self.options["remove-forgets-key"] == "always"

    @property
    def file_per_class(self):
        return self.options["files"] == "per-class"

    @property
    def text_list_fills(self):
        return self.options["text-list-past-end"] == "fills"

    @property
    def write_back_counts_every_write(self):
        return self.options["write-back-result"] == "every-write"

    @property
    def write_back_counts_parts(self):
        return self.options["write-back-parts"] == "counted"

    @property
    def write_back_exception_fails(self):
        return self.write_back_counts_parts or self.options["write-back-exception"] == "false"

    @property
    def setter_names_child(self):
        return self.options["child-setter-names"] == "member"

    def duplicate_message(self, member):
        return (self.options["duplicate-message"]
                .replace("{element}", member.xml_name)
                .replace("{class}", member.type_name or ""))


class Member:
    def __init__(self, line_number, xml_name, place, kind, type_name=None, key=None, default=None,
                 read_default=None, duplicate_marks_kept=False, number=None):
        self.line_number = line_number
        # For a whole number: its C++ form.
        self.number = number or WHOLE_NUMBERS["integer"]
        self.duplicate_marks_kept = duplicate_marks_kept
        self.xml_name = xml_name
        self.place = place
        self.kind = kind
        self.type_name = type_name
        self.key = key
        self.default = default
        self.read_default = read_default
        # For a keyed list: whether the entries' key attribute is an integer (set once the
        # whole file is read).
        self.key_is_integer = False
        # For a keyed list: keyed by the attribute's text as it stands, also when the
        # entries hold it as an integer.
        self.key_by_text = False

    @property
    def key_as_number(self):
        """Whether the list files its entries under the "%d" form of an integer key."""
        return self.key_is_integer and not self.key_by_text

    @property
    def is_attribute(self):
        return self.place == "attribute"

    @property
    def is_scalar(self):
        return self.kind in SCALAR_KINDS

    @property
    def is_keyed(self):
        return self.kind == "list" and self.key is not None

    @property
    def by_position(self):
        """A keyed text keyed by its position as read."""
        return self.kind == "keyed-text" and self.key is None

    @property
    def text_key_attribute(self):
        """The attribute that carries a keyed text's key in dumps and merges."""
        return self.key or "Index"

    @property
    def field(self):
        if self.kind in REPEATED_KINDS:
            return f"m_{self.xml_name}List"
        return f"m_{self.xml_name}"

    @property
    def map_field(self):
        return f"m_Map{self.xml_name}List"

    @property
    def cpp_type(self):
        return {"text": "zelkString", "xml-text": "zelkString", "boolean": "bool", "enumeration": self.type_name,
                "integer": self.number.cpp_type, "double": "double", "object": f"{self.type_name}*"}[self.kind]


class DataClass:
    def __init__(self, kind, name, base, comment, element, key, members, family, base_class=None):
        self.kind = kind
        self.name = name
        self.base = base
        # The data class this one derives from, or None.
        self.base_class = base_class
        self.comment = comment
        self.element = element
        self.key = key
        self.members = members
        self.family = family
        self.header_includes = ["<vector>", '"ParameterList.h"', '"SyncContainers.h"', f'"{base}.h"',
                                '"ZelkString.h"'] + [f'"{include}"' for include in family.includes]
        self.source_includes = ["<memory>", "<xalanc/XalanDOM/XalanNode.hpp>", '"DataClassSupport.h"',
                                '"DataEventReader.h"', '"FullFunctionXMLDataWrapper.h"', '"SupportFunc.h"', '"SyncTools.h"',
                                '"ThreadCancel.h"', '"XMLDataWrapper.h"']
        # The pair of files the class goes to (None: the description's own) and the classes
        # its members refer to, whose declarations it needs.
        self.output_stem = name if family.file_per_class else None
        # A number that moves on at every change of the keyed lists (the "change-mark" line).
        self.change_mark = False
        # Each text member also read through a const reference (the "text-references" line).
        self.text_references = False
        if any(member.kind == "enumeration-list" for member in members):
            self.header_includes.append("<memory>")
        if any(member.kind == "double" for member in members):
            self.source_includes.append('"DataClassNumbers.h"')
        self.uses = []
        for member in members:
            if member.kind in ("object", "list") and member.type_name not in self.uses + [name]:
                self.uses.append(member.type_name)

    def of_kind(self, *kinds):
        return [m for m in self.members if m.kind in kinds]

    @property
    def attributes(self):
        return [m for m in self.members if m.is_attribute]

    @property
    def chain_members(self):
        """The members of the bases, then the class's own."""
        inherited = self.base_class.chain_members if self.base_class else []
        return inherited + self.members

    @property
    def chain_attributes(self):
        return [m for m in self.chain_members if m.is_attribute]

    @property
    def remembers_predicate(self):
        """A class that finds its element by attributes of its own keeps the predicate; a
        derived class without any uses its base's."""
        return bool(self.attributes)

    @property
    def elements(self):
        return [m for m in self.members if not m.is_attribute]

    @property
    def owns_entries(self):
        return any(m.kind in ("list", "object") for m in self.members)

    @property
    def key_member(self):
        return next((m for m in self.chain_members if m.xml_name == self.key), None)


# ---- Reading ----

class FamilyKind:
    keyword = "family"

    def read(self, block):
        if block.base is not None:
            raise block.error(block.line_number, f"family {block.name} takes no base")
        options = {}
        includes = []
        for line in block.lines:
            option, _, value = line.text.partition(" ")
            value = value.strip()
            if option in options:
                raise block.error(line.line_number, f"{option} is given twice")
            if option == "include":
                if not value or " " in value:
                    raise block.error(line.line_number, "expected 'include Header.h'")
                includes.append(value)
            elif option in FAMILY_CHOICES:
                if value not in FAMILY_CHOICES[option]:
                    choices = " or ".join(FAMILY_CHOICES[option])
                    raise block.error(line.line_number, f"{option} is {choices}, not '{value}'")
                options[option] = value
            elif option == "duplicate-message":
                check_duplicate_message(block, line, value)
                options[option] = value
            else:
                raise block.error(line.line_number, f"unknown family option '{option}'")
        for option, value in FAMILY_DEFAULTS.items():
            options.setdefault(option, value)
        missing = [name for name in list(FAMILY_CHOICES) + ["duplicate-message"] if name not in options]
        if missing:
            raise block.error(block.line_number, f"family {block.name} does not say {', '.join(missing)}")
        return Family(self, block.name, options, includes)


def check_duplicate_message(block, line, value):
    rest = value.replace("%s", "", 1)
    if "%s" not in value or "%" in rest:
        raise block.error(line.line_number, "the duplicate message takes the key as its one %s and no other %")
    if '"' in value or "\\" in value:
        raise block.error(line.line_number, "the duplicate message holds no quote or backslash")


class UsedDescription:
    """The data classes of another description that classes after a uses block derive from."""

    produces_code = False

    def __init__(self, kind, name, classes):
        self.kind = kind
        self.name = name
        self.classes = classes


class UsesKind:
    keyword = "uses"
    # Reads a description file into its models; the generator sets it.
    reader = None

    def read(self, block):
        if block.base is not None or block.lines:
            raise block.error(block.line_number, f"uses {block.name} takes no base and no body")
        path = os.path.join(os.path.dirname(os.path.abspath(block.path)), block.name + ".txt")
        if not os.path.isfile(path):
            raise block.error(block.line_number, f"no description {block.name} beside this one")
        classes = [model for model in UsesKind.reader(path).classes if isinstance(model, DataClass)]
        return UsedDescription(self, block.name, classes)


def known_classes(previous):
    """The data classes a class may derive from: those before it and those of uses blocks."""
    for model in previous:
        if isinstance(model, DataClass):
            yield model, None
        elif isinstance(model, UsedDescription):
            # A class of another description is declared in its own header or in that
            # description's.
            for used in model.classes:
                yield used, (None if used.family.file_per_class else model.name)


class DataClassKind:
    keyword = "data"

    def read(self, block):
        family = next((model for model in reversed(block.previous) if isinstance(model, Family)), None)
        if family is None:
            raise block.error(block.line_number, f"data class {block.name} follows no family block")
        base_class, base_home = next(((model, home) for model, home in known_classes(block.previous)
                                      if model.name == block.base), (None, None))
        if block.base not in BASES and base_class is None:
            raise block.error(block.line_number, f"the base of {block.name} is one of {', '.join(BASES)} "
                              "or a data class described before it")
        element = key = None
        change_mark = False
        text_references = False
        members = []
        for line in block.lines:
            words = split_words(block, line)
            if len(words) == 2 and words[0] == "element-name":
                element = check_name(block, line, words[1])
            elif len(words) == 2 and words[0] == "key":
                key = check_name(block, line, words[1])
            elif words == ["change-mark"]:
                if change_mark:
                    raise block.error(line.line_number, "change-mark is given twice")
                change_mark = True
            elif words == ["text-references"]:
                if text_references:
                    raise block.error(line.line_number, "text-references is given twice")
                text_references = True
            else:
                members.append(read_member(block, line, words))
        if element is None:
            raise block.error(block.line_number, f"{block.name} has no element-name line")
        check_members(block, members, key, base_class)
        cls = DataClass(self, block.name, block.base, block.comment, element, key, members, family, base_class)
        if change_mark:
            if not any(member.is_keyed for member in members):
                raise block.error(block.line_number, f"{block.name} has a change-mark but no keyed list")
            cls.change_mark = True
            cls.header_includes.insert(0, "<atomic>")
        if text_references:
            if not any(member.kind == "text" for member in members):
                raise block.error(block.line_number, f"{block.name} has text-references but no text member")
            cls.text_references = True
        if base_home is not None:
            cls.header_includes = [f'"{base_home}.h"' if include == f'"{block.base}.h"' else include
                                   for include in cls.header_includes]
        for previous in block.previous:
            if isinstance(previous, DataClass):
                check_list_keys(block, previous, members)
                check_list_keys(block, cls, previous.members)
        return cls

    def finish(self, path, models):
        """Marks the lists keyed by an integer attribute of their entries' class."""
        classes = {model.name: model for model in models if isinstance(model, DataClass)}
        for cls in classes.values():
            for member in cls.members:
                entry = classes.get(member.type_name) if member.is_keyed else None
                key = entry.key_member if entry is not None else None
                member.key_is_integer = key is not None and key.kind == "integer"

    def header_preamble(self, classes):
        """Declares the classes of the header, then those they refer to from elsewhere."""
        names = [cls.name for cls in classes]
        names += [used for cls in classes for used in cls.uses if used not in names]
        names += ["DataEventReader", "DataTextWriter"]
        return "\n".join(f"class {name};" for name in dict.fromkeys(names)) + "\n"

    def declaration(self, cls):
        return "\n".join(declaration_lines(cls))

    def definition(self, cls):
        return "\n".join(definition_lines(cls))


def split_words(block, line):
    try:
        return shlex.split(line.text, comments=False, posix=True)
    except ValueError as error:
        raise block.error(line.line_number, f"cannot split the line: {error}")


def check_name(block, line, name):
    if not IDENTIFIER.match(name):
        raise block.error(line.line_number, f"'{name}' is not an XML name the classes can take")
    return name


def read_member(block, line, words):
    if len(words) < 3 or words[1] not in ("element", "attribute"):
        raise block.error(line.line_number,
                          f"expected 'XMLName element|attribute type ...', found '{line.text}'")
    name, place, kind = check_name(block, line, words[0]), words[1], words[2]
    rest = words[3:]
    # A long is an integer of another C++ form.
    number = WHOLE_NUMBERS.get(kind)
    if number is not None:
        kind = "integer"
    type_name = key = None
    if kind in ("enumeration", "object", "list", "enumeration-list"):
        if not rest or not IDENTIFIER.match(rest[0]):
            raise block.error(line.line_number, f"{kind} {name} names its class after '{kind}'")
        type_name, rest = rest[0], rest[1:]
    elif kind not in ("text", "xml-text", "boolean", "integer", "double", "text-list", "keyed-text"):
        raise block.error(line.line_number, f"unknown value type '{kind}' of {name}")
    if kind in ("list", "keyed-text") and rest[:1] == ["keyed-by"]:
        if len(rest) < 2:
            raise block.error(line.line_number, f"keyed-by of {name} names the key attribute")
        key, rest = check_name(block, line, rest[1]), rest[2:]
    key_by_text = rest[:1] == ["by-text"]
    if key_by_text:
        if kind != "list" or key is None:
            raise block.error(line.line_number, f"only a keyed list takes by-text, not {name}")
        rest = rest[1:]
    duplicate_marks_kept = rest[:1] == ["duplicate-marks-kept"]
    if duplicate_marks_kept:
        if kind != "list" or key is None:
            raise block.error(line.line_number, f"only a keyed list takes duplicate-marks-kept, not {name}")
        rest = rest[1:]
    values = {}
    while rest:
        if rest[0] not in ("default", "read-default") or len(rest) < 2:
            raise block.error(line.line_number, f"unexpected '{' '.join(rest)}' after {name}")
        if kind not in SCALAR_KINDS:
            raise block.error(line.line_number,
                              f"only a text, boolean, integer or enumeration member, or a double, takes a {rest[0]}")
        values[rest[0]] = rest[1]
        rest = rest[2:]
    member = Member(line.line_number, name, place, kind, type_name, key, values.get("default"),
                    values.get("read-default"), duplicate_marks_kept, number)
    member.key_by_text = key_by_text
    for value in (member.default, member.read_default):
        check_value(block, member, value)
    if place == "attribute" and kind not in ("text", "boolean", "integer"):
        raise block.error(line.line_number, f"attribute {name} is a text, a boolean or an integer")
    return member


def check_value(block, member, value):
    if value is None:
        return
    if member.kind == "boolean" and value not in ("true", "false"):
        raise block.error(member.line_number, f"a boolean value is true or false, not '{value}'")
    if member.kind == "integer" and not re.fullmatch(r"-?[0-9]+", value):
        raise block.error(member.line_number, f"an integer value is a whole number, not '{value}'")
    if member.kind == "double" and not re.fullmatch(r"-?[0-9]+\.[0-9]+", value):
        raise block.error(member.line_number, f"a double value is a decimal number such as 1.5, not '{value}'")
    if member.kind == "enumeration" and not IDENTIFIER.match(value):
        raise block.error(member.line_number, f"'{value}' names no value of {member.type_name}")
    if '"' in value or "\\" in value or "<" in value or "&" in value:
        raise block.error(member.line_number, f"the value of {member.xml_name} holds no quote, backslash, < or &")


def check_members(block, members, key, base_class=None):
    seen = {}
    for member in (base_class.chain_members if base_class else []):
        seen[member.xml_name] = f"{member.line_number}, in {base_class.name}"
    for member in members:
        if member.xml_name in seen:
            raise block.error(member.line_number,
                              f"{member.xml_name} is described twice (first at line {seen[member.xml_name]})")
        seen[member.xml_name] = member.line_number
    places = [member.place for member in members]
    if "attribute" in places and "element" in places[places.index("attribute"):]:
        raise block.error(block.line_number, "child elements come before the attributes")
    chain = (base_class.chain_members if base_class else []) + members
    if key is not None and not any(m.xml_name == key and m.is_attribute and m.kind in ("text", "integer")
                                   for m in chain):
        raise block.error(block.line_number, f"the key {key} is no text or integer attribute of {block.name}")


def check_list_keys(block, entry_class, members):
    """A list of entry_class keyed by an attribute must name the key of that class."""
    for member in members:
        if member.kind != "list" or member.type_name != entry_class.name:
            continue
        if member.key is not None and member.key != entry_class.key:
            held = f"by {entry_class.key}" if entry_class.key else "by no key line"
            raise block.error(member.line_number, f"the list {member.xml_name} is keyed by {member.key}, but "
                              f"{entry_class.name} is keyed {held}")


# ---- The declaration ----

OVERRIDES = [
    "zelkString GetBaseType() override;",
    "void GetProperties(ParameterList& pList) override;",
    "bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;",
    "zelkString GetAttributeList() override;",
    "ParameterList* GetPLAttributeList() override;",
    "TypedDataContainer* Clone() override;",
    "bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,",
    "                       int QueryPos, bool bIncludeMergeAttributes) override;",
    "bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,",
    "                         xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;",
    "bool UpdateContainedData() override;",
    "bool PopulateDataMembers(xalanc::XalanNode* pNode) override;",
    "void ResetDataMembers() override;",
]


def declaration_lines(cls):
    c = cls.name
    lines = [f"// {text}".rstrip() for text in cls.comment]
    lines += [
        f"class {c} : public {cls.base}",
        "{",
        "public:",
        "    // Built from scratch, the object is valid at once and keeps entries added without a",
        "    // document; otherwise it is valid once a document has been read into it.",
        f"    explicit {c}(bool bBuildFromScratch);",
    ] + ([
        "    // The same, named szContainerName from the start, as SetContainerName would name it.",
        f"    {c}(bool bBuildFromScratch, const char* szContainerName);",
    ] if named_from_start(cls) else []) + [
        f"    ~{c}() override;",
        "",
        "    // Copied by Clone; nothing else reads it.",
        "    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }",
        "    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }",
    ]
    if cls.remembers_predicate or cls.base_class is None:
        lines += [
            "    // The predicate that finds this object's element among its siblings: each attribute",
            "    // as the element held it when last read or written back, else the current values.",
            "    zelkString GetElementPredicate();",
        ]
    lines += [
        "    // Forgets pData, a document about to be freed, here and in every entry below.",
        "    void ReleaseDocumentReference(XMLDataWrapper* pData);",
        "",
    ]
    if cls.change_mark:
        lines += [
            "    // Moves on when a change of a keyed list begins and again when it ends, and differs",
            "    // from the number of every other object of the class: an entry found by its key",
            "    // may be kept with the number and used while the number stays. Any thread.",
            "    unsigned long GetChangeMark() const { return m_nChangeMark.load(); }",
            "",
        ]
    lines += [f"    {line}" for line in OVERRIDES]
    lines += [
        "    // Writes the members' elements as DumpMergeContentsII makes them, the base's first;",
        "    // DataTextWriter calls it for an object of exactly this class.",
        "    static bool WriteMembersText(TypedDataContainer& object, DataTextWriter& writer);",
        "    // Reads the members from the events of the element, as PopulateDataMembers reads them",
        "    // from its node, the base's first; DataEventReader calls it at each step.",
        "    static void ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader);",
    ]
    for member in cls.members:
        lines += [""] + [f"    {line}" for line in accessor_declarations(member, cls.family)]
        if cls.text_references and member.kind == "text":
            lines += [f"    // The text as held (as Get{member.xml_name} gives it), valid until it is set again.",
                      f"    const zelkString& Get{member.xml_name}Ref() const {{ return {member.field}; }}"]
    lines += [
        "",
        "protected:",
        "    bool AutoFillTypeInfo() override;" if cls.base_class else "    virtual bool AutoFillTypeInfo();",
    ]
    fillers = [m for m in cls.members if m.kind in REPEATED_KINDS]
    if fillers:
        lines += ["", "public:"]
        for member in fillers:
            lines += [f"    {line}" for line in filler_declarations(member)]
    lines += ["", "protected:", "    bool m_bAutoFillTypeInfo;"]
    for member in cls.members:
        lines += [f"    {line}" for line in field_declarations(member)]
    private = []
    for member in cls.of_kind("list"):
        private += entry_declarations(member)
    if cls.remembers_predicate:
        private += ["void RememberElementPredicate(xalanc::XalanNode* pElement);"]
    if cls.owns_entries:
        private += ["void ReleaseEntryReferences(XMLDataWrapper* pData);"]
    if cls.remembers_predicate:
        private += ["", "// Shared with the other entries of the same attributes that a one-pass read made.",
                    "TypedDataContainer::SharedText m_pElementPredicate;"]
    if cls.change_mark:
        private += ["std::atomic<unsigned long> m_nChangeMark;"]
    if private:
        lines += ["", "private:"] + [f"    {line}".rstrip() for line in private]
    return lines + ["};"]


def accessor_declarations(member, family):
    x, t = member.xml_name, member.type_name
    if member.kind == "text":
        return [f"virtual zelkString Get{x}();", f"virtual void Set{x}(const char* szNew);"]
    if member.kind == "xml-text":
        return [f"// The text of the {x} CDATA section, markup included.",
                f"virtual zelkString Get{x}();", f"virtual void Set{x}(const char* szNew);"]
    if member.kind == "boolean":
        return [f"virtual bool Get{x}();", f"virtual void Set{x}(bool bNew);"]
    if member.kind == "integer":
        n = member.number
        return [f"virtual {n.cpp_type} Get{x}();", f"virtual void Set{x}({n.cpp_type} {n.parameter});"]
    if member.kind == "double":
        return [f"virtual double Get{x}();", f"virtual void Set{x}(double dNew);"]
    if member.kind == "keyed-text":
        keyed = ("their position as read (\"1\", \"2\", ...)" if member.by_position
                 else f"their @{member.key}")
        return [f"// Texts keyed by {keyed}; \"\" for a position or key that has none.",
                f"virtual int Get{x}Length();", f"virtual zelkString Get{x}(int Index);",
                f"virtual zelkString Get{x}(const zelkString& sName);"]
    if member.kind == "enumeration":
        return [f"virtual {t} Get{x}();", f"virtual void Set{x}(const {t}& szNew);"]
    if member.kind == "object":
        held = ("deletes the one it held (unless it is szNew)" if family.setter_deletes_old
                else "leaves the one it held to the caller")
        named = ([f"// szNew is named {x}, the element it is read from."] if family.setter_names_child else [])
        return [f"// The object keeps owning what Get{x} returns; Set{x} takes szNew (null allowed) and",
                f"// {held}."] + named + [
                f"virtual {t}* Get{x}();", f"virtual void Set{x}({t}* szNew);"]
    if member.kind == "text-list":
        past_end = ("past the end appends empty texts up to Index" if family.text_list_fills
                    else "at the length appends an empty text")
        return [f"// Get{x} {past_end}.",
                f"virtual int Get{x}Length();", f"virtual zelkString Get{x}(int Index);",
                f"virtual void AddNew{x}(const char* szNew);"]
    if member.kind == "enumeration-list":
        return [f"// The object owns the values; Get{x} at the length appends an unset value.",
                f"virtual int Get{x}Length();", f"virtual {t}* Get{x}(int Index);",
                f"virtual void AddNew{x}({t}* szNew);"]
    if member.is_keyed:
        forgets = (["// The key is no longer found afterwards, also when another feature's entry holds it."]
                   if family.remove_always_forgets_key else [])
        number = (["// The key is the attribute's text as read (\"01\" and \"1\" are two keys): Remove compares numbers."]
                  if member.key_by_text and member.key_is_integer else
                  ["// The key is the \"%d\" form of the number: Remove compares numbers."]
                  if member.key_is_integer else [])
        return [f"// Entries keyed by @{member.key}; the object owns them and every pointer it returns."] + number + [
                f"virtual int Get{x}Length();", f"virtual {t}* Get{x}(int Index);",
                f"virtual {t}* Get{x}(const zelkString& sName);",
                f"// Takes szNew under sName, which no entry may hold yet.",
                f"virtual void AddNew{x}({t}* szNew, const zelkString& sName);",
                f"// Deletes the first entry of that key and FeatureID; false when there is none."] + forgets + [
                f"virtual bool Remove{x}(const zelkString& sName, const zelkString& sFeatureId);"]
    at_length = ("appends an entry made from the base data template" if family.list_appends_template
                 else "returns null")
    return ["// Entries in document order; the object owns them and every pointer it returns.",
            f"// Get{x} at the length {at_length}.",
            f"virtual int Get{x}Length();", f"virtual {t}* Get{x}(int Index);",
            f"// Takes szNew (null allowed) and names it {x}, the element it is written as.",
            f"virtual void AddNew{x}({t}* szNew);"]


def filler_declarations(member):
    x = member.xml_name
    if member.kind == "text-list":
        return [f"virtual void Add{x}(zelkString sNew);", f"virtual void Clear{x}();"]
    if member.kind == "enumeration-list":
        return [f"// Appends the value named by sNew, exactly; another text gives the unset value.",
                f"virtual void Add{x}(const zelkString& sNew);", f"virtual void Clear{x}();"]
    if member.kind == "keyed-text":
        return [f"// Takes pData under sName; false, adding nothing, when the key is held.",
                f"virtual bool Add{x}(const zelkString& pData, const zelkString& sName);",
                f"virtual void Clear{x}();"]
    if member.is_keyed:
        return [f"// Reads an entry from spNode of pData (or keeps an empty one when built from",
                f"// scratch) under sName; false when it cannot be read or the key is held.",
                f"virtual bool Add{x}(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);",
                f"virtual void Clear{x}();"]
    return [f"// Reads an entry from spNode of pData (its active node when null), or keeps an empty",
            f"// one when built from scratch; false when it cannot be read.",
            f"virtual bool Add{x}(XMLDataWrapper* pData, xalanc::XalanNode* spNode);",
            f"virtual void Clear{x}();"]


def entry_declarations(member):
    x, t = member.xml_name, member.type_name
    lines = [f"// A new entry of {x}, named for it and of the object's feature, as a read makes one.",
             f"{t}* New{x}Entry();"]
    if member.is_keyed:
        lines += [f"// Files pEntry, read for {x}, under sName; deletes it and tells the duplicate when the",
                  "// key is held. bShared false: the object is a read's own, which no other thread sees",
                  "// before the read is over, and its map takes no lock.",
                  f"bool Keep{x}Entry({t}* pEntry, const zelkString& sName, bool bShared = true);"]
    return lines


def field_declarations(member):
    if member.kind == "text-list":
        return [f"std::vector<zelkString> {member.field};"]
    if member.kind == "enumeration-list":
        return [f"std::vector<std::unique_ptr<{member.type_name}>> {member.field};"]
    if member.kind == "keyed-text":
        return [f"SimpleMap {member.map_field};", f"SimpleVector {member.field};"]
    if member.is_keyed:
        return [f"ContainerMap {member.map_field};", f"ContainerVector {member.field};"]
    if member.kind == "list":
        return [f"ContainerVector {member.field};"]
    return [f"{member.cpp_type} {member.field};"]


# ---- The definitions ----

def definition_lines(cls):
    lines = [f"// {cls.name}", ""]
    for part in (constructor, destructor, element_predicate, release_references, base_type, properties,
                 merge_data_members, attribute_list, pl_attribute_list, clone, dump_merge_contents,
                 dump_merge_contents_ii, write_members_text, update_contained_data, populate_data_members,
                 read_member_events, registrations, reset_data_members,
                 accessors, auto_fill, fillers, remember_predicate, release_entry_references):
        block = part(cls)
        if block:
            lines += block + [""]
    if cls.change_mark:
        lines = change_mark_helpers(cls) + mark_changes(cls, lines)
    return lines[:-1]


def change_mark_helpers(cls):
    c = cls.name
    return [
        "namespace",
        "{",
        "",
        f"// The next change mark of a {c}: every object and every change takes a new one.",
        f"unsigned long Next{c}Mark()",
        "{",
        "    static std::atomic<unsigned long> nLast(0);",
        "    return ++nLast;",
        "}",
        "",
        "// Moves the mark on as a change begins and again as it ends, so that nothing found while",
        "// it ran is kept past it. A change to a read's own object (bShared false) moves nothing:",
        "// nothing is found in it before the read is over.",
        f"class {c}Change",
        "{",
        "public:",
        f"    explicit {c}Change(std::atomic<unsigned long>& nMark, bool bShared = true)",
        "        : m_pMark(bShared ? &nMark : nullptr)",
        "    {",
        "        if (m_pMark != nullptr)",
        f"            *m_pMark = Next{c}Mark();",
        "    }",
        f"    ~{c}Change()",
        "    {",
        "        if (m_pMark != nullptr)",
        f"            *m_pMark = Next{c}Mark();",
        "    }",
        f"    {c}Change(const {c}Change&) = delete;",
        f"    {c}Change& operator=(const {c}Change&) = delete;",
        "",
        "private:",
        "    std::atomic<unsigned long>* const m_pMark;",
        "};",
        "",
        "} // namespace",
        "",
    ]


def mark_changes(cls, lines):
    """The mark in the constructor's list, and a change guard at the start of every function
    that changes a keyed list's map (anything but a lookup by key)."""
    c = cls.name
    maps = [member.map_field for member in cls.members if member.is_keyed]
    out = []
    index = 0
    while index < len(lines):
        line = lines[index]
        # The constructor that initialises the members (not one that delegates to it).
        if line.startswith(f"{c}::{c}(bool bBuildFromScratch") and not lines[index + 1].startswith(f"    : {c}("):
            end = lines.index("{", index)
            head = lines[index:end]
            head[-1] = head[-1] + ","
            out += head + [f"      m_nChangeMark(Next{c}Mark())"]
            index = end
            continue
        if line and not line.startswith((" ", "{", "}", "//")) and f" {c}::" in line or line.startswith(f"{c}::~"):
            start = lines.index("{", index)
            end = lines.index("}", start)
            body = "\n".join(lines[start:end])
            changes = any(re.search(re.escape(field) + r"(?!\.getValue\()", body) for field in maps)
            if changes:
                shared = ", bShared" if "bool bShared" in "\n".join(lines[index:start]) else ""
                out += lines[index:start + 1] + [f"    const {c}Change change(m_nChangeMark{shared});"]
                index = start + 1
                continue
        out.append(line)
        index += 1
    return out


def cpp_literal(text):
    return '"' + text + '"'


def value_initialiser(member, value):
    if member.kind == "text":
        return cpp_literal(value)
    if member.kind in ("boolean", "integer", "double"):
        return value
    return f"{member.type_name}::{value}"


def named_from_start(cls):
    """Whether the class, and each base up to TypedDataContainer, takes its name as it is made."""
    if cls.base_class is not None:
        return named_from_start(cls.base_class)
    return cls.base == "TypedDataContainer"


def constructor(cls):
    c = cls.name
    # Named in place by the base where the bases take the name (the name given, or the
    # class's own), not renamed by each class on the way; otherwise the class names itself
    # after its base has.
    named_by_base = named_from_start(cls)
    base_init = (f"{cls.base}(bBuildFromScratch, szContainerName)" if named_by_base
                 else f"{cls.base}(bBuildFromScratch)")
    inits = [base_init, "m_bAutoFillTypeInfo(false)"]
    for member in cls.members:
        if member.default is not None:
            inits.append(f"{member.field}({value_initialiser(member, member.default)})")
        elif member.kind == "boolean":
            inits.append(f"{member.field}(false)")
        elif member.kind in ("enumeration", "integer"):
            inits.append(f"{member.field}(0)")
        elif member.kind == "double":
            inits.append(f"{member.field}(0.0)")
        elif member.kind == "object":
            inits.append(f"{member.field}(nullptr)")
    if named_by_base:
        lines = [f"{c}::{c}(bool bBuildFromScratch)", f"    : {c}(bBuildFromScratch, {cpp_literal(cls.element)})",
                 "{", "}", "", f"{c}::{c}(bool bBuildFromScratch, const char* szContainerName)"]
        lines += wrap_list("    : ", inits)
        return lines + ["{", "}"]
    lines = [f"{c}::{c}(bool bBuildFromScratch)"]
    lines += wrap_list("    : ", inits)
    return lines + ["{", f"    SetContainerName({cpp_literal(cls.element)});", "}"]


def wrap_list(prefix, items, width=110):
    lines = []
    current = prefix
    for index, item in enumerate(items):
        text = item + ("," if index < len(items) - 1 else "")
        if current.strip() and len(current) + len(text) > width:
            lines.append(current.rstrip())
            current = " " * len(prefix)
        current += text + " "
    lines.append(current.rstrip())
    return lines


def wrap_call(head, call, width=120):
    """head + call on one line, or the call on the next line when that is too long."""
    if len(head) + len(call) <= width:
        return [head + call]
    indent = " " * (len(head) - len(head.lstrip()) + 4)
    return [head.rstrip(), indent + call]


def destructor(cls):
    c = cls.name
    body = []
    for member in cls.members:
        # A class that marks its changes lets its lists go through their Clear, which moves
        # the mark; any other has nothing to tell as it goes.
        if member.kind == "list" and member.is_keyed and not cls.change_mark:
            body.append(f"    DataClassSupport::DeleteEntriesOfDestroyed({member.map_field}, {member.field});")
        elif member.kind in ("list", "keyed-text"):
            body.append(f"    Clear{member.xml_name}();")
        elif member.kind == "object":
            body.append(f"    delete {member.field};")
    return [f"{c}::~{c}()", "{"] + body + ["}"]


def element_predicate(cls):
    c = cls.name
    if cls.base_class is not None and not cls.remembers_predicate:
        return []
    if not cls.attributes:
        return [f"zelkString {c}::GetElementPredicate()", "{", "    return zelkString();", "}"]
    return [
        f"zelkString {c}::GetElementPredicate()",
        "{",
        "    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()",
        "                                                                        : *m_pElementPredicate;",
        "}",
    ]


def release_references(cls):
    c = cls.name
    if cls.base_class is not None:
        return ([f"void {c}::ReleaseDocumentReference(XMLDataWrapper* pData)", "{",
                 f"    {cls.base}::ReleaseDocumentReference(pData);"]
                + (["    ReleaseEntryReferences(pData);"] if cls.owns_entries else []) + ["}"])
    lines = [
        f"void {c}::ReleaseDocumentReference(XMLDataWrapper* pData)",
        "{",
        "    if (m_bChildContainer && m_ContainedData == pData)",
        "        m_ContainedData = nullptr;",
    ]
    if cls.owns_entries:
        lines.append("    ReleaseEntryReferences(pData);")
    return lines + ["}"]


def base_type(cls):
    return [f"zelkString {cls.name}::GetBaseType()", "{", f"    return {cpp_literal(cls.name)};", "}"]


def text_of(member):
    """The member's value as the text a document holds."""
    if member.kind in ("boolean", "integer"):
        return f"SupportFunc::GetStrValue({member.field})"
    if member.kind == "enumeration":
        return f"{member.field}.StringOf()"
    if member.kind == "double":
        return f"DataClassNumbers::DoubleText({member.field})"
    return member.field


def property_value(member):
    if member.kind in ("boolean", "integer"):
        return f"SupportFunc::GetStrValue({member.field}).c_str()"
    if member.kind == "double":
        return f"{text_of(member)}.c_str()"
    return f"{member.field}.c_str()"


def properties(cls):
    rows = [m for m in cls.members if m.kind in TEXT_KINDS + ("boolean", "integer", "double")]
    if not rows:
        return [f"void {cls.name}::GetProperties(ParameterList&)", "{",
                "    // No single-valued text or boolean member.", "}"]
    lines = [f"void {cls.name}::GetProperties(ParameterList& pList)", "{"]
    for member in rows:
        lines.append(f"    pList.Add({property_value(member)}, ParameterList::dcString, "
                     f"{cpp_literal(member.xml_name)}, false);")
    return lines + ["}"]


def attribute_list(cls):
    c = cls.name
    if cls.base_class is not None:
        lines = [f"zelkString {c}::GetAttributeList()", "{", f"    zelkString sList = {cls.base}::GetAttributeList();"]
        for member in cls.attributes:
            lines += ["    if (!sList.empty())", '        sList += " and ";',
                      f"    sList += \"@{member.xml_name}=\" + QuoteXPathValue({text_of(member)}) + \" \";"]
        return lines + ["    return sList;", "}"]
    if not cls.attributes:
        return [f"zelkString {c}::GetAttributeList()", "{", "    return zelkString();", "}"]
    lines = [f"zelkString {c}::GetAttributeList()", "{"]
    for index, member in enumerate(cls.attributes):
        joiner = "zelkString sList = \"@" if index == 0 else "sList += \" and @"
        lines.append(f"    {joiner}{member.xml_name}=\" + QuoteXPathValue({text_of(member)}) + \" \";")
    return lines + ["    return sList;", "}"]


def pl_attribute_list(cls):
    start = f"{cls.base}::GetPLAttributeList()" if cls.base_class is not None else "new ParameterList()"
    lines = [f"ParameterList* {cls.name}::GetPLAttributeList()", "{",
             f"    ParameterList* pList = {start};"]
    for member in cls.attributes:
        lines.append(f"    pList->Add({property_value(member)}, ParameterList::dcString, "
                     f"{cpp_literal(member.xml_name)}, false);")
    return lines + ["    return pList;", "}"]


def clone(cls):
    c = cls.name
    return [
        f"TypedDataContainer* {c}::Clone()",
        "{",
        "    if (m_bReadOnly)",
        "    {",
        '        SetLastError(-1, "Clone not supported for read only objects");',
        "        return nullptr;",
        "    }",
        f"    {c}* pCopy = new {c}(false);",
        "    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);",
        "    pCopy->SetContainerName(GetContainerName().c_str());",
        "    pCopy->SetFeatureID(GetFeatureID());",
        "    // An entry shares its parent's document, whose root is not its element: it is copied",
        "    // from its members instead.",
        "    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);",
        "    return pCopy;",
        "}",
    ]


def dump_merge_contents(cls):
    c = cls.name
    lines = [
        f"bool {c}::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,",
        f"{' ' * (len(c) + 25)}int QueryPos, bool bIncludeMergeAttributes)",
        "{",
        "    bool bResult = true;",
        "    try",
        "    {",
    ]
    if cls.base_class is not None:
        lines += [f"        bResult = {cls.base}::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);"]
    lines += [
        "        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);",
        "        const zelkString sAttributes = GetAttributeList();",
        "        if (!sAttributes.empty())",
        '            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";',
        "        xercesc::DOMNode* pElement =",
        "            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);",
        "        if (pElement == nullptr)",
        "            return bResult;" if cls.base_class is not None else "            return true;",
    ]
    position_declared = False
    for member in cls.elements:
        x, f = member.xml_name, member.field
        if member.kind in SCALAR_KINDS:
            lines += wrap_call("        bResult &= ",
                               f"DataClassSupport::AppendText(pOutput, pElement, \"{x}\", {text_of(member)});")
        elif member.kind == "xml-text":
            lines.append(f"        bResult &= AppendCDataValue(pOutput, pElement, \"{x}\", {f});")
        elif member.kind == "text-list":
            lines += [
                f"        for (const zelkString& sValue : {f})",
                f"            bResult &= DataClassSupport::AppendText(pOutput, pElement, \"{x}\", sValue);",
            ]
        elif member.kind == "enumeration-list":
            lines += [
                f"        for (const auto& pValue : {f})",
                f"            bResult &= DataClassSupport::AppendText(pOutput, pElement, \"{x}\", pValue->StringOf());",
            ]
        elif member.kind == "keyed-text":
            lines += [
                f"        for (SimpleDataContainer* pText : {f})",
                "        {",
                "            if (pText == nullptr)",
                "                continue;",
                f"            const zelkString sItem = sQuery + \"/\" + DataClassSupport::TextItemQuery(\"{x}\", \"{member.text_key_attribute}\",",
                "                                                pText->ElementName, false, &QuoteXPathValue);",
                "            if (!pOutput->NodeExists(sItem.c_str(), 1))",
                "                pOutput->CreateDataContentNode(sItem.c_str());",
                "            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);",
                "        }",
            ]
        elif member.is_keyed:
            lines += [
                f"        for (TypedDataContainer* pEntry : {f})",
                "        {",
                "            ZelkQuor::LinuxThreadTools::LinuxYieldThread();",
                "            if (pEntry != nullptr)",
                "                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;",
                "        }",
            ]
        elif member.kind == "list":
            first = "int" if not position_declared else ""
            position_declared = True
            lines += [
                f"        {first + ' ' if first else ''}nPosition = 1;",
                f"        for (TypedDataContainer* pEntry : {f})",
                "        {",
                "            ZelkQuor::LinuxThreadTools::LinuxYieldThread();",
                "            if (pEntry == nullptr)",
                "                continue;",
                "            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))",
                "                ++nPosition;",
                "            else",
                "                bResult = false;",
                "        }",
            ]
        elif member.kind == "object":
            lines += [
                f"        if ({f} != nullptr)",
                f"            bResult = {f}->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;",
            ]
    lines += [
        "    }",
        *CATCH_ALL,
        '        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");',
        "        return false;",
        "    }",
        "    return bResult;",
        "}",
    ]
    return lines


def dump_merge_contents_ii(cls):
    c = cls.name
    lines = [
        f"bool {c}::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,",
        f"{' ' * (len(c) + 27)}xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)",
        "{",
        "    bool bResult = true;",
        "    try",
        "    {",
    ]
    if cls.base_class is not None:
        # The base makes the element, with every attribute of GetPLAttributeList, and appends it.
        document = "pOutput->GetContainedDocument()"
        lines += [
            "        xercesc::DOMNode* pElement = nullptr;",
            f"        bResult = {cls.base}::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);",
            "        if (pElement == nullptr)",
            "            return false;",
        ]
    else:
        document = "element.Document()"
        lines += [
            "        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());",
            "        if (element.Node() == nullptr)",
            "            return false;",
            "        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());",
            "        if (bIncludeMergeAttributes)",
            "            GetPLMergeAttributes(pAttributes.get());",
            "        element.SetAttributes(*pAttributes);",
        ]
        # A class without child members writes nothing under its element.
        if cls.elements:
            lines.append("        xercesc::DOMNode* pElement = element.Node();")
    for member in cls.elements:
        x, f = member.xml_name, member.field
        if member.kind in SCALAR_KINDS:
            lines += wrap_call("        bResult &= ", f"CreateTextNode(pElement, {document}, \"{x}\", {text_of(member)});")
        elif member.kind == "xml-text":
            lines.append(f"        bResult &= CreateCDataNode(pElement, {document}, \"{x}\", {f});")
        elif member.kind == "text-list":
            lines += [
                f"        for (const zelkString& sValue : {f})",
                f"            bResult &= CreateTextNode(pElement, {document}, \"{x}\", sValue);",
            ]
        elif member.kind == "enumeration-list":
            lines += [
                f"        for (const auto& pValue : {f})",
                f"            bResult &= CreateTextNode(pElement, {document}, \"{x}\", pValue->StringOf());",
            ]
        elif member.kind == "keyed-text":
            lines += [
                f"        for (SimpleDataContainer* pText : {f})",
                "        {",
                "            if (pText != nullptr)",
                f"                bResult &= CreateTextNodeWithAttr(pElement, {document}, \"{x}\", GetSimpleTypeData(pText),",
                f"                                                  \"{member.text_key_attribute}\", pText->ElementName);",
                "        }",
            ]
        elif member.kind == "list":
            lines += [
                f"        for (TypedDataContainer* pEntry : {f})",
                "        {",
                "            ZelkQuor::LinuxThreadTools::LinuxYieldThread();",
                "            xercesc::DOMNode* pEntryNode = nullptr;",
                "            if (pEntry != nullptr &&",
                "                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))",
                "                bResult = false;",
                "        }",
            ]
        elif member.kind == "object":
            lines += [
                f"        if ({f} != nullptr)",
                "        {",
                "            xercesc::DOMNode* pChildNode = nullptr;",
                f"            if (!{f}->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))",
                "                bResult = false;",
                "        }",
            ]
    lines += [
        "        pPassedCurrent = pElement;" if cls.base_class is not None else "        pPassedCurrent = element.Finish();",
        "    }",
        *CATCH_ALL,
        '        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");',
        "        return false;",
        "    }",
        "    return bResult;",
        "}",
    ]
    return lines


def write_members_text(cls):
    """The members of DumpMergeContentsII as text, in its order, with the same texts."""
    c = cls.name
    lines = [f"bool {c}::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)", "{"]
    if cls.base_class is not None:
        lines += [f"    if (!{cls.base}::WriteMembersText(object, writer))", "        return false;"]
    if cls.elements or cls.attributes:
        lines.append(f"    {c}& self = static_cast<{c}&>(object);")
    else:
        lines.append("    (void)object;" if cls.base_class is None else "    // No attribute or element of its own.")
        if cls.base_class is None:
            lines.append("    (void)writer;")
    # The attributes first, with the texts of GetPLAttributeList, in its order.
    if cls.attributes:
        lines += ["    if (writer.GetStep() == DataTextWriter::Attributes)", "    {"]
        for member in cls.attributes:
            value = property_value(member).replace(member.field, f"self.{member.field}")
            lines.append(f"        writer.Attribute({cpp_literal(member.xml_name)}, {value});")
        lines += ["        return true;", "    }"]
    elif cls.elements:
        lines += ["    if (writer.GetStep() == DataTextWriter::Attributes)", "        return true;"]
    for member in cls.elements:
        x, f = member.xml_name, f"self.{member.field}"
        if member.kind in SCALAR_KINDS:
            text = text_of(member).replace(member.field, f)
            lines += wrap_call("    if (!", f"writer.Text(\"{x}\", {text}))")
            lines.append("        return false;")
        elif member.kind == "xml-text":
            lines += [f"    if (!writer.CData(\"{x}\", {f}))", "        return false;"]
        elif member.kind == "text-list":
            lines += [
                f"    for (const zelkString& sValue : {f})",
                "    {",
                f"        if (!writer.Text(\"{x}\", sValue))",
                "            return false;",
                "    }",
            ]
        elif member.kind == "enumeration-list":
            lines += [
                f"    for (const auto& pValue : {f})",
                "    {",
                f"        if (!writer.Text(\"{x}\", pValue->StringOf()))",
                "            return false;",
                "    }",
            ]
        elif member.kind == "keyed-text":
            lines += [
                f"    for (SimpleDataContainer* pText : {f})",
                "    {",
                "        if (pText != nullptr &&",
                f"            !writer.Text(\"{x}\", self.GetSimpleTypeData(pText), \"{member.text_key_attribute}\", "
                "pText->ElementName))",
                "            return false;",
                "    }",
            ]
        elif member.kind == "list":
            lines += [
                f"    for (TypedDataContainer* pEntry : {f})",
                "    {",
                "        if (pEntry != nullptr && !writer.Child(*pEntry))",
                "            return false;",
                "    }",
            ]
        elif member.kind == "object":
            lines += [f"    if ({f} != nullptr && !writer.Child(*{f}))", "        return false;"]
    lines += [
        "    return true;",
        "}",
    ]
    return lines


def registrations(cls):
    """What lets DataTextWriter and DataEventReader find the class's functions by its type."""
    c = cls.name
    return [
        "namespace",
        "{",
        f"const DataTextRegistration k{c}Text(typeid({c}), &{c}::WriteMembersText);",
        f"const DataEventRegistration k{c}Events(typeid({c}), &{c}::ReadMemberEvents);",
        "} // namespace",
    ]


def update_contained_data(cls):
    c = cls.name
    family = cls.family
    lines = [
        f"bool {c}::UpdateContainedData()",
        "{",
        "    if (m_bReadOnly)",
        "    {",
        '        SetLastError(-1, "Update not supported for read only objects");',
        "        return false;",
        "    }",
        "    bool bResult = " + (f"{cls.base}::UpdateContainedData();" if cls.base_class is not None else "true;"),
        "    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())",
        "        return bResult;",
        "    try",
        "    {",
        "        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);",
        "        if (!element.Found())",
        "            return bResult;",
    ]
    for member in cls.members:
        x, f = member.xml_name, member.field
        if member.kind == "text":
            path = x
            if member.is_attribute and not (family.key_as_element and x == cls.key):
                path = "@" + x
            lines += [f"        bResult = m_ContainedData->SetDataStr(\"{path}\", {f}.c_str(), 0);",
                      "        element.Reactivate();"]
        elif member.kind == "xml-text":
            lines += [f"        bResult = m_ContainedData->SetCDATAValue(\"{x}\", {f}.c_str(), 0, false);",
                      "        element.Reactivate();"]
        elif member.kind == "double":
            joins = "&=" if family.write_back_counts_every_write else "="
            lines += [f"        bResult {joins} DataClassNumbers::WriteDouble(m_ContainedData, \"{x}\", {f});",
                      "        element.Reactivate();"]
        elif member.kind == "boolean":
            path = ("@" + x) if member.is_attribute else x
            lines += [f"        bResult = m_ContainedData->SetDataBool(\"{path}\", {f}, 0);", "        element.Reactivate();"]
        elif member.kind == "integer":
            path = ("@" + x) if member.is_attribute else x
            lines += [f"        bResult = m_ContainedData->{member.number.writer}(\"{path}\", {f}, 0);",
                      "        element.Reactivate();"]
        elif member.kind == "keyed-text":
            by_position = "true" if member.by_position else "false"
            lines += [
                f"        for (SimpleDataContainer* pText : {f})",
                "        {",
                "            if (pText == nullptr)",
                "                continue;",
                f"            const zelkString sItem = DataClassSupport::TextItemQuery(\"{x}\", \"{member.text_key_attribute}\", pText->ElementName,",
                f"                                                                     {by_position}, &QuoteXPathValue);",
                "            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);",
                "            element.Reactivate();",
                "        }",
            ]
        elif member.kind == "enumeration":
            lines += [f"        bResult = m_ContainedData->SetDataStr(\"{x}\", {f}.StringOf().c_str(), 0);",
                      "        element.Reactivate();"]
        elif member.is_keyed:
            lines += [
                f"        for (TypedDataContainer* pEntry : {f})",
                "        {",
                "            if (pEntry == nullptr)",
                "                continue;",
                f"            {member.type_name}* pTyped = static_cast<{member.type_name}*>(pEntry);",
                f"            const zelkString sQuery = DataClassSupport::UpdateQuery(\"{x}\", pTyped->GetElementPredicate());",
                "            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))",
                "                pEntry->UpdateContainedData();",
                "            element.Reactivate();",
                "        }",
            ]
        elif member.kind in ("list", "text-list", "enumeration-list"):
            lines += [
                "        {",
                f"            const zelkString sListId = element.Query() + \"/{x}\";",
                f"            if (m_ContainedData->LoadNodeList(\"{x}\", sListId.c_str(), 0))",
                "            {",
                f"                for (size_t i = 0; i < {f}.size(); ++i)",
                "                {",
            ]
            if member.kind == "list":
                lines += [
                    f"                    TypedDataContainer* pEntry = {f}[i];",
                    "                    if (pEntry != nullptr &&",
                    "                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))",
                    "                        pEntry->UpdateContainedData();",
                ]
            else:
                value = f"{f}[i]->StringOf()" if member.kind == "enumeration-list" else f"{f}[i]"
                lines += [
                    "                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))",
                    f"                        bResult = m_ContainedData->SetDataStr(\"\", {value}.c_str(), 0);",
                ]
            lines += [
                "                    element.Reactivate();",
                "                }",
                "            }",
                "            m_ContainedData->ReleaseNodeList(sListId.c_str());",
                "            element.Reactivate();",
                "        }",
            ]
        elif member.kind == "object":
            lines += [
                f"        if (m_ContainedData->SelectNode(\"{x}\", 0) && {f} != nullptr)",
                f"            {f}->UpdateContainedData();",
                "        element.Reactivate();",
            ]
    if cls.remembers_predicate:
        lines += [
            "        // The element now holds the attributes as written; find it by them from now on.",
            "        RememberElementPredicate(m_ContainedData->GetActiveQueryNode(\"\", 0));",
        ]
    lines += [
        "    }",
        *CATCH_ALL,
        '        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");',
        "    }",
        "    return bResult;",
        "}",
    ]
    return counted_parts(cls, counted_writes(cls, lines))


def counted_parts(cls, lines):
    """Write-back whose result also takes in each child object's and entry's write-back
    (write-back-parts counted), and is false after an exception (counted, or
    write-back-exception false)."""
    if not cls.family.write_back_exception_fails:
        return lines
    counted = []
    for line in lines:
        stripped = line.lstrip()
        if stripped.endswith("->UpdateContainedData();") and not stripped.startswith("bResult") and \
                cls.family.write_back_counts_parts:
            line = line[:len(line) - len(stripped)] + "bResult &= " + stripped
        counted.append(line)
        if stripped == 'SetLastError(-1, "Unknown Exception occured in UpdateContainedData");' and \
                cls.family.write_back_exception_fails:
            counted.append(line[:len(line) - len(stripped)] + "bResult = false;")
    return counted


def counted_writes(cls, lines):
    """Write-back whose result is true only when every one of the class's own writes
    succeeded: each write is still made, and its outcome joins the ones before it."""
    if not cls.family.write_back_counts_every_write:
        return lines
    return [line.replace("bResult = m_ContainedData->", "bResult &= m_ContainedData->") for line in lines]


def merge_data_members(cls):
    c = cls.name
    # Only keyed entries and child objects take the merge's FeatureID.
    uses_feature = cls.base_class is not None or any(m.is_keyed or m.kind in ("object", "keyed-text")
                                                     for m in cls.members)
    feature = "sFeatureID" if uses_feature else "/*sFeatureID*/"
    lines = [
        f"bool {c}::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString {feature})",
        "{",
        "    if (pMergeData == nullptr || !pMergeData->Loaded())",
        "    {",
        '        SetLastError(-1, "MergeSource Not Loaded");',
        "        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);",
        "        return false;",
        "    }",
        "    bool bResult = true;",
        "    try",
        "    {",
    ]
    if cls.base_class is not None:
        lines += ["        // The base's result gives way to this class's own.",
                  f"        {cls.base}::MergeDataMembers(pMergeData, sFeatureID);"]
    lines += [
        "        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);",
        "        if (element.Found())",
        "        {",
    ]
    body = []
    for member in cls.members:
        x, f, t = member.xml_name, member.field, member.type_name
        path = ("@" + x) if member.is_attribute else x
        if member.kind == "text":
            body += [f"if (pMergeData->NodeExists(\"{path}\", 0))",
                     f"    {f} = pMergeData->GetDataStr(\"{path}\", 0);"]
        elif member.kind == "xml-text":
            body += [f"if (pMergeData->NodeExists(\"{path}\", 0))",
                     f"    {f} = GetCDataValue(pMergeData, \"{path}\");"]
        elif member.kind == "boolean":
            body += [f"if (pMergeData->NodeExists(\"{path}\", 0))",
                     f"    {f} = pMergeData->GetDataBool(\"{path}\", 0);"]
        elif member.kind == "integer":
            body += [f"if (pMergeData->NodeExists(\"{path}\", 0))",
                     f"    {f} = pMergeData->{member.number.merger}(\"{path}\", 0);"]
        elif member.kind == "double":
            body += [f"if (pMergeData->NodeExists(\"{path}\", 0))",
                     f"    {f} = DataClassNumbers::DoubleValue(pMergeData->GetDataStr(\"{path}\", 0));"]
        elif member.kind == "enumeration":
            body += [f"if (pMergeData->NodeExists(\"{path}\", 0))",
                     f"    {f} = pMergeData->GetDataStr(\"{path}\", 0).c_str();"]
        elif member.kind in REPEATED_KINDS:
            body += [
                "{",
                f"    const zelkString sListId = element.Query() + \"/{x}\";",
                f"    if (pMergeData->LoadNodeList(\"{x}\", sListId.c_str(), 0))",
                "    {",
                "        for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)",
                "        {",
                "            if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))",
            ]
            if member.kind == "keyed-text":
                body += [
                    f"                MergeElement(sFeatureID, {member.map_field}, {f}, pMergeData, ParameterList::dcString,",
                    f"                             pMergeData->GetDataStr(\"@{member.text_key_attribute}\", 0), \"{x}\");",
                ]
            elif member.is_keyed:
                key = f"pMergeData->GetDataStr(\"@{member.key}\", 0)"
                if member.key_as_number:
                    key = f"DataClassSupport::IntegerKey({key})"
                body += [
                    "            {",
                    f"                const zelkString sKey = {key};",
                    f"                MergeElement(sFeatureID, {member.map_field}, {f}, pMergeData,",
                    f"                             new {t}(false), sKey, \"{member.key}\", \"{x}\");",
                    "            }",
                ]
            elif member.kind == "list":
                body += [f"                Add{x}(pMergeData, nullptr);"]
            else:
                body += [f"                Add{x}(pMergeData->GetDataStr(\"\", 0));"]
            body += [
                "            element.Reactivate();",
                "        }",
                "    }",
                "    pMergeData->ReleaseNodeList(sListId.c_str());",
                "}",
            ]
        elif member.kind == "object":
            body += [
                f"if (pMergeData->NodeExists(\"{x}\", 0))",
                "{",
                f"    pMergeData->SelectNode(\"{x}\", 0);",
                f"    if ({f} != nullptr && {f}->Valid())",
                "    {",
                f"        {f}->SetContainerName(\"{x}\");",
                f"        {f}->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);",
                "    }",
                "    else",
                "    {",
                f"        if ({f} == nullptr)",
                f"            {f} = new {t}(false);",
                f"        {f}->SetContainerName(\"{x}\");",
                f"        {f}->SetFeatureID(GetFeatureID());",
                "        xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode(\"\", 0);",
                f"        {f}->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);",
                "    }",
                "    element.Reactivate();",
                "}",
            ]
    lines += [f"            {line}".rstrip() for line in body]
    lines += [
        "        }",
        "        element.RestoreStoredQuery();",
        "    }",
        *CATCH_ALL,
        '        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");',
        "        bResult = false;",
        "    }",
    ]
    if cls.owns_entries:
        lines += [
            "    // pMergeData is freed after the merge: entries read from it keep their members only.",
            "    ReleaseEntryReferences(pMergeData);",
        ]
    lines += ["    return bResult;", "}"]
    return lines


# What a read makes of a member's text, for PopulateDataMembers from the element's node and
# ReadMemberEvents from its events alike.

def member_value(member, text):
    """The value of a single-valued member (or attribute) read from the expression text."""
    if member.kind == "boolean":
        return f"SupportFunc::GetBoolValue({text})"
    if member.kind == "integer":
        return f"{member.number.reader}({text})"
    if member.kind == "double":
        return f"DataClassNumbers::DoubleValue({text})"
    if member.kind == "enumeration":
        return f"{text}.c_str()"
    return text


def value_statement(member, owner, value, cdata, key):
    """The statement that reads a member held as text from its element: value and cdata are
    the expressions of the element's text and CDATA sections, key that of a keyed text's key
    attribute; owner prefixes the object's own members."""
    x, f = member.xml_name, owner + member.field
    if member.kind == "xml-text":
        return f"{f} = {cdata};"
    if member.kind in SCALAR_KINDS:
        return f"{f} = {member_value(member, value)};"
    if member.kind == "keyed-text":
        if member.by_position:
            key = f"SupportFunc::GetStrValue({owner}Get{x}Length() + 1)"
        return f"{owner}Add{x}({value}, {key});"
    return f"{owner}Add{x}({value});"


def entry_key(member, text):
    """The key of a keyed list's entry from the expression of its key attribute's text."""
    return f"DataClassSupport::IntegerKey({text})" if member.key_as_number else text


def is_value(member):
    """A member that a read takes from its element's text."""
    return member.kind not in ("list", "object")


def populate_data_members(cls):
    c = cls.name
    lines = [
        f"bool {c}::PopulateDataMembers(xalanc::XalanNode* pNode)",
        "{",
        "    if (pNode == nullptr || m_ContainedData == nullptr)",
        "        return false;",
        "    try",
        "    {",
    ]
    if cls.base_class is not None:
        lines += ["        // The base reads its members first; its result is not this class's.",
                  f"        {cls.base}::PopulateDataMembers(pNode);"]
    for member in cls.members:
        if member.read_default is not None:
            lines.append(f"        {member.field} = {value_initialiser(member, member.read_default)};")
    elements = cls.elements
    if elements:
        lines += [
            "        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;",
            "             pChild = pChild->getNextSibling())",
            "        {",
            "            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)",
            "                continue;",
            "            const zelkString sName = DataClassSupport::NodeName(pChild);",
        ]
        for member in elements:
            x, f, t = member.xml_name, member.field, member.type_name
            lines.append(f"            if (sName == \"{x}\")")
            if is_value(member):
                key = f"m_ContainedData->GetAttribValue(pChild, \"{member.key}\")"
                lines.append("                " + value_statement(member, "", "m_ContainedData->GetStringValue(pChild)",
                                                                  "m_ContainedData->GetCDATAValue(pChild)", key))
            elif member.is_keyed:
                key = entry_key(member, f"m_ContainedData->GetAttribValue(pChild, \"{member.key}\")")
                lines.append(f"                Add{x}(m_ContainedData, pChild, {key});")
            elif member.kind == "list":
                lines.append(f"                Add{x}(m_ContainedData, pChild);")
            elif member.kind == "object":
                lines[-1:] = [
                    f"            if (sName == \"{x}\")",
                    "            {",
                    f"                if ({f} == nullptr)",
                    f"                    {f} = new {t}(false);",
                    f"                {f}->SetContainerName(\"{x}\");",
                    f"                {f}->SetFeatureID(GetFeatureID());",
                    f"                {f}->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);",
                    "            }",
                ]
        lines.append("        }")
    for member in cls.attributes:
        value = member_value(member, f"m_ContainedData->GetAttribValue(pNode, \"{member.xml_name}\")")
        lines.append(f"        {member.field} = {value};")
    if cls.remembers_predicate:
        lines.append("        RememberElementPredicate(pNode);")
    if cls.owns_entries:
        lines += [
            "        // A read-only object drops its document once read; its entries must not keep it.",
            "        if (m_bReadOnly && !m_bChildContainer)",
            "            ReleaseEntryReferences(m_ContainedData);",
        ]
    lines += [
        "        return true;",
        "    }",
        *CATCH_ALL,
        '        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");',
        "        return false;",
        "    }",
        "}",
    ]
    return lines


def read_member_events(cls):
    """PopulateDataMembers step by step, for DataEventReader: the read defaults as the element
    begins, the attributes and the predicate once they are there, each child as it begins
    (asking for its value, or reading it into its object or a new entry) and as it ends
    (taking its value or filing the entry)."""
    c = cls.name
    lines = [f"void {c}::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)", "{"]
    if cls.base_class is not None and cls.remembers_predicate and base_remembers_predicate(cls):
        lines += ["    {",
                  "        // This class's predicate replaces its bases': they make none.",
                  "        const DataEventReader::DerivedPredicate derived(reader);",
                  f"        {cls.base}::ReadMemberEvents(object, reader);",
                  "    }"]
    elif cls.base_class is not None:
        lines.append(f"    {cls.base}::ReadMemberEvents(object, reader);")
    begin = [f"self.{m.field} = {value_initialiser(m, m.read_default)};" for m in cls.members
             if m.read_default is not None]
    attributes = [attribute_statement(m) for m in cls.attributes]
    if cls.remembers_predicate:
        names = ", ".join(cpp_literal(m.xml_name) for m in cls.chain_attributes)
        predicate = wrap_call("self.m_pElementPredicate = ",
                              f"reader.ElementPredicate({{{names}}}, &QuoteXPathValue);", width=112)
        # A base whose derived class makes the predicate would make one given up at once.
        attributes += ["if (!reader.PredicateLeftToDerived())"] + ["    " + line for line in predicate]
    child, child_end = [], []
    values = [m for m in cls.elements if is_value(m) and not (m.kind == "keyed-text" and not m.by_position)]
    if values:
        child += or_condition([f"reader.ChildIs(\"{m.xml_name}\")" for m in values]) + ["    reader.ReadChildValue();"]
    for member in cls.elements:
        x, f, t = member.xml_name, "self." + member.field, member.type_name
        test = f"if (reader.ChildIs(\"{x}\"))"
        if member.kind == "keyed-text" and not member.by_position:
            child += [test, f"    reader.ReadChildValue(reader.ChildAttribute(\"{member.key}\"));"]
        elif member.kind == "object":
            child += [test, f"    reader.ReadChildObject({f}, \"{x}\", self.m_sFeatureID);"]
        elif member.is_keyed:
            key = entry_key(member, f"reader.ChildAttribute(\"{member.key}\")")
            child += [test, f"    reader.ReadChildEntry(self.New{x}Entry(), {key});"]
            child_end += [test, f"    self.Keep{x}Entry(reader.TakeChildEntry<{t}>(), reader.ChildKey(), false);"]
        elif member.kind == "list":
            child += [test, f"    reader.ReadChildEntry(self.New{x}Entry());"]
            child_end += [test, f"    DataClassSupport::AppendToList({f}, reader.TakeChildEntry<{t}>());"]
        if is_value(member):
            statement = value_statement(member, "self.", "reader.ChildValue()", "reader.ChildCData()", "reader.ChildKey()")
            child_end += [test, "    " + statement]
    steps = [("Begin", begin), ("Attributes", attributes), ("Child", else_chain(child)),
             ("ChildEnd", else_chain(child_end))]
    if not any(body for _, body in steps):
        if cls.base_class is None:
            lines += ["    (void)object;", "    (void)reader;"]
        return lines + ["}"]
    lines += [f"    {c}& self = static_cast<{c}&>(object);", "    switch (reader.GetStep())", "    {"]
    for step, body in steps:
        if body:
            lines.append(f"    case DataEventReader::{step}:")
            lines += [f"        {line}" for line in body] + ["        break;"]
    if not all(body for _, body in steps):
        lines += ["    default:", "        break;"]
    return lines + ["    }", "}"]


def base_remembers_predicate(cls):
    """Whether a base of the class keeps a predicate of its own."""
    base = cls.base_class
    while base is not None:
        if base.remembers_predicate:
            return True
        base = base.base_class
    return False


def attribute_text(member):
    return f"reader.Attribute(\"{member.xml_name}\")"


def attribute_statement(member):
    """The statement that reads an attribute member; a text is read into the member itself."""
    if member.kind == "text":
        return f"reader.ReadAttribute(\"{member.xml_name}\", self.{member.field});"
    return f"self.{member.field} = {member_value(member, attribute_text(member))};"


def or_condition(tests, width=112):
    """if (a || b || ...), its tests wrapped under the first when long."""
    lines = []
    current = "if (" + tests[0]
    for test in tests[1:]:
        if len(current) + len(" || ") + len(test) + 1 > width:
            lines.append(current + " ||")
            current = "    " + test
        else:
            current += " || " + test
    return lines + [current + ")"]


def else_chain(lines):
    """The if statements of one step as one if ... else if chain."""
    return [("else " + line) if line.startswith("if (") and index > 0 else line for index, line in enumerate(lines)]


def reset_data_members(cls):
    lines = [f"void {cls.name}::ResetDataMembers()", "{"]
    if cls.base_class is not None:
        lines.append(f"    {cls.base}::ResetDataMembers();")
    for member in cls.members:
        f = member.field
        if member.default is not None:
            lines.append(f"    {f} = {value_initialiser(member, member.default)};")
        elif member.kind in TEXT_KINDS:
            lines.append(f"    {f} = \"\";")
        elif member.kind == "boolean":
            lines.append(f"    {f} = false;")
        elif member.kind in ("enumeration", "integer"):
            lines.append(f"    {f} = 0;")
        elif member.kind == "double":
            lines.append(f"    {f} = 0.0;")
        elif member.kind in REPEATED_KINDS:
            lines.append(f"    Clear{member.xml_name}();")
        elif member.kind == "object":
            lines += [f"    if ({f} != nullptr)", f"        {f}->ResetDataMembers();"]
    return lines + ["}"]


def accessors(cls):
    lines = []
    for member in cls.members:
        lines += member_accessors(cls, member) + [""]
    return lines[:-1]


def member_accessors(cls, member):
    c, x, f, t = cls.name, member.xml_name, member.field, member.type_name
    if member.kind in TEXT_KINDS:
        return [f"zelkString {c}::Get{x}()", "{", f"    return {f};", "}", "",
                f"void {c}::Set{x}(const char* szNew)", "{", f"    {f} = szNew;", "}"]
    if member.kind == "boolean":
        return [f"bool {c}::Get{x}()", "{", f"    return {f};", "}", "",
                f"void {c}::Set{x}(bool bNew)", "{", f"    {f} = bNew;", "}"]
    if member.kind == "integer":
        n = member.number
        return [f"{n.cpp_type} {c}::Get{x}()", "{", f"    return {f};", "}", "",
                f"void {c}::Set{x}({n.cpp_type} {n.parameter})", "{", f"    {f} = {n.parameter};", "}"]
    if member.kind == "double":
        return [f"double {c}::Get{x}()", "{", f"    return {f};", "}", "",
                f"void {c}::Set{x}(double dNew)", "{", f"    {f} = dNew;", "}"]
    if member.kind == "enumeration":
        return [f"{t} {c}::Get{x}()", "{", f"    return {f};", "}", "",
                f"void {c}::Set{x}(const {t}& szNew)", "{", f"    {f} = szNew.Value();", "}"]
    if member.kind == "object":
        setter = [f"void {c}::Set{x}({t}* szNew)", "{"]
        if cls.family.setter_deletes_old:
            setter += [f"    if ({f} != szNew)", f"        delete {f};"]
        setter += [f"    {f} = szNew;"]
        if cls.family.setter_names_child:
            setter += [f"    if ({f} != nullptr)", f"        {f}->SetContainerName(\"{x}\");"]
        setter += ["}"]
        return [f"{t}* {c}::Get{x}()", "{", f"    return {f};", "}", ""] + setter
    length = [f"int {c}::Get{x}Length()", "{", f"    return static_cast<int>({f}.size());", "}", ""]
    if member.kind == "keyed-text":
        return length + [
            f"zelkString {c}::Get{x}(int Index)",
            "{",
            f"    if (Index < 0 || Index >= static_cast<int>({f}.size()))",
            "        return zelkString();",
            f"    return GetSimpleTypeData({f}[static_cast<size_t>(Index)]);",
            "}",
            "",
            f"zelkString {c}::Get{x}(const zelkString& sName)",
            "{",
            "    SimpleDataContainer* pText = nullptr;",
            f"    {member.map_field}.getValue(sName, pText);",
            "    return GetSimpleTypeData(pText);",
            "}",
        ]
    if member.kind == "enumeration-list":
        return length + [
            f"{t}* {c}::Get{x}(int Index)",
            "{",
            f"    if (Index < 0 || Index > static_cast<int>({f}.size()))",
            "        return nullptr;",
            f"    if (Index == static_cast<int>({f}.size()))",
            f"        {f}.push_back(std::make_unique<{t}>());",
            f"    return {f}[static_cast<size_t>(Index)].get();",
            "}",
            "",
            f"void {c}::AddNew{x}({t}* szNew)",
            "{",
            f"    {f}.emplace_back(szNew);",
            "}",
        ]
    if member.kind == "text-list":
        if cls.family.text_list_fills:
            past_end = [
                "    if (Index < 0)",
                "        return zelkString();",
                f"    if (static_cast<size_t>(Index) >= {f}.size())",
                f"        {f}.resize(static_cast<size_t>(Index) + 1);",
            ]
        else:
            past_end = [
                f"    if (Index < 0 || Index > static_cast<int>({f}.size()))",
                "        return zelkString();",
                f"    if (Index == static_cast<int>({f}.size()))",
                f"        {f}.push_back(zelkString());",
            ]
        return length + [
            f"zelkString {c}::Get{x}(int Index)",
            "{",
        ] + past_end + [
            f"    return {f}[static_cast<size_t>(Index)];",
            "}",
            "",
            f"void {c}::AddNew{x}(const char* szNew)",
            "{",
            f"    {f}.push_back(zelkString(szNew));",
            "}",
        ]
    if member.is_keyed:
        return length + [
            f"{t}* {c}::Get{x}(int Index)",
            "{",
            f"    if (Index < 0 || Index >= static_cast<int>({f}.size()))",
            "        return nullptr;",
            f"    return static_cast<{t}*>({f}[static_cast<size_t>(Index)]);",
            "}",
            "",
            f"{t}* {c}::Get{x}(const zelkString& sName)",
            "{",
            "    TypedDataContainer* pEntry = nullptr;",
            f"    {member.map_field}.getValue(sName, pEntry);",
            f"    return static_cast<{t}*>(pEntry);",
            "}",
            "",
            f"void {c}::AddNew{x}({t}* szNew, const zelkString& sName)",
            "{",
            f"    {member.map_field}.setValue(sName, szNew);",
            f"    {f}.push_back(szNew);",
            "}",
            "",
            f"bool {c}::Remove{x}(const zelkString& sName, const zelkString& sFeatureId)",
            "{",
            f"    for (ContainerVector::iterator it = {f}.begin(); it != {f}.end(); ++it)",
            "    {",
            f"        {t}* pEntry = static_cast<{t}*>(*it);",
        ] + ([f"        if (pEntry == nullptr || pEntry->Get{member.key}() != SupportFunc::GetIntValue(sName) ||",
              "            pEntry->GetFeatureID() != sFeatureId)"] if member.key_is_integer else
             [f"        if (pEntry == nullptr || pEntry->Get{member.key}() != sName || pEntry->GetFeatureID() != sFeatureId)"]) + [
            "            continue;",
            "        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.",
            f"        DataClassSupport::EraseFromList({f}, pEntry);",
            f"        DataClassSupport::EraseMappingsOf({member.map_field}, pEntry);",
            "        delete pEntry;",
        ] + ([f"        {member.map_field}.remove(sName);"] if cls.family.remove_always_forgets_key else []) + [
            "        return true;",
            "    }",
        ] + ([f"    {member.map_field}.remove(sName);"] if cls.family.remove_always_forgets_key else []) + [
            "    return false;",
            "}",
        ]
    if cls.family.list_appends_template:
        getter = [
            f"{t}* {c}::Get{x}(int Index)",
            "{",
            f"    if (Index < 0 || Index > static_cast<int>({f}.size()))",
            "        return nullptr;",
            f"    if (Index == static_cast<int>({f}.size()))",
            "    {",
            f"        {t}* pEntry = new {t}(false);",
            "        pEntry->SetFeatureID(GetFeatureID());",
            f"        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, \"{x}\",",
            f"                                      \"{t}\", m_bReadOnly))",
            "        {",
            "            delete pEntry;",
            "            return nullptr;",
            "        }",
            "        // Named as the list's reader names its entries, so that it reads back as one.",
            f"        pEntry->SetContainerName(\"{x}\");",
            f"        {f}.push_back(pEntry);",
            "    }",
            f"    return static_cast<{t}*>({f}[static_cast<size_t>(Index)]);",
            "}",
        ]
    else:
        getter = [
            f"{t}* {c}::Get{x}(int Index)",
            "{",
            f"    if (Index < 0 || Index >= static_cast<int>({f}.size()))",
            "        return nullptr;",
            f"    return static_cast<{t}*>({f}[static_cast<size_t>(Index)]);",
            "}",
        ]
    return length + getter + [
        "",
        f"void {c}::AddNew{x}({t}* szNew)",
        "{",
        "    if (szNew != nullptr)",
        f"        szNew->SetContainerName(\"{x}\");",
        f"    {f}.push_back(szNew);",
        "}",
    ]


def auto_fill(cls):
    return [f"bool {cls.name}::AutoFillTypeInfo()", "{", "    return true;", "}"]


def fillers(cls):
    lines = []
    for member in cls.members:
        if member.kind in REPEATED_KINDS:
            lines += member_fillers(cls, member) + [""]
    return lines[:-1]


def member_fillers(cls, member):
    c, x, f, t = cls.name, member.xml_name, member.field, member.type_name
    if member.kind == "text-list":
        return [f"void {c}::Add{x}(zelkString sNew)", "{", f"    {f}.push_back(sNew);", "}", "",
                f"void {c}::Clear{x}()", "{", f"    {f}.clear();", "}"]
    if member.kind == "enumeration-list":
        return [f"void {c}::Add{x}(const zelkString& sNew)", "{",
                f"    {f}.push_back(std::make_unique<{t}>(sNew.c_str()));", "}", "",
                f"void {c}::Clear{x}()", "{", f"    {f}.clear();", "}"]
    if member.kind == "keyed-text":
        return [
            f"bool {c}::Add{x}(const zelkString& pData, const zelkString& sName)",
            "{",
            f"    if (DataClassSupport::AddText({member.map_field}, {f}, pData, sName))",
            "        return true;",
            f"    SetLastError(-2, \"{cls.family.duplicate_message(member)}\", sName.c_str());",
            "    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);",
            "    return false;",
            "}",
            "",
            f"void {c}::Clear{x}()",
            "{",
            f"    DataClassSupport::DeleteTexts({member.map_field}, {f});",
            "}",
        ]
    signature = (f"bool {c}::Add{x}(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)"
                 if member.is_keyed else f"bool {c}::Add{x}(XMLDataWrapper* pData, xalanc::XalanNode* spNode)")
    lines = [
        signature,
        "{",
        f"    {t}* pEntry = New{x}Entry();",
        "    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)",
        "                                        : m_bBuildFromScratch;",
        "    if (!bRead)",
        "    {",
        "        delete pEntry;",
        "        return false;",
        "    }",
    ]
    if member.is_keyed:
        lines += [f"    return Keep{x}Entry(pEntry, sName);", "}", ""]
    else:
        lines += [f"    DataClassSupport::AppendToList({f}, pEntry);", "    return true;", "}", ""]
    lines += [
        f"{t}* {c}::New{x}Entry()",
        "{",
        f"    {t}* pEntry = MakeNamed<{t}>(m_bBuildFromScratch, \"{x}\");",
        "    pEntry->SetFeatureID(m_sFeatureID);",
        "    return pEntry;",
        "}",
        "",
    ]
    if member.is_keyed:
        message = cls.family.duplicate_message(member)
        lines += [
            f"bool {c}::Keep{x}Entry({t}* pEntry, const zelkString& sName, bool bShared)",
            "{",
            "    TypedDataContainer* pHeld = nullptr;",
            f"    if (!{member.map_field}.addValue(sName, pEntry, &pHeld, bShared))",
            "    {",
            "        delete pEntry;",
            f"        SetLastError(-2, \"{message}\", sName.c_str());",
            "        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);",
        ]
        if member.duplicate_marks_kept:
            lines += [
                "        // Readers check the entries' errors, not this list's: the kept entry tells it too.",
                "        if (pHeld != nullptr)",
                f"            pHeld->SetLastError(-2, \"{message}\", sName.c_str());",
            ]
        lines += [
            "        return false;",
            "    }",
            f"    DataClassSupport::AppendToList({f}, pEntry);",
            "    return true;",
            "}",
            "",
        ]
    clear = [f"void {c}::Clear{x}()", "{"]
    if member.is_keyed:
        clear += [f"    DataClassSupport::DeleteEntries({member.map_field}, {f});"]
    else:
        clear += [f"    DataClassSupport::DeleteEntries({f});"]
    return lines + clear + ["}"]


def remember_predicate(cls):
    if not cls.remembers_predicate:
        return []
    names = ", ".join(cpp_literal(m.xml_name) for m in cls.chain_attributes)
    return [
        f"void {cls.name}::RememberElementPredicate(xalanc::XalanNode* pElement)",
        "{",
        "    if (pElement == nullptr)",
        "        return;",
    ] + wrap_call("    m_pElementPredicate = std::make_shared<const zelkString>(",
                  f"DataClassSupport::ElementPredicate(pElement, {{{names}}}, &QuoteXPathValue));") + [
        "}",
    ]


def release_entry_references(cls):
    if not cls.owns_entries:
        return []
    lines = [f"void {cls.name}::ReleaseEntryReferences(XMLDataWrapper* pData)", "{"]
    for member in cls.members:
        if member.kind == "list":
            lines += [
                f"    for (TypedDataContainer* pEntry : {member.field})",
                "    {",
                "        if (pEntry != nullptr)",
                f"            static_cast<{member.type_name}*>(pEntry)->ReleaseDocumentReference(pData);",
                "    }",
            ]
        elif member.kind == "object":
            lines += [f"    if ({member.field} != nullptr)",
                      f"        {member.field}->ReleaseDocumentReference(pData);"]
    return lines + ["}"]
