// The Brannock dispenser thread in a small tree over the dispenser library stand-in: the
// timer thread "Clock", the dispenser thread "Bkd" made by name from the device library
// with the initialise string the test gives, and the test thread "Partner", which records
// every packet it receives (id, source, port and data). The stand-in is reset before the
// tree starts; the USB device folder is a temporary one under the lane tree.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BrannockDeviceThread.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "arcafdll_sim.h"

namespace BrannockTesting
{

// One packet the partner received.
struct Seen
{
    std::string strId;
    std::string strSource;
    std::string strPort;
    std::vector<unsigned char> data;

    unsigned char Code() const { return data.empty() ? 0 : data[0]; }
    // The payload as that record; false when it is shorter.
    template <typename T> bool As(T& record) const
    {
        if (data.size() < 1 + sizeof(T))
            return false;
        std::memcpy(&record, data.data() + 1, sizeof(T));
        return true;
    }
};

class BrannockThreadTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        ArcaFSim::SetLedgerPath((m_root / "Extract" / "dispenser.ledger").string());
        ArcaFSim::Reset();
        m_devices = m_root / "dev";
        std::filesystem::create_directory(m_devices);
        SupportFunc::SetDeviceFolder(m_devices.string().c_str());
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        SupportFunc::SetDeviceFolder("/dev");
    }

    // Starts the tree with the dispenser thread on that initialise string.
    BrannockDeviceThread* StartBkd(const std::string& strInitialize)
    {
        auto child = [](const char* szName, const char* szLibrary, const char* szCreator, const std::string& strInit) {
            return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
                   "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
                   strInit + "</InitializeString><SubSystemName>Tests</SubSystemName></ChildThread>";
        };
        WriteFile(m_root / "Config" / "BrannockLoad.xml",
                  "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                      child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
                      child("Bkd", "wendral.dll", "CreateNewBrannockDeviceThread", strInitialize) +
                      child("Partner", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
                      "</ThreadChildList></LoadConfig>");
        ServeLoadConfig({"BrannockLoad.xml"});
        if (StartTreeAndWait() == nullptr)
            return nullptr;
        RecordingThread* pPartner = Find("Partner");
        EXPECT_NE(nullptr, pPartner);
        if (pPartner == nullptr)
            return nullptr;
        std::shared_ptr<Received> pReceived = m_received;
        pPartner->SetOnEvent([pReceived](RecordingThread&, EventPacket& packet) {
            Seen seen;
            seen.strId = packet.GetPacketID();
            seen.strSource = packet.GetSourceName();
            if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(&packet))
            {
                seen.strPort = pSerial->GetPortNum();
                if (pSerial->GetDataSize() > 0)
                    seen.data.assign(pSerial->GetData(), pSerial->GetData() + pSerial->GetDataSize());
            }
            std::lock_guard<std::mutex> lock(pReceived->lock);
            pReceived->packets.push_back(seen);
        });
        m_pBkd = dynamic_cast<BrannockDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Bkd"));
        EXPECT_NE(nullptr, m_pBkd);
        return m_pBkd;
    }

    // The partner's notice, as the cash device thread's table sends it.
    void Notify()
    {
        ++m_nNotices;
        m_pBkd->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::THREAD_NOTIFY_PACKET_ID,
                                                                                  "Partner"),
                            false);
    }

    // A request of the device: the code, then the payload.
    void Request(unsigned char uCode, const void* pPayload = nullptr, size_t nLength = 0)
    {
        std::vector<unsigned char> data(1, uCode);
        if (pPayload != nullptr)
            data.insert(data.end(), static_cast<const unsigned char*>(pPayload),
                        static_cast<const unsigned char*>(pPayload) + nLength);
        SerialDataPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
            EventPacket::COMM_SEND_DATA_PACKET_ID, "Dev");
        pPacket->SetData(data.data(), static_cast<LONG>(data.size()));
        m_pBkd->PostMessage(pPacket, false);
    }

    template <typename T> void Request(unsigned char uCode, const T& record) { Request(uCode, &record, sizeof(T)); }

    std::vector<Seen> Received_()
    {
        std::lock_guard<std::mutex> lock(m_received->lock);
        return m_received->packets;
    }

    bool WaitForCount(size_t nCount)
    {
        return ThreadTestSupport::WaitUntil([&] { return Received_().size() >= nCount; });
    }

    // Opens the dispenser: the notice, its announcement and the initialise attempt answered.
    void OpenDispenser()
    {
        Notify();
        Request('I');
        ASSERT_TRUE(WaitForCount(2));
        ASSERT_EQ('I', Received_()[1].Code());
        Clear();
    }

    // Everything received for the requests made so far: a partner notice goes last and its
    // announcement (the port must be known) closes the list, which comes without it. Each
    // notice since the last Clear is announced once, so the last announcement is this
    // notice's only when there are as many as notices (an earlier one may still be coming).
    std::vector<Seen> AnswersSoFar()
    {
        Notify();
        if (!ThreadTestSupport::WaitUntil([&] {
                const std::vector<Seen> v = Received_();
                const size_t nAnnounced = static_cast<size_t>(std::count_if(v.begin(), v.end(), [](const Seen& seen) {
                    return seen.strId == EventPacket::DEVICE_CONNECTED_PACKET_ID;
                }));
                return nAnnounced >= m_nNotices && v.back().strId == EventPacket::DEVICE_CONNECTED_PACKET_ID;
            }))
            ADD_FAILURE() << "no announcement after the requests";
        std::vector<Seen> v = Received_();
        if (!v.empty())
            v.pop_back();
        Clear();
        return v;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_received->lock);
        m_received->packets.clear();
        m_nNotices = 0;
    }

    static std::string Codes(const std::vector<Seen>& v)
    {
        std::string strCodes;
        for (const Seen& seen : v)
            strCodes += seen.strId == EventPacket::SERIAL_DATA_PACKET_ID ? static_cast<char>(seen.Code()) : '*';
        return strCodes;
    }

    struct Received
    {
        std::mutex lock;
        std::vector<Seen> packets;
    };

    std::shared_ptr<Received> m_received = std::make_shared<Received>();
    BrannockDeviceThread* m_pBkd = nullptr;
    std::filesystem::path m_devices;
    // The partner notices made since the last Clear.
    size_t m_nNotices = 0;
};

} // namespace BrannockTesting
