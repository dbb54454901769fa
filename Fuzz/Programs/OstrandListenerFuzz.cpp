// Arbitrary records through ostrand's cash-thread listener, and arbitrary version texts
// through the model number reader and the display document, which must stay well-formed
// and give the text back.
//
// Input: a first byte that picks the part (even: a record, odd: a version text), then
// the bytes. A record's Source, Message and Data are split at NUL bytes; a part longer
// than its field fills it without a NUL, as a cut text does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "CashThreadListener.h"
#include "Hostrin.h"
#include "SecModInfo.h"

XERCES_CPP_NAMESPACE_USE

namespace
{

template <size_t N>
void Fill(char (&field)[N], const std::string& strText)
{
    std::memcpy(field, strText.data(), std::min(N, strText.size()));
}

std::string NextPart(std::string& strRest)
{
    const size_t nNul = strRest.find('\0');
    std::string strPart = strRest.substr(0, nNul);
    strRest = nNul == std::string::npos ? std::string() : strRest.substr(nNul + 1);
    return strPart;
}

void ListenTo(std::string strInput)
{
    HostrinCashThreadMessage* pRecord = new HostrinCashThreadMessage();
    Fill(pRecord->Source, NextPart(strInput));
    Fill(pRecord->Message, NextPart(strInput));
    Fill(pRecord->Data, strInput);
    SendMsgForFrameworkCashDlgReceived(pRecord);
}

void ReadVersion(const std::string& strVersion)
{
    const int nModel = ModelNumberFromVersion(strVersion);
    if (strVersion.size() < 3 && nModel != 0)
        std::abort();
    const std::string strDocument = BuildSecModInfoDocument(nModel == 0 ? 1 : nModel, strVersion, "now");
    XMLPlatformUtils::Initialize();
    {
        XercesDOMParser parser;
        parser.setDisableDefaultEntityResolution(true);
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(strDocument.data()), strDocument.size(), "SecModInfo");
        parser.parse(source);
        if (parser.getErrorCount() != 0 || parser.getDocument() == nullptr ||
            parser.getDocument()->getElementsByTagName(u"Version")->getLength() != 1)
            std::abort();
    }
    XMLPlatformUtils::Terminate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    if (nSize == 0)
        return 0;
    const std::string strInput(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    if (pData[0] % 2 == 0)
        ListenTo(strInput);
    else
        ReadVersion(strInput);
    return 0;
}
