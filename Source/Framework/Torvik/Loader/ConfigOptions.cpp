// ConfigOptions: life cycle and value access of the option store.
#include "ConfigOptions.h"

#include <algorithm>
#include <memory>

#include <xercesc/dom/DOMNode.hpp>

#include "CaptureSupport.h"
#include "ConfigDefRootType.h"
#include "ConfigOptionsCapture.h"
#include "ConfigurationDefinitionType.h"
#include "OptionsConfigDefType.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

// Splits the options into two kinds: one whose definition has this type keeps its value in
// m_XMLList, any other keeps it as text in m_StringList. The getters, setters and releases compare
// with it before they touch a list, so a call for the wrong kind is refused, not converted.
const char* const kXMLType = "XMLData";
const char* const kNotLoaded = "Configuration Options Not Loaded, This is badddddd!!!!!!!";

} // namespace

// The store starts without a definition tree, so IsLoaded is false and reads and sets are refused
// until one is there. m_bDeleteConfigDef decides in the destructor whether the current tree is the
// store's to delete.
ConfigOptions::ConfigOptions() : Torvik(false), m_pConfigDefRoot(nullptr), m_bDeleteConfigDef(false)
{
    GenerateClassName("ConfigOptions");
    SetUniqueName("ConfigOptions");
    SetSubSystemName("ConfigOptions");
}

ConfigOptions::~ConfigOptions()
{
    // Must come before the loop below: it moves the XML values still in use to m_retiredXML, and
    // the loop then deletes them with those retired earlier. In the other order the last values
    // would never be deleted.
    ClearStorageLists();
    for (XMLDataWrapper* pRetired : m_retiredXML)
        delete pRetired;
    m_retiredXML.clear();
    // The flag covers the current tree alone; the trees in m_retiredConfigDefs are deleted
    // whatever it says.
    if (m_bDeleteConfigDef)
        delete m_pConfigDefRoot;
    m_pConfigDefRoot = nullptr;
    for (ConfigDefRootType* pRetired : m_retiredConfigDefs)
        delete pRetired;
    m_retiredConfigDefs.clear();
}

// ---- Definitions ----

bool ConfigOptions::IsLoaded()
{
    // A tree that is there but not Valid() counts as not loaded, the same as no tree.
    return m_pConfigDefRoot != nullptr && m_pConfigDefRoot->Valid();
}

// Null has two causes: nothing is loaded, or the loaded root has no definitions.
// GetDefinitionsToChange tells them apart. No lock is taken here; the getters and setters that
// lead here hold m_storeLock already.
ConfigurationDefinitionType* ConfigOptions::GetDefinitions()
{
    return IsLoaded() ? m_pConfigDefRoot->GetConfigurationDefinition() : nullptr;
}

OptionsConfigDefType* ConfigOptions::GetDefinition(const zelkString& sKeyName)
{
    ConfigurationDefinitionType* pDefs = GetDefinitions();
    return pDefs != nullptr ? pDefs->GetConfigDef(sKeyName) : nullptr;
}

zelkString ConfigOptions::GetLastError()
{
    AutoLock<SyncMutex> lock(&m_storeLock);
    if (!IsLoaded())
        return "Configuration Definiton Not Loaded!!!";
    return m_pConfigDefRoot->GetLastError();
}

ConfigurationViewsType* ConfigOptions::GetConfigViews()
{
    AutoLock<SyncMutex> lock(&m_storeLock);
    return IsLoaded() ? m_pConfigDefRoot->GetConfigurationViews() : nullptr;
}

zelkString ConfigOptions::GetInitializationStr()
{
    AutoLock<SyncMutex> lock(&m_storeLock);
    return m_InitString;
}

// ---- Reading ----

OptionsConfigDefType* ConfigOptions::FindDefinedOption(const zelkString& sKeyName)
{
    // Both failures give null, and the getters turn both into a plain false; only the warning
    // tells a store that is not loaded from a name that is not defined.
    if (!IsLoaded())
    {
        OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "%s", kNotLoaded);
        return nullptr;
    }
    OptionsConfigDefType* pDef = GetDefinition(sKeyName);
    if (pDef == nullptr)
        OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "Configuration Option Not Found: %s", sKeyName.c_str());
    return pDef;
}

