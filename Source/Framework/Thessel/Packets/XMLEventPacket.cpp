/*
 * Holds one XML document by a raw pointer and keeps its ownership clear at each step: construction
 * and SetContainedDataPtr adopt it, the destructor deletes it, and ReleaseContainedData can let it
 * go undeleted. Cloning passes on a copy, while loading replaces the held document with the one
 * found under ContainedData. Dumping builds plain text first and turns to a document object only
 * when the text route cannot take the payload.
 */
#include "XMLEventPacket.h"

#include <memory>
#include <string>
#include <utility>

#include "ExceptionDefs.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// Below the outermost packet: a packet carried in the payload keeps its own ContainedData
// to itself.
const char* const kContainedDataQuery = "ContainedData";
const char* const kXMLEventPacketNoDocument = "Contained Data Pointer Not Set";

} // namespace

IMPLEMENT_CLASS_HEAPS(XMLEventPacket, XMLEventPacket::CLASS_HEAP_LIMIT)

XMLEventPacket::XMLEventPacket(HANDLE heap) : EventPacket(heap), m_pData(nullptr)
{
    m_FrameworkClassType = "XMLEventPacket";
}

XMLEventPacket::XMLEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : XMLEventPacket(heap, szPacketId, szSourceName, nullptr)
{
}

XMLEventPacket::XMLEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, XMLDataWrapper* pData)
    : EventPacket(heap, szPacketId, szSourceName), m_pData(pData)
{
    m_FrameworkClassType = "XMLEventPacket";
}

XMLEventPacket::~XMLEventPacket()
{
    DeleteDocument(m_pData);
    m_pData = nullptr;
}

// The pointer passed in is dangling once this returns, so callers holding it in m_pData overwrite
// that member right after. Null is accepted and does nothing.
void XMLEventPacket::DeleteDocument(XMLDataWrapper* pData)
{
    try
    {
        delete pData;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

EventPacket* XMLEventPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    // The unique_ptr holds the copy until the factory has returned a packet, so the copy is
    // deleted if the factory throws or returns null.
    std::unique_ptr<XMLDataWrapper> pCopy(m_pData != nullptr ? m_pData->Clone() : nullptr);
    EventPacket* pClone = pFactory->GetNewXMLEventPacket(GetPacketID(), GetSourceName(), pCopy.get());
    if (pClone == nullptr)
        return nullptr;
    pCopy.release(); // adopted by the clone
    CopyCustomProperties(pClone);
    return pClone;
}

XMLDataWrapper* XMLEventPacket::GetContainedDataPtr()
{
    return m_pData;
}

bool XMLEventPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        XMLDataWrapper* pLoaded = pData->GetDataXML(kContainedDataQuery, TRUE, false);
        // The old document is deleted only here, after the new one has been read, so a throw from
        // GetDataXML leaves the packet with its former payload.
        SetContainedDataPtr(pLoaded, true);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* XMLEventPacket::DumpEventPacket()
{
    try
    {
        std::string strText = DumpTextStart();
        // A payload that is null or not loaded is left out, and the text is finished without it.
        if (m_pData != nullptr && m_pData->Loaded() &&
            AppendDocumentField(strText, kContainedDataQuery, m_pData) == CarriedDocument::NeedsDocument)
        {
            // The payload is not in the text in this case, so the rest is finished into a document
            // first and the payload is inserted into that. The text has been moved from, so this
            // branch must return by itself.
            std::unique_ptr<XMLDataWrapper> pData(FinishDumpText(std::move(strText)));
            if (pData != nullptr && pData->Loaded() == TRUE)
                pData->SetDataXML(kContainedDataQuery, m_pData, true, TRUE);
            return pData.release();
        }
        return FinishDumpText(std::move(strText));
    }
    catch (const BaseException& e)
    {
        // A BaseException keeps its error code and gains a prefix, whereas the handler below
        // replaces any other exception by a fixed text and the code -1.
        zelkString strError;
        strError.Format("BaseException thrown Dumping Event Packet: %s ", e.m_strDescription.c_str());
        throw BaseException(strError, e.m_error_code);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // This class has always reported its own dump failures in these words.
        throw BaseException("Unknown Error Dumpin Event Packet", -1);
    }
}

void XMLEventPacket::ReleaseContainedData(bool bDelete)
{
    if (bDelete)
        DeleteDocument(m_pData);
    // With bDelete false the document lives on after its pointer is dropped, so someone else must
    // already hold it, for instance from GetContainedDataPtr.
    m_pData = nullptr;
}

bool XMLEventPacket::Valid()
{
    return m_pData != nullptr && m_pData->Loaded();
}

bool XMLEventPacket::Initialize(const char* szXML)
{
    try
    {
        // Reloading in place keeps the document object, so a pointer handed out earlier by
        // GetContainedDataPtr stays valid.
        if (m_pData != nullptr)
            return m_pData->LoadFromXML(szXML) != FALSE;
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return false;
        // The new document is stored before its state is tested, which lets GetXMLError tell why a
        // text did not load.
        m_pData = pFactory->GetNewXMLDataWrapper(szXML, false);
        return m_pData != nullptr && m_pData->Loaded();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

zelkString XMLEventPacket::GetContentsAsString()
{
    if (m_pData == nullptr)
        return zelkString();
    return m_pData->GetContainedXML(TRUE, false);
}

zelkString XMLEventPacket::GetXMLError()
{
    if (m_pData == nullptr)
        return zelkString(kXMLEventPacketNoDocument);
    return m_pData->GetLastError();
}

void XMLEventPacket::SetContainedDataPtr(XMLDataWrapper* pData, bool bDeleteOld)
{
    // Without the comparison, handing in the document already held would delete it and then store
    // the dangling pointer.
    if (m_pData != nullptr && m_pData != pData && bDeleteOld)
        DeleteDocument(m_pData);
    m_pData = pData;
}
