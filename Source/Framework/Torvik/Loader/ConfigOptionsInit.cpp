// ConfigOptions: filling the store against the option definitions: values and defaults,
// linked-option overrides and implicit options.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <xercesc/dom/DOMNode.hpp>

#include "ClassCreator.h"
#include "ConfigDefRootType.h"
#include "ConfigOptions.h"
#include "ConfigOptionsCapture.h"
#include "ConfigTracker.h"
#include "ConfigurationDefinitionType.h"
#include "FrameworkLoader.h"
#include "LinkedOptionListType.h"
#include "LinkedOptionType.h"
#include "OptionValueChecks.h"
#include "OptionsConfigDefType.h"
#include "StructuralConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

const char* const kConfigOptionsInitXMLType = "XMLData";

// The target query of a linked option: its first "%s" replaced by the value as text, the
// rest taken as it stands. The query is never used as a format, and a value holding a
// quote could end the literal it is put in, so such a value is refused.
bool FormatTargetQuery(const zelkString& sTargetValueQuery, const zelkString& sValue, zelkString& sQuery)
{
    // The test comes before sQuery is written, so a refused value leaves the caller's string as it
    // was.
    if (sValue.find('\'') != zelkString::npos || sValue.find('"') != zelkString::npos)
        return false;
    sQuery = sTargetValueQuery;
    // With the query "a='%s' or b='%s'" and the value 7 the result is "a='7' or b='%s'": a second
    // place stays as it is. A query without a place is passed on unchanged and still counts as
    // formatted.
    const size_t nPlace = sQuery.find("%s");
    if (nPlace != zelkString::npos)
        sQuery.replace(nPlace, 2, sValue);
    return true;
}

// A refused option value is reported once per process on standard error (the store is
// filled more than once while the framework loads).
std::mutex g_optionFilesLock;
// Guarded by g_optionFilesLock and kept in load order, on which the backward search in
// OptionFileOf relies.
std::vector<zelkString> g_optionFiles;

// The last option file of the load list that holds the option; empty when none does (its
// value came from the option database or a default).
std::string OptionFileOf(const zelkString& sName)
{
    // Held while the files are read too, so SetOptionFiles cannot replace the list in the middle
    // of a search.
    std::lock_guard<std::mutex> lock(g_optionFilesLock);
    // Runs from the end: with files A, B and C, of which A and B hold the option, C is read first
    // and then B is returned without A being opened.
    for (auto it = g_optionFiles.rbegin(); it != g_optionFiles.rend(); ++it)
    {
        const std::string strPath = FrameworkLoader::OptionFilePath(*it);
        const std::vector<std::string> names = FrameworkLoader::OptionNamesInFile(strPath);
        if (std::find(names.begin(), names.end(), sName.c_str()) != names.end())
            return strPath;
    }
    return std::string();
}

// The set of reported names is shared by every store in the process and has its own lock, since
// stores may be filled on different threads.
void ReportRefusedValue(const zelkString& sName, const zelkString& strText)
{
    static std::mutex s_lock;
    static std::set<std::string> s_reported;
    std::lock_guard<std::mutex> lock(s_lock);
    // The name alone is the key, so a second refusal of the same option is not printed even when
    // its value differs. The startup message that TakeStringValue adds is not held back by this.
    if (!s_reported.insert(sName.c_str()).second)
        return;
    std::fprintf(stderr, "%s\n", strText.c_str());
}

} // namespace

// Replaces the whole list. It serves the reports of refused values and has no effect on the values
// themselves, so it has to be set before a fill whose reports are to name a file.
void ConfigOptions::SetOptionFiles(const std::vector<zelkString>& files)
{
    std::lock_guard<std::mutex> lock(g_optionFilesLock);
    g_optionFiles = files;
}

// Passes no document, which makes the store use the tracker's definitions without owning them.
bool ConfigOptions::Initialize(zelkString strInitializeString, ValueLookupBase* pRefLookup)
{
    return Initialize(strInitializeString, pRefLookup, nullptr);
}

// A document that is passed in becomes the store's own from here on, and the caller must not
// delete it. With null the definitions come from the ConfigTracker, which goes on owning them.
bool ConfigOptions::Initialize(zelkString strInitializeString, ValueLookupBase* pRefLookup,
                               ConfigDefRootType* pConfigDefRoot)
{
    const bool bOwned = pConfigDefRoot != nullptr;
    ConfigDefRootType* pDefinitions = bOwned ? pConfigDefRoot : TrackedDefinitions();
    return Fill(strInitializeString, pRefLookup, pDefinitions, bOwned);
}

