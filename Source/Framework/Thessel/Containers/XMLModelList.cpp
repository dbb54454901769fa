// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
#include "XMLModelList.h"

#include <cstdarg>
#include <memory>
#include <utility>

#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> ListLock;

// The error texts carry the new document's last error; when no document was made at all
// there is none, and these stand in its place.
const char* const kNoDocument = "No document object could be created";
const char* const kNoCopy = "No copy of the document could be made";

zelkString LastErrorOf(XMLDataWrapper* pData)
{
    return pData != nullptr ? pData->GetLastError() : zelkString();
}

// A new document, owned by the caller: a copy of the whole of pSource (loaded) for an empty
// XPath, else one whose root element is a deep copy of the node the XPath selects from the
// root. bSelected tells whether there was something to copy; the result may still be null
// when no copy could be made (a read-only document has no DOM to copy from).
XMLDataWrapper* Extract(XMLDataWrapper* pSource, const zelkString& strXPath, bool& bSelected)
{
    bSelected = true;
    if (strXPath.empty())
        return pSource->Clone();
    if (!pSource->SelectNode(strXPath.c_str(), TRUE))
    {
        bSelected = false;
        return nullptr;
    }
    xercesc::DOMNode* pNode = pSource->GetRawDOM(FALSE, false);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pNode == nullptr || pFactory == nullptr)
        return nullptr;
    return pFactory->GetNewXMLDataWrapper(pNode);
}

// Stores pModel under the name, freeing a document stored there meanwhile.
void StoreModel(ZelkQuor::SyncMap<zelkString, XMLDataWrapper*>& list, const char* szModelName,
                std::unique_ptr<XMLDataWrapper> pModel)
{
    XMLDataWrapper* pReplaced = nullptr;
    const bool bReplaced = list.setValue(zelkString(szModelName), pModel.get(), &pReplaced);
    pModel.release(); // the list owns it now
    if (bReplaced)
        delete pReplaced;
}

} // namespace

XMLModelList::XMLModelList() : m_nLastError(0)
{
}

XMLModelList::~XMLModelList()
{
    ClearModelList();
}

// ---- Loading ----

// Each load tests the name and stores the document in two locked steps, building the
// document in between without the lock. When two threads load the same new name at once,
// the later store replaces the entry the earlier one made; the replaced document is freed,
// as nothing else can reach it once it is out of the list (extractions use a model only
// under the list's lock).

bool XMLModelList::LoadModelFromFile(const char* szModelName, const char* szFileName)
{
    try
    {
        if (ModelExists(szModelName))
        {
            SetLastError(-1, "Error in (LoadModelFromFile), Model already exists, Name = %s, File = %s.",
                         zelkString(szModelName).c_str(), zelkString(szFileName).c_str());
            return false;
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        std::unique_ptr<XMLDataWrapper> pModel(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr);
        if (!pModel || !pModel->Load(szFileName))
        {
            const zelkString strError = pModel ? LastErrorOf(pModel.get()) : zelkString(kNoDocument);
            SetLastError(-1, "Error in (LoadModelFromFile), Parse Error = %s, Name = %s, File = %s.", strError.c_str(),
                         zelkString(szModelName).c_str(), zelkString(szFileName).c_str());
            return false;
        }
        StoreModel(m_ModelList, szModelName, std::move(pModel));
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unspecified error in (LoadModelFromFile), Name = %s, File = %s.",
                     zelkString(szModelName).c_str(), zelkString(szFileName).c_str());
    }
    return false;
}

bool XMLModelList::LoadModelFromPacket(const char* szModelName, XMLDataWrapper* pDataPacket)
{
    try
    {
        if (ModelExists(szModelName))
        {
            SetLastError(-1, "Error in (LoadModelFromPacket), Model already exists, Name = %s, Src Error = %s.",
                         zelkString(szModelName).c_str(), LastErrorOf(pDataPacket).c_str());
            return false;
        }
        std::unique_ptr<XMLDataWrapper> pModel(pDataPacket != nullptr ? pDataPacket->Clone() : nullptr);
        if (!pModel || !pModel->Loaded())
        {
            const zelkString strError = pModel ? LastErrorOf(pModel.get()) : zelkString(kNoCopy);
            SetLastError(-1, "Error in (LoadModelFromPacket), Clone Error = %s, Name = %s, Src Error = %s.",
                         strError.c_str(), zelkString(szModelName).c_str(), LastErrorOf(pDataPacket).c_str());
            return false;
        }
        StoreModel(m_ModelList, szModelName, std::move(pModel));
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unspecified error in (LoadModelFromPacket), Name = %s, Src Error = %s.",
                     zelkString(szModelName).c_str(), LastErrorOf(pDataPacket).c_str());
    }
    return false;
}

