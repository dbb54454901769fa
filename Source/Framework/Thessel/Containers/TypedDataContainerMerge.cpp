// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
// Feature merge of TypedDataContainer: the merge front ends, the two element merges that
// the generated MergeDataMembers call for their lists, the merge attribute readers, the
// dump of a merged container and the two merge logs.
#include "TypedDataContainer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <memory>

#include "FullFunctionXMLDataWrapper.h"
#include "ThreadCancel.h"
#include "WriteAll.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ValueLookupBase.h"
#include "XMLDataWrapper.h"
#include "XMLModelList.h"

#include <xercesc/dom/DOMNode.hpp>

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

SyncMutex TypedDataContainer::m_debugMergeLock;

namespace
{
const char* const ISSUE_LOG_PATH = "..\\Capture\\FeatureLoadIssueList.log";
const char* const DETAIL_LOG_PATH = "..\\Capture\\FeatureLoadList.log";
const char* const DETAIL_LOG_FLAG_PATH = "..\\Config\\FeatureLoadList_debug";

const char* const DEFAULT_FEATURE_ID = "Base";
const char* const DEFAULT_MERGE_ACTION = "ADD";
const char* const DEFAULT_PLACEMENT_ORDER = "AFTER";

const char* const ACTION_ADD = "ADD";
const char* const ACTION_OVERLAY = "OVERLAY";
const char* const ACTION_REPLACE = "REPLACE";
const char* const ACTION_REMOVE = "REMOVE";
const char* const ACTION_ADDORREPLACE = "ADDORREPLACE";
const char* const ORDER_BEFORE = "BEFORE";

const char* const MSG_SOURCE_INVALID = "Source XML Invalid";
const char* const MSG_CANNOT_FIND_REMOVE =
    "Cannot Find Reference Index to remove:  Key = %s, PlacementIndex = %s, PlacementFeature=%s, "
    "CurrentFeature = %s";
const char* const MSG_CANNOT_FIND_ADD =
    "Cannot Find Reference Index to Add Merge Entry:  Key = %s, PlacementIndex = %s, PlacementFeature=%s, "
    "CurrentFeature = %s";
const char* const MSG_CANNOT_IDENTIFY =
    "Cannot Identify Merge Action, Key = %s, Query=%s, MergeAction=%s, CurrentFeature = %s";
const char* const MSG_MERGE_ELEMENT_EXCEPTION = "Unknown Exception in MergeElement";

typedef std::unique_ptr<XMLDataWrapper> WrapperPtr;

// Both merge logs are appended to from any thread; one write of the whole line through
// O_APPEND, under the caller's lock, keeps lines whole.
void AppendLogLine(const char* szLogPath, const zelkString& sLine)
{
    const zelkString sPath = SupportFunc::GetPlatformPath(szLogPath);
    const int fd = ::open(sPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    WriteAll(fd, sLine.data(), sLine.size());
    ::close(fd);
}

// The issue log takes no lock in the design; its lines must not interleave all the same.
SyncMutex& IssueLogLock()
{
    static SyncMutex s_lock;
    return s_lock;
}

// Decided once per process, at the first detail call.
bool DetailLogEnabled()
{
    static const bool s_bEnabled = SupportFunc::FileExists(SupportFunc::GetPlatformPath(DETAIL_LOG_FLAG_PATH));
    return s_bEnabled;
}

zelkString AttributeOrDefault(XMLDataWrapper* pSource, const char* szQuery, BOOL bRoot, const char* szDefault,
                              bool bUpperCase)
{
    if (pSource == nullptr || !pSource->Loaded())
        return zelkString(szDefault);
    zelkString sValue = pSource->GetDataStr(szQuery, bRoot);
    if (sValue.empty())
        return zelkString(szDefault);
    if (bUpperCase)
        sValue.MakeUpper();
    return sValue;
}

void PrepareMergeSource(XMLDataWrapper* pSource)
{
    pSource->SetTrimWhiteSpace(true);
    pSource->SetNoCreateUnchangedNodes(true);
}

// Step 4 of every front end: merge a loaded source under the given feature id, or under
// the source's own when none is given. bMergedFlag is the container's merged marker.
bool MergeLoadedSource(TypedDataContainer& target, XMLDataWrapper* pSource, const char* szFeatureID,
                       ValueLookupBase* pLookup, bool& bMergedFlag)
{
    if (pSource == nullptr || !pSource->Loaded())
        return false;
    if (pLookup != nullptr)
        pSource->SetLookupReference(pLookup);
    const zelkString sFeatureID =
        (szFeatureID != nullptr && *szFeatureID != 0) ? zelkString(szFeatureID) : target.GetFeatureID(pSource);
    const bool bMerged = target.MergeDataMembers(pSource, sFeatureID);
    if (bMerged)
        bMergedFlag = true;
    return bMerged;
}

// The fields of a container that a merge front end reads and changes.
struct MergeTarget
{
    TypedDataContainer& container;
    bool bValid;
    ValueLookupBase*& rLookupRef;
    bool& rMerged;
};

// The common procedure of the front ends that make their own source: nothing while the
// container is not valid, the lookup replaced when one is given, then the source that
// makeSource makes (a WrapperPtr, empty when there is none) merged when it loaded and
// released before returning. Any exception is reported in szExceptionText's words.
template <class MakeSource>
bool RunMerge(MergeTarget target, ValueLookupBase* pLookup, const char* szFeatureID, const char* szExceptionText,
              MakeSource makeSource)
{
    try
    {
        if (!target.bValid)
            return false;
        if (pLookup != nullptr)
            target.rLookupRef = pLookup;
        WrapperPtr pSource = makeSource();
        if (!pSource)
            return false;
        PrepareMergeSource(pSource.get());
        return MergeLoadedSource(target.container, pSource.get(), szFeatureID, target.rLookupRef, target.rMerged);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        target.container.SetLastError(-1, "%s", szExceptionText);
    }
    return false;
}

XMLDataWrapper* NewTemplateWrapper(const char* szTemplateName)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    return pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(false, szTemplateName) : nullptr;
}

zelkString ChildKey(TypedDataContainer* pChild, const zelkString& sKeyName)
{
    ParameterList properties;
    pChild->GetProperties(properties);
    ParameterList::ParameterDataType* pEntry = properties.ItemDataByName(sKeyName.c_str());
    return pEntry != nullptr ? zelkString(pEntry->strValue) : zelkString();
}

zelkString ElementKey(TypedDataContainer::SimpleDataContainer* pElement, const zelkString&)
{
    return pElement->ElementName;
}

zelkString ElementFeature(TypedDataContainer::SimpleDataContainer* pElement)
{
    return pElement->FeatureID;
}

zelkString ElementFeature(TypedDataContainer* pChild)
{
    return pChild->GetFeatureID();
}

zelkString ElementKey(TypedDataContainer* pChild, const zelkString& sKeyName)
{
    return ChildKey(pChild, sKeyName);
}

// A repeated member's list of entries of type T.
template <class T>
using EntryList = std::vector<T*, ContainerBlockAllocator<T*>>;

// The first non-null element of the given feature and key, or npos.
template <class T>
size_t FindReference(const EntryList<T>& vList, const zelkString& sFeature, const zelkString& sIndex,
                     const zelkString& sKeyName, size_t nFrom = 0)
{
    for (size_t i = nFrom; i < vList.size(); ++i)
    {
        if (vList[i] != nullptr && ElementFeature(vList[i]) == sFeature && ElementKey(vList[i], sKeyName) == sIndex)
            return i;
    }
    return std::string::npos;
}

template <class T>
size_t FindElement(const EntryList<T>& vList, const T* pElement)
{
    for (size_t i = 0; i < vList.size(); ++i)
    {
        if (vList[i] == pElement)
            return i;
    }
    return std::string::npos;
}

// The merge attributes of the source's active item, also written to the detail log.
struct MergeMarks
{
    zelkString sAction;
    zelkString sIndex;
    zelkString sFeature;
    zelkString sOrder;
};

MergeMarks ReadMergeMarks(TypedDataContainer& target, XMLDataWrapper* pSource, const char* szDetailFormat,
                          const zelkString& sFeatureID, std::uint32_t nLine)
{
    MergeMarks marks;
    marks.sAction = target.GetMergeAction(pSource);
    marks.sIndex = target.GetPlacementIndex(pSource);
    marks.sFeature = target.GetPlacementFeature(pSource);
    marks.sOrder = target.GetPlacementOrder(pSource);
    zelkString sMessage;
    sMessage.Format(szDetailFormat, marks.sAction.c_str(), marks.sIndex.c_str(), marks.sFeature.c_str(),
                    marks.sOrder.c_str());
    TypedDataContainer::LogFeatureMergeDetail(sFeatureID, target.GetContainerName(), sMessage, nLine, false);
    return marks;
}

void ReportReference(TypedDataContainer& target, const char* szFormat, const zelkString& sKey,
                     const MergeMarks& marks, const zelkString& sFeatureID)
{
    target.SetLastError(-1, szFormat, sKey.c_str(), marks.sIndex.c_str(), marks.sFeature.c_str(),
                        sFeatureID.c_str());
}

// The place of the reference element of a REPLACE, or npos once its absence is reported.
template <class T>
size_t FindReplaceReference(TypedDataContainer& target, const EntryList<T>& vList, const zelkString& sKey,
                            const zelkString& sKeyName, const MergeMarks& marks, const zelkString& sFeatureID)
{
    const size_t nRef = FindReference(vList, marks.sFeature, marks.sIndex, sKeyName);
    if (nRef == std::string::npos)
        ReportReference(target, MSG_CANNOT_FIND_REMOVE, sKey, marks, sFeatureID);
    return nRef;
}

// Takes pOld's key out of the map only when the map reaches pOld by it: after an insertion
// beside an existing element the key may reach another element, which must stay reachable.
template <class T, class M>
void ForgetKeyOf(M& pMap, T* pOld, const zelkString& sKeyName)
{
    const zelkString sOldKey = ElementKey(pOld, sKeyName);
    T* pMapped = nullptr;
    if (pMap.getValue(sOldKey, pMapped) && pMapped == pOld)
        pMap.remove(sOldKey);
}

// The element at nAt gives its place to pNew, which its key then reaches; the old element
// leaves the map and is deleted.
template <class T, class M>
void ReplaceAt(EntryList<T>& vList, M& pMap, size_t nAt, T* pNew, const zelkString& sKey,
               const zelkString& sKeyName)
{
    T* pOld = vList[nAt];
    vList[nAt] = pNew;
    ForgetKeyOf(pMap, pOld, sKeyName);
    pMap.setValue(sKey, pNew);
    delete pOld;
}

// Takes every element of the given feature and key out of the list and the map and
// deletes it; reports when there was none.
template <class T, class M>
void RemoveReferences(TypedDataContainer& target, EntryList<T>& vList, M& pMap, const zelkString& sKey,
                      const zelkString& sKeyName, const MergeMarks& marks, const zelkString& sFeatureID)
{
    bool bFound = false;
    size_t nAt = FindReference(vList, marks.sFeature, marks.sIndex, sKeyName);
    while (nAt != std::string::npos)
    {
        T* pOld = vList[nAt];
        vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(nAt));
        ForgetKeyOf(pMap, pOld, sKeyName);
        delete pOld;
        bFound = true;
        nAt = FindReference(vList, marks.sFeature, marks.sIndex, sKeyName, nAt);
    }
    if (!bFound)
        ReportReference(target, MSG_CANNOT_FIND_REMOVE, sKey, marks, sFeatureID);
}

