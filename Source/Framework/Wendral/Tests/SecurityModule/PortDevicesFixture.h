// The frame of the port device tests: the options of the view "PortDevices" (the devices'
// initialize string) and of "SupportAndAnalysisOptions", served through a real option
// store; and a lane tree with the security-module thread "SecMod" and its USB link on the
// simulated board, the system port device thread "Sys" and the cash port master device
// thread "Master" (each reaching "SecMod" through its own proxy child), a board test
// device thread "Cash" (a cash device that can claim port 5) and the requesting thread
// "App" with its proxies "AppSys" and "AppMaster". Capture lines are recorded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BoardTestDevice.h"
#include "Comm/FramerTestFixture.h"
#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "DeviceControlPacket.h"
#include "Host/HostLinkFixture.h"
#include "LinuxUsbThread.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimSystem.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimWaits.h"

namespace PortDevicesTesting
{

using ThreadTestSupport::WaitUntil;

// A test works in a fixed order: SetUp fills the option maps, the test changes them or the other
// members, then StartLane (or ServeConfigs alone) turns them into configurations. A change made
// after that has no effect until ServeConfigs runs again.
class PortDevicesTest : public HostLinkTesting::HostLinkTest
{
protected:
    void SetUp() override
    {
        HostLinkTest::SetUp();
        // The recording factory gets the name "TorvikFactory" before it goes into the pool, so
        // that it stands under that name. The pointer is handed over and not deleted here.
        RecordingFactory* pFactory = new RecordingFactory();
        pFactory->m_FactoryName = "TorvikFactory";
        FactoryBase::AddFactoryToManagedPool(pFactory);
        // The capture record, the simulated board and its log are shared by the whole process, so
        // leftovers of an earlier test must go first. An old line would raise CaptureCount, and a
        // port 6 still marked open would end the wait in StartLane at once.
        CaptureRecord::Get().Clear();
        UsbBoardSim::Reset();
        BoardLog::Clear();
        // A reference to the link thread's static waits, so these writes change the values the
        // thread itself uses; they have to be made before StartLane creates it. The three single
        // values come after ShortenWaits because they replace what it sets.
        LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
        UsbBoardSim::ShortenWaits(waits);
        waits.searchRetry = 50;
        waits.cleanupPause = 20;
        waits.failedWritePause = 20;
        // Plain assignment replaces whatever the map held, so a test starts from these five
        // options and may then overwrite, add or erase entries before the configurations are
        // served.
        m_options = {{"SecurityModuleAvailable", "true"},
                     {"CashOptionSet", "LCASH_SECMODULE"},
                     {"SimulateItemHandlerDevices", "false"},
                     {"LaneHardwareFamily", "tollmar"},
                     {"CouponBoxNotInstalled", "false"}};
        m_support = {{"EnableCashHardwareTracing", "true"}};
    }

    void TearDown() override
    {
        // The record is cleared after the base class has finished, so lines captured during its
        // teardown are dropped too.
        HostLinkTest::TearDown();
        CaptureRecord::Get().Clear();
    }

