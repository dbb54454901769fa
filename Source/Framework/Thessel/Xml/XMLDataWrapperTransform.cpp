// Loading a wrapper through its XSLT template support, and the process's cache of schema
// templates: the cached form transforms each distinct template, input and parameter values
// once per process, and later loads copy the cached document.
#include "XMLDataWrapper.h"

#include <cstdarg>
#include <memory>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "CancelPause.h"
#include "DocMTransformInterface.h"
#include "MemoryTracker.h"
#include "ParameterList.h"
#include "ThreadCancel.h"

using xercesc::DOMElement;

// Null means there is no cache: the loads below then transform each time and store nothing.
LoadedSchemaTemplates* XMLDataWrapper::m_pLoadedSchemaTemplates = nullptr;

namespace
{

typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> Lock;

// A wrapper with this instance id is not followed by the memory tracker, so both loads skip the
// tracker update for it.
const uint32_t kXMLDataWrapperTransformNotTracked = UINT32_MAX;

const char* const kUnknownException = "Unknown Exception LoadWithTransform";

// Guards making and deleting the cache.
ZelkQuor::SyncMutex& SchemaTemplatesLock()
{
    // Being local to the function, the lock is constructed on first use, so code that runs during
    // static initialization can already take it.
    static ZelkQuor::SyncMutex s_lock;
    return s_lock;
}

LoadedSchemaTemplates* GetSchemaTemplates()
{
    // Covers only the read of the pointer. The entries inside the cache are guarded by the cache's
    // own m_rw.
    Lock lock(&SchemaTemplatesLock());
    return XMLDataWrapper::m_pLoadedSchemaTemplates;
}

// The nArgs texts of the argument list, null texts read as empty.
std::vector<zelkString> ReadArguments(int nArgs, va_list args)
{
    std::vector<zelkString> vValues;
    // The caller must pass at least nArgs arguments, each a char pointer, since va_arg cannot
    // check count or type. A count of zero or less reads nothing.
    for (int i = 0; i < nArgs; ++i)
        vValues.push_back(zelkString(va_arg(args, const char*)));
    return vValues;
}

// One text entry per value, by position, without names.
void FillParameterList(const std::vector<zelkString>& vValues, ParameterList& list)
{
    // Order matters: the value at index i ends up as parameter i of the transform.
    for (const zelkString& strValue : vValues)
        list.Add(strValue.c_str(), ParameterList::dcString, "");
}

} // namespace

// ---- The cache ----

bool LoadedSchemaTemplates::SchemaTemplateParams::operator==(const SchemaTemplateParams& other) const
{
    // Keys match only with the same number of texts in the same order. Checking the count first
    // also keeps the index below valid for both lists.
    if (m_params.size() != other.m_params.size())
        return false;
    for (size_t i = 0; i < m_params.size(); ++i)
    {
        if (m_params[i].size() != other.m_params[i].size() || m_params[i] != other.m_params[i])
            return false;
    }
    return true;
}

LoadedSchemaTemplates::LoadedSchemaTemplates() {}

LoadedSchemaTemplates::~LoadedSchemaTemplates()
{
    // A cancel of the thread waits until the destructor is done: none unwinds out of it.
    CancelPause noCancel;
    for (XMLDataWrapper*& pData : m_data)
    {
        // Each delete has its own try, so one that throws neither stops the remaining entries from
        // being deleted nor leaves the destructor.
        try
        {
            delete pData;
        }
        catch (...)
        {
        }
        pData = nullptr;
    }
}

// Searches from the oldest entry and returns the first match, or null. The cache keeps ownership,
// so the caller must not delete the result.
XMLDataWrapper* LoadedSchemaTemplates::Find(SchemaTemplateParams& key)
{
    Lock lock(&m_rw);
    // m_key and m_data run in parallel: the key at index i describes the wrapper at index i.
    for (size_t i = 0; i < m_key.size() && i < m_data.size(); ++i)
    {
        if (m_key[i] == key)
            return m_data[i];
    }
    return nullptr;
}

// Takes ownership of pData, which the destructor deletes. Equal keys are not looked for: a second
// entry with the same key is kept too, but Find goes on returning the first.
void LoadedSchemaTemplates::Set(SchemaTemplateParams& key, XMLDataWrapper* pData)
{
    Lock lock(&m_rw);
    m_key.push_back(key);
    m_data.push_back(pData);
}