// The first request makes the tracker load the document and later ones get the cached object. The
// result is null when the load throws, when the tracker gives nothing or when the cached object is
// of another class, and Fill then ends at its IsLoaded test.
ConfigDefRootType* ConfigOptions::TrackedDefinitions()
{
    try
    {
        // The creator is not freed here because GetStructuralConfig takes ownership of it at once,
        // also when the entry is already cached.
        StructuralConfigLoader* pConfig = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            "ConfigurationDefinition", "ConfigDefRootType", new ClassCreator<StructuralConfigLoader, ConfigDefRootType>());
        return dynamic_cast<ConfigDefRootType*>(pConfig);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in Initialize!!!");
    }
    return nullptr;
}

// Takes over the definitions, then fills the store in three steps that build on each other. The
// result tells whether the fill ran through, not whether the values were good: a refused value
// still gives true. After an exception the result is false, and what the earlier steps stored
// stays in place.
bool ConfigOptions::Fill(const zelkString& strInitializeString, ValueLookupBase* pRefLookup,
                         ConfigDefRootType* pNewRoot, bool bOwned)
{
    // Held throughout: definitions added on other threads wait for the walks below.
    AutoLock<SyncMutex> lock(&m_storeLock);
    // Comes before anything is stored, so a fill that ends early has marked the store as well.
    MarkChanged();
    try
    {
        m_InitString = strInitializeString;

        // A document owned before is kept until destruction: its definitions may still be
        // in use by whoever read them.
        if (m_bDeleteConfigDef && m_pConfigDefRoot != nullptr && m_pConfigDefRoot != pNewRoot)
            m_retiredConfigDefs.push_back(m_pConfigDefRoot);
        // The pointer and its ownership flag change together, and after the test above, which
        // needs the old pair. A root that is passed in again is not retired, as it would then be
        // listed as retired while still in use.
        m_pConfigDefRoot = pNewRoot;
        m_bDeleteConfigDef = bOwned;

        if (!IsLoaded())
        {
            std::printf("ConfigOptions Initialize exit early due to invalid pointer. \n");
            return false;
        }
        ConfigurationDefinitionType* pDefs = GetDefinitions();
        if (pDefs == nullptr)
            return false;

        // Lives for this one fill: InitializeValues notes the defined names in it, and
        // AddImplicitOptions takes the names missing from it as implicit.
        ZelkQuor::SyncMap<zelkString, bool> knownNames;
        m_implicitNames.clear();
        // The order matters. The overrides read the stored values and XML lists of other options,
        // which may be defined further down, so the values of all definitions must be there first.
        // The implicit options come last, when knownNames is complete.
        InitializeValues(pDefs, pRefLookup, knownNames);
        ApplyLinkedOverrides(pDefs);
        AddImplicitOptions(pDefs, pRefLookup, knownNames);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in Initialize!!!");
    }
    return false;
}

void ConfigOptions::InitializeValues(ConfigurationDefinitionType* pDefs, ValueLookupBase* pRefLookup,
                                     ZelkQuor::SyncMap<zelkString, bool>& knownNames)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    const int nDefs = pDefs->GetConfigDefLength();
    for (int i = 0; i < nDefs; ++i)
    {
        OptionsConfigDefType* pDef = pDefs->GetConfigDef(i);
        if (pDef == nullptr)
            continue;
        const zelkString sName = pDef->GetName();
        const zelkString sReference = pDef->GetReferenceLookup();
        // Both names are noted because the lookup may list the option under either. An option A
        // with the reference B is looked up as B and stored as A; without the second entry, B
        // would come back as an implicit option.
        knownNames.setValue(sName, true);
        knownNames.setValue(sReference, true);
        const zelkString sLookupName = sReference.empty() ? sName : sReference;

        if (pDef->GetType() != kConfigOptionsInitXMLType)
        {
            // A text option gets an entry in both lists in any case, even when its value is empty,
            // unlike an XML option, which can be skipped below.
            zelkString strValue;
            zelkString strSource;
            TakeStringValue(pDef, sLookupName, pRefLookup, strValue, strSource);
            m_StringList.setValue(sName, strValue);
            m_SourceList.setValue(sName, strSource);
            continue;
        }

        zelkString strSource;
        xercesc::DOMNode* pNode = nullptr;
        std::unique_ptr<XMLDataWrapper> pValue;
        // A false result means that the lookup does not have the option, and the default is used.
        // A true result with a null node is a different case and does not lead to the default.
        if (pRefLookup != nullptr && pRefLookup->GetXMLValue(sLookupName, pNode, strSource))
        {
            // An entry without a value gives the option no value at all.
            if (pNode == nullptr)
                continue;
            pValue.reset(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(pNode) : nullptr);
        }
        else
        {
            strSource = "Default";
            pValue.reset(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(pDef->GetXMLDefaultValue().c_str(), false)
                                             : nullptr);
        }
        // Skipped before the source is set, so that no source is recorded for a value that was not
        // stored. Nothing here removes a value and source that an earlier fill left under the
        // name.
        if (!pValue || !pValue->Loaded())
            continue;
        XMLDataWrapper* pPrevious = nullptr;
        // From here the list holds the wrapper. A wrapper that it replaces is moved to
        // m_retiredXML rather than deleted, and the comparison with pStored keeps one object from
        // being in both places.
        XMLDataWrapper* pStored = pValue.release();
        if (m_XMLList.setValue(sName, pStored, &pPrevious) && pPrevious != nullptr && pPrevious != pStored)
            m_retiredXML.push_back(pPrevious);
        m_SourceList.setValue(sName, strSource);
    }
}

