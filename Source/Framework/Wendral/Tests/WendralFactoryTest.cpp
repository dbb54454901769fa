// The devices factory: its tables and their errors, finding it by name, the transformer
// factory, and packets rebuilt from their XML form.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BinaryDataEventPacket.h"
#include "CallBackEventPacket.h"
#include "CapturePacket.h"
#include "CapturedOutput.h"
#include "DataEventPacket.h"
#include "DataRequestPacket.h"
#include "DevicePacket.h"
#include "SimpleEventPacket.h"
#include "SystemsManagementPacket.h"
#include "TimerEventPacket.h"
#include "XMLEventPacket.h"
#include "XMLRequestPacket.h"
#include "DeviceCommTransformersFactory.h"
#include "DeviceControlPacket.h"
#include "NullDevice.h"
#include "OrrinMultimediaDispenser.h"
#include "SerialDataPacket.h"
#include "SystemFactoryConfig.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"

namespace
{

class WendralFactoryTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Installs the tests' factory map.
    void InstallFactoryMap()
    {
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\FactoryConfig.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
    }

    // The XML form of the packet, owned by the caller; the packet is deleted.
    static std::unique_ptr<XMLDataWrapper> Dumped(EventPacket* pPacket)
    {
        std::unique_ptr<EventPacket> pHeld(pPacket);
        return std::unique_ptr<XMLDataWrapper>(pHeld->DumpEventPacket());
    }
};

TEST_F(WendralFactoryTest, DeviceMakersAreFoundByTheirExactName)
{
    struct Case
    {
        const char* Name;
        bool Made;
    };
    WendralFactory factory;
    EXPECT_EQ(0, factory.GetLastErrorNum());
    for (const Case& c : {Case{"GetNewNullDevice", true}, Case{"GetNewSigCaptureDevice", true},
                          Case{"getnewnulldevice", false}, Case{"GetNewNullDevice ", false},
                          Case{"GetNewNoSuchDispenser", false}, Case{"", false}})
    {
        std::unique_ptr<FrameworkDeviceBase> pDevice(factory.GetNewDevice(c.Name, nullptr, "Tests", "Dev-DeviceImpl"));
        EXPECT_EQ(c.Made, pDevice != nullptr) << c.Name;
        if (c.Made)
        {
            EXPECT_NE(nullptr, dynamic_cast<NullDevice*>(pDevice.get())) << c.Name;
            EXPECT_EQ("Dev-DeviceImpl", pDevice->GetUniqueName());
            EXPECT_EQ("Tests", pDevice->GetSubSystemName());
            continue;
        }
        EXPECT_EQ(-1, factory.GetLastErrorNum());
        EXPECT_EQ("Error creating device: '" + std::string(c.Name) + "' not found", factory.GetLastError());
    }
    // A cash device maker gives its own class.
    std::unique_ptr<FrameworkDeviceBase> pNote(
        factory.GetNewDevice("GetNewOrrinMultimediaDispenser", nullptr, "Tests", "NoteOut"));
    EXPECT_NE(nullptr, dynamic_cast<OrrinMultimediaDispenser*>(pNote.get()));
    // A success does not clear the last failure.
    delete factory.GetNewDevice("GetNewNullDevice", nullptr, "Tests", "Dev");
    EXPECT_EQ("Error creating device: '' not found", factory.GetLastError());
}

TEST_F(WendralFactoryTest, EachTableFailsWithItsOwnTextAndTheNullCreatorsSetNoError)
{
    WendralFactory factory;
    struct Case
    {
        std::function<bool()> Call;
        const char* Error;
    };
    const Case cases[] = {
        {[&] { return factory.GetNewItemHandlerSurrogate("GetNewVantrelCouponDevice", nullptr) == nullptr; },
         "Error creating ItemHandlerSurrogate: 'GetNewVantrelCouponDevice' not found"},
        {[&] { return factory.GetNewCashIOImplHandler("getNewSimSecModCashIOImpl", nullptr) == nullptr; },
         "Error creating CashIOImplHandler: 'getNewSimSecModCashIOImpl' not found"},
        {[&] { return factory.GetNewAudioFunctionHandler("getNewCommonFunctionHandlerBase", "x") == nullptr; },
         "Error creating AudioFunctionHandler: 'getNewCommonFunctionHandlerBase' not found"}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(c.Call());
        EXPECT_EQ(-1, factory.GetLastErrorNum());
        EXPECT_EQ(c.Error, factory.GetLastError());
    }
    factory.SetLastError(0, "%s", "kept");
    EXPECT_EQ(nullptr, factory.GetNewAudioInterface());
    EXPECT_EQ(nullptr, factory.GetNewSignatureBitmapProcessing());
    EXPECT_EQ(nullptr, factory.GetNewSigCaptureCommandSet("Pad", nullptr));
    EXPECT_EQ("kept", factory.GetLastError());
    EXPECT_EQ(0, factory.GetLastErrorNum());
}