// Places pNew before or after the reference element (the list then owns it); without a
// reference element reports it and returns false.
template <class T>
bool InsertAtReference(TypedDataContainer& target, EntryList<T>& vList, T* pNew, const zelkString& sKey,
                       const zelkString& sKeyName, const MergeMarks& marks, const zelkString& sFeatureID)
{
    const size_t nRef = FindReference(vList, marks.sFeature, marks.sIndex, sKeyName);
    if (nRef == std::string::npos)
    {
        ReportReference(target, MSG_CANNOT_FIND_ADD, sKey, marks, sFeatureID);
        return false;
    }
    size_t nAt = nRef;
    if (marks.sOrder != ORDER_BEFORE)
    {
        nAt = nRef + 1;
        while (nAt < vList.size() && vList[nAt] == nullptr)
            ++nAt;
    }
    vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(nAt), pNew);
    return true;
}

// The existing element's place goes to pNew (null: the place is removed); the key maps to
// pNew when bMapNew is set, else it is taken out of the map. The existing element is
// deleted.
template <class T, class M>
void ReplaceExisting(EntryList<T>& vList, M& pMap, T* pExisting, T* pNew, const zelkString& sKey, bool bMapNew)
{
    pMap.remove(sKey);
    const size_t nAt = FindElement(vList, pExisting);
    if (nAt != std::string::npos)
    {
        if (pNew != nullptr)
            vList[nAt] = pNew;
        else
            vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(nAt));
    }
    else if (pNew != nullptr)
    {
        vList.push_back(pNew);
    }
    if (bMapNew)
        pMap.setValue(sKey, pNew);
    delete pExisting;
}