    // The configurations: the option definitions and views, plus strLoad as "LoadConfig"
    // when given.
    void ServeConfigs(const std::string& strLoad = "")
    {
        // Works on a copy, so m_extraConfigs stays as the test set it. The names assigned below
        // win over the test's entries; an extra "LoadConfig" survives only when strLoad is empty.
        std::map<std::string, std::string> configs = m_extraConfigs;
        if (!strLoad.empty())
            configs["LoadConfig"] = strLoad;
        // The entry name is what a device thread is given as its initialize string in StartLane,
        // for example "SystemPort" for "Sys". The InitializeString "PortDevices" in turn names the
        // option view built below, so the two must match. StartLane uses three of the entries; the
        // others are there for tests that load their own threads.
        configs["DeviceConfig"] =
            "<DeviceConfig>"
            "<DeviceEntry name=\"SystemPort\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewSystemPortDevice</FactoryMethod><InitializeString>PortDevices</InitializeString>"
            "</DeviceEntry>"
            "<DeviceEntry name=\"MasterPort\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewUserMasterPortDevice</FactoryMethod><InitializeString>PortDevices"
            "</InitializeString></DeviceEntry>"
            "<DeviceEntry name=\"CashDev\"><FactoryName>BoardTestDeviceFactory</FactoryName>"
            "<FactoryMethod>GetNewBoardTestDevice</FactoryMethod></DeviceEntry>"
            "<DeviceEntry name=\"ItemHandlerDev\"><FactoryName>ItemLaneTestFactory</FactoryName>"
            "<FactoryMethod>GetNewTestItemLane</FactoryMethod><InitializeString>PortDevices</InitializeString>"
            "</DeviceEntry>"
            "<DeviceEntry name=\"FullLaneDev\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewFullLaneItemHandler</FactoryMethod><InitializeString>PortDevices</InitializeString>"
            "</DeviceEntry>"
            "<DeviceEntry name=\"KioskDev\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewKioskLaneItemHandler</FactoryMethod><InitializeString>PortDevices"
            "</InitializeString></DeviceEntry>"
            "<DeviceEntry name=\"MiniLaneDev\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewMiniLaneItemHandler</FactoryMethod><InitializeString>PortDevices</InitializeString>"
            "</DeviceEntry>"
            "<DeviceEntry name=\"BoardScanner\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewScannerScaleDevice</FactoryMethod></DeviceEntry></DeviceConfig>";
        // Each FactoryName used in the device entries needs a Factory here, which supplies its
        // library and creating function.
        configs["FactoryConfig"] = "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll"
                                   "</LibraryPath><ComponentClassFactory>CreateNewWendralFactory"
                                   "</ComponentClassFactory></Factory><Factory name=\"BoardTestDeviceFactory\">"
                                   "<LibraryPath>..\\Bin\\WendralTestDevices.dll</LibraryPath><ComponentClassFactory>"
                                   "CreateNewBoardTestDeviceFactory</ComponentClassFactory></Factory>"
                                   "<Factory name=\"ItemLaneTestFactory\"><LibraryPath>..\\Bin\\WendralTestDevices.dll"
                                   "</LibraryPath><ComponentClassFactory>CreateNewItemLaneTestFactory"
                                   "</ComponentClassFactory></Factory></FactoryConfig>";
        std::string strDefs, strView, strSupport;
        // An option is split into a definition holding the value and a view entry pointing to it.
        // "CashOptionSet" becomes the definition "PortCashOptionSet" with the default
        // "LCASH_SECMODULE", and the view offers it under its short name. The prefix keeps it
        // apart from a support option of the same name. Values are not escaped.
        for (const auto& option : m_options)
        {
            strDefs += "<ConfigDef Name='Port" + option.first + "'><Type>string</Type><DefaultValue>" + option.second +
                       "</DefaultValue></ConfigDef>";
            strView += ViewOption(option.first, "Port" + option.first);
        }
        // These definitions are written even when m_bSupportView is false; then merely no view
        // refers to them.
        for (const auto& option : m_support)
        {
            strDefs += "<ConfigDef Name='Support" + option.first + "'><Type>string</Type><DefaultValue>" +
                       option.second + "</DefaultValue></ConfigDef>";
            strSupport += ViewOption(option.first, "Support" + option.first);
        }
        // The value is itself an XML document, hence the type XMLData and the CDATA wrapping,
        // which a "]]>" inside it would end early. When the string is empty the option is missing
        // from the view altogether, which is not the same as being present with an empty value.
        if (!m_strDeviceConfig.empty())
        {
            strDefs += "<ConfigDef Name='PortIHConfig'><Type>XMLData</Type><XMLDefaultValue><![CDATA[" +
                       m_strDeviceConfig + "]]></XMLDefaultValue></ConfigDef>";
            strView += ViewOption("ItemHandlerDeviceConfig", "PortIHConfig");
        }
        std::string strMoreViews;
        for (const auto& view : m_moreViews)
        {
            strMoreViews += "<ConfigView Name='" + view.first + "'>";
            for (const auto& option : view.second)
            {
                // View and option name together form the definition's name, so two views can give
                // the same option different values: option "Mode" in views "A" and "B" is stored
                // as "AMode" and "BMode".
                const std::string strStore = view.first + option.first;
                strDefs += "<ConfigDef Name='" + strStore + "'><Type>string</Type><DefaultValue>" + option.second +
                           "</DefaultValue></ConfigDef>";
                strMoreViews += ViewOption(option.first, strStore);
            }
            strMoreViews += "</ConfigView>";
        }
        // With m_bSupportView false the support view is left out entirely instead of being served
        // empty, so a test can see how the devices behave without it.
        configs["ConfigurationDefinition"] =
            "<ConfigDefRoot><ConfigurationDefinition>" + strDefs +
            "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='PortDevices'>" + strView +
            "</ConfigView>" +
            (m_bSupportView ? "<ConfigView Name='SupportAndAnalysisOptions'>" + strSupport + "</ConfigView>" : "") +
            strMoreViews + "</ConfigurationViews></ConfigDefRoot>";
        // Definitions cached from an earlier call would serve the old options.
        ConfigTracker::ReleaseConfigTracker();
        // The loader must be in place before the two Initialize calls below, because they load
        // their configurations by name.
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        // ASSERT_TRUE returns from this function on failure, and the unique_ptr then frees the
        // store. It is released to the system only once it has been initialised.
        std::unique_ptr<ConfigOptions> pStore(new ConfigOptions());
        ASSERT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        Torvik::SetSystemConfigOptions(pStore.release());
    }

