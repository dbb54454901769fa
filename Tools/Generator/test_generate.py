"""Tests of the generator: the check that CI runs, the family options and the strict
reading of descriptions. Each test works in a repository of its own in a temporary
folder; run with: python3 -m unittest discover -s Tools/Generator -p "test_*.py"

The generator runs in this process, as its command line would run it (its arguments,
output and exit code); one test runs the command itself.
"""

import contextlib
import io
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

import generate

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "generate.py")

FAMILY = """\
family Sample
    include SampleEnums.h
    key-written-as {key}
    child-setter {setter}
    list-at-length {at_length}
    duplicate-message {message}
    remove-forgets-key {remove}
    files {files}
"""

CLASSES = """\
data ShelfType : StructuralConfigLoader
    element-name Shelf
    Item        element    list ItemType keyed-by Code
    Box         element    list BoxType
    Label       element    object LabelType

data ItemType : TypedDataContainer
    element-name Item
    key Code
    Colour      element    enumeration ColourEnum default RED
    Count       element    text default 1
    Fragile     element    boolean default true read-default false
    Code        attribute  text
    Origin      attribute  text default "far away"
    Sealed      attribute  boolean

data BoxType : TypedDataContainer
    element-name Box
    Tag         element    text-list

data LabelType : TypedDataContainer
    element-name Label
    Text        element    text
    Markup      element    xml-text
"""


class Repository:
    """A repository with one library whose description is Sample.txt."""

    def __init__(self, folder, family_options=None, classes=CLASSES):
        options = dict(key="attribute", setter="deletes-old", at_length="appends-template",
                       message="Duplicate Index for {element}, Index = %s", remove="when-removed",
                       files="per-description")
        options.update(family_options or {})
        known = ("key", "setter", "at_length", "message", "remove", "files")
        # Options the template does not name are written as they are given.
        extra = "".join(f"    {name} {value}\n" for name, value in options.items() if name not in known)
        self.root = folder
        self.descriptions = os.path.join(folder, "Source", "Lib", "Descriptions")
        os.makedirs(self.descriptions)
        self.write("Source/Lib/Descriptions/Sample.txt", FAMILY.format(**options) + extra + "\n" + classes)

    def path(self, relative):
        return os.path.join(self.root, *relative.split("/"))

    def write(self, relative, text):
        with open(self.path(relative), "w", encoding="utf-8") as output:
            output.write(text)

    def read(self, relative):
        with open(self.path(relative), encoding="utf-8") as source:
            return source.read()

    def arguments(self, *arguments):
        return ["--root", self.root, *arguments, self.descriptions]

    def run(self, *arguments):
        """The generator's exit code and what it wrote, as its command line gives them."""
        stdout, stderr = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
            try:
                code = generate.main(self.arguments(*arguments))
            except SystemExit as stop:
                # As the interpreter ends on it: a text is printed and gives 1.
                code = stop.code
                if isinstance(code, str):
                    print(code, file=sys.stderr)
                    code = 1
        return subprocess.CompletedProcess(["generate.py", *self.arguments(*arguments)], code or 0,
                                           stdout.getvalue(), stderr.getvalue())

    def run_command(self, *arguments):
        return subprocess.run([sys.executable, "-B", GENERATOR, *self.arguments(*arguments)],
                              capture_output=True, text=True)


class ScratchTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="generator-")
        self.addCleanup(self.scratch.cleanup)

    def repository(self, **kwargs):
        folder = os.path.join(self.scratch.name, f"repo{len(os.listdir(self.scratch.name))}")
        return Repository(folder, **kwargs)


