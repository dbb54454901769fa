// The member kinds of the option-definition, translation, language and GUI document
// classes, one table per kind: how each reads, merges, writes back and dumps.
#include "ConfigTypesTestFixture.h"

#include <functional>

#include "ConfigDefRootType.h"
#include "ConfigLevelViewMapType.h"
#include "ConfigLevelViewType.h"
#include "ConfigOptionType.h"
#include "ConfigViewType.h"
#include "ConfigurationDefinitionType.h"
#include "ConfigurationViewsType.h"
#include "GUIConfigListType.h"
#include "GUIConfigSettingsType.h"
#include "GUIConfigType.h"
#include "GUIConfigurationsType.h"
#include "LaneConfigRefListType.h"
#include "LanguageConfigType.h"
#include "LanguageDefType.h"
#include "LanguageListType.h"
#include "OptionsConfigDefType.h"
#include "TranslationConfigType.h"
#include "TranslationKeyMapType.h"
#include "TranslationTextType.h"
#include "TranslationType.h"
#include "ViewListType.h"
#include "ViewMapType.h"

namespace ConfigTypesTesting
{
namespace
{

// Owns any of the document classes through their common base, so one table loop can handle rows of
// different classes.
typedef std::unique_ptr<TypedDataContainer> Object;
// Returns a new object that the caller has to own; the tests put the result into an Object at
// once.
typedef std::function<TypedDataContainer*()> Maker;

// Turns a class into a value that a table row can store. Each call of the maker creates a fresh
// object, so no state passes from one row or check to the next.
template <class T>
Maker Make()
{
    return [] { return new T(false); };
}

// The cast is not checked at run time. It is valid only because the accessors in a table row are
// used on objects from the same row's maker.
template <class T>
T& As(TypedDataContainer& o)
{
    return static_cast<T&>(o);
}

// Reads from the XML document behind the object, not from its members, so a value set in code
// shows up here only after UpdateContainedData. The object must have such a document: one brought
// in by a merge has none, and the pointer is used without a test.
std::string Value(TypedDataContainer& object, const std::string& strQuery)
{
    return std::string(object.GetContainedDataPtr()->GetSingleValue(strQuery.c_str(), TRUE));
}

} // namespace

// Supplies the two steps the tables share: reading an object from text and merging a feature's
// text into it. Neither depends on the class, so a row needs only its maker and accessors.
class MemberKindsTest : public ConfigTypesTest
{
protected:
    // A writable object of the maker's class read from the text (it keeps a copy).
    static Object Load(const Maker& make, const std::string& strXML)
    {
        // The maker's raw pointer is owned from here on, so it is also freed when the load below
        // does not succeed.
        Object pObject(make());
        Document pDocument = FromText(strXML);
        EXPECT_TRUE(pObject->LoadFromDataPacket(nullptr, pDocument.get(), false)) << strXML;
        return pObject;
    }

