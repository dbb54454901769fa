#include "SecModInfo.h"

#include <cstdio>
#include <memory>
#include <utility>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUniDefs.hpp>

#include "OstrandState.h"
#include "SafeFileWriter.h"
#include "SupportFunc.h"
#include "XercesScope.h"

XERCES_CPP_NAMESPACE_USE

namespace
{

const char* const VERSIONS_FILE = "Version\\HardwareVersions.Ini";
const char* const SEC_MOD_INFO_VERSIONS_SECTION = "HardwareVersions";
const char* const SECMODINFO_FILE = "Config\\Shared\\SecModInfo.xml";
const char* const PROPERTIES_FILE = "user\\vesk\\laneConfig.properties";
const char* const PROPERTIES_SECTION = "hardware";

struct BoardVariant
{
    const char* szManufacturer;
    const char* szDescription;
};

BoardVariant BoardVariantOf(int nModelNumber)
{
    if (nModelNumber >= 500)
        return {"Harlund", "Harlund Vantrel Scanning Unit Controller"};
    if (nModelNumber >= 400)
        return {"Harlund", "Harlund Drumlow Security Module"};
    if (nModelNumber >= 300)
        return {"Harlund", "Harlund Fennock Security Module"};
    return {"PSI", "PSI Security Module"};
}

zelkString VersionsFilePath()
{
    zelkString strPath;
    strPath.Format("%s\\%s", sRoot.c_str(), VERSIONS_FILE);
    return SupportFunc::GetPlatformPath(strPath.c_str());
}

zelkString ReadVersionKey(const char* szKey, const char* szDefault)
{
    zelkString strValue = SupportFunc::GetConfigDataValue(VersionsFilePath(), SEC_MOD_INFO_VERSIONS_SECTION, szKey, szDefault);
    strValue.Trim(false);
    return strValue;
}

bool IsAbsent(const zelkString& strValue)
{
    return strValue.empty() || strValue == "NONE";
}

struct XMLChDeleter
{
    void operator()(XMLCh* p) const { XMLString::release(&p); }
};
using XMLChText = std::unique_ptr<XMLCh, XMLChDeleter>;

// Xerces objects that are given back with release().
struct XercesReleaser
{
    template <typename T>
    void operator()(T* p) const { p->release(); }
};
template <typename T>
using XercesOwned = std::unique_ptr<T, XercesReleaser>;

XMLChText Ascii(const char* szText)
{
    return XMLChText(XMLString::transcode(szText));
}

// An 8-bit text as element text: UTF-8 when it reads as such, else Latin-1; characters
// that XML 1.0 cannot hold (controls other than tab, CR and LF) are left out.
std::basic_string<XMLCh> ElementText(const zelkString& strText)
{
    std::basic_string<XMLCh> strResult;
    const XMLByte* pBytes = reinterpret_cast<const XMLByte*>(strText.data());
    try
    {
        TranscodeFromStr utf8(pBytes, strText.size(), "UTF-8");
        strResult.assign(utf8.str(), utf8.length());
    }
    catch (const XMLException&)
    {
        TranscodeFromStr latin1(pBytes, strText.size(), "ISO-8859-1");
        strResult.assign(latin1.str(), latin1.length());
    }
    std::basic_string<XMLCh> strClean;
    for (XMLCh ch : strResult)
    {
        if (ch >= 0x20 ? (ch != 0xFFFE && ch != 0xFFFF) : (ch == 0x09 || ch == 0x0A || ch == 0x0D))
            strClean += ch;
    }
    return strClean;
}

class SecModInfoBuilder
{
public:
    SecModInfoBuilder()
        : m_pImplementation(DOMImplementationRegistry::getDOMImplementation(Ascii("LS").get())),
          m_pDocument(m_pImplementation->createDocument(nullptr, Ascii("SecModInfo").get(), nullptr))
    {
    }