bool IsAction(const MergeMarks& marks, const char* szAction)
{
    return marks.sAction == szAction;
}

} // namespace

// ---- Front ends ----

bool TypedDataContainer::MergeFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName,
                                           const char* szDataPrefix, const char* szComplexType)
{
    return RunMerge({*this, m_Valid, m_pLookupRef, m_bMerged}, pLookup, "", "Unknown Exception LoadFromTemplate",
                    [&]() {
                        WrapperPtr pSource(NewTemplateWrapper(szTemplateName));
                        if (pSource)
                            pSource->LoadWithTransform("", 2, szDataPrefix, szComplexType);
                        return pSource;
                    });
}

bool TypedDataContainer::MergeFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName,
                                           const char* szSourceFile)
{
    return RunMerge({*this, m_Valid, m_pLookupRef, m_bMerged}, pLookup, "", "Unknown Exception LoadFromTemplate",
                    [&]() {
                        WrapperPtr pSource(NewTemplateWrapper(szTemplateName));
                        if (pSource)
                            pSource->LoadWithTransform(szSourceFile, 0);
                        return pSource;
                    });
}

bool TypedDataContainer::MergeFromModel(ValueLookupBase* pLookup, const char* szModelName, const char* szModelXPath)
{
    return RunMerge({*this, m_Valid, m_pLookupRef, m_bMerged}, pLookup, "", "Unknown Exception LoadFromModel", [&]() {
        if (m_XMLModelList == nullptr)
        {
            SetLastError(-1, "ModelList Unavailable!!!");
            return WrapperPtr();
        }
        return WrapperPtr(m_XMLModelList->GetXMLFromModel(szModelName, szModelXPath));
    });
}

