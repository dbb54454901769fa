"""The enumeration kind: classes that hold one enumerated value and convert it between its
number and its name.

Description:

    enum ParityType
        // The parity of a serial port.
        0  NONE
        1  ODD
        2  EVEN

Each body line is a number and a name, in declaration order. Numbers rise from line to
line (gaps are allowed) and are never negative, since -1 stands for no value. A name is
both the enumerator and the text that stands for the value in documents, so it is written
exactly as documents spell it.

An enumeration may derive from a root enumeration described before it in the same file,
to add the values of one variant (a lane type) above the root's:

    enum MiniLaneItemHandlerStateEnum : ItemHandlerBaseStateEnum
        14  NO_ACTIVE_TRANSACTION

The derived class declares no value member of its own: its number lives in the root's
m_Value, so code that holds a pointer to the root converts the derived values through
the virtual StringOf and AssignValue. Its ContainedValues holds only its own values and
its own VALUE_END_OF_LIST; the root's names come first in assignment by name, in the
name of a value and in the list of names. Its numbers start above the root's last one
and its names repeat none of the root's, so that every number and every name means one
value of the class.

A root enumeration may carry options, one per body line before its values:

    enum CashMachineTimers
        unset 0
        unnamed VALUE_ERROR
        order CMC_SYSTEM_STARTUP_TIMER CMC_SYNC_REQUEST_TIMER

- "unset N": VALUE_UNKNOWN is N instead of -1 (below every value), and its name
  "VALUE_UNKNOWN" is the text of that number; a text that names no value still sets it.
- "unnamed TEXT": the text of a number that names no value, instead of the empty text.
- "order NAME ...": the order of GetContainedValueList, every name once (several "order"
  lines continue one another); assignment by name still compares in declaration order.
"""

from descriptions import IDENTIFIER

# Names a value cannot take: the two enumerators every class declares, and the C++
# keywords an enumerator cannot be named after.
RESERVED_NAMES = {
    "VALUE_UNKNOWN", "VALUE_END_OF_LIST",
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char16_t", "char32_t", "class", "compl", "const", "constexpr",
    "const_cast", "continue", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "while", "xor", "xor_eq",
}


class Value:
    def __init__(self, number, name):
        self.number = number
        self.name = name


class Enumeration:
    def __init__(self, kind, name, comment, values, root=None, options=None):
        self.kind = kind
        options = options or {}
        # The number of VALUE_UNKNOWN; None keeps the usual -1, whose text is empty.
        self.unset = options.get("unset")
        # The text of a number that names no value; None: the empty text.
        self.unnamed = options.get("unnamed")
        # The names in the order of the name list; None: declaration order.
        self.order = options.get("order")
        self.name = name
        self.comment = comment
        self.values = values
        self.root = root
        self.header_includes = kind.header_includes
        self.source_includes = kind.source_includes

    @property
    def end_of_list(self):
        return self.values[-1].number + 1