bool ConfigOptions::IsValueXMLData(const zelkString& sKeyName)
{
    try
    {
        AutoLock<SyncMutex> lock(&m_storeLock);
        OptionsConfigDefType* pDef = FindDefinedOption(sKeyName);
        if (pDef == nullptr)
            return false;
        return pDef->GetType() == kXMLType;
    }
    catch (...)
    {
        // PassOn comes before the log and the false return because catch (...) also catches a
        // thread's cancellation where that unwinds as an exception, as with glibc, which aborts
        // the process when a handler ends without passing it on. The other handlers keep the same
        // order.
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in IsValueXMLData!!!");
    }
    return false;
}

bool ConfigOptions::GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource)
{
    try
    {
        AutoLock<SyncMutex> lock(&m_storeLock);
        OptionsConfigDefType* pDef = FindDefinedOption(sKeyName);
        if (pDef == nullptr)
            return false;
        if (pDef->GetType() == kXMLType)
        {
            OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "Configuration Option GetStringValue called for an xml option : %s",
                            sKeyName.c_str());
            return false;
        }
        // Read into a local first, so that strResult stays as the caller passed it when there is
        // no value, and a default put there beforehand survives. The source is looked up on its
        // own: with a source listed but no value, strSource is filled although the answer is
        // false.
        zelkString strValue;
        const bool bFound = m_StringList.getValue(sKeyName, strValue, true);
        if (bFound)
            strResult = strValue;
        zelkString strStored;
        if (m_SourceList.getValue(sKeyName, strStored, true))
            strSource = strStored;
        return bFound;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in GetStringValue!!!");
    }
    return false;
}

bool ConfigOptions::GetWrittenStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource)
{
    // A refused entry wins over the stored value. It holds two texts: sWritten, given here, and
    // sValue, given by GetRefusedValue. Without an entry the answer is GetStringValue's, including
    // its false for an XML option.
    RefusedValue refused;
    if (!m_RefusedList.getValue(sKeyName, refused, true))
        return GetStringValue(sKeyName, strResult, strSource);
    strResult = refused.sWritten;
    strSource = refused.sSource;
    return true;
}

bool ConfigOptions::GetXMLValue(const zelkString& sKeyName, xercesc::DOMNode*& pResult, zelkString& sSource)
{
    try
    {
        AutoLock<SyncMutex> lock(&m_storeLock);
        OptionsConfigDefType* pDef = FindDefinedOption(sKeyName);
        if (pDef == nullptr)
            return false;
        if (pDef->GetType() != kXMLType)
            return false;
        XMLDataWrapper* pValue = nullptr;
        // No entry, an entry holding null and a wrapper with nothing loaded all answer false,
        // before either output is touched.
        if (!m_XMLList.getValue(sKeyName, pValue, true) || pValue == nullptr || !pValue->Loaded())
            return false;
        zelkString strStored;
        if (m_SourceList.getValue(sKeyName, strStored, true))
            sSource = strStored;
        pResult = pValue->GetRawDOM(TRUE, false);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in GetXMLValue!!!");
    }
    return false;
}

std::vector<zelkString> ConfigOptions::GetListOfOptionNames()
{
    std::vector<zelkString> vNames;
    try
    {
        // The names come from the value lists, not from the definitions, so a defined option
        // without a stored value is missing here. After an exception the names gathered so far are
        // returned.
        m_StringList.getListOfNames(vNames);
        m_XMLList.getListOfNames(vNames);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return vNames;
}

// ---- Setting ----

ConfigurationDefinitionType* ConfigOptions::GetDefinitionsToChange(bool& bLoaded)
{
    // bLoaded tells the caller which null it got. False means not loaded, already logged here;
    // true with null means a root without definitions, which the two setters log themselves with
    // the key.
    bLoaded = IsLoaded();
    if (!bLoaded)
    {
        OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "%s", kNotLoaded);
        return nullptr;
    }
    return GetDefinitions();
}

