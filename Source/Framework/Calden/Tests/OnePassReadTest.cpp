// A document read in one pass from its events (DataEventReader, the classes' generated
// ReadMemberEvents) gives the objects that its document gives them: every document of the
// repository, documents of every shape the members can meet, and documents the parsers
// refuse, which the one-pass load leaves to the document's load and its errors.
#include "ConfigTypesTestFixture.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ActionItemType.h"
#include "ActionRespType.h"
#include "AudioLookupConfigType.h"
#include "BasicClassFactoryType.h"
#include "CaptureConfigSubRuleType.h"
#include "CaptureConfigType.h"
#include "CommConfigType.h"
#include "ContainerBlocks.h"
#include "ConfigDefRootType.h"
#include "DBManagerThreadConfigType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "XMLDataWrapper.h"
#include "DataListDataEntryType.h"
#include "DataListType.h"
#include "EventFilterTestType.h"
#include "EventPacketFilterType.h"
#include "FilterPropertyTestType.h"
#include "ItemIdentifyEntryType.h"
#include "ItemIdentifierType.h"
#include "OptionsConfigDefType.h"
#include "PreProcessDataEntryType.h"
#include "PreProcessDataType.h"
#include "StateActionDataEntryType.h"
#include "StateActionDataType.h"
#include "StateActionDefType.h"
#include "StateActionHandlerType.h"
#include "StateActionListType.h"
#include "StateActionMapType.h"
#include "StateActionParameterType.h"
#include "StateActionParametersListType.h"
#include "StateActionRespType.h"
#include "StateClassFactoryType.h"
#include "StateDefinitionType.h"
#include "StateProcessingRootType.h"
#include "StateTableType.h"
#include "StateTriggerFilterDefType.h"
#include "StateTriggersListType.h"
#include "StructureTransformDefType.h"
#include "TableValueLookup.h"
#include "TarviaDBConfigType.h"
#include "TenderDataListType.h"
#include "TestFilterType.h"
#include "TriggerFiltersType.h"
#include "VarInputSourceType.h"
#include "VarInputType.h"

namespace ConfigTypesTesting
{
// Beside the other tests of the program in one translation unit.
namespace OnePassTesting
{
namespace
{

namespace fs = std::filesystem;

// Objects of different classes are held and deleted through the common base, so one comparison
// routine can serve rows of different types.
typedef std::unique_ptr<TypedDataContainer> Owned;
// Gives a new object that the caller owns. BothWays calls one Maker twice to get two equal,
// untouched objects, one for each way of reading; callers wrap the raw pointer in Owned at once.
typedef std::function<TypedDataContainer*()> Maker;

// Puts a class into a table row as a value. The lambda captures nothing and builds the object when
// called, not when the row is made, so a row can yield as many objects as a test asks for.
template <class T>
Maker Make()
{
    return [] { return new T(false); };
}

// What a document holds beyond its dump's text, for every object of the state-processing
// documents: whether each read, its error, its predicate and feature, that it keeps no
// document, and which entry each keyed list finds by each entry's key.
class Walk
{
public:
    // The lines gathered so far, in the order of the visits. An object of a class without a walk
    // leaves this empty.
    std::string Text() const { return m_out.str(); }

    // Writes one line for one object. It is a template so that the getters are called on the
    // object's own class, and it accepts null so that callers can pass an optional member straight
    // from its getter.
    template <class T>
    void Object(T* pObject, const std::string& strPath)
    {
        if (pObject == nullptr)
        {
            // An absent member gets a line of its own. A member that one way of reading makes and
            // the other does not then shows as a difference under its path, instead of shifting
            // the lines after it unnoticed.
            m_out << strPath << " none\n";
            return;
        }
        // Texts are set between quotes or brackets so that blanks at their ends show; a predicate
        // such as "@Index='0' " ends in one. Asking for the predicate here also brings about its
        // making, since that waits for the first ask.
        m_out << strPath << " <" << pObject->GetContainerName() << "> " << (pObject->Valid() ? "valid" : "invalid")
              << " error " << pObject->GetLastErrorNum() << " '" << pObject->GetLastError() << "' feature '"
              << pObject->GetFeatureID() << "' predicate [" << pObject->GetElementPredicate() << "] "
              << (pObject->GetContainedDataPtr() != nullptr ? "holds a document" : "no document") << "\n";
    }

    // Each entry of a keyed list, and the place of the entry its key finds.
    template <class Owner, class Entry, class Key>
    void Keyed(Owner* pOwner, const std::string& strPath, int (Owner::*length)(), Entry* (Owner::*byIndex)(int),
               Entry* (Owner::*byKey)(const zelkString&), Key key, const std::function<void(Entry*, std::string)>& visit)
    {
        // A null owner writes nothing here, because the caller has already recorded it through
        // Object. The length is asked again on each turn, and the entries come in list order, so a
        // change of order between the two ways of reading shows as well.
        for (int i = 0; pOwner != nullptr && i < (pOwner->*length)(); ++i)
        {
            // Both getters share one name in the classes walked. The parameter types, int here and
            // text for the key, are what select the overload at each call of Keyed.
            Entry* pEntry = (pOwner->*byIndex)(i);
            const std::string strEntry = strPath + "[" + std::to_string(i) + "]";
            // The key function reads a member of the entry, so it must not be called for a null
            // one. A null entry counts as found nowhere by key and is passed on to the visitor,
            // which has to accept null.
            Entry* pFound = pEntry != nullptr ? (pOwner->*byKey)(key(pEntry)) : nullptr;
            // Stays -1 when the lookup gives an object that is not in the list, or null while the
            // list has no null entry.
            int nFound = -1;
            // Keeps the first place whose pointer is the found one; once nFound is 0 or more it no
            // longer changes. Were two entries to share a key and the lookup to give the first,
            // entry [1] would report 0, which tells how duplicates were entered in the key map,
            // something the dumped text does not tell.
            for (int j = 0; j < (pOwner->*length)(); ++j)
                nFound = (pOwner->*byIndex)(j) == pFound && nFound < 0 ? j : nFound;
            m_out << strEntry << " found by its key at " << nFound << "\n";
            // Goes down into the entry right after its own line, so the children stand below their
            // parent and carry its path as a prefix.
            visit(pEntry, strEntry);
        }
    }

    // Start of the walk for a state table document. The order is depth first: root, table, then
    // each state with its triggers, items and data before the next state.
    void Root(StateProcessingRootType& root)
    {
        Object(&root, "root");
        StateTableType* pTable = root.GetStateTable();
        Object(pTable, "table");
        // The visitor is wrapped in std::function by hand, here and in the other calls, because a
        // bare lambda does not let the compiler deduce Entry for the std::function parameter of
        // Keyed.
        Keyed(pTable, "state", &StateTableType::GetStateLength, &StateTableType::GetState, &StateTableType::GetState,
              [](StateDefinitionType* p) { return p->GetName(); },
              std::function<void(StateDefinitionType*, std::string)>(
                  [this](StateDefinitionType* p, std::string s) { State(p, s); }));
    }

