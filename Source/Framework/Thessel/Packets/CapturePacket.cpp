#include "CapturePacket.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

IMPLEMENT_CLASS_HEAPS(CapturePacket, CapturePacket::CLASS_HEAP_LIMIT)

namespace
{

const char* const kTimeStampElement = "ContainedData/TimeStamp";

// The binary form was laid down by the 32-bit lane computers, where timeb is exactly these
// 12 bytes. Here time_t is wider, so each field is written on its own. The two padding
// bytes carry nothing: they are written as zero and ignored when read, since the padding
// of a local struct is not kept by copies.

void PutLittleEndian(uint32_t nValue, BYTE* pBytes, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pBytes[i] = static_cast<BYTE>(nValue >> (8 * i));
}

uint32_t GetLittleEndian(const BYTE* pBytes, int nCount)
{
    uint32_t nValue = 0;
    for (int i = 0; i < nCount; ++i)
        nValue |= static_cast<uint32_t>(pBytes[i]) << (8 * i);
    return nValue;
}

// pBytes: the caller's 12 bytes, all written.
void TimeStampToBytes(const timeb& tStamp, BYTE* pBytes)
{
    PutLittleEndian(static_cast<uint32_t>(static_cast<int32_t>(tStamp.time)), pBytes, 4);
    PutLittleEndian(tStamp.millitm, pBytes + 4, 2);
    PutLittleEndian(static_cast<uint16_t>(tStamp.timezone), pBytes + 6, 2);
    PutLittleEndian(static_cast<uint16_t>(tStamp.dstflag), pBytes + 8, 2);
    pBytes[10] = 0;
    pBytes[11] = 0;
}

// pBytes: the caller's 12 bytes, only read.
void TimeStampFromBytes(const BYTE* pBytes, timeb& tStamp)
{
    tStamp.time = static_cast<int32_t>(GetLittleEndian(pBytes, 4));
    tStamp.millitm = static_cast<unsigned short>(GetLittleEndian(pBytes + 4, 2));
    tStamp.timezone = static_cast<short>(static_cast<uint16_t>(GetLittleEndian(pBytes + 6, 2)));
    tStamp.dstflag = static_cast<short>(static_cast<uint16_t>(GetLittleEndian(pBytes + 8, 2)));
}

bool IsHexText(const zelkString& strText)
{
    for (char c : strText)
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

CapturePacket::CapturePacket(HANDLE heap) : CapturePacket(heap, EventPacket::CAPTURE_PACKET_ID, "Unknown")
{
}

CapturePacket::CapturePacket(HANDLE heap, const char* szSourceName)
    : CapturePacket(heap, EventPacket::CAPTURE_PACKET_ID, szSourceName)
{
}

CapturePacket::CapturePacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : EventPacket(heap, szPacketId, szSourceName), m_AdditionalParams(0)
{
    m_FrameworkClassType = "CapturePacket";
    // Capture records are not live packets: the base counted this one, take it out again.
    --s_ObjectCount;
    InitializeInternals();
}

CapturePacket::~CapturePacket()
{
    // Given back here, as the base destructor takes it away.
    ++s_ObjectCount;
}

void CapturePacket::InitializeInternals()
{
    m_SystemName.clear();
    m_ClassName.clear();
    m_FileName.clear();
    m_OutputMessage.clear();
    std::memset(&m_TimeStamp, 0, sizeof(m_TimeStamp));
    m_LineNum = -1;
    m_CaptureLevel = 2;
    m_bShutdownRequested = false;
}

EventPacket* CapturePacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    std::unique_ptr<CapturePacket> pClone(pFactory->GetNewCapturePacket(GetPacketID(), GetSourceName()));
    if (!pClone)
        return nullptr;
    pClone->SetCaptureLevel(GetCaptureLevel());
    pClone->SetAdditionalParams(GetAdditionalParams());
    pClone->SetClassName(GetClassName());
    pClone->SetFileName(GetFileName());
    pClone->SetLineNum(GetLineNum());
    pClone->SetOutputMessage(GetOutputMessage());
    timeb tStamp;
    GetTimeStamp(tStamp);
    pClone->SetTimeStamp(tStamp);
    // A clone formats the same line and asks for the same shut-down as the original.
    pClone->SetSubSystemName(GetSubSystemName());
    pClone->SetUniqueName(GetUniqueName());
    pClone->SetShutdownRequested(GetShutdownRequested());
    CopyCustomProperties(pClone.get());
    return pClone.release();
}

void CapturePacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    zelkString strLine;
    strLine.Format("%d", static_cast<int>(GetLineNum()));
    zelkString strLevel;
    strLevel.Format("%d", static_cast<int>(GetCaptureLevel()));
    const zelkString aValues[] = {GetSubSystemName(), GetClassName(),        GetFileName(),     strLine,
                                  strLevel,           GetFormattedTime(),    GetOutputMessage()};
    const char* const aNames[] = {"SystemName", "ClassName", "FileName",     "LineNum",
                                  "CaptureLevel", "TimeStamp", "OutputMessage"};
    for (std::size_t i = 0; i < sizeof(aNames) / sizeof(aNames[0]); ++i)
        lstProperties.Add(&aValues[i], ParameterList::dcString, aNames[i]);
}