bool TypedDataContainer::MergeFromFile(ValueLookupBase* pLookup, const char* szPath)
{
    return RunMerge({*this, m_Valid, m_pLookupRef, m_bMerged}, pLookup, "", "Unknown Exception MergeFromFile", [&]() {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        WrapperPtr pSource(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr);
        if (pSource)
            pSource->Load(szPath);
        return pSource;
    });
}

bool TypedDataContainer::MergeFromDataPacket(ValueLookupBase* pLookup, const char* szFeatureID,
                                             XMLDataWrapper* pMergeSource, bool bChildContainer)
{
    bool bMerged = false;
    try
    {
        if (!m_Valid)
            return false;
        if (pLookup != nullptr)
            m_pLookupRef = pLookup;
        if (pMergeSource == nullptr)
            return false;
        PrepareMergeSource(pMergeSource);
        if (pMergeSource->Loaded())
            m_bChildContainer = bChildContainer;
        bMerged = MergeLoadedSource(*this, pMergeSource, szFeatureID, m_pLookupRef, m_bMerged);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception MergeFromDataPacket");
    }
    return bMerged;
}

bool TypedDataContainer::MergeFromDOMNode(ValueLookupBase* pLookup, const char* szFeatureID, xercesc::DOMNode* pNode)
{
    return RunMerge({*this, m_Valid, m_pLookupRef, m_bMerged}, pLookup, szFeatureID,
                    "Unknown Exception LoadFromDOMNode", [&]() {
                        if (pNode == nullptr)
                        {
                            SetLastError(-1, "Source Node is empty!!!");
                            return WrapperPtr();
                        }
                        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
                        return WrapperPtr(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(pNode) : nullptr);
                    });
}

// ---- Dump of a merged container ----

bool TypedDataContainer::DumpMergeResults(const char* szPath)
{
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return false;
        // The root is built empty and DumpMergeContentsII sets its attributes through the
        // DOM, so that attribute values never pass through markup text.
        zelkString sRoot;
        sRoot.Format("<%s></%s>", m_ContainerName.c_str(), m_ContainerName.c_str());
        std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
            pFactory->GetNewFullFunctionXMLDataWrapper(sRoot.c_str(), false));
        if (!pOutput || !pOutput->Loaded())
            return false;
        xercesc::DOMNode* pElement = nullptr;
        if (!DumpMergeContentsII(nullptr, pOutput.get(), pElement, true))
            return false;
        pOutput->RebuildDocumentWrapper();
        return pOutput->SaveContents(szPath);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