// Ends in one of three ways: the looked-up value with its source, the default because the lookup
// has no value, or the default because the value was refused. In the last case the refusal is kept
// in m_RefusedList, where ValidateContent finds it.
void ConfigOptions::TakeStringValue(OptionsConfigDefType* pDef, const zelkString& sLookupName,
                                    ValueLookupBase* pRefLookup, zelkString& strValue, zelkString& strSource)
{
    const zelkString sName = pDef->GetName();
    // An entry from an earlier fill has to go first. Otherwise ValidateContent would go on
    // reporting a refusal for a value that is now accepted.
    m_RefusedList.remove(sName);
    if (pRefLookup == nullptr || !pRefLookup->GetStringValue(sLookupName, strValue, strSource))
    {
        strSource = "Default";
        strValue = pDef->GetDefaultValue();
        return;
    }
    // A store filled from another gets what the other's source gave, not the default that
    // stands there, and refuses it alike.
    if (ConfigOptions* pStore = dynamic_cast<ConfigOptions*>(pRefLookup))
        pStore->GetRefusedValue(sLookupName, strValue, strSource);
    OptionValueChecks::Refusal refusal;
    // A true result means refused and fills refusal with the texts for the reports. The first
    // string is the one that is checked, the second the one that the texts quote, and here they
    // are the same.
    if (!OptionValueChecks::Refuse(pDef, strValue, strValue, refusal))
        return;

    // The value is checked as the lookup read it; the reports name it as its source wrote
    // it, blanks around it included. Asked for only here: most values stand.
    zelkString strWritten;
    zelkString strWrittenSource;
    // Without a written form the value as read is reported. Where the two differ, say " 12x"
    // written and "12x" read, Refuse runs a second time just to build its texts with the written
    // form; the verdict is already settled.
    if (!pRefLookup->GetWrittenStringValue(sLookupName, strWritten, strWrittenSource))
        strWritten = strValue;
    else if (strWritten != strValue)
        OptionValueChecks::Refuse(pDef, strValue, strWritten, refusal);
    const zelkString strDefault = pDef->GetDefaultValue();
    zelkString strText;
    // Must run while strSource still holds the lookup's source, because the message falls back on
    // that source when no file names the option.
    const std::string strFile = OptionFileOf(sName);
    if (!strFile.empty())
        strText.Format("Option %s in %s: the value '%s' %s; its default '%s' stands.", sName.c_str(), strFile.c_str(),
                       OptionValueChecks::Shown(strWritten).c_str(), refusal.sWhy.c_str(),
                       OptionValueChecks::Shown(strDefault).c_str());
    else
        strText.Format("Option %s: the value '%s' (%s) %s; its default '%s' stands.", sName.c_str(),
                       OptionValueChecks::Shown(strWritten).c_str(), strSource.c_str(), refusal.sWhy.c_str(),
                       OptionValueChecks::Shown(strDefault).c_str());
    AddStartupMessage("%s", strText.c_str());
    ReportRefusedValue(sName, strText);
    // Stored before strValue and strSource are overwritten with the default, since the entry has
    // to keep what the source gave. A store that is filled from this one reads it through
    // GetRefusedValue.
    m_RefusedList.setValue(sName, RefusedValue{strValue, strWritten, strSource, refusal.sMsg, refusal.sDetail});
    strSource = "Default";
    strValue = strDefault;
}

