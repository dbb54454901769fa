// XML event packets to binary structure packets and back.
#include "CommEventTransformer_XMLToStructurePacket.h"

#include "BinaryDataEventPacket.h"
#include "CaptureSupport.h"
#include "ISPropertyType.h"
#include "InterfaceSpecificPropertiesType.h"
#include "StructureRefMapType.h"
#include "StructureReferenceMapType.h"
#include "StructureToXMLConverter.h"
#include "StructureTransformDefType.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TorvikFactoryLease.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

const char kXMLToStructurePacketClass[] = "CommEventTransformer_XMLToStructurePacket";

} // namespace

CommEventTransformer_XMLToStructurePacket::CommEventTransformer_XMLToStructurePacket() : m_DataConverter(nullptr)
{
    GenerateClassName(kXMLToStructurePacketClass);
}

CommEventTransformer_XMLToStructurePacket::~CommEventTransformer_XMLToStructurePacket()
{
    delete m_DataConverter;
}

bool CommEventTransformer_XMLToStructurePacket::Initialize(zelkString strInitialize, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    m_sConfig = strInitialize;
    delete m_DataConverter;
    m_DataConverter = nullptr;
    TorvikFactoryLease factory("TorvikFactory");
    if (factory.get() != nullptr)
        m_DataConverter = factory->GetNewStructureToXMLConverter(strInitialize.c_str());
    return true;
}

bool CommEventTransformer_XMLToStructurePacket::TransformOutgoingEvents(std::vector<EventPacket*>& events)
{
    std::vector<unsigned char> buffer;
    for (EventPacket*& pEntry : events)
    {
        try
        {
            if (!ToStructure(pEntry, buffer))
                return false;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            SetLastError(-1, "%s: Unhandled Exception in TransformOutgoingEvents.", kXMLToStructurePacketClass);
            return false;
        }
    }
    return true;
}

bool CommEventTransformer_XMLToStructurePacket::ToStructure(EventPacket*& pEntry, std::vector<unsigned char>& buffer)
{
    XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(pEntry);
    if (pXML == nullptr)
    {
        SetLastError(-1, "%s: Invalid event packet pointer - must be of type \"XMLEventPacket\".", kXMLToStructurePacketClass);
        return false;
    }
    if (!pXML->Valid())
    {
        pEntry = nullptr;
        delete pXML;
        SetLastError(-1, "%s: Invalid event packet - XML event packet is not loaded.", kXMLToStructurePacketClass);
        return false;
    }
    const zelkString sPacketId = pXML->GetPacketID();
    const zelkString sSource = pXML->GetSourceName();
    XMLDataWrapper* pDocument = pXML->GetContainedDataPtr();

    buffer.assign(STRUCTURE_BUFFER_SIZE, 0);
    const int nBytes = m_DataConverter != nullptr
                           ? m_DataConverter->ConvertXMLToBinary(pDocument, buffer.data(), STRUCTURE_BUFFER_SIZE, 0)
                           : -1;
    if (nBytes < 0)
    {
        pEntry = nullptr;
        delete pXML;
        SetLastError(-1, "%s",
                     "Error Finding Configuration to match Packet - XML - Binary Converter generated Empty buffer !!");
        return false;
    }

    // The definition and its maps must be there: without them the packet could not be named.
    const zelkString sRoot = pDocument->GetRootElementName();
    StructureTransformDefType* pDef = StructureToXMLConverter::FetchDefinition(m_sConfig);
    StructureReferenceMapType* pMaps = pDef != nullptr ? pDef->GetStructureReferenceMap() : nullptr;
    StructureRefMapType* pMap = nullptr;
    for (int i = 0; pMap == nullptr && pMaps != nullptr && i < pMaps->GetReferenceMapLength(); ++i)
    {
        StructureRefMapType* pCandidate = pMaps->GetReferenceMap(i);
        if (pCandidate != nullptr && pCandidate->GetRootElement() == sRoot)
            pMap = pCandidate;
    }
    if (pMap == nullptr)
    {
        pEntry = nullptr;
        delete pXML;
        SetLastError(-1, "Error Finding Configuration to match Packet - %s!!", sRoot.c_str());
        return false;
    }

    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    BinaryDataEventPacket* pBinary =
        pFactory != nullptr ? pFactory->GetNewBinaryDataEventPacket(sPacketId.c_str(), sSource.c_str()) : nullptr;
    if (pBinary == nullptr)
    {
        SetLastError(-1, "%s", "Error Constructing new BinaryDataEventPacket)");
        return false;
    }
    pBinary->SetDataIdentifier(pMap->GetStructurePacket());
    InterfaceSpecificPropertiesType* pProperties = pMap->GetInterfaceSpecificProperties();
    for (int i = 0; pProperties != nullptr && i < pProperties->GetISPropertyLength(); ++i)
    {
        ISPropertyType* pProperty = pProperties->GetISProperty(i);
        if (pProperty == nullptr)
            continue;
        pBinary->AddCustomProperty(pProperty->GetName().c_str(), pProperty->GetValue().c_str());
        if (m_iDebugTransformers)
            GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, __FILE__, __LINE__,
                                            "Binary Event Processing, AddedCustom Property: %s=%s.",
                                            pProperty->GetName().c_str(), pProperty->GetValue().c_str());
    }
    if (nBytes > 0)
    {
        if (!pBinary->SetData(buffer.data(), nBytes))
        {
            delete pBinary;
            SetLastError(-1, "%s", "Error Constructing new BinaryDataEventPacket)");
            return false;
        }
        if (m_iDebugTransformers)
            GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, __FILE__, __LINE__,
                                            "Binary Event Processed: %s.", pBinary->GetDataIdentifier().c_str());
    }
    else
    {
        GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, __FILE__, __LINE__,
                                        "Header only packet processed: %s", pMap->GetStructurePacket().c_str());
    }
    pEntry = pBinary;
    delete pXML;
    return true;
}