zelkString TypedDataContainer::GetMergeAttributes()
{
    zelkString sResult(" and @FeatureID=");
    sResult += QuoteXPathValue(m_sFeatureID);
    if (m_bMerged)
        sResult += " and @Merged='Yes'";
    return sResult;
}

void TypedDataContainer::GetPLMergeAttributes(ParameterList* pList)
{
    if (pList == nullptr)
        return;
    pList->Add(m_sFeatureID, "FeatureID");
    if (m_bMerged)
        pList->Add(zelkString("Yes"), "Merged");
}

// ---- Element merges ----

bool TypedDataContainer::MergeElement(zelkString sFeatureID, ContainerMap& pMap, ContainerVector& pVector,
                                      XMLDataWrapper* pMergeSource, TypedDataContainer* pNewChild, zelkString sKey,
                                      zelkString sKeyName, zelkString sElementName)
{
    std::unique_ptr<TypedDataContainer> pNew(pNewChild);
    try
    {
        TypedDataContainer* pExisting = nullptr;
        const bool bExisting = pMap.getValue(sKey, pExisting);

        zelkString sMessage;
        sMessage.Format("MergeElement: Key:'%s', sKeyName:'%s'", sKey.c_str(), sKeyName.c_str());
        LogFeatureMergeDetail(sFeatureID, m_ContainerName, sMessage, 1262, false);

        if (pMergeSource == nullptr || !pMergeSource->Loaded())
        {
            SetLastError(-1, "%s", MSG_SOURCE_INVALID);
            return false;
        }

        zelkString sStoredQuery;
        zelkString sQuery;
        std::uint32_t nLine = 1298;
        if (m_bChildContainer && pMergeSource->SingleNodeActive())
        {
            sStoredQuery = pMergeSource->GetDataAccessQuery();
            sQuery.Format("%s/%s", sStoredQuery.c_str(), m_ContainerName.c_str());
            nLine = 1287;
        }
        else
        {
            sQuery.Format("//%s", m_ContainerName.c_str());
        }
        sMessage.Format("MergeSource: sQuery:'%s', sStoredQuery:'%s'", sQuery.c_str(), sStoredQuery.c_str());
        LogFeatureMergeDetail(sFeatureID, m_ContainerName, sMessage, nLine, false);
        pMergeSource->SetDataAccessQuery(sQuery.c_str());

        const MergeMarks marks = ReadMergeMarks(*this, pMergeSource, "MergeElement: sMA:'%s', sPI:'%s',sPF:'%s', sPO:'%s'",
                                                sFeatureID, 1311);
        const bool bPlacement = !marks.sIndex.empty() && !marks.sFeature.empty() && !sKeyName.empty();
        const bool bReplacing = IsAction(marks, ACTION_REPLACE) || IsAction(marks, ACTION_ADDORREPLACE);

        // The new child reads its members from the source's active item. The source is
        // freed when the merge ends, so the child keeps its members only.
        auto LoadNewChild = [&]() -> bool {
            pNew->SetFeatureID(sFeatureID);
            pNew->SetContainerName(sElementName.c_str());
            const bool bLoaded = pNew->SetContainedDataPtr(pMergeSource, nullptr, m_bReadOnly, true);
            pNew->m_ContainedData = nullptr;
            return bLoaded;
        };

        if (bPlacement && IsAction(marks, ACTION_REMOVE))
        {
            RemoveReferences(*this, pVector, pMap, sKey, sKeyName, marks, sFeatureID);
        }
        else if (bPlacement && IsAction(marks, ACTION_REPLACE))
        {
            const size_t nRef = FindReplaceReference(*this, pVector, sKey, sKeyName, marks, sFeatureID);
            if (nRef != std::string::npos && LoadNewChild())
                ReplaceAt(pVector, pMap, nRef, pNew.release(), sKey, sKeyName);
        }
        else if (!bPlacement && bExisting && (IsAction(marks, ACTION_ADD) || IsAction(marks, ACTION_OVERLAY)))
        {
            pExisting->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeSource, true);
        }
        else if (!bPlacement && !bExisting && (IsAction(marks, ACTION_ADD) || IsAction(marks, ACTION_ADDORREPLACE)))
        {
            if (LoadNewChild())
            {
                pVector.push_back(pNew.get());
                pMap.setValue(sKey, pNew.release());
            }
        }
        else if (bExisting && (IsAction(marks, ACTION_REMOVE) || bReplacing))
        {
            // An ADDORREPLACE without placement replaces an existing entry too, so that no
            // entry stays in the list out of reach of its key.
            const bool bLoaded = bReplacing && LoadNewChild();
            TypedDataContainer* pChild = bReplacing ? pNew.release() : nullptr;
            ReplaceExisting<TypedDataContainer>(pVector, pMap, pExisting, bLoaded ? pChild : nullptr, sKey, false);
            if (pChild != nullptr)
                pMap.setValue(sKey, pChild);
        }
        else if (!bPlacement)
        {
            SetLastError(-1, MSG_CANNOT_IDENTIFY, sKey.c_str(), sQuery.c_str(), marks.sAction.c_str(),
                         sFeatureID.c_str());
            LogFeatureOverrideIssue(sFeatureID, m_ContainerName, LastErrorText(), 1534);
        }
        else if (LoadNewChild() && InsertAtReference(*this, pVector, pNew.get(), sKey, sKeyName, marks, sFeatureID))
        {
            TypedDataContainer* pChild = pNew.release();
            if (!bExisting)
                pMap.setValue(sKey, pChild);
        }

        sMessage.Format("Ready to SetDataAccessQuery to sStoredQuery:'%s'", sStoredQuery.c_str());
        LogFeatureMergeDetail(sFeatureID, m_ContainerName, sMessage, 1537, false);
        if (!sStoredQuery.empty())
            pMergeSource->SetDataAccessQuery(sStoredQuery.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "%s", MSG_MERGE_ELEMENT_EXCEPTION);
    }
    return false;
}