    void State(StateDefinitionType* pState, const std::string& strPath)
    {
        // Recorded before the null test, so that a null state still leaves its "none" line.
        Object(pState, strPath);
        if (pState == nullptr)
            return;
        // The triggers run before and after a state are single items of the same class as those in
        // the action lists, so the same visit serves them.
        Item(pState->GetPreStateTrigger(), strPath + "/pre");
        Item(pState->GetPostStateTrigger(), strPath + "/post");
        StateTriggersListType* pTriggers = pState->GetStateTriggers();
        Object(pTriggers, strPath + "/triggers");
        // The triggers may be null when a state has none, as with an empty State element; Object
        // has then written "none" and Keyed adds nothing.
        Keyed(pTriggers, strPath + "/list", &StateTriggersListType::GetStateActionLength,
              &StateTriggersListType::GetStateAction, &StateTriggersListType::GetStateAction,
              [](StateActionListType* p) { return p->GetTrigger(); },
              std::function<void(StateActionListType*, std::string)>([this](StateActionListType* p, std::string s) {
                  Object(p, s);
                  // The second level of keyed lists: the trigger finds the action list, and the
                  // item's index, as text, finds the item in it.
                  Keyed(p, s + "/item", &StateActionListType::GetActionItemLength, &StateActionListType::GetActionItem,
                        &StateActionListType::GetActionItem, [](ActionItemType* pItem) { return pItem->GetIndex(); },
                        std::function<void(ActionItemType*, std::string)>(
                            [this](ActionItemType* pItem, std::string strItem) { Item(pItem, strItem); }));
              }));
    }

    // Serves the items of a list as well as the pre and post triggers of a state, and passes on to
    // the data of the item and of its responses.
    void Item(ActionItemType* pItem, const std::string& strPath)
    {
        Object(pItem, strPath);
        if (pItem == nullptr)
            return;
        Data(pItem->GetActionData(), strPath + "/data");
        ActionRespType* pResp = pItem->GetActionResp();
        Object(pResp, strPath + "/resp");
        // The lookup takes text, so the result is turned into text before it is used as the key.
        // Spellings of one number, such as '+3' and '03' in the cases below, thus meet the key map
        // in the form that the member gives back.
        Keyed(pResp, strPath + "/resp", &ActionRespType::GetPostActionRespLength, &ActionRespType::GetPostActionResp,
              &ActionRespType::GetPostActionResp,
              [](StateActionRespType* p) { return SupportFunc::GetStrValue(p->GetResult()); },
              std::function<void(StateActionRespType*, std::string)>([this](StateActionRespType* p, std::string s) {
                  Object(p, s);
                  if (p != nullptr)
                      Data(p->GetActionData(), s + "/data");
              }));
    }

    // Reached from an item and from each response to it, with the path telling the two apart:
    // "/data" directly below the item or below "/resp[0]".
    void Data(StateActionDataType* pData, const std::string& strPath)
    {
        Object(pData, strPath);
        Keyed(pData, strPath, &StateActionDataType::GetDataLength, &StateActionDataType::GetData,
              &StateActionDataType::GetData, [](StateActionDataEntryType* p) { return p->GetName(); },
              std::function<void(StateActionDataEntryType*, std::string)>(
                  [this](StateActionDataEntryType* p, std::string s) {
                      Object(p, s);
                      if (p == nullptr)
                          return;
                      // An entry may carry its value through input sources, through a list of
                      // further entries, or through both; all are walked, and an absent one leaves
                      // a "none" line.
                      Inputs(p->GetVarInput(), s + "/var");
                      DataListType* pList = p->GetDataList();
                      Object(pList, s + "/list");
                      Keyed(pList, s + "/list", &DataListType::GetDataListItemLength, &DataListType::GetDataListItem,
                            &DataListType::GetDataListItem, [](DataListDataEntryType* pItem) { return pItem->GetName(); },
                            std::function<void(DataListDataEntryType*, std::string)>(
                                [this](DataListDataEntryType* pItem, std::string strItem) {
                                    Object(pItem, strItem);
                                    if (pItem != nullptr)
                                        Inputs(pItem->GetVarInput(), strItem + "/var");
                                }));
                  }));
    }

    // Input sources have no key to look up, so they are visited by place alone. Their
    // preprocessing entries do have names and go through Keyed.
    void Inputs(VarInputType* pInputs, const std::string& strPath)
    {
        Object(pInputs, strPath);
        for (int i = 0; pInputs != nullptr && i < pInputs->GetInputSourceLength(); ++i)
        {
            VarInputSourceType* pSource = pInputs->GetInputSource(i);
            const std::string strSource = strPath + "[" + std::to_string(i) + "]";
            Object(pSource, strSource);
            // A null source yields null data, so the line for "/pre" is written in either case and
            // the number of lines per source does not depend on it.
            PreProcessDataType* pData = pSource != nullptr ? pSource->GetPreProcessData() : nullptr;
            Object(pData, strSource + "/pre");
            Keyed(pData, strSource + "/pre", &PreProcessDataType::GetProcessDataLength,
                  &PreProcessDataType::GetProcessData, &PreProcessDataType::GetProcessData,
                  [](PreProcessDataEntryType* p) { return p->GetName(); },
                  std::function<void(PreProcessDataEntryType*, std::string)>(
                      [this](PreProcessDataEntryType* p, std::string s) { Object(p, s); }));
        }
    }

    // The walk for the documents that define actions: handlers by action ID, their parameters by
    // name, then the classes of the factory.
    void Actions(StateActionDefType& root)
    {
        Object(&root, "root");
        StateActionMapType* pMap = root.GetActionMap();
        Object(pMap, "map");
        Keyed(pMap, "handler", &StateActionMapType::GetActionHandlerLength, &StateActionMapType::GetActionHandler,
              &StateActionMapType::GetActionHandler, [](StateActionHandlerType* p) { return p->GetActionID(); },
              std::function<void(StateActionHandlerType*, std::string)>([this](StateActionHandlerType* p, std::string s) {
                  Object(p, s);
                  // The parameters are asked through a null test because this visitor, unlike
                  // State and Item, has no early return for a null entry.
                  StateActionParametersListType* pParameters = p != nullptr ? p->GetParameters() : nullptr;
                  Object(pParameters, s + "/parameters");
                  Keyed(pParameters, s + "/parameter", &StateActionParametersListType::GetParameterLength,
                        &StateActionParametersListType::GetParameter, &StateActionParametersListType::GetParameter,
                        [](StateActionParameterType* pParameter) { return pParameter->GetName(); },
                        std::function<void(StateActionParameterType*, std::string)>(
                            [this](StateActionParameterType* pParameter, std::string strParameter) {
                                Object(pParameter, strParameter);
                            }));
              }));
        StateClassFactoryType* pFactory = root.GetClassFactory();
        Object(pFactory, "factory");
        // The classes are compared by place, as the factory is not asked for them by key here.
        for (int i = 0; pFactory != nullptr && i < pFactory->GetClassLength(); ++i)
            Object(pFactory->GetClass(i), "class[" + std::to_string(i) + "]");
    }

    // The walk for trigger filters: packet filters by packet ID, their tests by index, and below
    // those the two lists that Test visits.
    void Filters(StateTriggerFilterDefType& root)
    {
        Object(&root, "root");
        TriggerFiltersType* pFilters = root.GetTriggerFilters();
        Object(pFilters, "filters");
        Keyed(pFilters, "packet", &TriggerFiltersType::GetEventPacketFilterLength,
              &TriggerFiltersType::GetEventPacketFilter, &TriggerFiltersType::GetEventPacketFilter,
              [](EventPacketFilterType* p) { return p->GetPacketID(); },
              std::function<void(EventPacketFilterType*, std::string)>([this](EventPacketFilterType* p, std::string s) {
                  Object(p, s);
                  Keyed(p, s + "/test", &EventPacketFilterType::GetEventFilterTestLength,
                        &EventPacketFilterType::GetEventFilterTest, &EventPacketFilterType::GetEventFilterTest,
                        [](EventFilterTestType* pTest) { return pTest->GetIndex(); },
                        std::function<void(EventFilterTestType*, std::string)>(
                            [this](EventFilterTestType* pTest, std::string strTest) { Test(pTest, strTest); }));
              }));
    }