    // One child line: a tab, the element and its text (an element without text is still
    // written with its end tag).
    void AddElement(const char* szName, const zelkString& strText)
    {
        DOMElement* pRoot = m_pDocument->getDocumentElement();
        pRoot->appendChild(m_pDocument->createTextNode(Ascii("\n\t").get()));
        DOMElement* pElement = m_pDocument->createElement(Ascii(szName).get());
        pElement->appendChild(m_pDocument->createTextNode(ElementText(strText).c_str()));
        pRoot->appendChild(pElement);
    }

    std::string Text()
    {
        DOMElement* pRoot = m_pDocument->getDocumentElement();
        pRoot->appendChild(m_pDocument->createTextNode(Ascii("\n").get()));
        XercesOwned<DOMLSSerializer> pSerializer(m_pImplementation->createLSSerializer());
        pSerializer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, false);
        XercesOwned<DOMLSOutput> pOutput(m_pImplementation->createLSOutput());
        MemBufFormatTarget target;
        pOutput->setByteStream(&target);
        pOutput->setEncoding(Ascii("UTF-8").get());
        pSerializer->write(pRoot, pOutput.get());
        std::string strText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        strText.append(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
        strText += '\n';
        return strText;
    }

private:
    DOMImplementation* m_pImplementation;
    XercesOwned<DOMDocument> m_pDocument;
};

} // namespace

int ModelNumberFromVersion(const zelkString& strVersion)
{
    if (strVersion.size() < 3)
        return 0;
    zelkString strDigits(1, strVersion[1]);
    strDigits += strVersion.substr(3, 2);
    return SupportFunc::GetIntValue(strDigits);
}

int getSecurityModuleInfo()
{
    std::printf("Reading SecurityModule/ScanningContoller version info from %s\n", VersionsFilePath().c_str());
    zelkString strVersion = ReadVersionKey("SecurityModule_Version", "0");
    if (strVersion == "0" || strVersion.empty())
    {
        strVersion = "0";
        strVersion = ReadVersionKey("ScanningController_Version", "0");
    }
    int nModelNumber = 0;
    if (strVersion == "0" || strVersion.empty())
        std::printf("No security module or scanning controller\n");
    else
        nModelNumber = ModelNumberFromVersion(strVersion);
    sSecurityModuleVersionFormatted = strVersion;
    std::printf("Security/Scanning model version=%s %d\n", strVersion.c_str(), nModelNumber);
    return nModelNumber;
}

CashHardwareSelection SelectCashHardware(int nModelNumber, const VersionKeyReader& readKey)
{
    CashHardwareSelection selection{"cassette", "brannock", "cassette", "tf"};
    auto setCoin = [&selection](const char* szType, const char* szModel) {
        selection.coinHardwareType = szType;
        selection.coinHardwareModel = szModel;
    };
    auto setNote = [&selection](const char* szType, const char* szModel) {
        selection.noteHardwareType = szType;
        selection.noteHardwareModel = szModel;
    };
    if (nModelNumber >= 500)
        setCoin("recycler", "mc");

    const zelkString strCoinDispenser = readKey("CoinDispenser_Type");
    if (IsAbsent(strCoinDispenser))
        std::printf("No coin dispenser\n");
    else
    {
        std::printf("Found coin dispenser \n");
        // The read value is looked for inside the known names, so "TF" counts as "TFLEX".
        if (SupportFunc::CompareValues("INCLUDES", "TFLEX", strCoinDispenser))
            setCoin("cassette", "tf");
        else if (SupportFunc::CompareValues("INCLUDES", "CoinXpress", strCoinDispenser) ||
                 strCoinDispenser == "HOPPER" || strCoinDispenser == "CX25")
            setCoin("hopper", "cx");
        else if (nModelNumber <= 499)
            setCoin("cassette", "tf");
        else
            setCoin("hopper", "mc");
    }

    if (IsAbsent(readKey("BillAcceptor_Version")))
        std::printf("No bill acceptor \n");
    else
    {
        std::printf("Found bill acceptor \n");
        if (nModelNumber >= 400)
            setNote("cassette", "brannock");
        else
        {
            const zelkString strType = readKey("BillAcceptor_Type");
            // An AE2800 acceptor is shown as the LE3900 model.
            if (strType == "LE3900" || strType == "AE2800")
                setNote("cassette", "LE3900");
            else
                setNote("cassette", "mei");
        }
    }

    const zelkString strCoinHandler = readKey("CoinHandler_Version");
    if (IsAbsent(strCoinHandler))
        std::printf("No coin handler \n");
    else
    {
        std::printf("Found coin handler \n");
        if (strCoinHandler.find("IsRecycler:true") != zelkString::npos)
            setCoin("recycler", "mc");
        else
            setCoin("hopper", "mc");
    }

    if (IsAbsent(readKey("BillHandler_Version_File")))
        std::printf("No bill handler \n");
    else
    {
        std::printf("Found bill handler \n");
        setNote("recycler", "mei");
    }
    return selection;
}