class GeneratorTest(ScratchTest):
    def generated(self, repository):
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        return repository.read("Source/Lib/Generated/Sample.cpp")

    def test_the_command_exits_with_the_checks_outcome(self):
        repository = self.repository()
        self.generated(repository)
        self.assertEqual(0, repository.run_command("--check").returncode)
        repository.write("Source/Lib/Generated/Sample.h", "// edited\n")
        result = repository.run_command("--check")
        self.assertEqual(1, result.returncode)
        self.assertIn("Sample.h is stale", result.stderr)
        self.assertEqual(2, repository.run_command("--output").returncode, "a bad command line")

    def test_check_fails_on_every_kind_of_stale_output(self):
        repository = self.repository()
        self.generated(repository)
        self.assertEqual(0, repository.run("--check").returncode)

        edits = {
            "Source/Lib/Generated/Sample.h": lambda text: text.replace("class ItemType;", "class ItemType; // edited"),
            "Config/Templates/SchemaTypes.xml": lambda text: text.replace("RED", "BLUE"),
            "Config/Templates/SchemaTransform.xsl": lambda text: text + "<!-- edited -->\n",
        }
        for relative, edit in edits.items():
            with self.subTest(edited=relative):
                original = repository.read(relative)
                repository.write(relative, edit(original))
                result = repository.run("--check")
                self.assertEqual(1, result.returncode)
                self.assertIn(f"{repository.path(relative)} is stale", result.stderr)
                repository.write(relative, original)

        os.remove(repository.path("Source/Lib/Generated/Sample.cpp"))
        self.assertIn("Sample.cpp is missing", repository.run("--check").stderr)
        self.generated(repository)
        repository.write("Source/Lib/Generated/Leftover.h", "")
        result = repository.run("--check")
        self.assertEqual(1, result.returncode)
        self.assertIn("Leftover.h is produced by no description", result.stderr)

    def test_the_schema_input_holds_each_class_with_its_defaults(self):
        repository = self.repository()
        self.generated(repository)
        schema = repository.read("Config/Templates/SchemaTypes.xml")
        self.assertIn('<SchemaType Name="ItemType" Source="Source/Lib/Descriptions/Sample.txt">'
                      '<Item Origin="far away"><Colour>RED</Colour><Count>1</Count><Fragile>true</Fragile></Item>'
                      "</SchemaType>", schema)
        self.assertIn('<SchemaType Name="BoxType" Source="Source/Lib/Descriptions/Sample.txt"><Box/></SchemaType>',
                      schema)

    def test_family_options_change_only_their_own_step(self):
        default = self.generated(self.repository())
        self.assertIn('SetDataStr("@Code"', default)
        self.assertIn("if (m_Label != szNew)\n        delete m_Label;", default)
        self.assertIn('LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Box",', default)
        self.assertIn('"Duplicate Index for Item, Index = %s"', default)
        # An entry taken in or made at the length bears the list's element name.
        self.assertIn('void ShelfType::AddNewBox(BoxType* szNew)\n{\n    if (szNew != nullptr)\n'
                      '        szNew->SetContainerName("Box");', default)

        cases = [
            ({"key": "element"}, 'SetDataStr("Code"', 'SetDataStr("@Code"'),
            ({"setter": "keeps-old"}, "    m_Label = szNew;", "delete m_Label;\n    m_Label = szNew;"),
            ({"at_length": "returns-null"}, "Index >= static_cast<int>(m_BoxList.size())", "LoadFromTemplate"),
            ({"message": "Duplicate key of {class}: %s"}, '"Duplicate key of ItemType: %s"', "Duplicate Index"),
            ({"remove": "always"}, "    }\n    m_MapItemList.remove(sName);\n    return false;", "return true;\n    }\n    return false;"),
        ]
        for options, present, absent in cases:
            with self.subTest(options=options):
                text = self.generated(self.repository(family_options=options))
                self.assertIn(present, text)
                self.assertNotIn(absent, text)

    def test_a_keyed_list_may_tell_a_duplicate_to_the_entry_that_keeps_the_key(self):
        self.assertNotIn("pHeld->SetLastError", self.generated(self.repository()))
        marked = self.generated(self.repository(
            classes=CLASSES.replace("keyed-by Code", "keyed-by Code duplicate-marks-kept")))
        add = marked[marked.index("bool ShelfType::AddItem("):]
        add = add[:add.index("DataClassSupport::AppendToList(m_ItemList, pEntry);")]
        # After the list's own error and its one issue-log line.
        self.assertIn('LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);\n'
                      '        // Readers check the entries\' errors, not this list\'s: the kept entry tells it too.\n'
                      '        if (pHeld != nullptr)\n'
                      '            pHeld->SetLastError(-2, "Duplicate Index for Item, Index = %s", sName.c_str());', add)

    def test_text_references_give_each_text_member_as_held_and_only_text_members(self):
        self.assertNotIn("Ref() const", self.generated(self.repository()))
        repository = self.repository(classes=CLASSES.replace("    element-name Label\n",
                                                             "    element-name Label\n    text-references\n"))
        self.generated(repository)
        header = repository.read("Source/Lib/Generated/Sample.h")
        self.assertIn("const zelkString& GetTextRef() const { return m_Text; }", header)
        self.assertIn("virtual zelkString GetText();", header)
        self.assertNotIn("GetMarkupRef", header)
        self.assertNotIn("GetCountRef", header)
        refused = self.repository(classes=CLASSES.replace("    element-name Box\n",
                                                          "    element-name Box\n    text-references\n")).run()
        self.assertNotEqual(0, refused.returncode)
        self.assertIn("BoxType has text-references but no text member", refused.stderr)

    def test_a_change_mark_moves_in_every_change_of_a_keyed_list_and_in_no_lookup(self):
        self.assertNotIn("ChangeMark", self.generated(self.repository()))
        repository = self.repository(classes=CLASSES.replace("    element-name Shelf\n",
                                                             "    element-name Shelf\n    change-mark\n"))
        source = self.generated(repository)
        header = repository.read("Source/Lib/Generated/Sample.h")
        self.assertIn("#include <atomic>", header)
        self.assertIn("unsigned long GetChangeMark() const { return m_nChangeMark.load(); }", header)
        self.assertIn("m_nChangeMark(NextShelfTypeMark())", source)

        def body(signature):
            start = source.index(signature)
            return source[start:source.index("\n}\n", start)]

        guard = "const ShelfTypeChange change(m_nChangeMark);"
        for signature in ("bool ShelfType::MergeDataMembers(", "void ShelfType::AddNewItem(", "bool ShelfType::RemoveItem(",
                          "void ShelfType::ClearItem()"):
            self.assertIn(guard, body(signature), signature)
        # A read's own object moves no mark and takes no lock of its map as it files an entry.
        self.assertIn("const ShelfTypeChange change(m_nChangeMark, bShared);", body("bool ShelfType::KeepItemEntry("))
        self.assertIn("m_MapItemList.addValue(sName, pEntry, &pHeld, bShared)", body("bool ShelfType::KeepItemEntry("))
        # A read entry is filed by the one function that changes the map, from a document's
        # node and from its events alike.
        self.assertIn("return KeepItemEntry(pEntry, sName);", body("bool ShelfType::AddItem("))
        self.assertIn("self.KeepItemEntry(reader.TakeChildEntry<ItemType>(), reader.ChildKey(), false);",
                      body("void ShelfType::ReadMemberEvents("))
        for signature in ("ItemType* ShelfType::GetItem(const zelkString& sName)", "void ShelfType::ClearBox()",
                          "ShelfType::~ShelfType()", "bool ItemType::PopulateDataMembers("):
            self.assertNotIn("ChangeMark", body(signature), signature)
        self.assertEqual(1, source.count("unsigned long NextShelfTypeMark()"))
        refused = self.repository(classes=CLASSES.replace("    element-name Label\n",
                                                          "    element-name Label\n    change-mark\n")).run()
        self.assertNotEqual(0, refused.returncode)
        self.assertIn("LabelType has a change-mark but no keyed list", refused.stderr)

    def test_every_class_reads_its_members_from_events_as_from_its_node(self):
        source = self.generated(self.repository())

        def body(signature):
            start = source.index(signature)
            return source[start:source.index("\n}\n", start)]

        item = body("void ItemType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)")
        # Read defaults first, then the attributes and the predicate, then the children's values.
        for step in ("    case DataEventReader::Begin:\n        self.m_Fragile = false;",
                     '        reader.ReadAttribute("Origin", self.m_Origin);',
                     '        self.m_Sealed = SupportFunc::GetBoolValue(reader.Attribute("Sealed"));',
                     '        if (!reader.PredicateLeftToDerived())\n'
                     '            self.m_pElementPredicate = reader.ElementPredicate({"Code", "Origin", "Sealed"}, &QuoteXPathValue);',
                     '        if (reader.ChildIs("Colour") || reader.ChildIs("Count") || reader.ChildIs("Fragile"))\n'
                     "            reader.ReadChildValue();",
                     "            self.m_Colour = reader.ChildValue().c_str();"):
            with self.subTest(step=step):
                self.assertIn(step, item)
        shelf = body("void ShelfType::ReadMemberEvents(")
        for step in ('            reader.ReadChildEntry(self.NewItemEntry(), reader.ChildAttribute("Code"));',
                     "            reader.ReadChildEntry(self.NewBoxEntry());",
                     '            reader.ReadChildObject(self.m_Label, "Label", self.m_sFeatureID);',
                     "            DataClassSupport::AppendToList(self.m_BoxList, reader.TakeChildEntry<BoxType>());"):
            with self.subTest(step=step):
                self.assertIn(step, shelf)
        # An entry is made for both reads by one function.
        self.assertIn("ItemType* pEntry = NewItemEntry();", body("bool ShelfType::AddItem("))
        self.assertIn("            self.m_Markup = reader.ChildCData();", body("void LabelType::ReadMemberEvents("))
        for name in ("ShelfType", "ItemType", "BoxType", "LabelType"):
            self.assertIn(f"const DataEventRegistration k{name}Events(typeid({name}), &{name}::ReadMemberEvents);",
                          source)

    def test_every_catch_all_passes_a_threads_cancel_on_first(self):
        text = self.generated(self.repository())
        heads = re.findall(r"catch \(\.\.\.\)\n    \{\n        (.*)\n", text)
        self.assertGreater(len(heads), 0)
        self.assertEqual(text.count("catch (...)"), len(heads))
        self.assertEqual(["ThreadCancel::PassOn();"], sorted(set(heads)))
        self.assertIn('#include "ThreadCancel.h"', text)

    def test_an_xml_text_member_is_a_cdata_section_in_every_step(self):
        repository = self.repository()
        text = self.generated(repository)
        steps = [
            'm_Markup = m_ContainedData->GetCDATAValue(pChild);',
            'if (pMergeData->NodeExists("Markup", 0))\n                m_Markup = GetCDataValue(pMergeData, "Markup");',
            'bResult = m_ContainedData->SetCDATAValue("Markup", m_Markup.c_str(), 0, false);',
            'bResult &= AppendCDataValue(pOutput, pElement, "Markup", m_Markup);',
            'bResult &= CreateCDataNode(pElement, element.Document(), "Markup", m_Markup);',
            'pList.Add(m_Markup.c_str(), ParameterList::dcString, "Markup", false);',
            'm_Markup = "";',
            'void LabelType::SetMarkup(const char* szNew)\n{\n    m_Markup = szNew;',
        ]
        for step in steps:
            with self.subTest(step=step):
                self.assertIn(step, text)
        # Markup is no plain text anywhere.
        self.assertNotIn('"Markup", m_Markup.c_str(), 0);', text)
        self.assertNotIn('AppendText(pOutput, pElement, "Markup"', text)
        self.assertIn("virtual zelkString GetMarkup();", repository.read("Source/Lib/Generated/Sample.h"))

    def test_a_boolean_attribute_is_read_written_and_merged_as_an_attribute(self):
        text = self.generated(self.repository())
        steps = [
            'm_Sealed = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "Sealed"));',
            'bResult = m_ContainedData->SetDataBool("@Sealed", m_Sealed, 0);',
            'if (pMergeData->NodeExists("@Sealed", 0))\n                m_Sealed = pMergeData->GetDataBool("@Sealed", 0);',
            'sList += " and @Sealed=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Sealed)) + " ";',
            'pList->Add(SupportFunc::GetStrValue(m_Sealed).c_str(), ParameterList::dcString, "Sealed", false);',
            'pList.Add(SupportFunc::GetStrValue(m_Sealed).c_str(), ParameterList::dcString, "Sealed", false);',
            '{"Code", "Origin", "Sealed"}',
            'writer.Attribute("Sealed", SupportFunc::GetStrValue(self.m_Sealed).c_str());',
            'm_Sealed = false;',
        ]
        for step in steps:
            with self.subTest(step=step):
                self.assertIn(step, text)
        # Never a child element, in write-back or in the dumps.
        for absent in ('SetDataBool("Sealed"', 'CreateTextNode(pElement, element.Document(), "Sealed"',
                       'AppendText(pOutput, pElement, "Sealed"', 'writer.Text("Sealed"'):
            self.assertNotIn(absent, text)

    def test_reset_gives_each_member_its_default_back(self):
        text = self.generated(self.repository())
        reset = text[text.index("void ItemType::ResetDataMembers()"):]
        reset = reset[:reset.index("}")]
        for line in ("m_Colour = ColourEnum::RED;", 'm_Count = "1";', "m_Fragile = true;", 'm_Code = "";',
                     'm_Origin = "far away";', "m_Sealed = false;"):
            with self.subTest(line=line):
                self.assertIn(line, reset)

    def test_classes_of_a_per_class_family_get_files_of_their_own(self):
        repository = self.repository(family_options={"files": "per-class"})
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertFalse(os.path.exists(repository.path("Source/Lib/Generated/Sample.h")))
        shelf_header = repository.read("Source/Lib/Generated/ShelfType.h")
        self.assertIn("class ShelfType;\nclass ItemType;\nclass BoxType;\nclass LabelType;\n", shelf_header)
        self.assertNotIn("class ShelfType : public", repository.read("Source/Lib/Generated/ItemType.h"))
        shelf_source = repository.read("Source/Lib/Generated/ShelfType.cpp")
        for include in ('#include "ShelfType.h"', '#include "BoxType.h"', '#include "ItemType.h"',
                        '#include "LabelType.h"'):
            self.assertIn(include, shelf_source)
        self.assertNotIn('#include "ShelfType.h"', repository.read("Source/Lib/Generated/LabelType.cpp"))
        self.assertEqual(0, repository.run("--check").returncode)
        # The pair the description made before is stale now.
        repository.write("Source/Lib/Generated/Sample.h", "")
        self.assertIn("Sample.h is produced by no description", repository.run("--check").stderr)

    def test_a_class_may_use_one_of_another_description_of_its_library(self):
        repository = self.repository()
        repository.write("Source/Lib/Descriptions/Crates.txt",
                         FAMILY.format(key="attribute", setter="deletes-old", at_length="appends-template",
                                       message="Duplicate Index for {element}, Index = %s", remove="when-removed",
                                       files="per-class")
                         + "\ndata CrateType : TypedDataContainer\n    element-name Crate\n"
                         "    Item        element    list ItemType keyed-by Code\n")
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertIn("class CrateType;\nclass ItemType;\n", repository.read("Source/Lib/Generated/CrateType.h"))
        self.assertIn('#include "Sample.h"', repository.read("Source/Lib/Generated/CrateType.cpp"))
        self.assertEqual(0, repository.run("--check").returncode)

    def test_a_class_may_derive_from_one_of_a_description_it_uses(self):
        repository = self.repository()
        repository.write("Source/Lib/Descriptions/Crates.txt",
                         "uses Sample\n\n"
                         + FAMILY.format(key="attribute", setter="deletes-old", at_length="appends-template",
                                         message="Duplicate Index for {element}, Index = %s", remove="when-removed",
                                         files="per-class").replace("family Sample", "family Crates")
                         + "\ndata CrateType : ItemType\n    element-name Crate\n"
                         "    Label       element    text\n")
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        header = repository.read("Source/Lib/Generated/CrateType.h")
        self.assertIn("class CrateType : public ItemType", header)
        self.assertIn('#include "Sample.h"', header)
        self.assertNotIn("class ItemType {", repository.read("Source/Lib/Generated/CrateType.h"))
        self.assertEqual(0, repository.run("--check").returncode)
        repository.write("Source/Lib/Descriptions/Crates.txt", "uses Nothing\n")
        self.assertIn("no description Nothing beside this one", repository.run().stderr)

    def test_an_enumeration_list_holds_one_owned_value_per_element(self):
        repository = self.repository()
        repository.write("Source/Lib/Descriptions/Levels.txt",
                         FAMILY.format(key="attribute", setter="deletes-old", at_length="appends-template",
                                       message="Duplicate Index for {element}, Index = %s", remove="when-removed",
                                       files="per-class").replace("family Sample", "family Levels")
                         + "\ndata FilterType : TypedDataContainer\n    element-name Filter\n"
                         "    Level       element    enumeration-list LevelEnum\n")
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        header = repository.read("Source/Lib/Generated/FilterType.h")
        source = repository.read("Source/Lib/Generated/FilterType.cpp")
        for text in ("#include <memory>", "std::vector<std::unique_ptr<LevelEnum>> m_LevelList;",
                     "virtual LevelEnum* GetLevel(int Index);", "virtual void AddLevel(const zelkString& sNew);"):
            with self.subTest(text=text):
                self.assertIn(text, header)
        for text in ("AddLevel(m_ContainedData->GetStringValue(pChild));",
                     "AddLevel(pMergeData->GetDataStr(\"\", 0));",
                     "m_LevelList.push_back(std::make_unique<LevelEnum>(sNew.c_str()));",
                     "m_LevelList[i]->StringOf().c_str()",
                     "CreateTextNode(pElement, element.Document(), \"Level\", pValue->StringOf());",
                     "    ClearLevel();"):
            with self.subTest(text=text):
                self.assertIn(text, source)

    def test_faulty_descriptions_are_refused_with_their_line(self):
        cases = [
            ({"setter": "maybe"}, CLASSES, "child-setter is deletes-old or keeps-old"),
            ({"message": "Duplicate %s of %s"}, CLASSES, "one %s"),
            ({}, CLASSES.replace("keyed-by Code", "keyed-by Name"), "keyed by Name, but ItemType is keyed by Code"),
            ({}, CLASSES.replace("    Code        attribute  text\n", ""), "the key Code is no text or integer attribute"),
            ({}, CLASSES.replace("Count       element    text default 1", "Count attribute text"),
             "child elements come before the attributes"),
            ({}, CLASSES.replace("boolean default true", "boolean default maybe"), "true or false"),
            ({}, CLASSES.replace("text-list", "text-lists"), "unknown value type 'text-lists'"),
            ({}, CLASSES.replace("xml-text", "xml-text default x"), "only a text, boolean, integer or enumeration"),
            ({"files": "per-file"}, CLASSES, "files is per-description or per-class"),
            ({}, CLASSES.replace("Sealed      attribute  boolean", "Sealed      attribute  text-list"),
             "attribute Sealed is a text, a boolean or an integer"),
            ({}, CLASSES.replace("key Code", "key Sealed").replace("keyed-by Code", "keyed-by Sealed"),
             "the key Sealed is no text or integer attribute"),
            ({}, CLASSES.replace("data BoxType : TypedDataContainer", "data BoxType : LabelType"),
             "the base of BoxType is one of TypedDataContainer, StructuralConfigLoader or a data class described "
             "before it"),
            ({}, CLASSES.replace("list BoxType", "list BoxType duplicate-marks-kept"),
             "only a keyed list takes duplicate-marks-kept, not Box"),
            ({}, CLASSES.replace("Fragile     element    boolean default true read-default false",
                                 "Fragile     element    integer default many"), "an integer value is a whole number"),
        ]
        for options, classes, message in cases:
            with self.subTest(message=message):
                result = self.repository(family_options=options, classes=classes).run()
                self.assertEqual(2, result.returncode, result.stdout)
                self.assertRegex(result.stderr, r"Sample\.txt:\d+: ")
                self.assertIn(message, result.stderr)

        repository = self.repository()
        repository.write("Source/Lib/Descriptions/Sample.txt", textwrap.dedent(CLASSES))
        result = repository.run()
        self.assertEqual(2, result.returncode)
        self.assertIn("follows no family block", result.stderr)