// Mended: two threads failing at once wrote the one last-error text together.
TEST_F(WendralFactoryTest, TheLastErrorIsAlwaysOneWholeText)
{
    WendralFactory factory;
    std::set<std::string> whole = {""};
    for (int i = 0; i < 4; ++i)
        whole.insert("Error creating device: 'Missing" + std::string(static_cast<size_t>(20 * (i + 1)), 'x') +
                     "' not found");
    std::atomic<bool> bStop{false};
    std::atomic<int> nTorn{0};
    std::thread reader([&] {
        while (!bStop)
            if (whole.count(factory.GetLastError()) == 0)
                ++nTorn;
    });
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&factory, i] {
            const std::string strName = "Missing" + std::string(static_cast<size_t>(20 * (i + 1)), 'x');
            for (int n = 0; n < 2000; ++n)
                factory.GetNewDevice(strName.c_str(), nullptr, "Tests", "Dev");
        });
    for (std::thread& writer : writers)
        writer.join();
    bStop = true;
    reader.join();
    EXPECT_EQ(0, nTorn.load());
    EXPECT_EQ(1u, whole.count(factory.GetLastError()));
}

TEST_F(WendralFactoryTest, TheFactoryIsFoundByNameThroughTheFactoryMap)
{
    InstallFactoryMap();
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    ASSERT_NE(nullptr, pFactory);
    EXPECT_EQ(pFactory, WendralFactory::GetWendralFactory("WendralFactory"));
    EXPECT_EQ("WendralFactory", pFactory->m_FactoryName);

    // A lane's own devices factory adds its makers to the library's.
    TestDeviceFactory* pTest = dynamic_cast<TestDeviceFactory*>(WendralFactory::GetWendralFactory("TestDeviceFactory"));
    ASSERT_NE(nullptr, pTest);
    for (const char* szMaker : {"GetNewTestDevice", "GetNewNullDevice"})
    {
        std::unique_ptr<FrameworkDeviceBase> pDevice(pTest->GetNewDevice(szMaker, nullptr, "Tests", "Dev"));
        EXPECT_NE(nullptr, pDevice) << szMaker;
    }

    // A name the map does not know gives the library's own factory in process.
    WendralFactory* pStatic = WendralFactory::GetWendralFactory("Unmapped");
    ASSERT_NE(nullptr, pStatic);
    EXPECT_EQ("Static-Unmapped", pStatic->m_FactoryName);
    EXPECT_EQ(pStatic, WendralFactory::GetWendralFactory("Unmapped"));
    std::unique_ptr<FrameworkDeviceBase> pNull(pStatic->GetNewDevice("GetNewNullDevice", nullptr, "Tests", "Dev"));
    EXPECT_NE(nullptr, pNull);

    // A name mapped to another kind of factory gives none.
    const std::string strOut =
        CapturedOutputOf([] { EXPECT_EQ(nullptr, WendralFactory::GetWendralFactory("CoreFactory")); });
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"Factory constructed from dll cannot be cast to the requested Object type:  CoreFactory !!!!!"}))
        << strOut;
}

TEST_F(WendralFactoryTest, TheTransformerFactoryIsACoreFactoryLoadedFromTheLibrary)
{
    InstallFactoryMap();
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("DeviceTransformers");
    ASSERT_NE(nullptr, pFactory);
    EXPECT_NE(nullptr, dynamic_cast<DeviceCommTransformersFactory*>(pFactory));
    EXPECT_EQ("DeviceTransformers", pFactory->m_FactoryName);
}