    // One test holds two independent keyed lists, property tests by name and filters by index.
    // They get different path parts, so that entry 0 of one cannot be taken for entry 0 of the
    // other.
    void Test(EventFilterTestType* pTest, const std::string& strPath)
    {
        Object(pTest, strPath);
        Keyed(pTest, strPath + "/property", &EventFilterTestType::GetFilterPropertyTestLength,
              &EventFilterTestType::GetFilterPropertyTest, &EventFilterTestType::GetFilterPropertyTest,
              [](FilterPropertyTestType* p) { return p->GetName(); },
              std::function<void(FilterPropertyTestType*, std::string)>([this](FilterPropertyTestType* p, std::string s) {
                  Object(p, s);
                  if (p != nullptr)
                      Inputs(p->GetVarInput(), s + "/var");
              }));
        Keyed(pTest, strPath + "/filter", &EventFilterTestType::GetTestFilterLength, &EventFilterTestType::GetTestFilter,
              &EventFilterTestType::GetTestFilter, [](TestFilterType* p) { return p->GetIndex(); },
              std::function<void(TestFilterType*, std::string)>([this](TestFilterType* p, std::string s) {
                  Object(p, s);
                  if (p != nullptr)
                      Object(p->GetTestValue(), s + "/value");
              }));
    }

private:
    // One stream for the whole walk. Both ways of reading are compared as whole texts, so the
    // order of visits has to depend on the objects alone.
    std::ostringstream m_out;
};

// The object as its text with its merge attributes, whether it read and its error; for the
// state-processing documents every object's own state as well (Walk).
std::string Described(TypedDataContainer& object)
{
    // Builds the text on which the comparisons of this test rest. Two objects count as equal when
    // their descriptions are the same string, so a property that neither the dump nor the walk
    // writes is not compared.
    std::string strText;
    DataTextWriter writer;
    // An object that cannot be written, as may be after a refused load, gets a fixed text in place
    // of its dump. The validity, error and walk lines are compared all the same.
    if (!writer.Write(object, true, strText))
        strText = "(not written as text)";
    std::ostringstream out;
    out << (object.Valid() ? "valid" : "invalid") << " error " << object.GetLastErrorNum() << " '"
        << object.GetLastError() << "' " << (object.GetContainedDataPtr() != nullptr ? "holds a document" : "no document")
        << "\n"
        << strText << "\n";
    // The class is found at run time, since the object comes as its base. For a class outside the
    // three state-processing roots the walk stays empty, and the comparison rests on the dump and
    // the lines above it.
    Walk walk;
    if (auto* pTable = dynamic_cast<StateProcessingRootType*>(&object))
        walk.Root(*pTable);
    else if (auto* pActions = dynamic_cast<StateActionDefType*>(&object))
        walk.Actions(*pActions);
    else if (auto* pFilters = dynamic_cast<StateTriggerFilterDefType*>(&object))
        walk.Filters(*pFilters);
    return out.str() + walk.Text();
}

// Serves each configuration name from documents (files or texts): as packets only, or
// also as their sources for a one-pass read. Counts the packets it loads.
class SourceLoader : public ConfigLoaderBase
{
public:
    // One document in either form. The flag decides how the string is taken: as the path of a file
    // when true, as the XML itself when false.
    struct Document
    {
        bool bFile;
        std::string strFileOrText;
    };

    // The documents are moved in and owned; the store is a plain pointer, not owned, and has to
    // outlive the loader. It may be null, in which case packets get no lookup.
    SourceLoader(std::map<std::string, std::vector<Document>> documents, bool bSources, ValueLookupBase* pStore)
        : m_documents(std::move(documents)), m_bSources(bSources), m_pStore(pStore)
    {
    }

    // The count in a map is 0 or 1, so a known name has a single load source and an unknown name
    // has none.
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return m_documents.count(sConfigName); }
    // Each document of a name is one location, numbered from 0 in the order given. An unknown name
    // makes at() throw, so the name has to be one that the loader was made with.
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override
    {
        return static_cast<int>(m_documents.at(sConfigName).size());
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int nLocation, XMLDataWrapper* pOutput,
                             zelkString*) override
    {
        // Counted before the load, so a packet that then fails to load counts too. The figure is
        // the number of packets asked for, not of those that loaded.
        ++m_nPackets;
        const Document& document = m_documents.at(sConfigName).at(static_cast<size_t>(nLocation));
        const BOOL bLoaded = document.bFile ? pOutput->Load(document.strFileOrText.c_str())
                                            : pOutput->LoadFromXML(document.strFileOrText.c_str());
        // The same store is given to packets here and to sources below, so a reference found in a
        // CDATA text is looked up in the same place whichever way the document is read.
        if (m_pStore != nullptr)
            pOutput->SetLookupReference(m_pStore);
        return bLoaded != FALSE;
    }
    // Offers the document itself, unparsed, for a one-pass read. Calls here do not change the
    // packet count, which is how a test sees that a document was read without a packet.
    bool GetNextConfigSource(const zelkString& sConfigName, int, int nLocation, ConfigDocumentSource& source) override
    {
        // With sources turned off the loader declines each time, which leaves the packet as the
        // way to get a document.
        if (!m_bSources)
            return false;
        const Document& document = m_documents.at(sConfigName).at(static_cast<size_t>(nLocation));
        // Flag and text must agree: the line after this one fills the file name or the text
        // according to the same flag, and the other one stays as it was made.
        source.bFile = document.bFile;
        (document.bFile ? source.sFile : source.strText) = document.strFileOrText.c_str();
        source.pLookup = m_pStore;
        return true;
    }
    // The loader has no lookup of its own to offer; the store travels with each packet and source
    // instead.
    ValueLookupBase* GetLookupRef() override { return nullptr; }

    // The test reads this after a load to tell how many documents came as packets.
    int Packets() const { return m_nPackets; }

private:
    std::map<std::string, std::vector<Document>> m_documents;
    bool m_bSources;
    ValueLookupBase* m_pStore;
    int m_nPackets = 0;
};

} // namespace

// Adds to the common fixture a value store, a view of the issue log, and the two comparisons:
// BothWays for a single read of one document, LoadedBothWays for a whole load by name, with
// merging and fallback.
class OnePassReadTest : public ConfigTypesTest
{
protected:
    void SetUp() override
    {
        ConfigTypesTest::SetUp();
        // The blanks at both ends are deliberate in effect: a difference in how the two ways trim
        // a looked-up text would show in the dump. The name "Missing", used by a case below, is
        // left unset so that a failed lookup is met as well.
        m_store.SetStringValue("LaneName", "  Lane 7 ");
        m_store.SetStringValue("Currency", "EUR");
    }