    // The parsed feature document is destroyed on return, so nothing merged may keep a pointer
    // into it. Callers assert the returned result themselves, which stops the test at the failing
    // merge.
    static bool Merge(TypedDataContainer& object, const std::string& strXML)
    {
        Document pFeature = FromText(strXML);
        return object.MergeFromDataPacket(nullptr, "", pFeature.get(), false);
    }
};

// Each row goes through the whole life of an attribute on one object: read, merged without and
// with the attribute, set in code, written back, listed and reset. The steps build on each other,
// so their order matters.
TEST_F(MemberKindsTest, AStringAttributeIsReadMergedAndWrittenBackOnItsElement)
{
    // The two names are spelled as in the XML; the accessors hide the class, so the loop sees
    // plain text in and out.
    struct Case
    {
        const char* szElement;
        const char* szAttribute;
        Maker make;
        std::function<zelkString(TypedDataContainer&)> get;
        std::function<void(TypedDataContainer&, const char*)> set;
    };
    // The case of the attribute differs between classes, Name on a ConfigView but name on a View,
    // and the accessors follow it. The spelling in a row has to match the document exactly.
    const std::vector<Case> cases = {
        {"ConfigView", "Name", Make<ConfigViewType>(), [](TypedDataContainer& o) { return As<ConfigViewType>(o).GetName(); },
         [](TypedDataContainer& o, const char* s) { As<ConfigViewType>(o).SetName(s); }},
        {"ConfigOption", "Name", Make<ConfigOptionType>(),
         [](TypedDataContainer& o) { return As<ConfigOptionType>(o).GetName(); },
         [](TypedDataContainer& o, const char* s) { As<ConfigOptionType>(o).SetName(s); }},
        {"View", "name", Make<ViewMapType>(), [](TypedDataContainer& o) { return As<ViewMapType>(o).Getname(); },
         [](TypedDataContainer& o, const char* s) { As<ViewMapType>(o).Setname(s); }},
        {"ConfigLevelView", "Level", Make<ConfigLevelViewType>(),
         [](TypedDataContainer& o) { return As<ConfigLevelViewType>(o).GetLevel(); },
         [](TypedDataContainer& o, const char* s) { As<ConfigLevelViewType>(o).SetLevel(s); }},
        {"TranslationKeyMap", "language", Make<TranslationKeyMapType>(),
         [](TypedDataContainer& o) { return As<TranslationKeyMapType>(o).Getlanguage(); },
         [](TypedDataContainer& o, const char* s) { As<TranslationKeyMapType>(o).Setlanguage(s); }},
        {"Translation", "LookupData", Make<TranslationType>(),
         [](TypedDataContainer& o) { return As<TranslationType>(o).GetLookupData(); },
         [](TypedDataContainer& o, const char* s) { As<TranslationType>(o).SetLookupData(s); }},
        {"Language", "index", Make<LanguageDefType>(),
         [](TypedDataContainer& o) { return As<LanguageDefType>(o).Getindex(); },
         [](TypedDataContainer& o, const char* s) { As<LanguageDefType>(o).Setindex(s); }},
        {"GUIConfigSettings", "id", Make<GUIConfigSettingsType>(),
         [](TypedDataContainer& o) { return As<GUIConfigSettingsType>(o).Getid(); },
         [](TypedDataContainer& o, const char* s) { As<GUIConfigSettingsType>(o).Setid(s); }},
    };
    for (const Case& c : cases)
    {
        // Adds the row's element to a failure message, since the assertions below share their line
        // numbers across the rows.
        SCOPED_TRACE(c.szElement);
        const std::string strElement = c.szElement;
        const std::string strAttribute = c.szAttribute;
        // Makes a wrong spelling of the same word, such as INDEX from index. This works because
        // each attribute in the table has at least one lower-case letter.
        std::string strUpper = strAttribute;
        for (char& ch : strUpper)
            ch = static_cast<char>(toupper(ch));

        // Only the exact attribute name is read; a missing one reads empty.
        EXPECT_EQ("", Str(c.get(*Load(c.make, "<" + strElement + " " + strUpper + "=\"x\"/>"))));
        Object pObject = Load(c.make, "<" + strElement + " " + strAttribute + "=\"first\"/>");
        EXPECT_EQ("first", Str(c.get(*pObject)));
        EXPECT_EQ(strElement, Str(pObject->GetContainerName()));

        // A merge takes the attribute when the feature has it and keeps the value otherwise.
        ASSERT_TRUE(Merge(*pObject, "<" + strElement + " FeatureID=\"F\"/>"));
        // The feature element leaves the attribute out, and that counts as no statement about it:
        // the value stays first and is not cleared.
        EXPECT_EQ("first", Str(c.get(*pObject)));
        ASSERT_TRUE(Merge(*pObject, "<" + strElement + " FeatureID=\"F\" " + strAttribute + "=\"merged\"/>"));
        EXPECT_EQ("merged", Str(c.get(*pObject)));

        // Written back on the element, an apostrophe included; the predicate quotes it.
        c.set(*pObject, "it's");
        // The setter changed the member; this call carries it into the document that the query
        // below reads.
        ASSERT_TRUE(pObject->UpdateContainedData()) << Str(pObject->GetLastError());
        EXPECT_EQ("it's", Value(*pObject, "/" + strElement + "/@" + strAttribute));
        // Position 0 means that the predicate starts with this attribute. Only the start is
        // compared, because a ConfigView goes on with IsPublic.
        EXPECT_EQ(0u, Str(pObject->GetAttributeList()).find("@" + strAttribute + "=\"it's\" "));
        // The returned list belongs to the caller, so it is put into an owning pointer straight
        // away.
        std::unique_ptr<ParameterList> pAttributes(pObject->GetPLAttributeList());
        ASSERT_LE(1u, pAttributes->size());
        EXPECT_EQ(strAttribute, Str(pAttributes->ItemData(0)->ElementName));
        // The list carries the bare value. Quoting is a matter of the predicate text alone.
        EXPECT_EQ("it's", Str(pAttributes->ItemData(0)->strValue));

        pObject->ResetDataMembers();
        EXPECT_EQ("", Str(c.get(*pObject)));
    }
}

// The same text can mean different things when it is read and when it is merged, so the table
// states both results. The second half checks how the flag is listed for an object built in code.
TEST_F(MemberKindsTest, ABooleanAttributeReadsAsTextTestsAndMergesAsTheDocumentReadsIt)
{
    struct Case
    {
        const char* szAttribute; // nullptr: absent
        // Expected after an ordinary read. It differs from the merged result only for "2", which
        // is false here and true there.
        bool bRead;
        bool bMerged;
    };
    const std::vector<Case> cases = {
        {"true", true, true},  {"Yes", true, true},     {" 1", true, true},   {"t", true, true},
        {"2", false, true},    {"false", false, false}, {"0", false, false},  {"No", false, false},
        {"", false, false},    {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        // A null pointer cannot be streamed as text, so the row without an attribute is given a
        // label.
        SCOPED_TRACE(c.szAttribute != nullptr ? c.szAttribute : "(absent)");
        // An absent attribute has to leave no trace in the element. Writing IsPublic with no text
        // would be a different case, which has its own row.
        const std::string strAttribute =
            c.szAttribute != nullptr ? std::string(" IsPublic=\"") + c.szAttribute + "\"" : std::string();
        std::unique_ptr<ConfigViewType> pView = Read<ConfigViewType>("<ConfigView Name=\"V\"" + strAttribute + "/>");
        EXPECT_EQ(c.bRead, pView->GetIsPublic());

        // Merged over the opposite value; an absent attribute leaves it as it was.
        const bool bBefore = c.szAttribute != nullptr ? !c.bMerged : true;
        // Starting from the opposite value shows that the merge really assigns. For "2" the target
        // starts as false and must become true; for "No" it starts as true and must become false;
        // with no attribute it starts as true and stays so.
        std::unique_ptr<ConfigViewType> pTarget =
            Read<ConfigViewType>(std::string("<ConfigView Name=\"V\" IsPublic=\"") + (bBefore ? "true" : "false") + "\"/>");
        ASSERT_TRUE(Merge(*pTarget, "<ConfigView FeatureID=\"F\"" + strAttribute + "/>"));
        EXPECT_EQ(c.szAttribute != nullptr ? c.bMerged : bBefore, pTarget->GetIsPublic());
    }

    ConfigViewType view(true);
    view.SetName("A");
    // The flag is part of the predicate even though it was not set, with the value false. The
    // comparison is exact, down to the two spaces before "and" and the one at the end.
    EXPECT_EQ("@Name='A'  and @IsPublic='false' ", Str(view.GetAttributeList()));
    view.SetIsPublic(true);
    ParameterList properties;
    view.GetProperties(properties);
    // Name comes first and IsPublic second, the same order as in the predicate above.
    ASSERT_EQ(2u, properties.size());
    EXPECT_EQ("IsPublic", Str(properties.ItemData(1)->ElementName));
    EXPECT_EQ("true", Str(properties.ItemData(1)->strValue));
}

// Covers what is delicate when a key changes: the element has to be found although the name in the
// object no longer matches the one in the document, and then found again under the new name.
TEST_F(MemberKindsTest, AViewRenamedAndMadePublicIsWrittenToItsOwnElementAndReadsBack)
{
    std::unique_ptr<ConfigurationViewsType> pViews = Read<ConfigurationViewsType>(
        R"(<ConfigurationViews><ConfigView Name="A" IsPublic="Yes"/>
             <ConfigView Name="B"><ConfigOption Name="o"><ReferenceLookup>old</ReferenceLookup></ConfigOption></ConfigView>
           </ConfigurationViews>)");
    // The pointer stays usable after the rename, because the name is a member of the view and
    // changing it does not replace the object.
    ConfigViewType* pB = pViews->GetConfigView("B");
    ASSERT_NE(nullptr, pB);
    pB->SetIsPublic(true);
    pB->SetName("Cashier's");
    pB->GetConfigOption("o")->SetReferenceLookup("new");
    pViews->GetConfigView("A")->SetIsPublic(false);
    // The document still has Name="B" here while the object already says Cashier's, so the element
    // must be located by what was last read and not by the new name.
    ASSERT_TRUE(pViews->UpdateContainedData());
    // Found again by what it wrote.
    pB->GetConfigOption("o")->SetReferenceLookup("newer");
    // Now the document says Cashier's. A write-back that still searched for B would miss the
    // element, and newer would not reach the file.
    ASSERT_TRUE(pViews->UpdateContainedData());

    const std::string strSaved = (m_root / "Config" / "Views.xml").string();
    ASSERT_TRUE(pViews->SaveContents(strSaved.c_str())) << Str(pViews->GetLastError());
    // A second object reads the saved file, so the checks see what was written and not what the
    // first object still has in memory.
    ConfigurationViewsType saved(false);
    ASSERT_TRUE(saved.LoadFromFile(nullptr, strSaved.c_str(), true));
    // Still two views: the rename changed the existing element and did not add one beside it.
    ASSERT_EQ(2, saved.GetConfigViewLength());
    EXPECT_FALSE(saved.GetConfigView("A")->GetIsPublic());
    ConfigViewType* pSaved = saved.GetConfigView("Cashier's");
    ASSERT_NE(nullptr, pSaved) << ReadFile(strSaved);
    EXPECT_TRUE(pSaved->GetIsPublic());
    EXPECT_EQ("newer", Str(pSaved->GetConfigOption("o")->GetReferenceLookup()));
    EXPECT_EQ(nullptr, saved.GetConfigView("B"));
    // The document had IsPublic="Yes" on this view; the write-back puts the plain word false in
    // its place.
    EXPECT_NE(std::string::npos, ReadFile(strSaved).find("IsPublic=\"false\"")) << ReadFile(strSaved);
}

// Each row reads, merges, sets and writes one text child. When an element repeats the child, the
// later one wins on reading.
TEST_F(MemberKindsTest, AStringElementTakesTheLastChildOfItsExactName)
{
    struct Case
    {
        const char* szElement;
        const char* szChild;
        Maker make;
        std::function<zelkString(TypedDataContainer&)> get;
        std::function<void(TypedDataContainer&, const char*)> set;
    };
    // A class with several text children has a row for each, three for GUIConfig and two for
    // Language, so every child is tried on an object of its own.
    const std::vector<Case> cases = {
        {"ConfigOption", "ReferenceLookup", Make<ConfigOptionType>(),
         [](TypedDataContainer& o) { return As<ConfigOptionType>(o).GetReferenceLookup(); },
         [](TypedDataContainer& o, const char* s) { As<ConfigOptionType>(o).SetReferenceLookup(s); }},
        {"View", "Lookup", Make<ViewMapType>(), [](TypedDataContainer& o) { return As<ViewMapType>(o).GetLookup(); },
         [](TypedDataContainer& o, const char* s) { As<ViewMapType>(o).SetLookup(s); }},
        {"Translation", "ResultValue", Make<TranslationType>(),
         [](TypedDataContainer& o) { return As<TranslationType>(o).GetResultValue(); },
         [](TypedDataContainer& o, const char* s) { As<TranslationType>(o).SetResultValue(s); }},
        {"Language", "Name", Make<LanguageDefType>(), [](TypedDataContainer& o) { return As<LanguageDefType>(o).GetName(); },
         [](TypedDataContainer& o, const char* s) { As<LanguageDefType>(o).SetName(s); }},
        {"Language", "LanguageCode", Make<LanguageDefType>(),
         [](TypedDataContainer& o) { return As<LanguageDefType>(o).GetLanguageCode(); },
         [](TypedDataContainer& o, const char* s) { As<LanguageDefType>(o).SetLanguageCode(s); }},
        {"GUIConfig", "Key", Make<GUIConfigType>(), [](TypedDataContainer& o) { return As<GUIConfigType>(o).GetKey(); },
         [](TypedDataContainer& o, const char* s) { As<GUIConfigType>(o).SetKey(s); }},
        {"GUIConfig", "Value", Make<GUIConfigType>(), [](TypedDataContainer& o) { return As<GUIConfigType>(o).GetValue(); },
         [](TypedDataContainer& o, const char* s) { As<GUIConfigType>(o).SetValue(s); }},
        {"GUIConfig", "RefLookup", Make<GUIConfigType>(),
         [](TypedDataContainer& o) { return As<GUIConfigType>(o).GetRefLookup(); },
         [](TypedDataContainer& o, const char* s) { As<GUIConfigType>(o).SetRefLookup(s); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szChild);
        const std::string strOpen = std::string("<") + c.szElement + ">";
        const std::string strClose = std::string("</") + c.szElement + ">";
        const std::string strChild = c.szChild;
        // Every child name in the table has a capital letter, so the lower-case form is a
        // different element name, such as refLookup's all-lower form reflookup.
        std::string strLower = strChild;
        for (char& ch : strLower)
            ch = static_cast<char>(tolower(ch));

        // The wrongly spelled child is passed over and the value reads as empty. The temporary
        // object lives until the end of the full expression, so the getter may be called on it
        // directly.
        EXPECT_EQ("", Str(c.get(*Load(c.make, strOpen + "<" + strLower + ">x</" + strLower + ">" + strClose))));
        Object pObject = Load(c.make, strOpen + "<" + strChild + ">one</" + strChild + "><" + strChild + ">two</" +
                                          strChild + ">" + strClose);
        // Both children are present, and the value is that of the second.
        EXPECT_EQ("two", Str(c.get(*pObject)));

        // As with attributes, a feature element without the child leaves the value alone.
        ASSERT_TRUE(Merge(*pObject, std::string("<") + c.szElement + " FeatureID=\"F\"/>"));
        EXPECT_EQ("two", Str(c.get(*pObject)));
        ASSERT_TRUE(Merge(*pObject, std::string("<") + c.szElement + " FeatureID=\"F\"><" + strChild + ">merged</" +
                                        strChild + ">" + strClose));
        EXPECT_EQ("merged", Str(c.get(*pObject)));

        c.set(*pObject, "written");
        ASSERT_TRUE(pObject->UpdateContainedData());
        // The loaded text had two children of this name, so the query names the first by its
        // position to pick out a single one.
        EXPECT_EQ("written", Value(*pObject, "/" + std::string(c.szElement) + "/" + strChild + "[1]"));
        // The dump is produced as a separate text, so it is checked on its own besides the
        // object's document.
        EXPECT_NE(std::string::npos, Dump(*pObject).find("<" + strChild + ">written</" + strChild + ">"));
    }
}

// Default here means what a new object has, what stays when the element is missing, and what a
// reset restores. The row with a default of true matters most, since it tells a restored default
// from a flag simply set to false.
TEST_F(MemberKindsTest, ABooleanElementKeepsItsDefaultWhenAbsentAndAfterAReset)
{
    struct Case
    {
        const char* szElement;
        const char* szChild;
        Maker make;
        std::function<bool(TypedDataContainer&)> get;
        // Only ForceSaveRules starts as true; the other two start as false.
        bool bDefault;
    };
    const std::vector<Case> cases = {
        {"View", "Visible", Make<ViewMapType>(), [](TypedDataContainer& o) { return As<ViewMapType>(o).GetVisible(); },
         false},
        {"Language", "Default", Make<LanguageDefType>(),
         [](TypedDataContainer& o) { return As<LanguageDefType>(o).GetDefault(); }, false},
        {"ConfigLevelView", "ForceSaveRules", Make<ConfigLevelViewType>(),
         [](TypedDataContainer& o) { return As<ConfigLevelViewType>(o).GetForceSaveRules(); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szChild);
        const std::string strElement = c.szElement;
        const std::string strChild = c.szChild;
        // Wraps the text in the row's two elements, for instance
        // <View><Visible>Yes</Visible></View>. With a feature name given, the outer element also
        // gets a FeatureID and can serve as a merge source.
        auto With = [&](const std::string& strText, const char* szFeature = nullptr) {
            const std::string strFeature = szFeature != nullptr ? std::string(" FeatureID=\"") + szFeature + "\"" : "";
            return "<" + strElement + strFeature + "><" + strChild + ">" + strText + "</" + strChild + "></" +
                   strElement + ">";
        };
        Object pNew(c.make());
        EXPECT_EQ(c.bDefault, c.get(*pNew));
        EXPECT_EQ(c.bDefault, c.get(*Load(c.make, "<" + strElement + "/>")));
        EXPECT_TRUE(c.get(*Load(c.make, With("Yes"))));
        // For ForceSaveRules this shows that the text is read, because the default would have
        // given true. For the other two rows the Yes above does that.
        EXPECT_FALSE(c.get(*Load(c.make, With("false"))));

        // "2" is false from a document and true from a merge source.
        Object pObject = Load(c.make, With("2"));
        // Holds for ForceSaveRules as well: a child that is present but not read as true gives
        // false, and the default applies only when the child is missing.
        EXPECT_FALSE(c.get(*pObject));
        ASSERT_TRUE(Merge(*pObject, With("2", "F")));
        EXPECT_TRUE(c.get(*pObject));
        // The flag is true by now. For the rows whose default is false, this shows that a merge
        // without the child keeps the value and does not go back to the default.
        ASSERT_TRUE(Merge(*pObject, "<" + strElement + " FeatureID=\"F\"/>"));
        EXPECT_TRUE(c.get(*pObject));

        ASSERT_TRUE(pObject->UpdateContainedData());
        // The document was loaded with "2"; the write-back stores the word true instead.
        EXPECT_EQ("true", Value(*pObject, "/" + strElement + "/" + strChild));
        EXPECT_NE(std::string::npos, Dump(*pObject).find("<" + strChild + ">true</" + strChild + ">"));
        ParameterList properties;
        pObject->GetProperties(properties);
        // The entry is looked up by name because its position depends on the class.
        ASSERT_NE(nullptr, properties.ItemDataByName(c.szChild));
        EXPECT_EQ("true", Str(properties.ItemDataByName(c.szChild)->strValue));

        Object pFalse = Load(c.make, With("false"));
        // The reset puts ForceSaveRules back to true, so code that resets a level view must not
        // count on a cleared flag.
        pFalse->ResetDataMembers();
        EXPECT_EQ(c.bDefault, c.get(*pFalse));
    }

    // The level view lists the flag before the level, and writes it after its view list.
    std::unique_ptr<ConfigLevelViewType> pLevel =
        Read<ConfigLevelViewType>(R"(<ConfigLevelView Level="L"><ForceSaveRules>false</ForceSaveRules></ConfigLevelView>)");
    ParameterList properties;
    pLevel->GetProperties(properties);
    ASSERT_EQ(2u, properties.size());
    EXPECT_EQ("ForceSaveRules", Str(properties.ItemData(0)->ElementName));
    EXPECT_EQ("false", Str(properties.ItemData(0)->strValue));
    EXPECT_EQ("Level", Str(properties.ItemData(1)->ElementName));
    // An empty view list is enough to make its element appear in the dump, where its place can be
    // compared with the flag's. The level takes over the new object.
    pLevel->SetViewList(new ViewListType(true));
    const std::string strDump = Dump(*pLevel);
    EXPECT_LT(strDump.find("<ViewList"), strDump.find("<ForceSaveRules>")) << strDump;
}

// A contained object is reached through a pointer that can be null. Each row follows that pointer
// as it is created by a read or a merge, kept through a reset and deleted by setting null.
TEST_F(MemberKindsTest, AContainedObjectExistsOnceItsElementIsReadMergedOrSet)
{
    struct Case
    {
        const char* szParent;
        const char* szChild;
        const char* szFirst; // content of the child element
        const char* szSecond;
        Maker make;
        std::function<TypedDataContainer*(TypedDataContainer&)> get;
        // Goes through the ordinary setter with null, which is how a part is taken out of its
        // parent.
        std::function<void(TypedDataContainer&)> clear; // sets null
        // Uses the contained object without testing it, so it may be called only after get has
        // returned something.
        std::function<int(TypedDataContainer&)> count;   // of the child's entries
    };
    auto DefCount = [](TypedDataContainer& o) {
        return As<ConfigDefRootType>(o).GetConfigurationDefinition()->GetConfigDefLength();
    };
    // A parent with several parts has one row for each of them, so ConfigDefRoot appears three
    // times and GUIConfigurations twice.
    const std::vector<Case> cases = {
        {"ConfigDefRoot", "ConfigurationDefinition", R"(<ConfigDef Name="a"/>)", R"(<ConfigDef Name="b"/>)",
         Make<ConfigDefRootType>(), [](TypedDataContainer& o) -> TypedDataContainer* {
             return As<ConfigDefRootType>(o).GetConfigurationDefinition();
         },
         [](TypedDataContainer& o) { As<ConfigDefRootType>(o).SetConfigurationDefinition(nullptr); }, DefCount},
        {"ConfigDefRoot", "ConfigurationViews", R"(<ConfigView Name="a"/>)", R"(<ConfigView Name="b"/>)",
         Make<ConfigDefRootType>(), [](TypedDataContainer& o) -> TypedDataContainer* {
             return As<ConfigDefRootType>(o).GetConfigurationViews();
         },
         [](TypedDataContainer& o) { As<ConfigDefRootType>(o).SetConfigurationViews(nullptr); },
         [](TypedDataContainer& o) { return As<ConfigDefRootType>(o).GetConfigurationViews()->GetConfigViewLength(); }},
        {"ConfigDefRoot", "ConfigLevelViewMap", R"(<ConfigLevelView Level="a"/>)", R"(<ConfigLevelView Level="b"/>)",
         Make<ConfigDefRootType>(), [](TypedDataContainer& o) -> TypedDataContainer* {
             return As<ConfigDefRootType>(o).GetConfigLevelViewMap();
         },
         [](TypedDataContainer& o) { As<ConfigDefRootType>(o).SetConfigLevelViewMap(nullptr); },
         [](TypedDataContainer& o) {
             return As<ConfigDefRootType>(o).GetConfigLevelViewMap()->GetConfigLevelViewLength();
         }},
        {"ConfigLevelView", "ViewList", R"(<View name="a"/>)", R"(<View name="b"/>)", Make<ConfigLevelViewType>(),
         [](TypedDataContainer& o) -> TypedDataContainer* { return As<ConfigLevelViewType>(o).GetViewList(); },
         [](TypedDataContainer& o) { As<ConfigLevelViewType>(o).SetViewList(nullptr); },
         [](TypedDataContainer& o) { return As<ConfigLevelViewType>(o).GetViewList()->GetViewLength(); }},
        {"TranslationConfig", "TranslationText", R"(<TranslationKeyMap language="a"/>)",
         R"(<TranslationKeyMap language="b"/>)", Make<TranslationConfigType>(),
         [](TypedDataContainer& o) -> TypedDataContainer* { return As<TranslationConfigType>(o).GetTranslationText(); },
         [](TypedDataContainer& o) { As<TranslationConfigType>(o).SetTranslationText(nullptr); },
         [](TypedDataContainer& o) {
             return As<TranslationConfigType>(o).GetTranslationText()->GetTranslationKeyMapLength();
         }},
        {"LanguageConfig", "LanguageList", R"(<Language index="a"/>)", R"(<Language index="b"/>)",
         Make<LanguageConfigType>(),
         [](TypedDataContainer& o) -> TypedDataContainer* { return As<LanguageConfigType>(o).GetLanguageList(); },
         [](TypedDataContainer& o) { As<LanguageConfigType>(o).SetLanguageList(nullptr); },
         [](TypedDataContainer& o) { return As<LanguageConfigType>(o).GetLanguageList()->GetLanguageLength(); }},
        {"GUIConfigurations", "LaneConfigRefList", "<LaneConfigRef>a</LaneConfigRef>",
         "<LaneConfigRef>b</LaneConfigRef>", Make<GUIConfigurationsType>(),
         [](TypedDataContainer& o) -> TypedDataContainer* { return As<GUIConfigurationsType>(o).GetLaneConfigRefList(); },
         [](TypedDataContainer& o) { As<GUIConfigurationsType>(o).SetLaneConfigRefList(nullptr); },
         [](TypedDataContainer& o) {
             return As<GUIConfigurationsType>(o).GetLaneConfigRefList()->GetLaneConfigRefLength();
         }},
        {"GUIConfigurations", "GUIConfigList", R"(<GUIConfigSettings id="a"/>)", R"(<GUIConfigSettings id="b"/>)",
         Make<GUIConfigurationsType>(),
         [](TypedDataContainer& o) -> TypedDataContainer* { return As<GUIConfigurationsType>(o).GetGUIConfigList(); },
         [](TypedDataContainer& o) { As<GUIConfigurationsType>(o).SetGUIConfigList(nullptr); },
         [](TypedDataContainer& o) {
             return As<GUIConfigurationsType>(o).GetGUIConfigList()->GetGUIConfigSettingsLength();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szChild);
        const std::string strParent = c.szParent;
        const std::string strChild = c.szChild;
        auto Child = [&](const char* szContent) { return "<" + strChild + ">" + szContent + "</" + strChild + ">"; };
        Object pNew(c.make());
        EXPECT_EQ(nullptr, c.get(*pNew));
        EXPECT_EQ(strParent, Str(pNew->GetContainerName()));
        // A ConfigLevelView has its Level attribute to list. The other parents in the table have
        // nothing to put in a predicate, so theirs is empty.
        if (strParent != "ConfigLevelView")
        {
            EXPECT_EQ("", Str(pNew->GetAttributeList()));
        }
        EXPECT_EQ(nullptr, c.get(*Load(c.make, "<" + strParent + "/>")));

        // Two elements of the name are read into one object.
        Object pObject = Load(c.make, "<" + strParent + ">" + Child(c.szFirst) + Child(c.szSecond) + "</" + strParent + ">");
        // The address is kept to be compared after the reset.
        TypedDataContainer* pChild = c.get(*pObject);
        ASSERT_NE(nullptr, pChild);
        // The first element holds entry a and the second entry b; both end up in the one object.
        EXPECT_EQ(2, c.count(*pObject));
        EXPECT_EQ(strChild, Str(pChild->GetContainerName()));
        // A reset empties the contained object but does not replace it. The pointer to it stays
        // good, while the entries it held are gone.
        pObject->ResetDataMembers();
        EXPECT_EQ(pChild, c.get(*pObject));
        EXPECT_EQ(0, c.count(*pObject));

        // A merge brings the object when the parent has none; it carries the parent's feature.
        Object pEmpty = Load(c.make, "<" + strParent + "/>");
        ASSERT_TRUE(Merge(*pEmpty, "<" + strParent + " FeatureID=\"F\">" + Child(c.szFirst) + "</" + strParent + ">"));
        ASSERT_NE(nullptr, c.get(*pEmpty));
        EXPECT_EQ(1, c.count(*pEmpty));
        // The merge source says F, yet the new object reports Base, the feature of the parent it
        // was made for.
        EXPECT_EQ("Base", Str(c.get(*pEmpty)->GetFeatureID()));
        EXPECT_EQ(nullptr, c.get(*pEmpty)->GetContainedDataPtr()); // the feature document is gone
        EXPECT_NE(std::string::npos, Dump(*pEmpty).find("<" + strChild));

        // Taken right before the removal, with the other objects of this row still alive, so that
        // a drop can only come from the contained object and what it owns.
        const int nBefore = TypedDataContainer::s_TypeDataContainerCnt;
        c.clear(*pEmpty);
        EXPECT_EQ(nullptr, c.get(*pEmpty));
        // Only a decrease is checked, not a number, because the rows differ in whether their
        // entries are objects or plain texts.
        EXPECT_GT(nBefore, TypedDataContainer::s_TypeDataContainerCnt);
        EXPECT_EQ(std::string::npos, Dump(*pEmpty).find("<" + strChild));
    }
}

// Reads the same five entries into each keyed list class and checks which stay, what is reported
// for the refused ones and how keys are compared.
TEST_F(MemberKindsTest, AKeyedListKeepsTheFirstOfARepeatedKeyAndFindsKeysExactly)
{
    struct Case
    {
        const char* szList;  // list element
        const char* szEntry; // entry element
        const char* szKey;   // key attribute
        Maker make;
        // Returns the entry as its base type, with null for a key that is not there.
        std::function<TypedDataContainer*(TypedDataContainer&, const char*)> find;
        std::function<int(TypedDataContainer&)> count;
    };
    // The key is an attribute of the entry, not of the list, and its name differs by row: Name,
    // name, Level, language, LookupData, index or id.
    const std::vector<Case> cases = {
        {"ConfigurationDefinition", "ConfigDef", "Name", Make<ConfigurationDefinitionType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* {
             return As<ConfigurationDefinitionType>(o).GetConfigDef(k);
         },
         [](TypedDataContainer& o) { return As<ConfigurationDefinitionType>(o).GetConfigDefLength(); }},
        {"ConfigurationViews", "ConfigView", "Name", Make<ConfigurationViewsType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* {
             return As<ConfigurationViewsType>(o).GetConfigView(k);
         },
         [](TypedDataContainer& o) { return As<ConfigurationViewsType>(o).GetConfigViewLength(); }},
        {"ConfigView", "ConfigOption", "Name", Make<ConfigViewType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* { return As<ConfigViewType>(o).GetConfigOption(k); },
         [](TypedDataContainer& o) { return As<ConfigViewType>(o).GetConfigOptionLength(); }},
        {"ViewList", "View", "name", Make<ViewListType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* { return As<ViewListType>(o).GetView(k); },
         [](TypedDataContainer& o) { return As<ViewListType>(o).GetViewLength(); }},
        {"ConfigLevelViewMap", "ConfigLevelView", "Level", Make<ConfigLevelViewMapType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* {
             return As<ConfigLevelViewMapType>(o).GetConfigLevelView(k);
         },
         [](TypedDataContainer& o) { return As<ConfigLevelViewMapType>(o).GetConfigLevelViewLength(); }},
        {"TranslationText", "TranslationKeyMap", "language", Make<TranslationTextType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* {
             return As<TranslationTextType>(o).GetTranslationKeyMap(k);
         },
         [](TypedDataContainer& o) { return As<TranslationTextType>(o).GetTranslationKeyMapLength(); }},
        {"TranslationKeyMap", "Translation", "LookupData", Make<TranslationKeyMapType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* {
             return As<TranslationKeyMapType>(o).GetTranslation(k);
         },
         [](TypedDataContainer& o) { return As<TranslationKeyMapType>(o).GetTranslationLength(); }},
        {"LanguageList", "Language", "index", Make<LanguageListType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* { return As<LanguageListType>(o).GetLanguage(k); },
         [](TypedDataContainer& o) { return As<LanguageListType>(o).GetLanguageLength(); }},
        {"GUIConfigList", "GUIConfigSettings", "id", Make<GUIConfigListType>(),
         [](TypedDataContainer& o, const char* k) -> TypedDataContainer* {
             return As<GUIConfigListType>(o).GetGUIConfigSettings(k);
         },
         [](TypedDataContainer& o) { return As<GUIConfigListType>(o).GetGUIConfigSettingsLength(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szEntry);
        const std::string strEntry = c.szEntry;
        const std::string strKey = c.szKey;
        auto Entry = [&](const char* szKey) { return "<" + strEntry + " " + strKey + "=\"" + szKey + "\"/>"; };
        // The entries have the keys Key, key, Key, none and none. The third repeats the first and
        // the fifth repeats the fourth, which leaves three.
        Object pList = Load(c.make, std::string("<") + c.szList + ">" + Entry("Key") + Entry("key") + Entry("Key") +
                                        "<" + strEntry + "/><" + strEntry + "/></" + c.szList + ">");
        // The first "Key" and the first entry without the attribute stay.
        EXPECT_EQ(3, c.count(*pList));
        EXPECT_EQ(-2, pList->GetLastErrorNum());
        const std::string strMessage = "Duplicate Index for " + strEntry + ", Index = ";
        // Only the last refusal is kept on the list. That was the second entry without a key, so
        // the text ends after "Index = ".
        EXPECT_EQ(strMessage, Str(pList->GetLastError()));
        // The issue log keeps both refusals, so the one for Key can be checked there although the
        // list's own error has been overwritten.
        const std::string strLog = IssueLog();
        const std::string strLine = "[Container=" + std::string(c.szList) + "] Feature = Base; Msg=" + strMessage;
        EXPECT_NE(std::string::npos, strLog.find(strLine + "Key\n")) << strLog;
        // The line break directly after the message marks the entry without a key; without it, the
        // search would also match the line for Key.
        EXPECT_NE(std::string::npos, strLog.find(strLine + "\n")) << strLog;

        TypedDataContainer* pKey = c.find(*pList, "Key");
        ASSERT_NE(nullptr, pKey);
        EXPECT_NE(pKey, c.find(*pList, "key"));
        // A missing key attribute counts as an empty key, under which the first such entry can be
        // found.
        EXPECT_NE(nullptr, c.find(*pList, ""));
        EXPECT_EQ(nullptr, c.find(*pList, "KEY"));
        EXPECT_EQ(strEntry, Str(pKey->GetContainerName()));
    }
}

// Adding in code follows other rules than reading: a repeated key is accepted. The test then looks
// at removal and at who deletes the entries.
TEST_F(MemberKindsTest, TheKeyedListsTakeOverAddedEntriesAndDeleteEachOnce)
{
    ConfigurationDefinitionType definitions(true);
    OptionsConfigDefType* pFirst = new OptionsConfigDefType(true);
    OptionsConfigDefType* pSecond = new OptionsConfigDefType(true);
    definitions.AddNewConfigDef(pFirst, "X");
    definitions.AddNewConfigDef(pSecond, "X");
    // The key now leads to the later entry. The earlier one is still in the list but can be
    // reached only by position.
    EXPECT_EQ(pSecond, definitions.GetConfigDef("X"));
    EXPECT_EQ(2, definitions.GetConfigDefLength());
    // The length is 2, so position 2 is just past the end and gives null. This list does not
    // append there, unlike the GUIConfig list below.
    EXPECT_EQ(nullptr, definitions.GetConfigDef(2));
    EXPECT_EQ(nullptr, definitions.GetConfigDef(-1));

    // A removal under another feature keeps the entry but no longer finds it by key.
    ConfigViewType view(true);
    ConfigOptionType* pOption = new ConfigOptionType(true);
    // The name is set on the option and the key is given again to the list; adding does not need
    // one to be derived from the other.
    pOption->SetName("o");
    view.AddNewConfigOption(pOption, "o");
    EXPECT_FALSE(view.RemoveConfigOption("o", "Other"));
    EXPECT_EQ(nullptr, view.GetConfigOption("o"));
    EXPECT_EQ(pOption, view.GetConfigOption(0));
    // Succeeds although the lookup by key already fails, so the removal finds the entry by another
    // way than GetConfigOption does. The feature must match, and an option built in code belongs
    // to Base.
    EXPECT_TRUE(view.RemoveConfigOption("o", "Base"));
    EXPECT_EQ(0, view.GetConfigOptionLength());

    // Counted after the option is gone, so the two definitions are the only objects that the reset
    // can take away.
    const int nBefore = TypedDataContainer::s_TypeDataContainerCnt;
    definitions.ResetDataMembers();
    // Exactly two fewer: the first definition is deleted although its key was taken over, and the
    // second is not deleted twice. Both local pointers are invalid from here on.
    EXPECT_EQ(nBefore - 2, TypedDataContainer::s_TypeDataContainerCnt);
    EXPECT_EQ(0, definitions.GetConfigDefLength());
    EXPECT_EQ(nullptr, definitions.GetConfigDef("X"));
}

// These entries have no key, so the position is their only identity. The test shows what that
// means for reading at the end of the list, for write-back, for a merge and for the dump.
TEST_F(MemberKindsTest, GUIEntriesAreKnownByPositionAppendedByAMergeAndWrittenBackByPosition)
{
    // Both entries have the key k, which would make one a duplicate in a keyed list. The second
    // also has a child that the class does not read, and it loads all the same.
    std::unique_ptr<GUIConfigSettingsType> pSettings = Read<GUIConfigSettingsType>(
        R"(<GUIConfigSettings id="Main">
             <GUIConfig><Key>k</Key><Value>1</Value></GUIConfig>
             <GUIConfig><Key>k</Key><Value>2</Value><Other>x</Other></GUIConfig>
           </GUIConfigSettings>)");
    ASSERT_EQ(2, pSettings->GetGUIConfigLength());
    EXPECT_EQ("", Str(pSettings->GetGUIConfig(1)->GetRefLookup()));

    // At its length the list appends an entry made from the base data template.
    GUIConfigType* pAppended = pSettings->GetGUIConfig(2);
    ASSERT_NE(nullptr, pAppended);
    EXPECT_EQ("GUIConfig", Str(pAppended->GetContainerName()));
    EXPECT_EQ(3, pSettings->GetGUIConfigLength());
    // Position 4 is beyond the length of 3 and gives null without adding anything. Only the
    // position equal to the length appends, so a loop has to stop before it.
    EXPECT_EQ(nullptr, pSettings->GetGUIConfig(4));
    EXPECT_EQ(3, pSettings->GetGUIConfigLength());

    // Write-back pairs entries with elements by position and creates none.
    pSettings->GetGUIConfig(0)->SetValue("one");
    pSettings->GetGUIConfig(1)->SetValue("two");
    // Gives the appended entry a value that the dump must show later, although the write-back
    // below makes no element for it.
    pAppended->SetValue("three");
    ASSERT_TRUE(pSettings->UpdateContainedData());
    XMLDataWrapper* pDocument = pSettings->GetContainedDataPtr();
    // With the same Key in both entries, only the position can have sent one and two to the right
    // elements.
    EXPECT_EQ("one", Str(pDocument->GetSingleValue("//GUIConfig[1]/Value", TRUE))) << Text(pDocument);
    EXPECT_EQ("two", Str(pDocument->GetSingleValue("//GUIConfig[2]/Value", TRUE)));
    EXPECT_FALSE(pDocument->NodeExists("//GUIConfig[3]", TRUE));

    // A merge appends every entry of the feature and takes its id; the dump addresses
    // the entries by position.
    ASSERT_TRUE(Merge(*pSettings, R"(<GUIConfigSettings FeatureID="F" id="Other">
                                       <GUIConfig><Key>f</Key></GUIConfig><GUIConfig><Key>g</Key></GUIConfig>
                                     </GUIConfigSettings>)"));
    // The three entries held before the merge and the feature's two make five, so f is at position
    // 3 and g at position 4.
    ASSERT_EQ(5, pSettings->GetGUIConfigLength());
    EXPECT_EQ("f", Str(pSettings->GetGUIConfig(3)->GetKey()));
    EXPECT_EQ("g", Str(pSettings->GetGUIConfig(4)->GetKey()));
    // An appended entry reports Base and not F, unlike a keyed entry that a feature adds to its
    // list.
    EXPECT_EQ("Base", Str(pSettings->GetGUIConfig(4)->GetFeatureID()));
    EXPECT_EQ(nullptr, pSettings->GetGUIConfig(4)->GetContainedDataPtr());
    EXPECT_EQ("Other", Str(pSettings->Getid()));

    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<GUIConfigList></GUIConfigList>", false));
    ASSERT_TRUE(pSettings->DumpMergeContents("//GUIConfigList", pOutput.get(), -1, false));
    pOutput->RebuildDocumentWrapper();
    // XPath counts from 1 and the list from 0, so the entry at position 4 is GUIConfig[5].
    EXPECT_EQ("g", Str(pOutput->GetSingleValue("//GUIConfigSettings/GUIConfig[5]/Key", TRUE))) << Text(pOutput.get());
    // The entry that the write-back left out of the document is in the dump, which is made from
    // the list itself.
    EXPECT_EQ("three", Str(pOutput->GetSingleValue("//GUIConfigSettings/GUIConfig[3]/Value", TRUE)));
}

// These lists hold plain texts instead of objects. A getter therefore cannot answer null, and an
// empty text may stand for a missing position as well as for an empty element.
TEST_F(MemberKindsTest, ATextListAppendsOneEmptyTextAtItsLengthAndMergedTexts)
{
    struct Case
    {
        const char* szElement;
        const char* szText;
        Maker make;
        std::function<int(TypedDataContainer&)> length;
        std::function<zelkString(TypedDataContainer&, int)> get;
    };
    const std::vector<Case> cases = {
        {"Translation", "Doc", Make<TranslationType>(),
         [](TypedDataContainer& o) { return As<TranslationType>(o).GetDocLength(); },
         [](TypedDataContainer& o, int i) { return As<TranslationType>(o).GetDoc(i); }},
        {"LaneConfigRefList", "LaneConfigRef", Make<LaneConfigRefListType>(),
         [](TypedDataContainer& o) { return As<LaneConfigRefListType>(o).GetLaneConfigRefLength(); },
         [](TypedDataContainer& o, int i) { return As<LaneConfigRefListType>(o).GetLaneConfigRef(i); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szText);
        const std::string strText = c.szText;
        // Builds one element for each text, so {"A", "B"} gives two neighbouring elements in that
        // order.
        auto Texts = [&](std::initializer_list<const char*> texts) {
            std::string strXML;
            for (const char* szText : texts)
                strXML += "<" + strText + ">" + szText + "</" + strText + ">";
            return strXML;
        };
        // Collects the texts in order. The loop must stay below the length, since asking for the
        // position at the length would append a text and the loop would not end.
        auto All = [&](TypedDataContainer& o) {
            std::vector<std::string> vTexts;
            for (int i = 0; i < c.length(o); ++i)
                vTexts.push_back(Str(c.get(o, i)));
            return vTexts;
        };
        const std::string strOpen = std::string("<") + c.szElement;
        const std::string strClose = std::string("</") + c.szElement + ">";
        Object pObject = Load(c.make, strOpen + ">" + Texts({"A", "", "A"}) + strClose);
        // The empty text and the second A both keep their places: nothing is dropped or joined.
        EXPECT_EQ((std::vector<std::string>{"A", "", "A"}), All(*pObject));

        Object pList = Load(c.make, strOpen + ">" + Texts({"A", "B"}) + strClose);
        EXPECT_EQ("", Str(c.get(*pList, -1)));
        EXPECT_EQ("", Str(c.get(*pList, 5)));
        // Neither the negative position nor the one far past the end has changed the list; both
        // just gave empty text.
        EXPECT_EQ(2, c.length(*pList));
        EXPECT_EQ("B", Str(c.get(*pList, 1)));
        EXPECT_EQ(2, c.length(*pList));

        // A merge appends the feature's texts after those held, repeats included.
        ASSERT_TRUE(Merge(*pList, strOpen + " FeatureID=\"F\">" + Texts({"B"}) + strClose));
        // B was held already and is appended again, so merging the same feature text twice would
        // add it twice.
        EXPECT_EQ((std::vector<std::string>{"A", "B", "B"}), All(*pList));

        // At the length one empty text is appended; write-back changes the elements there are.
        EXPECT_EQ("", Str(c.get(*pList, 3)));
        // A, B and the merged B made three; reading position 3 added the empty fourth.
        EXPECT_EQ(4, c.length(*pList));
        ASSERT_TRUE(pList->UpdateContainedData());
        XMLDataWrapper* pDocument = pList->GetContainedDataPtr();
        EXPECT_EQ("B", Str(pDocument->GetSingleValue(("//" + strText + "[2]").c_str(), TRUE))) << Text(pDocument);
        // The document still has its two elements. The merged text and the appended one exist only
        // in the list.
        EXPECT_FALSE(pDocument->NodeExists(("//" + strText + "[3]").c_str(), TRUE));
    }
}

} // namespace ConfigTypesTesting