bool XMLModelList::LoadModelFromStream(const char* szModelName, const char* szStream)
{
    try
    {
        if (ModelExists(szModelName))
        {
            SetLastError(-1, "Error in (LoadModelFromStream), Model already exists, Name = %s, Src = %s.",
                         zelkString(szModelName).c_str(), zelkString(szStream).c_str());
            return false;
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        std::unique_ptr<XMLDataWrapper> pModel(
            pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(zelkString(szStream).c_str(), false) : nullptr);
        if (!pModel || !pModel->Loaded())
        {
            const zelkString strError = pModel ? LastErrorOf(pModel.get()) : zelkString(kNoDocument);
            SetLastError(-1, "Error in (LoadModelFromStream), Parse Error = %s, Name = %s, Src = %s.",
                         strError.c_str(), zelkString(szModelName).c_str(), zelkString(szStream).c_str());
            return false;
        }
        StoreModel(m_ModelList, szModelName, std::move(pModel));
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unspecified error in (LoadModelFromStream), Name = %s, Src = %s.",
                     zelkString(szModelName).c_str(), zelkString(szStream).c_str());
    }
    return false;
}

// ---- Extraction ----

// The list's lock is held from the look-up until the copy exists: no other extraction can
// move the model's selection in between, and ClearModelList cannot free the model.
XMLDataWrapper* XMLModelList::GetXMLFromModel(const char* szModelName, const char* szNodeXPath)
{
    try
    {
        ListLock lock(&m_ModelList.m_guardedMap);
        XMLDataWrapper* pModel = nullptr;
        if (!m_ModelList.getValue(zelkString(szModelName), pModel, false) || pModel == nullptr ||
            !pModel->Loaded())
            return nullptr;
        const zelkString strXPath(szNodeXPath);
        bool bSelected = false;
        XMLDataWrapper* pResult = Extract(pModel, strXPath, bSelected);
        if (bSelected)
            return pResult;
        SetLastError(-1, "GetXMLFromModel: Node Not Found: %s, %s; LastError = %s", zelkString(szModelName).c_str(),
                     strXPath.c_str(), pModel->GetLastError().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return nullptr;
}

XMLDataWrapper* XMLModelList::GetXMLFromModel(XMLDataWrapper* pModelSource, const char* szNodeXPath)
{
    try
    {
        if (pModelSource == nullptr || !pModelSource->Loaded())
            return nullptr;
        const zelkString strXPath(szNodeXPath);
        bool bSelected = false;
        XMLDataWrapper* pResult = Extract(pModelSource, strXPath, bSelected);
        if (bSelected)
            return pResult;
        SetLastError(-1, "GetXMLFromModel: Node Not Found: %s; LastError = %s", strXPath.c_str(),
                     pModelSource->GetLastError().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return nullptr;
}

// ---- The list ----

void XMLModelList::ClearModelList()
{
    m_ModelList.clearMap(true);
}

bool XMLModelList::ModelExists(const char* szModelName)
{
    XMLDataWrapper* pModel = nullptr;
    return m_ModelList.getValue(zelkString(szModelName), pModel);
}

// ---- Last error ----

// Under the list's lock: the last error is that of the most recent failure on any thread.
void XMLModelList::SetLastError(int nErr, const char* szErrorFmt, ...)
{
    va_list args;
    va_start(args, szErrorFmt);
    try
    {
        ListLock lock(&m_ModelList.m_guardedMap);
        m_nLastError = nErr;
        if (szErrorFmt != nullptr)
            m_sLastError.FormatWithArgumentList(szErrorFmt, args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    va_end(args);
}

zelkString XMLModelList::GetLastError()
{
    ListLock lock(&m_ModelList.m_guardedMap);
    return m_sLastError;
}

int XMLModelList::GetLastErrorNum()
{
    ListLock lock(&m_ModelList.m_guardedMap);
    return m_nLastError;
}