bool TypedDataContainer::MergeElement(zelkString sFeatureID, SimpleMap& pMap, SimpleVector& pVector,
                                      XMLDataWrapper* pMergeSource, ParameterList::ParameterDataEnum eValueKind,
                                      zelkString sKey, zelkString /*sElementName: the logs name the container*/)
{
    try
    {
        zelkString sMessage;
        sMessage.Format("MergeElement(1) Key:'%s'", sKey.c_str());
        LogFeatureMergeDetail(sFeatureID, m_ContainerName, sMessage, 1567, false);

        SimpleDataContainer* pExisting = nullptr;
        const bool bExisting = pMap.getValue(sKey, pExisting);

        if (pMergeSource == nullptr || !pMergeSource->Loaded())
        {
            SetLastError(-1, "%s", MSG_SOURCE_INVALID);
            return false;
        }
        const zelkString sSourceValue = pMergeSource->GetDataStr("", FALSE);
        std::unique_ptr<SimpleDataContainer> pNew(new SimpleDataContainer());
        pNew->dcType = eValueKind;
        pNew->ElementName = sKey;
        pNew->FeatureID = sFeatureID;
        SetSimpleTypeData(pNew.get(), sSourceValue);

        if (!m_bChildContainer || !pMergeSource->SingleNodeActive())
        {
            if (!m_bChildContainer)
                SetLastError(-1, "Issue with merge element(!m_bChildContainer), Key = %s, CurrentFeature = %s",
                             sKey.c_str(), sFeatureID.c_str());
            else
                SetLastError(-1, "Issue with merge element(SingleNodeActive())Key = %s, CurrentFeature = %s",
                             sKey.c_str(), sFeatureID.c_str());
            LogFeatureOverrideIssue(sFeatureID, m_ContainerName, LastErrorText(), 1605);
            return false;
        }

        const MergeMarks marks =
            ReadMergeMarks(*this, pMergeSource, "Merge: sMA:'%s', sPI:'%s',sPF:'%s', sPO:'%s'", sFeatureID, 1618);
        const bool bPlacement = !marks.sIndex.empty() && !marks.sFeature.empty();
        const zelkString sNoKeyName;

        if (bPlacement && IsAction(marks, ACTION_REMOVE))
        {
            RemoveReferences(*this, pVector, pMap, sKey, sNoKeyName, marks, sFeatureID);
        }
        else if (bPlacement && IsAction(marks, ACTION_REPLACE))
        {
            const size_t nRef = FindReplaceReference(*this, pVector, sKey, sNoKeyName, marks, sFeatureID);
            if (nRef != std::string::npos)
                ReplaceAt(pVector, pMap, nRef, pNew.release(), sKey, sNoKeyName);
        }
        else if (!bPlacement && bExisting && (IsAction(marks, ACTION_ADD) || IsAction(marks, ACTION_OVERLAY)))
        {
            SetSimpleTypeData(pExisting, sSourceValue);
        }
        else if (!bPlacement && !bExisting && IsAction(marks, ACTION_ADD))
        {
            pVector.push_back(pNew.get());
            pMap.setValue(sKey, pNew.release());
        }
        else if (bExisting && IsAction(marks, ACTION_REMOVE))
        {
            ReplaceExisting<SimpleDataContainer>(pVector, pMap, pExisting, nullptr, sKey, false);
        }
        else if (bExisting && (IsAction(marks, ACTION_REPLACE) || IsAction(marks, ACTION_ADDORREPLACE)))
        {
            ReplaceExisting<SimpleDataContainer>(pVector, pMap, pExisting, pNew.release(), sKey, true);
        }
        else if (!bPlacement)
        {
            SetLastError(-1, MSG_CANNOT_IDENTIFY, sKey.c_str(), "", marks.sAction.c_str(), sFeatureID.c_str());
        }
        else if (InsertAtReference(*this, pVector, pNew.get(), sKey, sNoKeyName, marks, sFeatureID))
        {
            SimpleDataContainer* pElement = pNew.release();
            if (!bExisting)
                pMap.setValue(sKey, pElement);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "%s", MSG_MERGE_ELEMENT_EXCEPTION);
    }
    return false;
}