    // What the feature issue log gained since the last call.
    std::string NewIssues()
    {
        // The log is read whole and cut where the last call ended. Calling this is thus also the
        // way to discard what was logged before a comparison.
        const std::string strLog = ReadFile(m_root / "Capture" / "FeatureLoadIssueList.log");
        // The start is held to the log's present size because substr throws when it lies beyond
        // the end. If 500 characters were seen before and the log now has 200, the start becomes
        // 200 and the result is empty.
        const std::string strNew = strLog.substr(std::min(m_nIssueLog, strLog.size()));
        m_nIssueLog = strLog.size();
        return strNew;
    }

    // The object of maker's class as its document's read-only load leaves it, and as its
    // one-pass read does, both described with the issues they logged; a document that does
    // not read leaves the one-pass object as made (the caller's load then takes the
    // document's path).
    std::pair<std::string, std::string> BothWays(const Maker& make, const SourceLoader::Document& document)
    {
        // The result is dropped on purpose: it moves the mark past issues of earlier reads, which
        // would otherwise be put down to the first of the two reads.
        NewIssues();
        Owned pDocumentRead(make());
        // The packet is owned here until it has loaded. If the load fails, it is deleted at the
        // end of this function and the object stays as it was made.
        std::unique_ptr<XMLDataWrapper> pPacket(Factory().GetNewXMLDataWrapper());
        const BOOL bLoaded = document.bFile ? pPacket->Load(document.strFileOrText.c_str())
                                            : pPacket->LoadFromXML(document.strFileOrText.c_str());
        // The lookup has to be set before the object reads from the packet, because that is when
        // references in the texts are resolved.
        pPacket->SetLookupReference(&m_store);
        // release() hands the packet over to the call, so it must not be used after this. The last
        // argument, true, asks for the read-only load that the one-pass read is measured against.
        if (bLoaded)
            pDocumentRead->LoadFromDataPacket(nullptr, pPacket.release(), true);
        // Taken between the two reads, so that each read's issues go with its own description.
        const std::string strDocumentIssues = NewIssues();
        Owned pEventsRead(make());
        ConfigDocumentSource source;
        source.bFile = document.bFile;
        (document.bFile ? source.sFile : source.strText) = document.strFileOrText.c_str();
        source.pLookup = &m_store;
        // The result of the one-pass read is itself compared: it has to be true exactly when the
        // document loaded and the object read from it is valid. A failure here does not stop the
        // test, so the descriptions are still returned and compared.
        EXPECT_EQ(bLoaded != FALSE && pDocumentRead->Valid(), DataEventReader::Read(*pEventsRead, source, nullptr))
            << document.strFileOrText;
        const std::string strEventsIssues = NewIssues();
        // The issues are appended to the description, so an issue logged by one way alone, or
        // logged twice, makes the two differ even when the objects are equal.
        return {Described(*pDocumentRead) + strDocumentIssues, Described(*pEventsRead) + strEventsIssues};
    }

    // A root of class T loaded by the name from the documents, both ways: by InitializeConfig
    // and by InitializeConfigInOnePass, with the packets each loaded.
    template <class T>
    std::pair<std::string, std::string> LoadedBothWays(const std::vector<SourceLoader::Document>& vDocuments,
                                                       int* pOnePassPackets = nullptr)
    {
        // Indexed by the loop's flag: 0 is the load by document, 1 the load in one pass.
        std::string strDescribed[2];
        NewIssues();
        // The order is fixed, document first, and each round uses a new loader and a new root, so
        // nothing that the first load made is reused by the second.
        for (bool bOnePass : {false, true})
        {
            // The flag also decides whether the loader offers sources, so the first round can get
            // its documents as packets alone. Both rounds use the same documents under the one
            // name "Doc".
            SourceLoader* pLoader = new SourceLoader({{"Doc", vDocuments}}, bOnePass, &m_store);
            StructuralConfigLoader::SetConfigLoader(pLoader);
            T root(false);
            // Both calls take the same arguments. The one-pass call may still ask the loader for
            // packets, for a feature to be merged or a document it could not read in one pass.
            if (bOnePass)
                root.InitializeConfigInOnePass("Doc", nullptr);
            else
                root.InitializeConfig("Doc", nullptr);
            // Described while the root is still alive, at the end of its round, with the issues
            // logged since the previous round.
            strDescribed[bOnePass] = Described(root) + NewIssues();
            // Read from the loader while it is still the one that was set; the pointer is not used
            // after this round. The count of the first round is not reported.
            if (bOnePass && pOnePassPackets != nullptr)
                *pOnePassPackets = pLoader->Packets();
        }
        return {strDescribed[0], strDescribed[1]};
    }

    // A file of the lane tree's Config holding the text.
    std::string ConfigFile(const std::string& strName, const std::string& strText)
    {
        // Gives back the full path as a string, ready to be used as the text of a Document whose
        // file flag is true.
        const fs::path path = m_root / "Config" / strName;
        WriteFile(path, strText);
        return path.string();
    }