unsigned long ConfigOptions::GetChangeCount() const
{
    // Read without the store lock, so a caller can poll it cheaply and read its values again only
    // when the number differs. A new number does not prove a new value: ReleaseValues counts up
    // before it knows whether anything will be released, and SetXMLValue before the new document
    // has loaded.
    return m_nChangeCount.load();
}

void ConfigOptions::MarkChanged()
{
    // Readers take the store lock for a value, so one that sees the new count meets the
    // finished change.
    m_nChangeCount.fetch_add(1);
}

// The definitions' names: those the store added for implicit options (bImplicit), or the
// others.
std::vector<zelkString> ConfigOptions::DefinitionNames(bool bImplicit)
{
    std::vector<zelkString> names;
    ConfigurationDefinitionType* pDefs = IsLoaded() ? GetDefinitions() : nullptr;
    const int nDefs = pDefs != nullptr ? pDefs->GetConfigDefLength() : 0;
    for (int i = 0; i < nDefs; ++i)
        if (OptionsConfigDefType* pDef = pDefs->GetConfigDef(i))
            if ((pDef->GetFeatureID() == "Implicit") == bImplicit)
                names.push_back(pDef->GetName());
    return names;
}

std::vector<zelkString> ConfigOptions::GetImplicitNames()
{
    AutoLock<SyncMutex> lock(&m_storeLock);
    // An earlier store may have added the definition already, shared with this one.
    std::vector<zelkString> names = DefinitionNames(true);
    // Joins both sources without duplicates, definitions first: with A and B from the definitions
    // and B and C in m_implicitNames, the result is A, B, C.
    for (const zelkString& sName : m_implicitNames)
        if (std::find(names.begin(), names.end(), sName) == names.end())
            names.push_back(sName);
    return names;
}

std::vector<zelkString> ConfigOptions::GetDefinedNames()
{
    AutoLock<SyncMutex> lock(&m_storeLock);
    return DefinitionNames(false);
}

bool ConfigOptions::GetRefusedValue(const zelkString& sKeyName, zelkString& strValue, zelkString& strSource)
{
    RefusedValue refused;
    if (!m_RefusedList.getValue(sKeyName, refused, true))
        return false;
    strValue = refused.sValue;
    strSource = refused.sSource;
    return true;
}

bool ConfigOptions::StoreInternalString(const zelkString& sName, const zelkString& strValue,
                                        const zelkString& sKeyName)
{
    // Under the store lock: no other writer can come between the value and its source.
    AutoLock<SyncMutex> lock(&m_storeLock);
    MarkChanged();
    // A set value replaces a refused one. If the entry stayed, GetWrittenStringValue would go on
    // answering with the refused text. sName, the definition's own name, is the key in all three
    // lists; sKeyName is only logged.
    m_RefusedList.remove(sName);
    m_StringList.setValue(sName, strValue);
    OPTIONS_CAPTURE(CAPTURE_LEVEL_NORMAL, "SetStringValue - Overwrite String value: Key=%s, Value=%s.",
                    sKeyName.c_str(), strValue.c_str());
    m_SourceList.setValue(sName, "Internal");
    return true;
}

