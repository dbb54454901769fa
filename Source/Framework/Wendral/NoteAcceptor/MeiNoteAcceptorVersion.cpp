// The MEI note acceptor's version query: CRC, currency, variant, model and application
// part number, one type 0x60 request after the other.
#include <cctype>
#include <string>

#include "MeiNoteAcceptor.h"

#define MEI_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const unsigned char kMeiRequestCRC[3] = {0x00, 0x00, 0x00};
const unsigned char kMeiRequestCurrency[3] = {0x00, 0x00, 0x08};
const unsigned char kMeiRequestVariantPartNumber[3] = {0x00, 0x00, 0x0E};
const unsigned char kMeiRequestModel[3] = {0x00, 0x00, 0x04};
const unsigned char kMeiRequestApplicationPartNumber[3] = {0x00, 0x00, 0x0F};

// The bytes from nFirst to the end, as text; bStopAtZero ends it at a zero byte.
zelkString MeiVersionText(const unsigned char* pData, long nFirst, long nLength, bool bStopAtZero)
{
    std::string strText;
    for (long n = nFirst; n < nLength; ++n)
    {
        if (bStopAtZero && pData[n] == 0)
            break;
        strText.push_back(static_cast<char>(pData[n]));
    }
    return zelkString(strText.c_str());
}

// Three characters from position 6 on; fewer when the text is shorter.
zelkString MeiVersionPart(const zelkString& sText)
{
    return sText.size() > 6 ? zelkString(sText.substr(6, 3).c_str()) : zelkString();
}

} // namespace

zelkString MeiNoteAcceptor::ConvertCountryCode(const zelkString& sCode)
{
    if (sCode == "PLZ")
        return "PLN";
    if (sCode == "BGL")
        return "BGN";
    if (sCode == "TRL")
        return "TRY";
    return sCode;
}

void MeiNoteAcceptor::RequestVersionInfo()
{
    RecordInitializationTick("RequestVersionInfo");
    if (m_bProcessingVersionInfo)
        return;
    m_bProcessingVersionInfo = true;
    SendSingle(0x60, kMeiRequestCRC, 3);
    MEI_LOG(2, "BASTATUS: send Request for CRC...");
}

void MeiNoteAcceptor::ProcessVersionAnswer(const unsigned char* pData, long nLength)
{
    if (m_bRequestCurrency)
    {
        m_bRequestCurrency = false;
        m_strVersionInfo.sCurrency = ConvertCountryCode(MeiVersionText(pData, 1, nLength, false));
        MEI_LOG(3, "Bill Acceptor Currency: %s", m_strVersionInfo.sCurrency.c_str());
        AddVersionInfo("Currency", m_strVersionInfo.sCurrency.c_str());
        m_bRequestVariantPartNumber = true;
        SendSingle(0x60, kMeiRequestVariantPartNumber, 3);
    }
    else if (m_bRequestVariantPartNumber)
    {
        m_bRequestVariantPartNumber = false;
        if (nLength == 10)
            m_strVersionInfo.sVariantPartNumber = MeiVersionText(pData, 1, nLength, false);
        else
        {
            MEI_LOG(2, "Invalid variant length (%ld)", nLength);
            m_strVersionInfo.sVariantPartNumber = "?????????";
        }
        MEI_LOG(3, "Bill Acceptor Variant: %s", m_strVersionInfo.sVariantPartNumber.c_str());
        m_bRequestModel = true;
        SendSingle(0x60, kMeiRequestModel, 3);
    }
    else if (m_bRequestModel)
    {
        m_bRequestModel = false;
        if (nLength == 21)
            m_strVersionInfo.sModel = MeiVersionText(pData, 1, nLength, true);
        else
        {
            MEI_LOG(3, "Data returned length (%ld) for Model", nLength);
            m_strVersionInfo.sModel = "UNKNOWN";
        }
        m_strVersionInfo.sModel.MakeUpper();
        AddVersionInfo("Model", m_strVersionInfo.sModel.c_str());
        MEI_LOG(3, "Bill Acceptor Model: %s", m_strVersionInfo.sModel.c_str());
        m_bRequestApplicationPartNumber = true;
        SendSingle(0x60, kMeiRequestApplicationPartNumber, 3);
    }
    else if (m_bRequestApplicationPartNumber)
    {
        m_bRequestApplicationPartNumber = false;
        if (nLength == 10)
            m_strVersionInfo.sApplicationPartNumber = MeiVersionText(pData, 1, nLength, false);
        else
        {
            MEI_LOG(2, "Invalid application length (%ld)", nLength);
            m_strVersionInfo.sApplicationPartNumber = "?????????";
        }
        MEI_LOG(3, "Bill Acceptor Application: %s", m_strVersionInfo.sApplicationPartNumber.c_str());
        zelkString sFirmware;
        sFirmware.Format("%s_%s", MeiVersionPart(m_strVersionInfo.sVariantPartNumber).c_str(),
                         MeiVersionPart(m_strVersionInfo.sApplicationPartNumber).c_str());
        AddVersionInfo("FirmwareVersion", sFirmware.c_str());
        VersionInfoCollectionComplete();
        m_bProcessingVersionInfo = false;
        SendActiveMessage();
    }
    else
    {
        // The CRC, one nibble in the low bits of each of payload bytes 1 to 4.
        if (nLength < 5)
        {
            MEI_LOG(2, "MEI CRC answer of %ld bytes is too short; ignored", nLength);
            return;
        }
        const unsigned int nCrc = (pData[1] & 0x7Fu) * 4096 + (pData[2] & 0x7Fu) * 256 + (pData[3] & 0x7Fu) * 16 +
                                  (pData[4] & 0x7Fu);
        m_strVersionInfo.sCRC.Format("%04X", nCrc);
        AddVersionInfo("CRC", m_strVersionInfo.sCRC.c_str());
        AddVersionInfo("Revision", m_strVersionInfo.sRevision.c_str());
        MEI_LOG(3, "Bill Acceptor CRC: %s; Model: %s; Revision: %s", m_strVersionInfo.sCRC.c_str(),
                m_strVersionInfo.sModel.c_str(), m_strVersionInfo.sRevision.c_str());
        m_bRequestCurrency = true;
        SendSingle(0x60, kMeiRequestCurrency, 3);
    }
}