    // strStore must be exactly the Name of a ConfigDef; strName is the name under which a reader
    // of the view finds the value.
    static std::string ViewOption(const std::string& strName, const std::string& strStore)
    {
        return "<ConfigOption Name='" + strName + "'><ReferenceLookup>" + strStore +
               "</ReferenceLookup></ConfigOption>";
    }

    // What strInit means depends on the creator: for a device thread it is the name of a
    // DeviceEntry, for a proxy thread the name of the thread it stands for.
    static std::string Child(const char* szName, const char* szLibrary, const char* szCreator, const std::string& strInit)
    {
        return HostLinkTest::Child(szName, szLibrary, szCreator, strInit);
    }

    // The lane with the board plugged in; App's proxies stand for the two port devices.
    void StartLane()
    {
        // The first list holds the lane's threads, the later ones the children of a single thread.
        // Each thread that talks to another has a proxy of its own among its children, so "Sys",
        // "Master" and "Cash" have separately named proxies that all lead to "SecMod".
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" + Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            Child("SecMod", "wendral.dll", "CreateNewSecurityModuleThread", "") +
            Child("Sys", "wendral.dll", "CreateNewDeviceThread", "SystemPort") +
            Child("Master", "wendral.dll", "CreateNewDeviceThread", "MasterPort") +
            Child("Cash", "wendral.dll", "CreateNewDeviceThread", "CashDev") +
            Child("App", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
            "</ThreadChildList><ThreadChildList UniqueName=\"SecMod\">" +
            Child("UsbLink", "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
            "</ThreadChildList><ThreadChildList UniqueName=\"App\">" +
            Child("AppSys", "torvik.dll", "CreateNewProxyThread", "Sys") +
            Child("AppMaster", "torvik.dll", "CreateNewProxyThread", "Master") +
            Child("AppCash", "torvik.dll", "CreateNewProxyThread", "Cash") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Sys\">" +
            Child("SysSecMod", "torvik.dll", "CreateNewProxyThread", "SecMod") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Master\">" +
            Child("MasterSecMod", "torvik.dll", "CreateNewProxyThread", "SecMod") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Cash\">" +
            Child("CashSecMod", "torvik.dll", "CreateNewProxyThread", "SecMod") + "</ThreadChildList></LoadConfig>";
        ServeConfigs(strLoad);
        // A failed ASSERT inside ServeConfigs leaves only that function, so it has to be checked
        // here; otherwise the tree would start on half-installed configurations.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(nullptr, StartTreeAndWait());
        // Recording starts before the board is attached, so App's events caused by the connection
        // are caught as well.
        WatchEvents("App");
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        // The master claims port 6 when it starts; the board has it open once connected.
        ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::Port(6).bOpen; }, std::chrono::seconds(10)));
    }