bool CommEventTransformer_XMLToStructurePacket::TransformIncomingEvents(std::vector<EventPacket*>& events)
{
    for (EventPacket*& pEntry : events)
    {
        try
        {
            if (!ToXML(pEntry))
                return false;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            SetLastError(-1, "%s: Unhandled Exception in TransformIncomingEvents.", kXMLToStructurePacketClass);
            return false;
        }
    }
    return true;
}

bool CommEventTransformer_XMLToStructurePacket::ToXML(EventPacket*& pEntry)
{
    BinaryDataEventPacket* pBinary = dynamic_cast<BinaryDataEventPacket*>(pEntry);
    if (pBinary == nullptr)
    {
        SetLastError(-1, "%s: Invalid event packet pointer - must be of type \"BinaryDataEventPacket\".", kXMLToStructurePacketClass);
        return false;
    }
    const zelkString sIdentifier = pBinary->GetDataIdentifier();
    if (sIdentifier.empty())
    {
        SetLastError(-1, "%s: Invalid event packet - DataIdentifier must contain non-empty string value.", kXMLToStructurePacketClass);
        return false;
    }
    const zelkString sPacketId = pBinary->GetPacketID();
    const zelkString sSource = pBinary->GetSourceName();
    pEntry = nullptr;

    BYTE* pBytes = nullptr;
    const LONG nBytes = pBinary->GetData(pBytes);
    XMLDataWrapper* pDocument =
        m_DataConverter != nullptr ? m_DataConverter->ConvertBinaryToXML(sIdentifier, pBytes, nBytes, 0) : nullptr;
    delete pBinary;
    if (pDocument == nullptr)
    {
        const zelkString sRefusal = m_DataConverter != nullptr ? m_DataConverter->GetLastRefusal() : zelkString();
        if (sRefusal.empty())
            SetLastError(-1, "%s", "Error Constructing new ConvertBinaryToXML)");
        else
            SetLastError(-1, "Error Constructing new ConvertBinaryToXML): %s", sRefusal.c_str());
        return false;
    }
    if (!pDocument->Loaded())
    {
        SetLastError(-1, "Error calling ConvertBinaryToXML(): %s)", pDocument->GetLastError().c_str());
        delete pDocument;
        return false;
    }
    pDocument->RefreshDocument();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    pEntry = pFactory != nullptr ? pFactory->GetNewXMLEventPacket(sPacketId.c_str(), sSource.c_str(), pDocument)
                                 : nullptr;
    if (pEntry == nullptr)
    {
        delete pDocument;
        SetLastError(-1, "%s", "Error Constructing new ConvertBinaryToXML)");
        return false;
    }
    return true;
}