bool ConfigOptions::SetStringValue(const zelkString& sKeyName, zelkString strValue)
{
    try
    {
        // A nameless option could never be told apart from a missing one.
        if (sKeyName.empty())
        {
            OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "SetStringValue refused: the option name is empty, Value=%s",
                            strValue.c_str());
            return false;
        }
        // StoreInternalString takes this lock again on the same thread, as RetireXMLValue does
        // under SetXMLValue, so SyncMutex must stay recursive.
        AutoLock<SyncMutex> lock(&m_storeLock);
        bool bLoaded = false;
        ConfigurationDefinitionType* pDefs = GetDefinitionsToChange(bLoaded);
        if (!bLoaded)
            return false;
        if (pDefs == nullptr)
        {
            OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "SetStringValue called prior to initializing configs: %s",
                            sKeyName.c_str());
            return false;
        }
        OptionsConfigDefType* pDef = pDefs->GetConfigDef(sKeyName);
        if (pDef != nullptr)
        {
            if (pDef->GetType() == kXMLType)
            {
                OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING,
                                "SetStringValue Config corresponding to Key=%s is not string based type",
                                sKeyName.c_str());
                return false;
            }
            return StoreInternalString(pDef->GetName(), strValue, sKeyName);
        }

        OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "SetStringValue Called for Option not defined in Configs, Key=%s, Value=%s",
                        sKeyName.c_str(), strValue.c_str());
        // An undefined name is not refused, as SetXMLValue does, but gets a definition of its own
        // with the key as its name, descriptions and lookup and the value as its default. The
        // unique_ptr frees it if a step before the hand-over throws.
        std::unique_ptr<OptionsConfigDefType> pNew(new OptionsConfigDefType(true));
        pNew->SetShortDescription(sKeyName.c_str());
        pNew->SetLongDescription(sKeyName.c_str());
        pNew->SetName(sKeyName.c_str());
        pNew->SetReferenceLookup(sKeyName.c_str());
        pNew->SetDefaultValue(strValue.c_str());
        // Must come before release(), which leaves pNew null. The getters look up the definition
        // under the same lock, so none of them meets the value without its definition.
        const bool bResult = StoreInternalString(pNew->GetName(), strValue, sKeyName);
        pDefs->AddNewConfigDef(pNew.release(), sKeyName);
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in SetStringValue, KeyName= %s!!!", sKeyName.c_str());
    }
    return false;
}

bool ConfigOptions::RetireXMLValue(const zelkString& sName)
{
    AutoLock<SyncMutex> lock(&m_storeLock);
    XMLDataWrapper* pOld = nullptr;
    if (!m_XMLList.getValue(sName, pOld, true))
        return false;
    // The wrapper is moved to m_retiredXML, not deleted, because a node of it may still be in use,
    // so this remove must leave the object alive. It is deleted with the store.
    m_XMLList.remove(sName, false);
    if (pOld != nullptr)
        m_retiredXML.push_back(pOld);
    return true;
}

bool ConfigOptions::SetXMLValue(const zelkString& sKeyName, xercesc::DOMNode* pValue)
{
    try
    {
        AutoLock<SyncMutex> lock(&m_storeLock);
        bool bLoaded = false;
        ConfigurationDefinitionType* pDefs = GetDefinitionsToChange(bLoaded);
        if (!bLoaded)
            return false;
        if (pDefs == nullptr)
        {
            OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "SetXMLValue Called befor Configs Loaded, Key=%s", sKeyName.c_str());
            return false;
        }
        OptionsConfigDefType* pDef = pDefs->GetConfigDef(sKeyName);
        if (pDef == nullptr)
        {
            OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "SetXMLValue Cannot Find Config corresponding to Key=%s",
                            sKeyName.c_str());
            return false;
        }
        if (pDef->GetType() != kXMLType)
        {
            OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "SetXMLValue Config corresponding to Key=%s is not XML based type",
                            sKeyName.c_str());
            return false;
        }
        const zelkString sName = pDef->GetName();
        // The old value is retired before the copy is made, so pValue may be a node of it.
        MarkChanged();
        // From here on a false answer means that the option has no value: the old one is retired
        // and its source removed, and GetXMLValue answers false until a later set succeeds.
        RetireXMLValue(sName);
        m_SourceList.remove(sName);
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        std::unique_ptr<XMLDataWrapper> pNew(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(pValue) : nullptr);
        if (!pNew || !pNew->Loaded())
            return false;
        XMLDataWrapper* pStored = pNew.release();
        m_XMLList.setValue(sName, pStored);
        CaptureSupport* pCapture = GetCaptureSupport();
        if (CaptureSupport::GetEnableDebugCapture() && pCapture != nullptr)
            pCapture->DebugCaptureXMLContent(pStored, 0, __FILE__, __LINE__, "SetXMLValue - Writing XML: Key=%s, XML=",
                                             sKeyName.c_str());
        m_SourceList.setValue(sName, "Internal");
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in SetXMLValue, KeyName=%s!!!", sKeyName.c_str());
    }
    return false;
}