# A derived class, an integer attribute that keys a list, texts keyed by position and by
# an attribute, and a text list that fills up to the position asked for.
ENTRIES = """\
data LedgerType : StructuralConfigLoader
    element-name Ledger
    Note        element    keyed-text keyed-by file
    Line        element    list LineType keyed-by Number
    Page        element    text-list

data BaseLineType : TypedDataContainer
    element-name BaseLine
    Doc         element    keyed-text
    Text        element    text
    Owner       attribute  text

data LineType : BaseLineType
    element-name Line
    key Number
    Total       element    integer default 7
    Number      attribute  integer

data PlainLineType : BaseLineType
    element-name PlainLine
    Note        element    text
"""


class EntryKindsTest(ScratchTest):
    def sources(self, **options):
        repository = self.repository(family_options=dict(files="per-class", **options), classes=ENTRIES)
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        return {name: repository.read(f"Source/Lib/Generated/{name}") for name in
                ("LedgerType.cpp", "LineType.cpp", "LineType.h", "BaseLineType.cpp", "PlainLineType.h",
                 "PlainLineType.cpp")}, repository

    def test_a_derived_class_runs_its_bases_part_first_in_every_step(self):
        files, repository = self.sources()
        line, header = files["LineType.cpp"], files["LineType.h"]
        self.assertIn("class LineType : public BaseLineType", header)
        self.assertIn('#include "BaseLineType.h"', header)
        self.assertIn("bool AutoFillTypeInfo() override;", header)
        for step in ("LineType::LineType(bool bBuildFromScratch)\n    : LineType(bBuildFromScratch, \"Line\")",
                     "LineType::LineType(bool bBuildFromScratch, const char* szContainerName)\n"
                     "    : BaseLineType(bBuildFromScratch, szContainerName)",
                     "    BaseLineType::PopulateDataMembers(pNode);\n",
                     "    bool bResult = BaseLineType::UpdateContainedData();",
                     "        bResult = BaseLineType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);",
                     "        bResult = BaseLineType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);",
                     "        BaseLineType::MergeDataMembers(pMergeData, sFeatureID);",
                     "void LineType::ResetDataMembers()\n{\n    BaseLineType::ResetDataMembers();",
                     "    zelkString sList = BaseLineType::GetAttributeList();",
                     "    ParameterList* pList = BaseLineType::GetPLAttributeList();",
                     "    BaseLineType::ReleaseDocumentReference(pData);",
                     # Its own predicate replaces the base's: the base reads its members without one.
                     "DataEventReader& reader)\n{\n    {\n"
                     "        // This class's predicate replaces its bases': they make none.\n"
                     "        const DataEventReader::DerivedPredicate derived(reader);\n"
                     "        BaseLineType::ReadMemberEvents(object, reader);\n    }",
                     # The remembered predicate holds the base's attributes too.
                     '{"Owner", "Number"}'):
            with self.subTest(step=step):
                self.assertIn(step, line)
        # Own members only in the properties; the base's members are not read twice.
        properties = line[line.index("void LineType::GetProperties"):]
        properties = properties[:properties.index("}")]
        self.assertNotIn('"Owner"', properties)
        self.assertIn('"Number"', properties)
        self.assertNotIn('"Text"', line[line.index("LineType::PopulateDataMembers"):])
        # A derived class without attributes of its own finds its element by the base's predicate.
        self.assertNotIn("GetElementPredicate", files["PlainLineType.h"])
        self.assertNotIn("RememberElementPredicate", files["PlainLineType.cpp"])
        # ... which its base then makes as it reads the element.
        self.assertIn("{\n    BaseLineType::ReadMemberEvents(object, reader);", files["PlainLineType.cpp"])
        self.assertNotIn("DerivedPredicate", files["PlainLineType.cpp"])
        self.assertIn('<SchemaType Name="LineType" Source="Source/Lib/Descriptions/Sample.txt"><Line><Total>7</Total>'
                      "</Line></SchemaType>", repository.read("Config/Templates/SchemaTypes.xml"))

    def test_an_integer_is_read_written_merged_and_listed_as_a_number(self):
        line = self.sources()[0]["LineType.cpp"]
        for step in ('m_Number = SupportFunc::GetIntValue(m_ContainedData->GetAttribValue(pNode, "Number"));',
                     'm_Total = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));',
                     'bResult = m_ContainedData->SetDataInt("@Number", m_Number, 0);',
                     'bResult = m_ContainedData->SetDataInt("Total", m_Total, 0);',
                     'm_Number = pMergeData->GetDataInt("@Number", 0);',
                     'sList += "@Number=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Number)) + " ";',
                     'CreateTextNode(pElement, pOutput->GetContainedDocument(), "Total", SupportFunc::GetStrValue(m_Total));',
                     "m_Total(7)", "    m_Total = 7;", "    m_Number = 0;", "void LineType::SetNumber(int nNew)"):
            with self.subTest(step=step):
                self.assertIn(step, line)

    def test_a_list_keyed_by_a_number_files_entries_under_its_decimal_form(self):
        ledger = self.sources()[0]["LedgerType.cpp"]
        self.assertIn('AddLine(m_ContainedData, pChild, DataClassSupport::IntegerKey(m_ContainedData->GetAttribValue('
                      'pChild, "Number")));', ledger)
        self.assertIn('const zelkString sKey = DataClassSupport::IntegerKey(pMergeData->GetDataStr("@Number", 0));',
                      ledger)
        self.assertIn("pEntry->GetNumber() != SupportFunc::GetIntValue(sName)", ledger)

    def test_a_list_keyed_by_text_files_entries_under_the_attribute_as_it_stands(self):
        repository = self.repository(family_options={"files": "per-class"},
                                     classes=ENTRIES.replace("keyed-by Number", "keyed-by Number by-text"))
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        ledger = repository.read("Source/Lib/Generated/LedgerType.cpp")
        self.assertIn('AddLine(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Number"));', ledger)
        self.assertIn('const zelkString sKey = pMergeData->GetDataStr("@Number", 0);', ledger)
        self.assertNotIn("IntegerKey", ledger)
        # The entries still hold a number, which removal compares.
        self.assertIn("pEntry->GetNumber() != SupportFunc::GetIntValue(sName)", ledger)
        self.assertIn('"01" and "1" are two keys', repository.read("Source/Lib/Generated/LedgerType.h"))
        # Only a keyed list takes it.
        refused = self.repository(family_options={"files": "per-class"},
                                  classes=ENTRIES.replace("Page        element    text-list",
                                                          "Page        element    list LineType by-text")).run()
        self.assertEqual(2, refused.returncode, refused.stdout)
        self.assertIn("only a keyed list takes by-text, not Page", refused.stderr)

    def test_keyed_texts_by_position_and_by_attribute(self):
        files = self.sources()[0]
        base, ledger = files["BaseLineType.cpp"], files["LedgerType.cpp"]
        steps = [
            (base, 'AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));'),
            (base, 'DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,\n'
                   '                                                                     true, &QuoteXPathValue);'),
            (base, 'MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,\n'
                   '                                         pMergeData->GetDataStr("@Index", 0), "Doc");'),
            (base, 'CreateTextNodeWithAttr(pElement, element.Document(), "Doc", GetSimpleTypeData(pText),\n'
                   '                                                  "Index", pText->ElementName);'),
            (base, 'if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))'),
            (base, 'SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());'),
            (base, "DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);"),
            (ledger, 'AddNote(m_ContainedData->GetStringValue(pChild), m_ContainedData->GetAttribValue(pChild, "file"));'),
            (ledger, 'DataClassSupport::TextItemQuery("Note", "file", pText->ElementName,\n'
                     '                                                                     false, &QuoteXPathValue);'),
            (ledger, 'pMergeData->GetDataStr("@file", 0), "Note");'),
        ]
        for text, step in steps:
            with self.subTest(step=step):
                self.assertIn(step, text)

    def test_a_text_list_past_its_end(self):
        appends = self.sources()[0]["LedgerType.cpp"]
        self.assertIn("    if (Index == static_cast<int>(m_PageList.size()))\n        m_PageList.push_back(zelkString());",
                      appends)
        fills = self.sources(**{"text-list-past-end": "fills"})[0]["LedgerType.cpp"]
        self.assertIn("    if (static_cast<size_t>(Index) >= m_PageList.size())\n"
                      "        m_PageList.resize(static_cast<size_t>(Index) + 1);", fills)



