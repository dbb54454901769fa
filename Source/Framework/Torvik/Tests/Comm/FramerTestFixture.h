// The frame of the framer and link tests: the XML engine and the factory pool started, and
// a core factory pooled under "TorvikFactory" whose capture supports record every line, so
// that a test reads what the framers traced, at which level, with the format applied.
#pragma once

#include <cstdarg>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaldenEnums.h"
#include "CaptureSupport.h"
#include "CommBinaryTransformerBase.h"
#include "CommEventTransformerBase.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"

struct CapturedLine
{
    CaptureLevelType::ContainedValues eLevel;
    std::string strText;
};

// Every line of every recording support, in order.
class CaptureRecord
{
public:
    static CaptureRecord& Get()
    {
        static CaptureRecord s_record;
        return s_record;
    }
    void Add(CaptureLevelType::ContainedValues eLevel, const std::string& strText)
    {
        std::function<void(const std::string&)> fnOnLine;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            fnOnLine = m_fnOnLine;
        }
        if (fnOnLine)
            fnOnLine(strText);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.push_back({eLevel, strText});
    }
    // Called with each line on the writer's thread before it is recorded (it may hold that
    // thread); nullptr for none.
    void SetOnLine(std::function<void(const std::string&)> fnOnLine)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_fnOnLine = std::move(fnOnLine);
    }
    std::vector<CapturedLine> Lines()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.clear();
    }
    // Lines at the level whose text holds strPart.
    int Count(CaptureLevelType::ContainedValues eLevel, const std::string& strPart)
    {
        int nCount = 0;
        for (const CapturedLine& line : Lines())
            nCount += line.eLevel == eLevel && line.strText.find(strPart) != std::string::npos;
        return nCount;
    }

private:
    std::mutex m_mutex;
    std::vector<CapturedLine> m_lines;
    std::function<void(const std::string&)> m_fnOnLine;
};

class RecordingCaptureSupport : public CaptureSupport
{
public:
    explicit RecordingCaptureSupport(bool bThreadSafe) : CaptureSupport(bThreadSafe) {}
    void CaptureExt(CaptureLevelType::ContainedValues eLevel, int, LPCTSTR, unsigned int, LPCTSTR szFormat,
                    ...) override
    {
        zelkString strText;
        va_list args;
        va_start(args, szFormat);
        strText.FormatWithArgumentList(szFormat, args);
        va_end(args);
        CaptureRecord::Get().Add(eLevel, strText);
    }
};

class RecordingFactory : public TorvikFactory
{
public:
    CaptureSupport* CreateNewCaptureSupport(bool bMakeThreadSafe) override
    {
        return new RecordingCaptureSupport(bMakeThreadSafe);
    }

    // Pools one as "TorvikFactory" (the pool owns it) and starts an empty record.
    static void Pool()
    {
        RecordingFactory* pFactory = new RecordingFactory();
        pFactory->m_FactoryName = "TorvikFactory";
        FactoryBase::AddFactoryToManagedPool(pFactory);
        CaptureRecord::Get().Clear();
    }
};

class FramerTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        RecordingFactory::Pool();
    }

    void TearDown() override
    {
        CaptureRecord::Get().Clear();
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    static TorvikFactory* Factory() { return TorvikFactory::GetTorvikFactory("TorvikFactory"); }

    // A framer made by its configured name and initialised.
    static std::unique_ptr<CommBinaryTransformerBase> Framer(const char* szName, const char* szInitialize = "")
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer(Factory()->GetNewCommBinaryTransformer(szName));
        EXPECT_NE(nullptr, pFramer) << szName;
        if (pFramer)
        {
            EXPECT_TRUE(pFramer->Initialize(szInitialize, false));
        }
        return pFramer;
    }

    static std::unique_ptr<CommEventTransformerBase> Link(const char* szName, const char* szInitialize = "")
    {
        std::unique_ptr<CommEventTransformerBase> pLink(Factory()->GetNewCommEventTransformer(szName));
        EXPECT_NE(nullptr, pLink) << szName;
        if (pLink)
        {
            EXPECT_TRUE(pLink->Initialize(szInitialize, false));
        }
        return pLink;
    }

    static int Count(CaptureLevelType::ContainedValues eLevel, const std::string& strPart)
    {
        return CaptureRecord::Get().Count(eLevel, strPart);
    }
};

// One receive call on the bytes, the first nKept of them handed over as kept from the last
// call (as the comm thread does after a partial frame); the packet, when one is made,
// belongs to the result.
struct Received
{
    int nResult;
    std::unique_ptr<EventPacket> pPacket;
};

inline Received ReceiveBytes(CommBinaryTransformerBase& framer, const std::string& strBytes, int nKept = 0)
{
    std::vector<BYTE> bytes(strBytes.begin(), strBytes.end());
    EventPacket* pPacket = nullptr;
    BYTE* pBytes = bytes.empty() ? nullptr : bytes.data();
    const int nResult =
        nKept > 0 ? framer.TransformKeptFromBinaryToEvent(pBytes, static_cast<int>(bytes.size()), nKept, pPacket)
                  : framer.TransformFromBinaryToEvent(pBytes, static_cast<int>(bytes.size()), pPacket);
    Received received{nResult, std::unique_ptr<EventPacket>(nResult > 0 ? pPacket : nullptr)};
    if (nResult <= 0)
        delete pPacket;
    return received;
}

// The frame a send writes into a buffer of exactly the size it asks for; empty when refused.
inline std::string SendPacket(CommBinaryTransformerBase& framer, EventPacket* pPacket, int* pResult = nullptr)
{
    int nSize = 0;
    int nResult = framer.TransformFromEventToBinary(nullptr, nSize, pPacket);
    if (nResult == CommBinaryTransformerBase::BINARY_TRANSFORMER_INSUFFICIENT_BUFFER)
    {
        std::vector<BYTE> buffer(static_cast<size_t>(nSize) + 1);
        nResult = framer.TransformFromEventToBinary(buffer.data(), nSize, pPacket);
        if (pResult)
            *pResult = nResult;
        return nResult > 0 ? std::string(buffer.begin(), buffer.begin() + nResult) : std::string();
    }
    if (pResult)
        *pResult = nResult;
    return std::string();
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string strBytes;
    for (int n : values)
        strBytes.push_back(static_cast<char>(n));
    return strBytes;
}