    // Given to loaders, packets and sources as a plain pointer, so it must live as long as any of
    // them is in use; as a member of the fixture it lasts for the whole test.
    TableValueLookup m_store;
    // The length of the issue log at the last call of NewIssues, 0 before the first.
    size_t m_nIssueLog = 0;
};

// Pairs each XML file found with the class whose container name is its root element, so a new
// document of a known kind is compared without a change here. A new kind of root needs a line in
// the list of makers.
TEST_F(OnePassReadTest, EveryDocumentOfTheRepositoryReadsInOnePassAsItsDocumentReadsIt)
{
    const std::vector<Maker> makers{Make<StateProcessingRootType>(),   Make<StateActionDefType>(),
                                    Make<StateTriggerFilterDefType>(), Make<LoadConfigType>(),
                                    Make<FactoryConfigType>(),         Make<DeviceConfigType>(),
                                    Make<TarviaConfigType>(),          Make<StructureTransformDefType>(),
                                    Make<DBManagerThreadConfigType>(), Make<TarviaDBConfigType>(),
                                    Make<ConfigDefRootType>(),         Make<CommConfigType>(),
                                    Make<CaptureConfigType>(),         Make<AudioLookupConfigType>()};
    // Three levels above the test data folder lies the folder that holds the source trees visited
    // below.
    const fs::path source = fs::path(LANE_TEST_DATA_DIR) / ".." / ".." / "..";
    // Counts the comparisons made for each root name, so that the test can tell at its end that it
    // did compare something.
    std::map<std::string, int> read;
    for (const fs::path& folder : {RepositoryConfig(), (source / "Calden" / "Tests" / "data").lexically_normal(),
                                   (source / "Quessa" / "Tests" / "data").lexically_normal(),
                                   (source / "Wendral" / "Tests" / "data").lexically_normal()})
    {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        {
            // The comparison is by exact letters, so a file ending in ".XML" would be passed over.
            if (entry.path().extension() != ".xml")
                continue;
            // Loaded once just to learn the root element's name; BothWays loads the file again for
            // itself. Files that do not load are passed over here, as refused documents have a
            // test of their own.
            std::unique_ptr<XMLDataWrapper> pDocument(Factory().GetNewXMLDataWrapper());
            if (!pDocument->Load(entry.path().c_str()))
                continue;
            const std::string strRoot = Str(pDocument->GetRootElementName());
            for (const Maker& make : makers)
            {
                // The object made for this question lives until the end of the whole condition,
                // long enough for its name to be compared, and is then deleted.
                if (Str(Owned(make())->GetContainerName()) != strRoot)
                    continue;
                SCOPED_TRACE(entry.path().string());
                const auto described = BothWays(make, {true, entry.path().string()});
                EXPECT_EQ(described.first, described.second);
                // Counted whether or not the comparison held, so the numbers below speak of
                // documents reached, not of documents that agreed.
                ++read[strRoot];
            }
        }
    }
    // The state-processing documents the lane and the tests run are all among them.
    EXPECT_GE(read["StateProcessingRoot"], 15);
    // Lower bounds rather than exact counts, so that documents can be added freely. Without them
    // the test would pass with nothing compared if a folder were empty or the names ceased to
    // match.
    EXPECT_GE(read["StateActionDef"], 6);
    EXPECT_GE(read["StateTriggerFilterDef"], 6);
    // At least 10 of the 14 kinds of root listed above have to occur among the files. The names
    // counted one by one before this are in the map in any case, since asking for a missing one
    // adds it with 0.
    EXPECT_GE(read.size(), 10u);
}

TEST_F(OnePassReadTest, AStateTableLoadsByNameInOnePassAndItsFeaturesMergeOntoIt)
{
    // The base comes as a file and the feature, further down, as a text, so one load by name meets
    // both forms of a source.
    const std::string strBase = ConfigFile("Table.xml", R"(<StateProcessingRoot Version="3">
  <StateTable Name="T" ActionMap="A" InitialState="S1" TriggerFilterName="F">
    <State Name="S1"><StateTriggers><StateAction Trigger="Go">
      <ActionItem Index="1"><ActionRef>Rec</ActionRef><ActionData><Data Name="Tag"><Value>x</Value></Data></ActionData></ActionItem>
      <ActionItem Index="2"><ActionRef>Next</ActionRef></ActionItem>
    </StateAction></StateTriggers></State>
    <State Name="S2" CacheActions="true"><PreStateTrigger Index="1"><ActionRef>Enter</ActionRef></PreStateTrigger></State>
  </StateTable>
</StateProcessingRoot>)");
    // Touches the base in two ways: item 3 joins the items 1 and 2 that state S1 already has under
    // the trigger Go, and S3 is a state that the base lacks.
    const std::string strFeature = R"(<StateProcessingRoot FeatureID="Express"><StateTable>
  <State Name="S1"><StateTriggers><StateAction Trigger="Go">
    <ActionItem Index="3"><ActionRef>Weigh</ActionRef></ActionItem></StateAction></StateTriggers></State>
  <State Name="S3"/></StateTable></StateProcessingRoot>)";
    // Starts at a value that no count can have, so a load that failed to report its packets would
    // not pass for one that used none.
    int nPackets = -1;
    const auto described =
        LoadedBothWays<StateProcessingRootType>({{true, strBase}, {false, strFeature}}, &nPackets);
    EXPECT_EQ(described.first, described.second);
    // The base read without a packet; only the feature came as one, to be merged.
    EXPECT_EQ(1, nPackets);
    // Shows that the feature did reach the result. Equal descriptions alone would also come from
    // two loads that had both left it out.
    EXPECT_NE(std::string::npos, described.second.find("Weigh")) << described.second;

    // A single document and no feature, so nothing has to be merged and the load is expected to
    // ask for no packet at all. The variable is written anew by this call.
    const auto actions = LoadedBothWays<StateActionDefType>(
        {{false, "<StateActionDef><ActionMap><ActionHandler ActionID='Rec'><ClassName>W</ClassName><Method>Record"
                 "</Method><Parameters><Parameter Name='Tag'><DataType>STRING</DataType></Parameter></Parameters>"
                 "</ActionHandler></ActionMap><ClassFactory><Class><ClassName>W</ClassName></Class></ClassFactory>"
                 "</StateActionDef>"}},
        &nPackets);
    EXPECT_EQ(actions.first, actions.second);
    EXPECT_EQ(0, nPackets);
}