# Whole numbers held as LONG: an attribute with a default and a child element.
LONGS = """\
data TrayType : TypedDataContainer
    element-name Tray
    Weight      element    long
    Limit       attribute  long default 1
"""


class LongMembersTest(ScratchTest):
    def test_a_long_is_read_merged_and_written_with_the_long_calls(self):
        repository = self.repository(classes=LONGS)
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        source, header = (repository.read(f"Source/Lib/Generated/Sample.{suffix}") for suffix in ("cpp", "h"))
        for step in ('m_Limit = SupportFunc::GetLongValue(m_ContainedData->GetAttribValue(pNode, "Limit"));',
                     "m_Weight = SupportFunc::GetLongValue(m_ContainedData->GetStringValue(pChild));",
                     'm_Limit = pMergeData->GetDataLong("@Limit", 0);',
                     'm_Weight = pMergeData->GetDataLong("Weight", 0);',
                     'bResult = m_ContainedData->SetDataLong("@Limit", m_Limit, 0);',
                     'bResult = m_ContainedData->SetDataLong("Weight", m_Weight, 0);',
                     'sList = "@Limit=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Limit)) + " ";',
                     'pList.Add(SupportFunc::GetStrValue(m_Weight).c_str(), ParameterList::dcString, "Weight", false);',
                     "m_Weight(0),", "m_Limit(1)\n", "    m_Limit = 1;", "void TrayType::SetLimit(LONG lNew)"):
            with self.subTest(step=step):
                self.assertIn(step, source)
        self.assertIn("virtual LONG GetWeight();", header)
        self.assertIn("    LONG m_Limit;", header)
        self.assertNotIn("GetDataInt", source)
        self.assertIn('<Tray Limit="1"/>', repository.read("Config/Templates/SchemaTypes.xml"))