std::string BuildSecModInfoDocument(int nModelNumber, const zelkString& strVersion, const zelkString& strTimeStamp)
{
    XercesScope xerces;
    SecModInfoBuilder builder;
    if (nModelNumber != 0)
    {
        const BoardVariant variant = BoardVariantOf(nModelNumber);
        builder.AddElement("Manufacturer", variant.szManufacturer);
        builder.AddElement("Description", variant.szDescription);
        builder.AddElement("Type", "USB");
        builder.AddElement("Version", strVersion);
        builder.AddElement("Configuration", "");
    }
    else
    {
        builder.AddElement("Type", "???");
        builder.AddElement("Version", "N/A");
    }
    builder.AddElement("LastReported", strTimeStamp);
    return builder.Text();
}

namespace
{

// False (and said) when MORV_APP_DATA names no folder or a key could not be written.
bool UpdateLaneProperties(const CashHardwareSelection& selection)
{
    const zelkString strAppData = SupportFunc::GetEnvironmentVariable("MORV_APP_DATA");
    // Without it the path would lie below the file system's root, no lane's folder.
    if (strAppData.empty())
    {
        std::printf("MORV_APP_DATA is not set: %s not updated\n", PROPERTIES_FILE);
        return false;
    }
    zelkString strProperties;
    strProperties.Format("%s\\%s", strAppData.c_str(), PROPERTIES_FILE);
    strProperties = SupportFunc::GetPlatformPath(strProperties.c_str());
    std::printf("Updating %s \n", strProperties.c_str());
    const std::pair<const char*, const zelkString*> keys[] = {
        {"noteHardwareType", &selection.noteHardwareType},
        {"noteHardwareModel", &selection.noteHardwareModel},
        {"coinHardwareType", &selection.coinHardwareType},
        {"coinHardwareModel", &selection.coinHardwareModel},
    };
    for (const auto& key : keys)
    {
        if (!SupportFunc::SetConfigDataValue(strProperties, PROPERTIES_SECTION, key.first, *key.second))
        {
            std::printf("Unable to write %s \n", strProperties.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

bool putGuiInfo(int nModelNumber)
{
    const CashHardwareSelection selection =
        SelectCashHardware(nModelNumber, [](const char* szKey) { return ReadVersionKey(szKey, "NONE"); });
    // The document is written even when the properties are not: each file stands alone.
    const bool bProperties = UpdateLaneProperties(selection);

    zelkString strDocument;
    strDocument.Format("%s\\%s", sRoot.c_str(), SECMODINFO_FILE);
    strDocument = SupportFunc::GetPlatformPath(strDocument.c_str());
    std::printf("Updating %s \n", strDocument.c_str());
    const zelkString strTimeStamp = SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
    if (!SafeFileWriter::ReplaceFileContents(
            strDocument, BuildSecModInfoDocument(nModelNumber, sSecurityModuleVersionFormatted, strTimeStamp)))
    {
        std::printf("Unable to write %s \n", strDocument.c_str());
        return false;
    }
    return bProperties;
}