// Every kind of member, from documents whose nodes are of every kind a read meets: texts in
// pieces, CDATA sections (references among them looked up in the store), comments,
// instructions (read as elements named by their targets), unknown and nested elements,
// white space, entities, repeated and duplicate elements, keys by number and by text.
TEST_F(OnePassReadTest, DocumentsOfEveryShapeReadAsTheirDocumentsRead)
{
    // One row: the class to read into and the document, given as text.
    struct Case
    {
        Maker make;
        const char* szXML;
    };
    // Several rows hold keys that are nearly the same, to compare how both ways treat duplicates:
    // states ' S1 ' and 'S1', results '+3' and '03', entry indexes '1' and '01'. Others spell one
    // character in two ways, as a number reference and as UTF-8 bytes. The expected result is not
    // written down anywhere; it is what the document's own load gives.
    const Case cases[] = {
        {Make<StateProcessingRootType>(),
         "<StateProcessingRoot Version=' 2 '><RevisionHistory fileName='a'>one</RevisionHistory>"
         "<RevisionHistory fileName='a'>again</RevisionHistory><RevisionHistory> none </RevisionHistory>"
         "<StateTable Name=\"it's &quot;T&quot;\" ActionMap='A'><State Name=' S1 ' Transient='Yes' CacheActions='1'>"
         "<Doc Index='9'>first</Doc><Doc>second<!-- c -->half</Doc><StateTriggers><StateAction Trigger='T'>"
         "<ActionItem Index='1'><ActionRef>  a<!--x-->b  </ActionRef><ActionRef>last</ActionRef></ActionItem>"
         "<ActionItem Index='1'><ActionRef>duplicate</ActionRef></ActionItem>"
         "<ActionItem Index='2'><?ActionRef  from an instruction ?><?ActionData?><Unknown><ActionRef>no</ActionRef>"
         "</Unknown></ActionItem><ActionListCached>T</ActionListCached></StateAction></StateTriggers></State>"
         "<State Name='S1'/><?State?><State/><p:State xmlns:p='urn:p' Name='ns'/></StateTable></StateProcessingRoot>"},
        {Make<StateProcessingRootType>(),
         "<StateProcessingRoot><StateTable><State Name='C'><StateTriggers><StateAction Trigger='T'>"
         "<ActionItem Index='1'><ActionRef>text<![CDATA[ RefLookup=LaneName ]]>dropped</ActionRef>"
         "<ActionData><Data Name='a'><Value><![CDATA[<b>&amp;</b>]]></Value></Data>"
         "<Data Name='b'><Value><![CDATA[RefLookup=Missing]]></Value></Data>"
         "<Data Name='c'><Value>x<![CDATA[]]>y</Value></Data><Data Name='d'><Value><![CDATA[]]></Value></Data>"
         "<Data Name='e'><Value>&lt;&amp;&#x41;&#233;\xC3\xA9 \t\r\n</Value></Data>"
         "<Data Name='f'><Value>x<b>nested</b>y<![CDATA[z]]></Value><VarInput><InputSource><PreProcessRef>P"
         "</PreProcessRef><PreProcessData><ProcessData Name='q'><Value>1</Value></ProcessData><ProcessData Name='q'/>"
         "</PreProcessData></InputSource></VarInput><DataList><DataListItem Name='i' DataType='INT'><Value>3</Value>"
         "</DataListItem></DataList></Data></ActionData>"
         "<ActionData><Data Name='g'/></ActionData>"
         "<ActionResp><PostActionResp Result='+3'><ActionRef>plus</ActionRef></PostActionResp>"
         "<PostActionResp Result='03'><ActionRef>again</ActionRef></PostActionResp><PostActionResp Result='x'/>"
         "</ActionResp></ActionItem></StateAction></StateTriggers></State></StateTable></StateProcessingRoot>"},
        // Elements of one class that repeat, or nearly repeat, the attributes of the ones
        // before them: the same names with other values, in another order, blank, absent,
        // beside an attribute that is no key, and more sets than are kept at once.
        {Make<StateProcessingRootType>(),
         "<StateProcessingRoot><StateTable><State Name='R'><StateTriggers>"
         "<StateAction Trigger='T1'>"
         "<ActionItem Index='1'><ActionData><Data Name='a'/></ActionData></ActionItem>"
         "<ActionItem Index='2'><ActionData><Data Name='a'/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger='T2'>"
         "<ActionItem Index='3'><ActionData><Data Name='b'/></ActionData></ActionItem>"
         "<ActionItem Index='4'><ActionData><Data Name='a' Source='s'/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger='T1'>"
         "<ActionItem Index='5'><ActionData><Data Source='s' Name='a'/></ActionData></ActionItem>"
         "<ActionItem Index='1'><ActionData><Data Name=' a '/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger='T3'>"
         "<ActionItem Index='2'><ActionData><Data Name='it&apos;s'/></ActionData></ActionItem>"
         "<ActionItem Index='3'><ActionData><Data Name='a' SourceType='t'/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger='T4'>"
         "<ActionItem Index='4'><ActionData><Data Name='c'/></ActionData></ActionItem>"
         "<ActionItem Index='5'><ActionData><Data Name='d'/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger='T5'>"
         "<ActionItem Index='1'><ActionData><Data Name='e'/></ActionData></ActionItem>"
         "<ActionItem Index='2'><ActionData><Data Name='a'/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger='T1'>"
         "<ActionItem Index='3'><ActionData><Data Name='a' ReadOnly=''/></ActionData></ActionItem>"
         "<ActionItem Index='4'><ActionData><Data ReadOnly='' Name='a'/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger='T2'>"
         "<ActionItem Index='5'><ActionData><Data Name='a' Other='x'/></ActionData></ActionItem>"
         "<ActionItem Index='1'><ActionData><Data Name='a'/></ActionData></ActionItem>"
         "</StateAction>"
         "<StateAction Trigger=''>"
         "<ActionItem Index='1'><ActionData><Data Name='a'/></ActionData></ActionItem>"
         "</StateAction>"
         "</StateTriggers></State><State Name='R '/><State Name='R'/></StateTable></StateProcessingRoot>"},
        // Members of the wrong kind, and a root of another name, are read as the document reads them.
        {Make<StateProcessingRootType>(),
         "<Other Version='1'>text<StateTable>only text<Name>element</Name><State ActionRef='attribute'>"
         "<Name>N</Name></State></StateTable><StateTable Name='second'/></Other>"},
        {Make<StateActionDefType>(),
         "<StateActionDef><ActionMap><ActionHandler ActionID='A' PreProcessor='true'><Doc>one</Doc><Doc>two</Doc>"
         "<ClassName>C</ClassName><Method> M </Method><Parameters><Parameter Name='p'><Doc>d</Doc>"
         "<DataType>STRING</DataType><DefaultValue><![CDATA[RefLookup=Currency]]></DefaultValue></Parameter>"
         "<Parameter Name='p'/></Parameters></ActionHandler><ActionHandler ActionID='A'/></ActionMap>"
         "<ClassFactory><Class><ClassName>C</ClassName></Class><Class/></ClassFactory></StateActionDef>"},
        {Make<StateTriggerFilterDefType>(),
         "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID='P' Doc='d'><EventFilterTest Index='1'>"
         "<FilterPropertyTest Name='K' MatchType='EQUALS' RootData='1'><Value>v</Value></FilterPropertyTest>"
         "<TestFilter Index='1'><TestQuery>//a</TestQuery><TestValue Name='x'><Value>1</Value></TestValue>"
         "<TestExists>Y</TestExists><TriggerResponse>R</TriggerResponse></TestFilter></EventFilterTest>"
         "</EventPacketFilter><EventPacketFilter PacketID='P'/></TriggerFilters></StateTriggerFilterDef>"},
        // The kinds the state-processing documents lack: read defaults, enumerations and their
        // lists, CDATA texts, doubles, entries keyed by their key's text.
        {Make<ItemIdentifyEntryType>(), "<ItemIdentifyEntry/>"},
        {Make<ItemIdentifyEntryType>(),
         "<ItemIdentifyEntry><ItemProcessingType>Unknown</ItemProcessingType><SpecialHandlingInstruction>Default"
         "</SpecialHandlingInstruction></ItemIdentifyEntry>"},
        {Make<CaptureConfigSubRuleType>(),
         "<CaptureConfigSubRule><CaptureLevel>CAPTURE_LEVEL_ERROR</CaptureLevel><CaptureLevel>nonsense</CaptureLevel>"
         "</CaptureConfigSubRule>"},
        {Make<OptionsConfigDefType>(),
         "<ConfigDef Name='o'><Type>xml</Type><XMLDefaultValue> <![CDATA[ <a>RefLookup=Currency</a> ]]>"
         "<![CDATA[<b/>]]></XMLDefaultValue></ConfigDef>"},
        {Make<ItemIdentifierType>(),
         "<ItemIdentifier><KeyedPrice> 12.5x </KeyedPrice><Quantity>-3</Quantity><Weight>nope</Weight>"
         "<BarCode><ScanData>123</ScanData></BarCode></ItemIdentifier>"},
        {Make<TenderDataListType>(),
         "<TenderDataList><TenderDataEntry EntryIndex='1'/><TenderDataEntry EntryIndex='01'/>"
         "<TenderDataEntry EntryIndex='1'/><TenderDataEntry/></TenderDataList>"},
        {Make<LoadConfigType>(),
         "<LoadConfig><ThreadChildList UniqueName='R'><ChildThread UniqueName='C'><ThreadPriority>PRIORITY_HIGH"
         "</ThreadPriority></ChildThread><ChildThread UniqueName='C'/></ThreadChildList></LoadConfig>"},
    };
    // A new row needs no expected value, but its class has to be one whose differences show in the
    // dump, as the walk covers the three state-processing roots alone.
    for (const Case& test : cases)
    {
        // The document itself is the trace, as the rows have no names.
        SCOPED_TRACE(test.szXML);
        const auto described = BothWays(test.make, {false, test.szXML});
        EXPECT_EQ(described.first, described.second);
        // Large enough to be parsed on a thread of its own, ahead of the read: the same.
        const auto ahead =
            BothWays(test.make, {false, test.szXML + std::string(XMLDataWrapper::kReadAheadFrom, ' ')});
        // The blanks added after the root element bring the text to the size at which it is parsed
        // ahead, and they belong to no element, so the object has to come out as it did from the
        // short text.
        EXPECT_EQ(described.second, ahead.second);
        // Compared again with the document's load of the same long text, so that an error common
        // to both one-pass reads would not pass.
        EXPECT_EQ(ahead.first, ahead.second);
    }
}