class WriteBackResultTest(ScratchTest):
    def update(self, options):
        repository = self.repository(family_options=options, classes=ENTRIES)
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        source = repository.read("Source/Lib/Generated/Sample.cpp")
        update = source[source.index("bool LineType::UpdateContainedData()"):]
        return update[:update.index("\n}\n")]

    def test_every_write_counts_in_the_result_when_the_family_says_so(self):
        # Without the option the last write's outcome is the result.
        last = self.update({})
        self.assertIn('        bResult = m_ContainedData->SetDataInt("Total", m_Total, 0);', last)
        self.assertIn('        bResult = m_ContainedData->SetDataInt("@Number", m_Number, 0);', last)

        every = self.update({"write-back-result": "every-write"})
        self.assertNotIn("bResult = m_ContainedData->", every)
        # The base's writes count too, and every write is still made after a failed one.
        for step in ("    bool bResult = BaseLineType::UpdateContainedData();",
                     '        bResult &= m_ContainedData->SetDataInt("Total", m_Total, 0);',
                     '        bResult &= m_ContainedData->SetDataInt("@Number", m_Number, 0);'):
            with self.subTest(step=step):
                self.assertIn(step, every)

    def test_an_unknown_write_back_result_is_refused(self):
        result = self.repository(family_options={"write-back-result": "first-write"}).run()
        self.assertEqual(2, result.returncode, result.stdout)
        self.assertIn("write-back-result is last-write or every-write, not 'first-write'", result.stderr)