TEST_F(WendralFactoryTest, EveryListedPacketClassIsRebuiltFromItsXMLForm)
{
    ThesselFactory* pThessel = ThesselFactory::GetThesselFactory();
    const std::vector<std::pair<const char*, std::function<EventPacket*()>>> classes = {
        {"EventPacket", [&] { return pThessel->GetNewEventPacket("P1", "Host"); }},
        {"BinaryDataEventPacket", [&] { return pThessel->GetNewBinaryDataEventPacket("P1", "Host"); }},
        {"CallBackEventPacket", [&] { return pThessel->GetNewCallBackEventPacket("P1", "Host"); }},
        {"CapturePacket", [&] { return pThessel->GetNewCapturePacket("P1", "Host"); }},
        {"DataEventPacket", [&] { return pThessel->GetNewDataEventPacket("P1", "Host"); }},
        {"DataRequestPacket", [&] { return pThessel->GetNewDataRequestPacket("P1", "Host"); }},
        {"DeviceControlPacket", [&] { return pThessel->GetDeviceControlPacket("Scanner", "P1", "Host"); }},
        {"DevicePacket", [&] { return pThessel->GetNewDevicePacket("P1", "Host"); }},
        {"SimpleEventPacket", [&] { return pThessel->GetNewSimpleEventPacket("P1", "Host"); }},
        {"SystemsManagementPacket", [&] { return pThessel->GetNewSystemsManagementPacket("P1", "Host"); }},
        {"TimerEventPacket", [&] { return pThessel->GetNewTimerEventPacket("P1", "Host"); }},
        {"XMLEventPacket", [&] { return pThessel->GetNewXMLEventPacket("P1", "Host"); }},
        {"XMLRequestPacket", [&] { return pThessel->GetNewXMLRequestPacket("P1", "Host"); }}};
    WendralFactory factory;
    for (const auto& entry : classes)
    {
        std::unique_ptr<XMLDataWrapper> pDoc = Dumped(entry.second());
        ASSERT_NE(nullptr, pDoc) << entry.first;
        // The result is the new packet's own load of the document (some classes refuse
        // their empty payloads).
        std::unique_ptr<EventPacket> pFresh(entry.second());
        bool bExpected = false;
        try
        {
            bExpected = pFresh->LoadEventPacket(pDoc.get());
        }
        catch (...)
        {
        }
        EventPacket* pPacket = nullptr;
        EXPECT_EQ(bExpected, factory.LoadEventPacketFromXML(pPacket, pDoc.get())) << entry.first;
        std::unique_ptr<EventPacket> pHeld(pPacket);
        ASSERT_NE(nullptr, pHeld) << entry.first;
        EXPECT_EQ(entry.first, pHeld->GetFrameworkClassType());
        if (bExpected)
        {
            EXPECT_EQ("P1", pHeld->GetPacketID()) << entry.first;
            EXPECT_EQ("Host", pHeld->GetSourceName()) << entry.first;
        }
    }
    std::unique_ptr<XMLDataWrapper> pControl = Dumped(pThessel->GetDeviceControlPacket("Scanner", "P1", "Host"));
    EventPacket* pPacket = nullptr;
    ASSERT_TRUE(factory.LoadEventPacketFromXML(pPacket, pControl.get()));
    std::unique_ptr<EventPacket> pHeld(pPacket);
    ASSERT_NE(nullptr, dynamic_cast<DeviceControlPacket*>(pHeld.get()));
    EXPECT_EQ("Scanner", dynamic_cast<DeviceControlPacket*>(pHeld.get())->GetDeviceClass());
}

TEST_F(WendralFactoryTest, AnUnlistedClassLoadsOnlyTheCallersOwnPacket)
{
    ThesselFactory* pThessel = ThesselFactory::GetThesselFactory();
    WendralFactory factory;
    std::unique_ptr<XMLDataWrapper> pSerial = Dumped(pThessel->GetNewSerialDataPacket("S1", "Host"));
    std::unique_ptr<XMLDataWrapper> pNoClass(pThessel->GetNewXMLDataWrapper("<EventPacket><PacketID>X</PacketID></EventPacket>", false));
    for (XMLDataWrapper* pDoc : {pSerial.get(), pNoClass.get(), static_cast<XMLDataWrapper*>(nullptr)})
    {
        EventPacket* pPacket = nullptr;
        EXPECT_FALSE(factory.LoadEventPacketFromXML(pPacket, pDoc));
        EXPECT_EQ(nullptr, pPacket);
    }

    // The caller's own packet of the unlisted class is loaded in place.
    SerialDataPacket* pOwn = pThessel->GetNewSerialDataPacket();
    EventPacket* pPacket = pOwn;
    EXPECT_TRUE(factory.LoadEventPacketFromXML(pPacket, pSerial.get()));
    EXPECT_EQ(pOwn, pPacket);
    EXPECT_EQ("S1", pPacket->GetPacketID());
    delete pPacket;

    // A listed class replaces the pointer; the caller still holds, and frees, its own.
    std::unique_ptr<XMLDataWrapper> pSimple = Dumped(pThessel->GetNewSimpleEventPacket("E1", "Host"));
    std::unique_ptr<SerialDataPacket> pMine(pThessel->GetNewSerialDataPacket());
    pPacket = pMine.get();
    EXPECT_TRUE(factory.LoadEventPacketFromXML(pPacket, pSimple.get()));
    std::unique_ptr<EventPacket> pNew(pPacket);
    EXPECT_NE(pMine.get(), pNew.get());
    EXPECT_EQ("SimpleEventPacket", pNew->GetFrameworkClassType());
    EXPECT_EQ("E1", pNew->GetPacketID());
}

} // namespace