// What the parsers refuse the one-pass load leaves to the document's load, which refuses it
// with the same error; a read that had begun when the parser refused leaves no object of it.
TEST_F(OnePassReadTest, RefusedDocumentsFailAsTheirDocumentsFailWithTheSameErrors)
{
    // With the root element around them, 1001 nested elements make a depth of 1002.
    std::string strDeep;
    for (int i = 0; i < 1001; ++i)
        strDeep += "<Doc>";
    // The names run from a0 to a1000 and are all different, so it is the number of attributes that
    // is put to the test and not a repeated name.
    std::string strAttributes = "<StateProcessingRoot";
    for (int i = 0; i < 1001; ++i)
        strAttributes += " a" + std::to_string(i) + "='x'";
    strAttributes += "/>";
    // Closes the table but leaves the root open, so it serves both as a case of its own and as the
    // beginning of others that add an ending.
    const std::string strTable = "<StateProcessingRoot><StateTable Name='T'><State Name='S'/></StateTable>";
    // Large enough to be parsed ahead of the read, which has made most of the table when
    // the parser refuses it.
    std::string strLarge = "<StateProcessingRoot><StateTable Name='T'>";
    // Grown by size, not by a fixed number of states, so it stays at twice the limit or more if
    // the constant is changed. The state names differ, so no duplicate issue is mixed into the
    // result.
    for (int nState = 0; strLarge.size() < 2 * XMLDataWrapper::kReadAheadFrom; ++nState)
        strLarge += "<State Name='S" + std::to_string(nState) + "'><StateTriggers><StateAction Trigger='Go'>"
                    "<ActionItem Index='1'><ActionRef>R</ActionRef></ActionItem></StateAction></StateTriggers></State>";
    // The two large texts come first: one simply ends, the other is complete and is refused only
    // at the element after its root, when the whole table has already been read.
    const std::string cases[] = {
        strLarge,                                                     // large, not closed
        strLarge + "<State Name='S1'/></StateTable></StateProcessingRoot><junk/>", // large, a second root
        strTable,                                                     // not closed
        // A key read twice, then a second root: the read had told the duplicate.
        "<StateProcessingRoot><StateTable><State Name='S'/><State Name='S'/></StateTable></StateProcessingRoot><junk/>",
        strTable + "</StateProcessingRoot><junk/>",                   // a second root
        "<!DOCTYPE StateProcessingRoot><StateProcessingRoot/>",       // a document type
        "<StateProcessingRoot><StateTable Name='a' Name='b'/></StateProcessingRoot>",
        "<StateProcessingRoot><p:StateTable/></StateProcessingRoot>", // an undeclared prefix
        "<StateProcessingRoot>" + strDeep,                            // too deep
        strAttributes,                                                // too many attributes
        "<StateProcessingRoot><StateTable Name='\xC3'/></StateProcessingRoot>", // not UTF-8
        "<?xml version='1.0' encoding='ISO-8859-1'?><StateProcessingRoot Version='\xE9'/>",
        "not XML at all",
        "",
    };
    for (const std::string& strXML : cases)
    {
        // Cut to 120 characters because the large cases would flood the message; for the empty
        // text, substr from 0 gives an empty string.
        SCOPED_TRACE(strXML.substr(0, 120));
        // Three comparisons per document: the load by name from a text, the same from a file, and
        // the bare read. The first two include the fallback to the document's load; the third does
        // not, and there the one-pass object has to stay as it was made.
        const auto text = LoadedBothWays<StateProcessingRootType>({{false, strXML}});
        EXPECT_EQ(text.first, text.second);
        // The file is written anew under one name for each case, so it must not be needed once the
        // comparison is done.
        const auto file = LoadedBothWays<StateProcessingRootType>({{true, ConfigFile("Refused.xml", strXML)}});
        EXPECT_EQ(file.first, file.second);
        const auto read = BothWays(Make<StateProcessingRootType>(), {false, strXML});
        EXPECT_EQ(read.first, read.second);
    }
    // A UTF-16 file and a missing one are left to the document's load as they are.
    const std::u16string strWide = u"\xFEFF<StateProcessingRoot Version='w'/>";
    // The characters are written out as their raw bytes, two for each UTF-16 unit, in the byte
    // order of the machine. The mark at the front is written in the same order, which lets a
    // reader tell which one it is.
    const auto wide = LoadedBothWays<StateProcessingRootType>(
        {{true, ConfigFile("Wide.xml", std::string(reinterpret_cast<const char*>(strWide.data()), strWide.size() * 2))}});
    EXPECT_EQ(wide.first, wide.second);
    // Shows that the file did load in the end. Two loads that had both failed would also have
    // given equal descriptions.
    EXPECT_NE(std::string::npos, wide.second.find("Version=\"w\"")) << wide.second;
    // This path is never written, so the failure is that of opening the file and not of parsing
    // it.
    const auto missing = LoadedBothWays<StateProcessingRootType>({{true, (m_root / "Config" / "None.xml").string()}});
    EXPECT_EQ(missing.first, missing.second);
}