// ---- Releasing and clearing ----

bool ConfigOptions::ReleaseValues(const zelkString& sKeyName, bool bForce, bool bXML)
{
    try
    {
        AutoLock<SyncMutex> lock(&m_storeLock);
        bool bLoaded = false;
        ConfigurationDefinitionType* pDefs = GetDefinitionsToChange(bLoaded);
        if (!bLoaded)
            return false;
        if (pDefs == nullptr)
            return false;
        std::vector<zelkString> vNames;
        // An empty key stands for every stored value of the kind asked for. The names are copied
        // out first because the loop removes entries from the same list.
        if (!sKeyName.empty())
            vNames.push_back(sKeyName);
        else if (bXML)
            m_XMLList.getListOfNames(vNames);
        else
            m_StringList.getListOfNames(vNames);

        int nReleased = 0;
        MarkChanged();
        for (const zelkString& sName : vNames)
        {
            OptionsConfigDefType* pDef = pDefs->GetConfigDef(sName);
            // Skips names without a definition, options of the other kind and, unless bForce is
            // set, those whose definition does not allow release. ReleaseStringValue on an XML
            // option thus releases nothing and answers false, even when forced.
            if (pDef == nullptr || (pDef->GetType() == kXMLType) != bXML || !(pDef->GetAllowRelease() || bForce))
                continue;
            const zelkString sDefName = pDef->GetName();
            const bool bRemoved = bXML ? RetireXMLValue(sDefName) : m_StringList.remove(sDefName);
            // The refused value and the source go even when no value was stored, but only a
            // removed value counts. Of three names with one not releasable and one without a
            // value, nReleased is 1 and the answer true.
            m_RefusedList.remove(sDefName);
            m_SourceList.remove(sDefName);
            if (bRemoved)
                ++nReleased;
        }
        return nReleased > 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "Unknown Error Releasing XMLVAlue: %s", sKeyName.c_str());
    }
    return false;
}

bool ConfigOptions::ReleaseStringValue(const zelkString& sKeyName, bool bForce)
{
    return ReleaseValues(sKeyName, bForce, false);
}

bool ConfigOptions::ReleaseXMLValue(const zelkString& sKeyName, bool bForce)
{
    return ReleaseValues(sKeyName, bForce, true);
}

void ConfigOptions::ClearStorageLists()
{
    try
    {
        AutoLock<SyncMutex> lock(&m_storeLock);
        MarkChanged();
        m_StringList.clearMap(false);
        m_RefusedList.clearMap(false);
        std::vector<XMLDataWrapper*> vValues;
        {
            // The map's own lock is held over both calls. A value added between them would be
            // cleared without being listed, and so never retired or deleted. It is taken inside
            // the store lock; keep that order.
            AutoLock<SyncMutex> xmlLock(&m_XMLList.m_guardedMap);
            m_XMLList.getListOfValues(vValues);
            m_XMLList.clearMap(false);
        }
        for (XMLDataWrapper* pValue : vValues)
        {
            if (pValue != nullptr)
                m_retiredXML.push_back(pValue);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in ClearStorageLists!!!");
    }
}

// ---- Not supported and reloading ----

bool ConfigOptions::Overlay(zelkString /*strOverlayString*/)
{
    OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Function Not Supported in ConfigOptions: Overlay!!!");
    return false;
}

bool ConfigOptions::Reload(ValueLookupBase* pRefLookup)
{
    try
    {
        ConfigDefRootType* pDefinitions = TrackedDefinitions();
        // Held over the clearing and the filling, so GetStringValue and GetXMLValue wait and do
        // not meet a half-filled store. Values set since the last fill are dropped as well, and
        // when Fill fails the old ones do not come back.
        AutoLock<SyncMutex> lock(&m_storeLock);
        ClearStorageLists();
        return Fill(m_InitString, pRefLookup, pDefinitions, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in Reload!!!");
    }
    return false;
}
