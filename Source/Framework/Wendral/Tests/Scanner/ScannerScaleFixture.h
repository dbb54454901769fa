// The frame of the scanner/scale device tests: a lane tree whose scanner/scale device
// thread "Scan" is made by name from the device library, beside the timer thread, the
// requesting thread "App" (with its proxy "AppProxy" for "Scan") and the recording
// "ItemHandlerThread". The board tests add the security-module thread "SecMod" with its
// USB link on the simulated board ("Scan" reaches it through its child "SecModProxy"); the
// serial tests give "Scan" serial comm threads on pseudo-terminals.
//
// The options of "ScannerScaleDevice" come from the test (Option), the item identifiers
// from a small "BarcodeDataIdentifier" document, and capture lines are recorded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comm/FramerTestFixture.h"
#include "ConfigOptions.h"
#include "DeviceControlPacket.h"
#include "Host/HostLinkFixture.h"

namespace ScannerTesting
{

// A 12-digit UPC-A label without a prefix becomes an item of its own digits, with an
// aisle as extra data.
inline std::string BarcodeDocument()
{
    return "<BarcodeDataIdentifier><BarcodeDataEntry id=\"UPCA\" MinLength=\"12\" MaxLength=\"12\">"
           "<DataTest id=\"upca\"><DataLength>11</DataLength><CheckSumDigits>1</CheckSumDigits>"
           "<CheckSumValidation>ValidateUPCTypeAChecksum</CheckSumValidation><BarcodeLabelType>SCAN_SDT_UPCA"
           "</BarcodeLabelType><OutputDefinition><OutputSrc id=\"1\"><OffSet>0</OffSet><DataLength>12</DataLength>"
           "</OutputSrc></OutputDefinition><ExtraDataConfig><DataConfig id=\"1\"><Type>Aisle</Type><Value>7</Value>"
           "</DataConfig></ExtraDataConfig></DataTest></BarcodeDataEntry></BarcodeDataIdentifier>";
}

class ScannerScaleTest : public HostLinkTesting::HostLinkTest
{
protected:
    void SetUp() override
    {
        HostLinkTest::SetUp();
        RecordingFactory* pFactory = new RecordingFactory();
        pFactory->m_FactoryName = "TorvikFactory";
        FactoryBase::AddFactoryToManagedPool(pFactory);
        CaptureRecord::Get().Clear();
        // Defaults of a board lane; tests change what they test.
        m_options = {{"ScannerScaleType", "MAGELLAN"},
                     {"HandScannerType", "NONE"},
                     {"HandScannerPort", "2"},
                     {"LaneHardwareFamily", "tollmar"},
                     {"ScannerTemporaryDisableTimeout", "150"},
                     {"DefaultLocaleID", ""},
                     {"CurrencyFormatCommand", "standard"},
                     {"AutoDisableScanner", "true"},
                     {"ExpandAndProcessBarcodeData", "true"},
                     {"ItemHandlerThread", "ItemHandlerThread"}};
    }

    void TearDown() override
    {
        HostLinkTest::TearDown();
        CaptureRecord::Get().Clear();
    }

    void Option(const std::string& strName, const std::string& strValue) { m_options[strName] = strValue; }

    static std::string Child(const char* szName, const char* szLibrary, const char* szCreator, const std::string& strInit)
    {
        return HostLinkTest::Child(szName, szLibrary, szCreator, strInit);
    }