void XMLDataWrapper::UnloadSchemaTemplates()
{
    // Held during the delete, so GetSchemaTemplates waits and then reads null instead of a pointer
    // to a cache being destroyed.
    Lock lock(&SchemaTemplatesLock());
    try
    {
        delete m_pLoadedSchemaTemplates;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    m_pLoadedSchemaTemplates = nullptr;
}

// ---- Loading through the template ----

BOOL XMLDataWrapper::LoadWithTransform(bool bFileSource, const char* szSource, ParameterList& pList)
{
    // The other two overloads call this one while holding the same lock, so DocumentLock has to
    // stay re-entrant.
    DocumentLock lock(this);
    BOOL bResult = FALSE;
    try
    {
        const zelkString strSource(szSource);
        MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
        if (m_nInstanceId != kXMLDataWrapperTransformNotTracked && pTracker != nullptr)
            pTracker->UpdateXMLDataWrapperObject(m_nInstanceId, strSource);
        if (m_TransformSupport == nullptr)
            return FALSE;

        // An empty source sets no input and leaves whatever the template support already holds.
        // Otherwise bFileSource decides whether the text names a file or is itself the XML.
        if (!strSource.empty())
        {
            if (bFileSource)
                m_TransformSupport->LoadInputSource(strSource.c_str());
            else
                m_TransformSupport->SetInputSource(strSource.c_str());
        }
        for (unsigned int i = 0; i < pList.size(); ++i)
        {
            ParameterList::ParameterDataType* pEntry = pList.ItemData(i);
            // A null entry is sent as an empty text rather than skipped, so the parameters after
            // it keep their positions.
            m_TransformSupport->SetParameter(static_cast<int>(i), pEntry != nullptr ? pEntry->strValue.c_str() : "");
        }

        // The transform releases the document held so far; the node lists, the active node
        // and the tree walker that point into it go first.
        InitializeDocument();
        if (m_TransformSupport->TransforDOM(m_ActiveDocument))
        {
            m_bFileLoaded = TRUE;
            m_SrcFile = "Schema";
            DOMElement* pRoot = m_ActiveDocument.pDOMDocument != nullptr
                                    ? m_ActiveDocument.pDOMDocument->getDocumentElement()
                                    : nullptr;
            // The default query addresses the root element by name: a root called Order gives
            // "//Order". A result without a root element leaves the query empty.
            zelkString strQuery;
            if (pRoot != nullptr)
                strQuery.Format("//%s", zelkString(pRoot->getNodeName()).c_str());
            SetDataAccessQuery(strQuery.c_str());
            bResult = TRUE;
        }
        else
        {
            m_sLastError = m_TransformSupport->GetLastError();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = kUnknownException;
        bResult = FALSE;
    }
    return bResult;
}

// Catches failures here so that the variadic callers always get back to their va_end, which must
// run in the function that called va_start.
bool XMLDataWrapper::ReadTransformArguments(int nArgs, va_list args, std::vector<zelkString>& vValues)
{
    try
    {
        vValues = ReadArguments(nArgs, args);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = kUnknownException;
        return false;
    }
}

BOOL XMLDataWrapper::LoadWithTransform(const char* szSource, int nArgs, ...)
{
    DocumentLock lock(this);
    va_list args;
    va_start(args, nArgs);
    std::vector<zelkString> vValues;
    const bool bRead = ReadTransformArguments(nArgs, args, vValues);
    va_end(args);
    if (!bRead)
        return FALSE;

    try
    {
        const zelkString strSource(szSource);
        MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
        if (m_nInstanceId != kXMLDataWrapperTransformNotTracked && pTracker != nullptr)
            pTracker->UpdateXMLDataWrapperObject(m_nInstanceId, strSource);

        // The key is the source, then the values, then the template name. Source "a.xml" with
        // values "1" and "2" and template "t" gives "a.xml", "1", "2", "t"; swapping the two
        // values makes a different key.
        LoadedSchemaTemplates::SchemaTemplateParams key;
        key.m_params.push_back(strSource);
        key.m_params.insert(key.m_params.end(), vValues.begin(), vValues.end());
        if (m_TransformSupport != nullptr)
            key.m_params.push_back(m_TransformSupport->GetTemplateName());

        LoadedSchemaTemplates* pCache = GetSchemaTemplates();
        XMLDataWrapper* pCached = pCache != nullptr ? pCache->Find(key) : nullptr;
        if (pCached != nullptr)
        {
            // The cached document is read under its own lock while it is copied. It is never
            // handed out, so no thread takes its lock before ours.
            WrapperLock cachedLock(pCached);
            LoadFromDOM(pCached->GetRawDOM(TRUE, false));
            // If the copy did not load, control falls through to a real transform.
            if (Loaded())
            {
                // The query is not part of the DOM, so it is carried over separately.
                SetDataAccessQuery(pCached->GetDataAccessQuery().c_str());
                return TRUE;
            }
        }

        if (m_TransformSupport == nullptr)
            return FALSE;
        ParameterList list;
        FillParameterList(vValues, list);
        if (!LoadWithTransform(true, strSource.c_str(), list))
            return FALSE;

        // Read again, because another thread may have unloaded the cache while the transform ran.
        pCache = GetSchemaTemplates();
        if (pCache != nullptr)
        {
            // The cache gets its own clone, so later changes to this wrapper do not reach it.
            // Without a clone the result is just not cached, and the load still succeeds.
            XMLDataWrapper* pCopy = Clone();
            if (pCopy != nullptr)
                pCache->Set(key, pCopy);
        }
        return TRUE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = kUnknownException;
    }
    return FALSE;
}

// Uses the XML of another loaded wrapper as input. This form neither reads nor fills the cache, so
// it transforms on each call.
BOOL XMLDataWrapper::LoadWithTransform(XMLDataWrapper* xmlSource, int nArgs, ...)
{
    DocumentLock lock(this);
    va_list args;
    va_start(args, nArgs);
    std::vector<zelkString> vValues;
    const bool bRead = ReadTransformArguments(nArgs, args, vValues);
    va_end(args);
    if (!bRead)
        return FALSE;

    try
    {
        if (m_TransformSupport == nullptr || xmlSource == nullptr || !xmlSource->Loaded())
            return FALSE;
        ParameterList list;
        FillParameterList(vValues, list);
        // The input is passed on as XML text without its header, so the transform does not work on
        // the source wrapper's own nodes.
        const zelkString strInput = xmlSource->GetContainedXML(TRUE, false);
        return LoadWithTransform(false, strInput.c_str(), list);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = kUnknownException;
    }
    return FALSE;
}