// ---- Merge attribute readers ----

zelkString TypedDataContainer::GetFeatureID(XMLDataWrapper* pMergeSource)
{
    zelkString sQuery;
    sQuery.Format("//%s/@FeatureID", m_ContainerName.c_str());
    return AttributeOrDefault(pMergeSource, sQuery.c_str(), TRUE, DEFAULT_FEATURE_ID, false);
}

zelkString TypedDataContainer::GetMergeAction(XMLDataWrapper* pMergeSource)
{
    return AttributeOrDefault(pMergeSource, "@MergeAction", FALSE, DEFAULT_MERGE_ACTION, true);
}

zelkString TypedDataContainer::GetPlacementFeature(XMLDataWrapper* pMergeSource)
{
    return AttributeOrDefault(pMergeSource, "@PlacementFeature", FALSE, "", false);
}

zelkString TypedDataContainer::GetPlacementIndex(XMLDataWrapper* pMergeSource)
{
    return AttributeOrDefault(pMergeSource, "@PlacementIndex", FALSE, "", false);
}

zelkString TypedDataContainer::GetPlacementOrder(XMLDataWrapper* pMergeSource)
{
    return AttributeOrDefault(pMergeSource, "@PlacementOrder", FALSE, DEFAULT_PLACEMENT_ORDER, true);
}

// ---- Merge logs ----

thread_local std::vector<TypedDataContainer::HeldIssue>* TypedDataContainer::t_pHeldIssues = nullptr;

void TypedDataContainer::LogFeatureOverrideIssue(zelkString sFeatureID, zelkString sElementName, zelkString sMessage,
                                                 std::uint32_t nLine)
{
    try
    {
        if (t_pHeldIssues != nullptr)
        {
            t_pHeldIssues->push_back({sFeatureID, sElementName, sMessage, nLine});
            return;
        }
        zelkString sLine;
        sLine.Format("[Container=%s] Feature = %s; Msg=%s\n", sElementName.c_str(), sFeatureID.c_str(),
                     sMessage.c_str());
        {
            AutoLock<SyncMutex> lock(&IssueLogLock());
            AppendLogLine(ISSUE_LOG_PATH, sLine);
        }
        LogFeatureMergeDetail(sFeatureID, sElementName, sMessage, nLine, true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void TypedDataContainer::LogFeatureMergeDetail(zelkString sFeatureID, zelkString sElementName, zelkString sMessage,
                                               std::uint32_t nLine, bool bIssue)
{
    try
    {
        if (!DetailLogEnabled())
            return;
        zelkString sLine;
        sLine.Format("%s%4.4u[Container=%s] Feature = %s; Msg=%s\n", bIssue ? "ISSUE :" : "----- :", nLine,
                     sElementName.c_str(), sFeatureID.c_str(), sMessage.c_str());
        AutoLock<SyncMutex> lock(&m_debugMergeLock);
        AppendLogLine(DETAIL_LOG_PATH, sLine);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}