    // Starts "Top" with the timer thread, "Scan" on that device entry, "App" with its proxy,
    // "ItemHandlerThread", the further children of "Top" in strMoreTop and the children of
    // "Scan" in strScanChildren; strMoreLists adds whole child lists.
    void StartScanner(const char* szEntry, const std::string& strMoreTop, const std::string& strScanChildren,
                      const std::string& strMoreLists = "")
    {
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" + Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            strMoreTop + Child("Scan", "wendral.dll", "CreateNewDeviceThread", szEntry) +
            Child("App", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
            Child("ItemHandlerThread", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
            "</ThreadChildList><ThreadChildList UniqueName=\"App\">" +
            Child("AppProxy", "torvik.dll", "CreateNewProxyThread", "Scan") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Scan\">" + strScanChildren + "</ThreadChildList>" +
            strMoreLists + "</LoadConfig>";
        std::map<std::string, std::string> configs = m_extraConfigs;
        configs["LoadConfig"] = strLoad;
        configs["BarcodeDataIdentifier"] = BarcodeDocument();
        configs["DeviceConfig"] =
            "<DeviceConfig>"
            "<DeviceEntry name=\"BoardScanner\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewScannerScaleDevice</FactoryMethod></DeviceEntry>"
            "<DeviceEntry name=\"SerialScanner\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewSerialScannerScaleDevice</FactoryMethod></DeviceEntry>"
            "<DeviceEntry name=\"SerialHandScanner\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewSerialScannerScaleDevice</FactoryMethod>"
            "<InitializeString>HandScanner</InitializeString></DeviceEntry></DeviceConfig>";
        configs["FactoryConfig"] = "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll"
                                   "</LibraryPath><ComponentClassFactory>CreateNewWendralFactory"
                                   "</ComponentClassFactory></Factory></FactoryConfig>";
        std::string strDefs, strView;
        for (const auto& option : m_options)
        {
            strDefs += "<ConfigDef Name='Store" + option.first + "'><Type>string</Type><DefaultValue>" +
                       option.second + "</DefaultValue></ConfigDef>";
            strView += "<ConfigOption Name='" + option.first + "'><ReferenceLookup>Store" + option.first +
                       "</ReferenceLookup></ConfigOption>";
        }
        configs["ConfigurationDefinition"] = "<ConfigDefRoot><ConfigurationDefinition>" + strDefs +
                                             "</ConfigurationDefinition><ConfigurationViews>"
                                             "<ConfigView Name='ScannerScaleDevice'>" +
                                             strView + "</ConfigView></ConfigurationViews></ConfigDefRoot>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        std::unique_ptr<ConfigOptions> pStore(new ConfigOptions());
        ASSERT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        Torvik::SetSystemConfigOptions(pStore.release());
        ASSERT_NE(nullptr, StartTreeAndWait());
        WatchEvents("App");
        WatchCommands("ItemHandlerThread");
    }

    // Records what the thread gets as Describe does, with the command and the data document.
    void WatchEvents(const char* szName)
    {
        RecordingThread* pThread = Find(szName);
        ASSERT_NE(nullptr, pThread) << szName;
        std::shared_ptr<Received> pReceived = m_received[szName] = std::make_shared<Received>();
        pThread->SetOnEvent([pReceived](RecordingThread&, EventPacket& packet) {
            std::string strLine = Describe(packet);
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet))
            {
                if (!pControl->GetCommand().empty())
                    strLine += " cmd=" + std::string(pControl->GetCommand());
                XMLDataWrapper* pData = pControl->GetContainedDataPtr();
                if (pData != nullptr && pData->Loaded())
                    strLine += " " + std::string(pData->GetContainedXML(TRUE, false));
            }
            std::lock_guard<std::mutex> lock(pReceived->Lock);
            pReceived->Lines.push_back(strLine);
        });
    }

    // A request of App for the scanner/scale device, through App's proxy.
    void Request(const char* szId, const char* szClass, const char* szName, const char* szCommand = "")
    {
        PostInto("AppProxy", HostLinkTesting::Control(szId, szClass, szName, szCommand, "App"));
    }

    // The lines of App's events holding strPart.
    std::vector<std::string> EventsWith(const std::string& strPart)
    {
        std::vector<std::string> vLines;
        for (const std::string& strLine : Seen("App"))
            if (strLine.find(strPart) != std::string::npos)
                vLines.push_back(strLine);
        return vLines;
    }

    bool WaitForEvents(const std::string& strPart, size_t nCount)
    {
        return ThreadTestSupport::WaitUntil([&] { return EventsWith(strPart).size() >= nCount; });
    }

    // The capture lines holding strPart.
    static size_t CaptureCount(const std::string& strPart)
    {
        size_t nCount = 0;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
            nCount += line.strText.find(strPart) != std::string::npos ? 1 : 0;
        return nCount;
    }

    std::map<std::string, std::string> m_options;
};

} // namespace ScannerTesting