    void WatchEvents(const char* szName)
    {
        RecordingThread* pThread = Find(szName);
        ASSERT_NE(nullptr, pThread) << szName;
        // The handler holds its own shared_ptr, so the record it writes to stays alive even if the
        // map entry is replaced. Calling this again for the same thread starts an empty record.
        std::shared_ptr<Received> pReceived = m_received[szName] = std::make_shared<Received>();
        pThread->SetOnEvent([pReceived](RecordingThread&, EventPacket& packet) {
            std::string strLine = Describe(packet);
            // The cast gives null for packets of other types, which keep their plain description;
            // a control packet with a command gets " cmd=..." appended, which tests can search
            // for.
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet))
                if (!pControl->GetCommand().empty())
                    strLine += " cmd=" + std::string(pControl->GetCommand());
            // The line is finished before the lock is taken, so the lock covers just the append to
            // the list the test reads.
            std::lock_guard<std::mutex> lock(pReceived->Lock);
            pReceived->Lines.push_back(strLine);
        });
    }

    // A request of App through one of its proxies; strData: the contained document.
    void Request(const char* szProxy, const char* szId, const char* szClass, const char* szCommand = "",
                 const std::string& strData = "")
    {
        // szClass is passed for two arguments of Control, and "App" is named as the requester.
        // With an empty strData no data is set on the packet at all. The packet is handed to
        // PostInto and not deleted here.
        DeviceControlPacket* pPacket = HostLinkTesting::Control(szId, szClass, szClass, szCommand, "App");
        if (!strData.empty())
            pPacket->SetData(strData.c_str());
        PostInto(szProxy, pPacket);
    }

    // A case-sensitive substring search over App's lines: "cmd=Open" would also find
    // "cmd=OpenPort", and an empty strPart matches every line. The result is a copy in the order
    // of recording.
    std::vector<std::string> EventsWith(const std::string& strPart)
    {
        std::vector<std::string> vLines;
        for (const std::string& strLine : Seen("App"))
            if (strLine.find(strPart) != std::string::npos)
                vLines.push_back(strLine);
        return vLines;
    }

    // Counts from the start of the recording, not from this call: to wait for a second event of a
    // kind, ask for 2. With nCount 0 the condition holds at once.
    bool WaitForEvents(const std::string& strPart, size_t nCount)
    {
        return WaitUntil([&] { return EventsWith(strPart).size() >= nCount; }, std::chrono::seconds(10));
    }

    // nLevel 0 stands for any level, so lines of a level numbered 0 cannot be counted on their
    // own. The count covers everything since SetUp cleared the record.
    static size_t CaptureCount(const std::string& strPart, int nLevel = 0)
    {
        size_t nCount = 0;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
            if (line.strText.find(strPart) != std::string::npos && (nLevel == 0 || line.eLevel == nLevel))
                ++nCount;
        return nCount;
    }

    // Served as the view "PortDevices", which several device entries name as their initialize
    // string, so a change here reaches all of those devices.
    std::map<std::string, std::string> m_options;
    std::map<std::string, std::string> m_support;
    bool m_bSupportView = true;
    // Further option views by name with their options (e.g. "ScannerScaleDevice" for a
    // "BoardScanner" thread); none unless a test adds them.
    std::map<std::string, std::map<std::string, std::string>> m_moreViews;
    // The item handler's device configuration as a whole XML text; it is offered in the view
    // "PortDevices" as "ItemHandlerDeviceConfig".
    std::string m_strDeviceConfig;
};

} // namespace PortDevicesTesting