class EnumerationKind:
    keyword = "enum"
    header_includes = ["<cstdint>", "<vector>", '"TypedDataEnumeration.h"', '"WinTypes.h"', '"ZelkString.h"']
    source_includes = ['"EnumerationValueTable.h"']

    OPTIONS = ("unset", "unnamed", "order")

    def read(self, block):
        root = self._read_root(block)
        values = []
        names = {}
        options = {}
        for line in block.lines:
            if line.words and line.words[0] in self.OPTIONS:
                if values:
                    raise block.error(line.line_number, f"the options of {block.name} come before its values")
                self._read_option(block, line, options)
                continue
            values.append(self._read_value(block, line, values, names))
        if not values:
            raise block.error(block.line_number, f"enumeration {block.name} has no values")
        if root is not None:
            if options:
                raise block.error(block.line_number, f"{block.name} derives from {root.name} and takes no options")
            self._check_above_root(block, root, values)
        self._check_options(block, options, values)
        return Enumeration(self, block.name, block.comment, values, root, options)

    @staticmethod
    def _read_option(block, line, options):
        keyword, arguments = line.words[0], line.words[1:]
        if keyword == "order":
            options.setdefault("order", []).extend(arguments)
            return
        if keyword in options:
            raise block.error(line.line_number, f"{block.name} sets '{keyword}' twice")
        if len(arguments) != 1:
            raise block.error(line.line_number, f"expected '{keyword} value', found '{' '.join(line.words)}'")
        if keyword == "unset":
            if not arguments[0].isdigit():
                raise block.error(line.line_number, f"'unset' takes a number that is not negative, not '{arguments[0]}'")
            options["unset"] = int(arguments[0])
        else:
            if not IDENTIFIER.match(arguments[0]):
                raise block.error(line.line_number, f"'unnamed' takes a name, not '{arguments[0]}'")
            options["unnamed"] = arguments[0]

    @staticmethod
    def _check_options(block, options, values):
        unset = options.get("unset")
        if unset is not None and values[0].number <= unset:
            raise block.error(block.line_number,
                              f"{block.name}: {values[0].name} = {values[0].number} is not above the unset "
                              f"value {unset}")
        order = options.get("order")
        if order is not None:
            declared = [value.name for value in values]
            if sorted(order) != sorted(declared):
                missing = sorted(set(declared) - set(order))
                unknown = sorted(set(order) - set(declared))
                twice = sorted({name for name in order if order.count(name) > 1})
                raise block.error(block.line_number,
                                  f"the order of {block.name} names every value once (missing: {missing}, "
                                  f"unknown: {unknown}, twice: {twice})")

    def _read_root(self, block):
        """The root enumeration a derived one names as its base; None for a root."""
        if block.base is None:
            return None
        roots = {model.name: model for model in block.previous
                 if isinstance(model, Enumeration) and model.root is None}
        if block.base not in roots:
            raise block.error(block.line_number,
                              f"the base of enumeration {block.name} is a root enumeration described before it "
                              f"in this file, not {block.base}")
        return roots[block.base]

    @staticmethod
    def _check_above_root(block, root, values):
        root_names = {value.name for value in root.values}
        for value in values:
            if value.name in root_names:
                raise block.error(block.line_number,
                                  f"{block.name} names '{value.name}', a value of its root {root.name}")
        if values[0].number <= root.values[-1].number:
            raise block.error(block.line_number,
                              f"{block.name}: {values[0].name} = {values[0].number} is not above the last value "
                              f"of its root {root.name} ({root.values[-1].name} = {root.values[-1].number})")

    @staticmethod
    def _read_value(block, line, values, names):
        if len(line.words) != 2 or not line.words[0].isdigit():
            raise block.error(line.line_number, f"expected 'number name', found '{' '.join(line.words)}'")
        number, name = int(line.words[0]), line.words[1]
        if not IDENTIFIER.match(name) or name in RESERVED_NAMES:
            raise block.error(line.line_number, f"'{name}' cannot name a value of {block.name}")
        if name in names:
            raise block.error(line.line_number,
                              f"{block.name} names two values '{name}' (first at line {names[name]})")
        if values and number <= values[-1].number:
            raise block.error(line.line_number,
                              f"{block.name}: {name} = {number} does not follow {values[-1].name} = "
                              f"{values[-1].number}; numbers rise in declaration order")
        names[name] = line.line_number
        return Value(number, name)

    def declaration(self, enum):
        """The class declaration for the header, with the number-based members inline."""
        if enum.root is not None:
            return self._derived_declaration(enum)
        c = enum.name
        lines = [f"// {text}".rstrip() for text in enum.comment]
        lines += [
            f"class {c} : public TypedDataEnumeration",
            "{",
            "public:",
            "    enum ContainedValues : int32_t",
            "    {",
            f"        VALUE_UNKNOWN = {-1 if enum.unset is None else enum.unset},",
        ]
        lines += [f"        {value.name} = {value.number}," for value in enum.values]
        lines += [
            f"        VALUE_END_OF_LIST = {enum.end_of_list}",
            "    };",
            "",
            f"    {c}();",
            f"    {c}(const int& nValue);",
            f"    {c}(const ContainedValues& eValue);",
            f"    {c}(LPCTSTR szValue);",
            f"    {c}(const {c}& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {{}}",
            f"    ~{c}() override;",
            "",
            f"    {c}& operator=(const {c}& src)",
            "    {",
            "        m_Value = src.m_Value;",
            "        return *this;",
            "    }",
            f"    {c}& operator=(const int& nValue)",
            "    {",
            "        m_Value = nValue;",
            "        return *this;",
            "    }",
            "",
            "    int Value() const { return m_Value; }",
            "    operator int() const { return m_Value; }",
            "    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }",
            "",
            f"    bool operator==(const {c}& other) const {{ return m_Value == other.m_Value; }}",
            "    bool operator==(const int& nValue) const { return m_Value == nValue; }",
            "    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }",
            "    virtual bool operator==(LPCTSTR szValue) const;",
            "",
            f"    virtual {c}& operator=(LPCTSTR szValue);",
            "    virtual zelkString StringOf() const;",
            "",
            "    static void GetContainedValueList(std::vector<zelkString>& vecValues);",
            "",
            f"    {c}& operator=(const ContainedValues& eValue)",
            "    {",
            "        m_Value = eValue;",
            "        return *this;",
            "    }",
            "",
            "protected:",
            "    virtual void AssignValue(LPCTSTR szValue);",
            "",
            "    int32_t m_Value;",
            "};",
        ]
        return "\n".join(lines)

    def definition(self, enum):
        """The name table and the text-based members for the source."""
        if enum.root is not None:
            return self._derived_definition(enum)
        c = enum.name
        names = f"s_{c}Names"
        lines = self._name_table(enum) + [
            "",
            f"{c}::{c}() : m_Value(VALUE_UNKNOWN) {{}}",
            "",
            f"{c}::{c}(const int& nValue) : m_Value(nValue) {{}}",
            "",
            f"{c}::{c}(const ContainedValues& eValue) : m_Value(eValue) {{}}",
            "",
            f"{c}::{c}(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)",
            "{",
            "    AssignValue(szValue);",
            "}",
            "",
            f"{c}::~{c}() {{}}",
            "",
            f"bool {c}::operator==(LPCTSTR szValue) const",
            "{",
            "    return EnumerationValueTable::SameText(StringOf(), szValue);",
            "}",
            "",
            f"{c}& {c}::operator=(LPCTSTR szValue)",
            "{",
            "    AssignValue(szValue);",
            "    return *this;",
            "}",
            "",
            f"zelkString {c}::StringOf() const",
            "{",
        ] + self._string_of_body(enum, names) + [
            "}",
            "",
            f"void {c}::GetContainedValueList(std::vector<zelkString>& vecValues)",
            "{",
        ] + self._name_list_body(enum, names) + [
            "}",
            "",
            f"void {c}::AssignValue(LPCTSTR szValue)",
            "{",
            f"    m_Value = {names}.NumberOf(szValue);",
        ] + ([] if enum.unset is None else [
            "    if (m_Value == -1)",
            "        m_Value = VALUE_UNKNOWN;",
        ]) + [
            "}",
        ]
        return "\n".join(lines)

    @staticmethod
    def _string_of_body(enum, names):
        if enum.unset is None and enum.unnamed is None:
            return [f"    return {names}.NameOf(m_Value);"]
        lines = []
        if enum.unset is not None:
            lines += ["    if (m_Value == VALUE_UNKNOWN)", '        return "VALUE_UNKNOWN";']
        if enum.unnamed is None:
            return lines + [f"    return {names}.NameOf(m_Value);"]
        return lines + [
            f"    zelkString sName = {names}.NameOf(m_Value);",
            "    if (sName.empty())",
            f'        sName = "{enum.unnamed}";',
            "    return sName;",
        ]

    @staticmethod
    def _name_list_body(enum, names):
        if enum.order is None:
            return [f"    {names}.AppendNames(vecValues);"]
        return [
            f"    for (LPCTSTR szName : s_{enum.name}ListOrder)",
            "        vecValues.push_back(szName);",
        ]

    @staticmethod
    def _name_table(enum):
        """The constant table of the class's own names, private to the source."""
        c = enum.name
        values = f"s_{c}Values"
        lines = [
            f"// {c}",
            "",
            "namespace",
            "{",
            f"constexpr EnumerationValue {values}[] = {{",
        ]
        lines += [f'    {{ {c}::{value.name}, "{value.name}" }},' for value in enum.values]
        lines += [
            "};",
            f"constexpr EnumerationValueTable s_{c}Names({values});",
        ]
        if enum.order is not None:
            lines += [f"// The order of GetContainedValueList.", f"constexpr LPCTSTR s_{c}ListOrder[] = {{"]
            lines += [f'    "{name}",' for name in enum.order]
            lines += ["};"]
        lines += ["} // namespace"]
        return lines

    @staticmethod
    def _derived_declaration(enum):
        """A derived class: its own values, and the name operations that add them to the root's."""
        c, r = enum.name, enum.root.name
        lines = [f"// {text}".rstrip() for text in enum.comment]
        lines += [
            f"class {c} : public {r}",
            "{",
            "public:",
            f"    // The values of this class above those of {r}, whose names and",
            "    // VALUE_UNKNOWN it shares.",
            "    enum ContainedValues : int32_t",
            "    {",
        ]
        lines += [f"        {value.name} = {value.number}," for value in enum.values]
        lines += [
            f"        VALUE_END_OF_LIST = {enum.end_of_list}",
            "    };",
            "",
            f"    {c}();",
            f"    {c}(const int& nValue);",
            f"    {c}(const ContainedValues& eValue);",
            f"    {c}(LPCTSTR szValue);",
            f"    {c}(const {c}& src) : {r}(src) {{}}",
            f"    ~{c}() override;",
            "",
            f"    // By number and by name as {r}; the name forms reach this class's names.",
            f"    using {r}::operator=;",
            f"    {c}& operator=(const {c}& src)",
            "    {",
            "        m_Value = src.m_Value;",
            "        return *this;",
            "    }",
            f"    {c}& operator=(const ContainedValues& eValue)",
            "    {",
            "        m_Value = eValue;",
            "        return *this;",
            "    }",
            "",
            "    zelkString StringOf() const override;",
            "",
            "    static void GetContainedValueList(std::vector<zelkString>& vecValues);",
            "",
            "protected:",
            "    void AssignValue(LPCTSTR szValue) override;",
            "};",
        ]
        return "\n".join(lines)

    def _derived_definition(self, enum):
        c, r = enum.name, enum.root.name
        names = f"s_{c}Names"
        lines = self._name_table(enum) + [
            "",
            f"{c}::{c}() {{}}",
            "",
            f"{c}::{c}(const int& nValue)",
            f"    : {r}(nValue)",
            "{",
            "}",
            "",
            f"{c}::{c}(const ContainedValues& eValue)",
            f"    : {r}(static_cast<int>(eValue))",
            "{",
            "}",
            "",
            f"{c}::{c}(LPCTSTR szValue)",
            "{",
            "    AssignValue(szValue);",
            "}",
            "",
            f"{c}::~{c}() {{}}",
            "",
            f"zelkString {c}::StringOf() const",
            "{",
            f"    zelkString sName = {r}::StringOf();",
            "    if (sName.empty())",
            f"        sName = {names}.NameOf(m_Value);",
            "    return sName;",
            "}",
            "",
            f"void {c}::GetContainedValueList(std::vector<zelkString>& vecValues)",
            "{",
            f"    {r}::GetContainedValueList(vecValues);",
            f"    {names}.AppendNames(vecValues);",
            "}",
            "",
            f"void {c}::AssignValue(LPCTSTR szValue)",
            "{",
            f"    {r}::AssignValue(szValue);",
            "    if (m_Value == VALUE_UNKNOWN)",
            f"        m_Value = {names}.NumberOf(szValue);",
            "}",
        ]
        return "\n".join(lines)