bool CapturePacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        zelkString strSystem, strClass, strFile, strMessage, strError;
        if (!ReadTextField(pData, "ContainedData/SystemName", strSystem, strError) ||
            !ReadTextField(pData, "ContainedData/ClassName", strClass, strError) ||
            !ReadTextField(pData, "ContainedData/FileName", strFile, strError) ||
            !ReadTextField(pData, "ContainedData/OutputMessage", strMessage, strError))
        {
            SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
            return false;
        }
        SetSubSystemName(strSystem.c_str());
        SetClassName(strClass.c_str());
        SetFileName(strFile.c_str());
        SetLineNum(pData->GetDataLong("ContainedData/LineNum", TRUE));
        SetCaptureLevel(pData->GetDataInt("ContainedData/CaptureLevel", TRUE));
        LoadTimeStamp(pData);
        SetOutputMessage(strMessage.c_str());
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

void CapturePacket::LoadTimeStamp(XMLDataWrapper* pData)
{
    const zelkString strText = pData->GetDataStr(kTimeStampElement, TRUE);
    if (strText.empty())
        return;
    // The record is 12 bytes; anything longer, or not hex, comes from a sender we do not
    // understand, and half-reading it would give a plausible but wrong time.
    if (strText.size() > static_cast<std::size_t>(2 * TIME_STAMP_BYTES) || !IsHexText(strText))
    {
        SetLastError(-1, "Invalid Capture Time Stamp");
        return;
    }
    // A shorter text replaces only the leading bytes it covers.
    BYTE aBytes[TIME_STAMP_BYTES];
    TimeStampToBytes(m_TimeStamp, aBytes);
    pData->GetDataBinary(kTimeStampElement, aBytes, TRUE, TIME_STAMP_BYTES);
    TimeStampFromBytes(aBytes, m_TimeStamp);
}

XMLDataWrapper* CapturePacket::DumpEventPacket()
{
    try
    {
        std::string strText = DumpTextStart();
        strText += "<ContainedData>";
        AppendTextField(strText, "SystemName", GetSubSystemName());
        AppendTextField(strText, "ClassName", GetClassName());
        AppendTextField(strText, "FileName", GetFileName());
        AppendNumberField(strText, "LineNum", static_cast<int32_t>(GetLineNum()));
        AppendNumberField(strText, "CaptureLevel", static_cast<int32_t>(GetCaptureLevel()));
        BYTE aBytes[TIME_STAMP_BYTES];
        TimeStampToBytes(m_TimeStamp, aBytes);
        AppendBinaryField(strText, "TimeStamp", aBytes, TIME_STAMP_BYTES);
        AppendTextField(strText, "OutputMessage", GetOutputMessage());
        strText += "</ContainedData>";
        return FinishDumpText(std::move(strText));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowDumpError();
    }
}

void CapturePacket::SetSubSystemName(const char* szName)
{
    m_SystemName = szName;
}

void CapturePacket::SetClassName(const char* szName)
{
    m_ClassName = szName;
}

void CapturePacket::SetFileName(const char* szName)
{
    m_FileName = szName;
}

void CapturePacket::SetUniqueName(const char* szName)
{
    m_UniqueName = szName;
}

void CapturePacket::SetAdditionalParams(LONG nParams)
{
    m_AdditionalParams = nParams;
}

void CapturePacket::SetLineNum(LONG nLine)
{
    m_LineNum = nLine;
}

void CapturePacket::SetCaptureLevel(LONG nLevel)
{
    m_CaptureLevel = nLevel;
}

void CapturePacket::SetTimeStamp(const timeb& tStamp)
{
    std::memcpy(&m_TimeStamp, &tStamp, sizeof(m_TimeStamp));
}

void CapturePacket::SetOutputMessage(const char* szMessage)
{
    m_OutputMessage = szMessage;
}

void CapturePacket::SetShutdownRequested(bool bRequested)
{
    m_bShutdownRequested = bRequested;
}

zelkString CapturePacket::GetSubSystemName()
{
    return m_SystemName;
}

zelkString CapturePacket::GetClassName()
{
    return m_ClassName;
}

zelkString CapturePacket::GetFileName()
{
    return m_FileName;
}

zelkString CapturePacket::GetUniqueName()
{
    return m_UniqueName;
}

LONG CapturePacket::GetAdditionalParams()
{
    return m_AdditionalParams;
}

LONG CapturePacket::GetLineNum()
{
    return m_LineNum;
}

LONG CapturePacket::GetCaptureLevel()
{
    return m_CaptureLevel;
}

void CapturePacket::GetTimeStamp(timeb& tStamp)
{
    std::memcpy(&tStamp, &m_TimeStamp, sizeof(tStamp));
}

zelkString CapturePacket::GetOutputMessage()
{
    return m_OutputMessage;
}

zelkString CapturePacket::GetFormattedTime()
{
    return SupportFunc::GetStrValue(m_TimeStamp);
}

bool CapturePacket::GetShutdownRequested()
{
    return m_bShutdownRequested;
}

zelkString CapturePacket::GetFormattedCaptureMessage()
{
    try
    {
        zelkString strLine;
        strLine.Format("%s:%s-%s::%s(%d): %s", GetFormattedTime().c_str(), GetSubSystemName().c_str(),
                       GetClassName().c_str(), GetFileName().c_str(), static_cast<int>(GetLineNum()),
                       GetOutputMessage().c_str());
        return strLine;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return zelkString();
    }
}