// For each link of a text option, its value is put into the link's query, the query is run on an
// XML list, and the result replaces the value of the target option. Links run in definition order
// and act at once: if A overrides B and B is defined after A, then B's own links already use the
// new value, but not if B comes before A.
void ConfigOptions::ApplyLinkedOverrides(ConfigurationDefinitionType* pDefs)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    const int nDefs = pDefs->GetConfigDefLength();
    for (int i = 0; i < nDefs; ++i)
    {
        OptionsConfigDefType* pDef = pDefs->GetConfigDef(i);
        if (pDef == nullptr || pDef->GetType() == kConfigOptionsInitXMLType)
            continue;
        LinkedOptionListType* pLinks = pDef->GetLinkedOptionList();
        if (pLinks == nullptr || pLinks->GetLinkedOptionLength() < 1)
            continue;
        const int nLinks = pLinks->GetLinkedOptionLength();
        for (int j = 0; j < nLinks; ++j)
        {
            LinkedOptionType* pLink = pLinks->GetLinkedOption(j);
            if (pLink == nullptr)
                continue;
            const zelkString sTarget = pLink->GetOptionName();
            if (sTarget.empty())
                continue;
            const zelkString sCrossReference = pLink->GetCrossReferenceList();
            xercesc::DOMNode* pNode = nullptr;
            zelkString strSource;
            // The cross-reference list is itself an XML option of this store, so its value must
            // have been stored before the overrides run.
            const bool bFound = GetXMLValue(sCrossReference, pNode, strSource);
            zelkString strValue;
            zelkString strValueSource;
            // Read again for each link, because an earlier link may have changed this very option.
            GetStringValue(pDef->GetName(), strValue, strValueSource);
            if (!bFound || pNode == nullptr)
            {
                AddStartupMessage("Cross Reference Option List is missing: %s!!!", sCrossReference.c_str());
                continue;
            }

            // Made for this one link and freed at the end of the pass. A missing or unloaded
            // wrapper leaves the target unchanged.
            std::unique_ptr<XMLDataWrapper> pCrossReference(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(pNode)
                                                                                 : nullptr);
            zelkString sQuery;
            if (!FormatTargetQuery(pLink->GetTargetValueQuery(), strValue, sQuery))
            {
                AddStartupMessage("Option override of %s skipped, the value of %s holds a quote: %s", sTarget.c_str(),
                                  pDef->GetName().c_str(), strValue.c_str());
                continue;
            }
            AddStartupMessage("Searching for Option override %s", sQuery.c_str());
            if (!pCrossReference || !pCrossReference->Loaded())
                continue;
            // An empty result is stored like any other, so the target becomes blank instead of
            // keeping its former value.
            const zelkString strNew = pCrossReference->GetDataStr(sQuery.c_str(), TRUE);
            if (!strNew.empty())
                AddStartupMessage("Overriding option at startup %s=%s", sTarget.c_str(), strNew.c_str());
            else
                AddStartupMessage("Overriding option %s with blank.  Are you sure this is correct???", sTarget.c_str());
            // A false result is noted as a message and does not stop the remaining links.
            if (!SetStringValue(sTarget, strNew))
                AddStartupMessage("Overwriting option %s returned false.", sTarget.c_str());
        }
    }
}

// Gives every name that the lookup lists and no definition covers a definition of its own, so that
// the walks over the definitions, such as ValidateContent, reach these options too. It needs the
// names that InitializeValues collected.
void ConfigOptions::AddImplicitOptions(ConfigurationDefinitionType* pDefs, ValueLookupBase* pRefLookup,
                                       ZelkQuor::SyncMap<zelkString, bool>& knownNames)
{
    if (pRefLookup == nullptr)
    {
        AddStartupMessage("Implicit Options skipped, ref lookup is null");
        return;
    }
    // Has its own handler so that a failure here ends just this step: the values and overrides
    // stay, and Fill still returns true.
    try
    {
        const std::vector<zelkString> vNames = pRefLookup->GetListOfOptionNames();
        for (const zelkString& sName : vNames)
        {
            bool bKnown = false;
            if (knownNames.getValue(sName, bKnown, true))
                continue;
            // A name the lookup lists twice is defined once.
            knownNames.setValue(sName, true);
            zelkString strValue;
            zelkString strSource;
            // No definition is made for a name without a value, but the name is already noted, so
            // a second listing of it is passed over without another message.
            if (!pRefLookup->GetStringValue(sName, strValue, strSource))
            {
                AddStartupMessage("Implicit Option Found, but GetStringValue returns false: %s=%s", sName.c_str(),
                                  strValue.c_str());
                continue;
            }
            // The smart pointer frees the definition if one of the setters throws; release() hands
            // it to the definitions once it is complete.
            std::unique_ptr<OptionsConfigDefType> pNew(new OptionsConfigDefType(true));
            pNew->SetReferenceLookup(sName.c_str());
            pNew->SetFeatureID("Implicit");
            pNew->SetType("string");
            pNew->SetShortDescription(sName.c_str());
            pNew->SetName(sName.c_str());
            // The loop runs over vNames and not over the definitions, so adding one does not
            // disturb it.
            pDefs->AddNewConfigDef(pNew.release(), sName);
            AddStartupMessage("Implicit Option Added to runtime configuratios: %s=%s (%s)", sName.c_str(),
                              strValue.c_str(), strSource.c_str());
            m_implicitNames.push_back(sName);
            // Stored as it was looked up, without the check in TakeStringValue: the new definition
            // is given no constraint here.
            m_StringList.setValue(sName, strValue);
            m_SourceList.setValue(sName, strSource);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AddStartupMessage("Exception occured attempting to load implicit options.");
    }
}