if __name__ == "__main__":
    unittest.main()


# A root enumeration and one derived from it, in a description of their own.
LANES = """\
enum BaseStateEnum
    1   STARTUP
    2   IDLE

enum FullStateEnum : BaseStateEnum
    4   CONFUSED
"""


class DerivedEnumerationTest(ScratchTest):
    def lanes(self, text):
        repository = self.repository()
        repository.write("Source/Lib/Descriptions/Lanes.txt", text)
        return repository, repository.run()

    def test_a_derived_enumeration_adds_its_names_to_its_roots(self):
        repository, result = self.lanes(LANES)
        self.assertEqual(0, result.returncode, result.stderr)
        header = repository.read("Source/Lib/Generated/Lanes.h")
        source = repository.read("Source/Lib/Generated/Lanes.cpp")
        self.assertIn("class BaseStateEnum : public TypedDataEnumeration", header)
        self.assertIn("class FullStateEnum : public BaseStateEnum", header)
        derived = header[header.index("class FullStateEnum"):]
        self.assertIn("        CONFUSED = 4,\n        VALUE_END_OF_LIST = 5\n", derived)
        self.assertNotIn("VALUE_UNKNOWN = -1", derived)
        self.assertNotIn("int32_t m_Value", derived)
        self.assertIn("using BaseStateEnum::operator=;", derived)
        for text in ("    zelkString sName = BaseStateEnum::StringOf();\n    if (sName.empty())\n"
                     "        sName = s_FullStateEnumNames.NameOf(m_Value);",
                     "    BaseStateEnum::GetContainedValueList(vecValues);\n"
                     "    s_FullStateEnumNames.AppendNames(vecValues);",
                     "    BaseStateEnum::AssignValue(szValue);\n    if (m_Value == VALUE_UNKNOWN)\n"
                     "        m_Value = s_FullStateEnumNames.NumberOf(szValue);",
                     "FullStateEnum::~FullStateEnum() {}"):
            with self.subTest(text=text):
                self.assertIn(text, source)

    def test_faulty_derived_enumerations_are_refused(self):
        cases = [
            (LANES.replace(": BaseStateEnum", ": OtherEnum"), "a root enumeration described before it"),
            (LANES + "\nenum DeeperEnum : FullStateEnum\n    9   DEEP\n", "not FullStateEnum"),
            (LANES.replace("4   CONFUSED", "2   CONFUSED"), "is not above the last value of its root"),
            (LANES.replace("4   CONFUSED", "4   IDLE"), "names 'IDLE', a value of its root BaseStateEnum"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                _, result = self.lanes(text)
                self.assertEqual(2, result.returncode, result.stdout)
                self.assertRegex(result.stderr, r"Lanes\.txt:\d+: ")
                self.assertIn(message, result.stderr)


# A record with a double, a child object and a list of entries, for the item family's
# options.
PRICED = """\
data TillType : TypedDataContainer
    element-name Till
    Price       element    double
    Rate        element    double default 1.5
    Receipt     element    object SlipType
    Slip        element    list SlipType

data SlipType : TypedDataContainer
    element-name Slip
    Text        element    text
"""


class ItemFamilyOptionsTest(ScratchTest):
    def generate(self, options=None, classes=PRICED):
        repository = self.repository(family_options=options, classes=classes)
        result = repository.run()
        self.assertEqual(0, result.returncode, result.stderr)
        return repository, repository.read("Source/Lib/Generated/Sample.cpp")

    @staticmethod
    def operation(source, signature):
        body = source[source.index(signature):]
        return body[:body.index("\n}\n")]

    def test_a_double_is_read_merged_written_and_listed_in_the_c_locale(self):
        repository, source = self.generate()
        header = repository.read("Source/Lib/Generated/Sample.h")
        for step in ("m_Price = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));",
                     'm_Price = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("Price", 0));',
                     'bResult = DataClassNumbers::WriteDouble(m_ContainedData, "Price", m_Price);',
                     'DataClassSupport::AppendText(pOutput, pElement, "Price", DataClassNumbers::DoubleText(m_Price));',
                     'CreateTextNode(pElement, element.Document(), "Price", DataClassNumbers::DoubleText(m_Price));',
                     'pList.Add(DataClassNumbers::DoubleText(m_Price).c_str(), ParameterList::dcString, "Price", false);',
                     "m_Price(0.0),", "m_Rate(1.5)", "    m_Price = 0.0;", "    m_Rate = 1.5;",
                     "void TillType::SetPrice(double dNew)", '#include "DataClassNumbers.h"'):
            with self.subTest(step=step):
                self.assertIn(step, source)
        self.assertIn("    double m_Price;", header)
        self.assertIn("virtual double GetPrice();", header)
        # No call that formats or reads in the process's locale.
        self.assertNotIn("GetDataDouble", source)
        self.assertNotIn("SetDataDouble", source)
        self.assertNotIn("GetDoubleValue", source)
        self.assertIn("<Till><Rate>1.5</Rate></Till>", repository.read("Config/Templates/SchemaTypes.xml"))

    def test_faulty_doubles_are_refused_with_their_line(self):
        cases = [
            (PRICED.replace("default 1.5", "default 1,5"), "a double value is a decimal number such as 1.5, not '1,5'"),
            (PRICED.replace("Text        element    text", "Text        element    text\n    Cost        attribute  double"),
             "attribute Cost is a text, a boolean or an integer"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                result = self.repository(classes=text).run()
                self.assertEqual(2, result.returncode, result.stdout)
                self.assertRegex(result.stderr, r"Sample\.txt:\d+: ")
                self.assertIn(message, result.stderr)

    def test_counted_parts_join_each_child_and_entry_write_back_and_an_exception_fails(self):
        _, plain = self.generate({"write-back-result": "every-write"})
        update = self.operation(plain, "bool TillType::UpdateContainedData()")
        self.assertIn("            m_Receipt->UpdateContainedData();", update)
        self.assertIn("                        pEntry->UpdateContainedData();", update)
        self.assertNotIn("bResult = false;", update)

        _, counted = self.generate({"write-back-result": "every-write", "write-back-parts": "counted"})
        update = self.operation(counted, "bool TillType::UpdateContainedData()")
        for step in ('        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "Price", m_Price);',
                     "            bResult &= m_Receipt->UpdateContainedData();",
                     "                        bResult &= pEntry->UpdateContainedData();",
                     '        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");\n'
                     "        bResult = false;"):
            with self.subTest(step=step):
                self.assertIn(step, update)
        # Only the write-backs change.
        def without_update(source):
            for name in ("TillType", "SlipType"):
                source = source.replace(self.operation(source, f"bool {name}::UpdateContainedData()"), "")
            return source
        self.assertEqual(without_update(plain), without_update(counted))

    def test_an_exception_may_fail_the_write_back_without_counting_the_parts(self):
        _, failing = self.generate({"write-back-exception": "false"})
        update = self.operation(failing, "bool TillType::UpdateContainedData()")
        self.assertIn('        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");\n'
                      "        bResult = false;", update)
        self.assertIn("            m_Receipt->UpdateContainedData();", update)
        self.assertIn("                        pEntry->UpdateContainedData();", update)
        self.assertNotIn("&=", update)
        result = self.repository(family_options={"write-back-exception": "true"}).run()
        self.assertEqual(2, result.returncode, result.stdout)
        self.assertIn("write-back-exception is held or false", result.stderr)

    def test_a_setter_may_name_the_child_it_adopts_after_the_member(self):
        _, kept = self.generate()
        self.assertIn("void TillType::SetReceipt(SlipType* szNew)\n{\n    if (m_Receipt != szNew)\n"
                      "        delete m_Receipt;\n    m_Receipt = szNew;\n}", kept)
        repository, named = self.generate({"child-setter-names": "member"})
        self.assertIn("    m_Receipt = szNew;\n    if (m_Receipt != nullptr)\n"
                      '        m_Receipt->SetContainerName("Receipt");\n}', named)
        self.assertIn("// szNew is named Receipt, the element it is read from.",
                      repository.read("Source/Lib/Generated/Sample.h"))

    def test_unknown_values_of_the_item_options_are_refused(self):
        for option, value, message in (("write-back-parts", "some", "write-back-parts is ignored or counted"),
                                       ("child-setter-names", "class", "child-setter-names is kept or member")):
            with self.subTest(option=option):
                result = self.repository(family_options={option: value}).run()
                self.assertEqual(2, result.returncode, result.stdout)
                self.assertIn(message, result.stderr)


# An enumeration whose unset value is 0, whose unknown numbers read "VALUE_ERROR" and
# whose name list has an order of its own.
TIMERS = """\
enum TimerEnum
    unset 0
    unnamed VALUE_ERROR
    order LATE
    order EARLY
    10  EARLY
    20  LATE
"""


class EnumerationOptionTest(ScratchTest):
    def timers(self, text):
        repository = self.repository()
        repository.write("Source/Lib/Descriptions/Timers.txt", text)
        return repository, repository.run()

    def test_the_options_set_the_unset_value_the_unnamed_text_and_the_list_order(self):
        repository, result = self.timers(TIMERS)
        self.assertEqual(0, result.returncode, result.stderr)
        header = repository.read("Source/Lib/Generated/Timers.h")
        source = repository.read("Source/Lib/Generated/Timers.cpp")
        self.assertIn("        VALUE_UNKNOWN = 0,\n        EARLY = 10,", header)
        for text in ('    if (m_Value == VALUE_UNKNOWN)\n        return "VALUE_UNKNOWN";',
                     '    if (sName.empty())\n        sName = "VALUE_ERROR";',
                     'constexpr LPCTSTR s_TimerEnumListOrder[] = {\n    "LATE",\n    "EARLY",\n};',
                     "    if (m_Value == -1)\n        m_Value = VALUE_UNKNOWN;"):
            with self.subTest(text=text):
                self.assertIn(text, source)

    def test_faulty_options_are_refused(self):
        cases = [
            (TIMERS.replace("unset 0", "unset 10"), "is not above the unset value 10"),
            (TIMERS.replace("unset 0", "unset -1"), "'unset' takes a number that is not negative"),
            (TIMERS.replace("    order EARLY\n", ""), "missing: ['EARLY']"),
            (TIMERS.replace("order EARLY", "order EARLY LATE"), "twice: ['LATE']"),
            (TIMERS + "    unnamed OTHER\n", "the options of TimerEnum come before its values"),
            (TIMERS.replace("unnamed VALUE_ERROR", "unnamed VALUE_ERROR\n    unnamed OTHER"), "sets 'unnamed' twice"),
            (LANES.replace("enum FullStateEnum : BaseStateEnum\n", "enum FullStateEnum : BaseStateEnum\n    unset 0\n"),
             "takes no options"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                _, result = self.timers(text)
                self.assertEqual(2, result.returncode, result.stdout)
                self.assertRegex(result.stderr, r"Timers\.txt:\d+: ")
                self.assertIn(message, result.stderr)