// The objects of a table read in one pass lie in blocks the table holds: they outlive the
// read, one taken out alone goes with no harm to the others, and every block is given back
// once the table goes, on another thread than the one that read it; a read the parser
// abandons halfway keeps no block.
TEST_F(OnePassReadTest, ATableReadInOnePassHoldsItsObjectsInBlocksThatGoBackWithIt)
{
    // Each of the 60 states brings 12 elements: the state, its triggers, one action list, and
    // three items with their data and one entry each. That makes 720 in all, enough for the read
    // to need room for many objects.
    std::string strTable = "<StateProcessingRoot><StateTable Name='T'>";
    for (int nState = 0; nState < 60; ++nState)
    {
        strTable += "<State Name='S" + std::to_string(nState) + "'><StateTriggers><StateAction Trigger='Go'>";
        for (int nItem = 1; nItem <= 3; ++nItem)
            strTable += "<ActionItem Index='" + std::to_string(nItem) + "'><ActionRef>R" + std::to_string(nItem) +
                        "</ActionRef><ActionData><Data Name='Tag'><Value>v</Value></Data></ActionData></ActionItem>";
        strTable += "</StateAction></StateTriggers></State>";
    }
    strTable += "</StateTable></StateProcessingRoot>";
    ConfigDocumentSource source;
    source.bFile = false;
    source.pLookup = &m_store;

    // The count covers all blocks held at the moment, including any left by other code, so the
    // test compares with this figure and not with 0.
    const size_t nHeldBefore = ContainerBlocks::BlocksHeld();
    // Held by a pointer so that the test can choose when, and on which thread, the tree is
    // destroyed.
    auto pRoot = std::make_unique<StateProcessingRootType>(false);
    source.strText = strTable;
    // The steps below follow pointers into the tree, so a failed read has to end the test here.
    ASSERT_TRUE(DataEventReader::Read(*pRoot, source, nullptr));
    StateTableType* pTable = pRoot->GetStateTable();
    ASSERT_NE(nullptr, pTable);
    ASSERT_EQ(60, pTable->GetStateLength());
#if !defined(__SANITIZE_ADDRESS__)
    // Compiled only when the compiler has not defined its address sanitizer macro; the counts
    // before and after are compared in either build.
    EXPECT_TRUE(ContainerBlocks::InBlock(pTable));
    EXPECT_GT(ContainerBlocks::BlocksHeld(), nHeldBefore);
#endif
    // The reads of the tree's members go on after the read, and a member let go alone
    // leaves the others as they were.
    StateActionListType* pAction = pTable->GetState("S7")->GetStateTriggers()->GetStateAction("Go");
    ASSERT_NE(nullptr, pAction);
    // The item is removed by its key together with its own feature ID, which is asked from the
    // item before the removal begins.
    EXPECT_TRUE(pAction->RemoveActionItem("2", pAction->GetActionItem("2")->GetFeatureID()));
    // Three items less one. The two lines that follow look up item 3 by its key, to show that its
    // neighbour's removal touched neither the key map nor the item's text.
    EXPECT_EQ(2, pAction->GetActionItemLength());
    EXPECT_EQ("R3", Str(pAction->GetActionItem("3")->GetActionRef()));
    // Asked here for the first time, after the neighbour has gone, so what the predicate is made
    // from must not depend on the removed item. The blank at the end belongs to the text.
    EXPECT_EQ("@Index='3' ", Str(pAction->GetActionItem("3")->GetElementPredicate()));
    // The key maps and lists the read filled (their nodes and room in its blocks too) take
    // entries after it, from the heap, beside those of the blocks.
    for (int nState = 60; nState < 70; ++nState)
    {
        // Made one by one with new, outside the read, so the table now holds states from the
        // blocks and from the heap side by side and has to let go of each in its own way.
        auto* pState = new StateDefinitionType(true);
        // The name has to be set before the next line, which uses it as the key.
        pState->SetName(("S" + std::to_string(nState)).c_str());
        pTable->AddNewState(pState, pState->GetName());
    }
    // 60 states read and 10 added. Place 69, asked below, is therefore the last one added, and S65
    // and S7 stand for one state of each origin.
    ASSERT_EQ(70, pTable->GetStateLength());
    EXPECT_EQ("S65", Str(pTable->GetState("S65")->GetName()));
    EXPECT_EQ("S7", Str(pTable->GetState("S7")->GetName()));
    EXPECT_EQ("S69", Str(pTable->GetState(69)->GetName()));
    // S3 came from the read, so this takes an object out of a block by way of the table. Its key
    // has to go with it, and the count falls from 70 to 69.
    EXPECT_TRUE(pTable->RemoveState("S3", pTable->GetState("S3")->GetFeatureID()));
    EXPECT_EQ(nullptr, pTable->GetState("S3"));
    EXPECT_EQ(69, pTable->GetStateLength());
    // The root is captured by reference and reset on the other thread, so the tree, with its
    // removed, added and remaining entries, is destroyed there.
    std::thread other([&pRoot] { pRoot.reset(); });
    // The join has to come before the count is taken: it makes sure that the destruction has ended
    // and that its effects are seen on this thread.
    other.join();
    EXPECT_EQ(nHeldBefore, ContainerBlocks::BlocksHeld());

    // Not closed: the read had made most of the table when the parser refused it.
    StateProcessingRootType abandoned(false);
    // The two closing tags have 13 and 22 characters, 35 together. Cutting 30 leaves the text
    // ending in "</Sta", so all 60 states are complete when the text breaks off.
    source.strText = strTable.substr(0, strTable.size() - 30);
    EXPECT_FALSE(DataEventReader::Read(abandoned, source, nullptr));
    // The object has to look as it was made: a table that had been read in part must not remain in
    // it, as the caller's next step is the document's load into the same object.
    EXPECT_EQ(nullptr, abandoned.GetStateTable());
    // Checked while the abandoned root is still alive, so the blocks must have gone back with the
    // failed read itself, not with the object's destruction.
    EXPECT_EQ(nHeldBefore, ContainerBlocks::BlocksHeld());
}

// An element's predicate is made when it is first asked, after the read, from the values
// the element held as the document gives them (not as the members hold them, trimmed or
// changed since): the same text to each of several threads that ask at once.
TEST_F(OnePassReadTest, AnElementsPredicateIsMadeWhenFirstAskedFromTheValuesItWasReadWith)
{
    // The document is built so that member and predicate differ: names have a blank at both ends,
    // and the trigger holds an apostrophe.
    std::string strTable = "<StateProcessingRoot><StateTable Name='T'>";
    for (int nState = 0; nState < 40; ++nState)
    {
        const std::string strState = std::to_string(nState);
        // Transient is given to states 0, 3, 6 and so on up to 39, which is 14 of the 40. States 0
        // and 1, checked at the end, thus show the attribute present and absent.
        strTable += "<State Name=' S" + strState + " '" + (nState % 3 == 0 ? " Transient='Yes'" : "") +
                    "><StateTriggers><StateAction Trigger=\"it's\"><ActionItem Index='" + strState +
                    "'><ActionRef>R</ActionRef></ActionItem></StateAction></StateTriggers></State>";
    }
    strTable += "</StateTable></StateProcessingRoot>";
    ConfigDocumentSource source;
    source.bFile = false;
    source.pLookup = &m_store;
    source.strText = strTable;
    StateProcessingRootType root(false);
    ASSERT_TRUE(DataEventReader::Read(root, source, nullptr));
    StateTableType* pTable = root.GetStateTable();
    ASSERT_NE(nullptr, pTable);
    ASSERT_EQ(40, pTable->GetStateLength());
    // A member changed before the first ask leaves the predicate as the element was read.
    pTable->GetState(1)->SetName("changed");

    // One list for each thread, so the threads share the tree but no container of results.
    std::vector<std::string> asked[4];
    std::vector<std::thread> threads;
    for (std::vector<std::string>& rAsked : asked)
    {
        // The lambda's reference leads to the element of the array, not to the loop's variable, so
        // it stays valid when the loop has moved on. The table pointer is copied.
        threads.emplace_back([pTable, &rAsked] {
            // The threads all go through the states in the same order, which makes it likely that
            // two of them ask for one predicate at the same moment.
            for (int nState = 0; nState < pTable->GetStateLength(); ++nState)
            {
                StateDefinitionType* pState = pTable->GetState(nState);
                StateActionListType* pAction = pState->GetStateTriggers()->GetStateAction(0);
                // Three predicates for each state, of the state, its action list and its item,
                // joined by a bar so that one comparison covers them.
                rAsked.push_back(Str(pState->GetElementPredicate()) + "|" + Str(pAction->GetElementPredicate()) + "|" +
                                 Str(pAction->GetActionItem(0)->GetElementPredicate()));
            }
        });
    }
    // The lists must not be read before the threads that fill them have ended.
    for (std::thread& thread : threads)
        thread.join();
    // Stops the test if the first list is short, since its entries 0 and 1 are indexed below.
    ASSERT_EQ(40u, asked[0].size());
    // Comparing with the first list is enough: if all equal it, they equal one another.
    for (const std::vector<std::string>& rAsked : asked)
        EXPECT_EQ(asked[0], rAsked);
    // The value holds an apostrophe, so it is set in double quotes, while the other values stand
    // in single ones. An attribute that the element lacks appears as not(@...).
    const std::string strAction = "@Trigger=\"it's\"  and not(@Transient) ";
    // 0 is divisible by 3, so state 0 has Transient and the predicate states its value. The blanks
    // around S0 are kept as in the document.
    EXPECT_EQ("@Name=' S0 '  and @Transient='Yes'  and not(@CacheActions)  and not(@BaseState) |" + strAction +
                  "|@Index='0' ",
              asked[0][0]);
    // State 1 has no Transient, and it is the one renamed to "changed" before the threads began;
    // the predicate still holds ' S1 ', the value that was read.
    EXPECT_EQ("@Name=' S1 '  and not(@Transient)  and not(@CacheActions)  and not(@BaseState) |" + strAction +
                  "|@Index='1' ",
              asked[0][1]);
}

} // namespace OnePassTesting
} // namespace ConfigTypesTesting
