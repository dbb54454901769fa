// Frames per second of the comm threads' framers against a plain length-prefixed split of
// the same buffer in the same run: the 5-digit header, the 4-byte big-endian header and the
// header-less XML document framer, on bodies of 100 bytes and of 64 KiB. Each iteration
// cuts a whole buffer of frames the way a comm thread does (deliver, move past the frame,
// call again); the framers also make and delete one packet per frame, the plain split
// copies each body into a string. Read the rows of one body size as a ratio.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "CommBinaryTransformerBase.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"

namespace
{

enum Kind
{
    kFiveDigits = 0,
    kJavaInt = 1,
    kXmlDocument = 2
};

const char* const kFramerNames[] = {"CommBinaryTransformer_5CharHeader_UTF8_Protocol",
                                    "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol",
                                    "CommBinaryTransformer_0CharHeader_UTF8_Protocol"};

void StartEngine()
{
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        return true;
    }();
    (void)s_bStarted;
}

// One frame of the kind around a body of about nBody bytes.
std::string Frame(Kind eKind, size_t nBody)
{
    if (eKind == kXmlDocument)
    {
        const std::string strHead = "<?xml version=\"1.0\"?><Msg>";
        const std::string strTail = "</Msg>";
        const size_t nText = nBody > strHead.size() + strTail.size() ? nBody - strHead.size() - strTail.size() : 1;
        return strHead + std::string(nText, 'x') + strTail;
    }
    const std::string strBody(nBody, 'x');
    if (eKind == kFiveDigits)
    {
        char szHeader[16];
        std::snprintf(szHeader, sizeof(szHeader), "%05zu", nBody % 100000);
        return szHeader + strBody;
    }
    std::string strHeader(4, '\0');
    for (int i = 0; i < 4; ++i)
        strHeader[i] = static_cast<char>((nBody >> (8 * (3 - i))) & 0xFF);
    return strHeader + strBody;
}

// About 1 MiB of frames, at least 4.
std::string Buffer(Kind eKind, size_t nBody, size_t& nFrames)
{
    const std::string strFrame = Frame(eKind, nBody);
    nFrames = std::max<size_t>(4, (1u << 20) / strFrame.size());
    std::string strBuffer;
    strBuffer.reserve(strFrame.size() * nFrames);
    for (size_t i = 0; i < nFrames; ++i)
        strBuffer += strFrame;
    return strBuffer;
}

void BM_Framer(benchmark::State& state)
{
    StartEngine();
    const Kind eKind = static_cast<Kind>(state.range(0));
    const size_t nBody = static_cast<size_t>(state.range(1));
    if (eKind == kFiveDigits && nBody > 99999)
    {
        state.SkipWithError("body too large for five digits");
        return;
    }
    size_t nFrames = 0;
    std::string strBuffer = Buffer(eKind, nBody, nFrames);
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        TorvikFactory::GetTorvikFactory("TorvikFactory")->GetNewCommBinaryTransformer(kFramerNames[eKind]));
    pFramer->Initialize("", false);
    BYTE* pData = reinterpret_cast<BYTE*>(&strBuffer[0]);
    for (auto _ : state)
    {
        size_t nAt = 0;
        while (nAt < strBuffer.size())
        {
            EventPacket* pPacket = nullptr;
            const int nResult =
                pFramer->TransformFromBinaryToEvent(pData + nAt, static_cast<int>(strBuffer.size() - nAt), pPacket);
            if (nResult <= 0)
            {
                state.SkipWithError("framer refused a frame");
                return;
            }
            delete pPacket;
            nAt += static_cast<size_t>(nResult);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * nFrames));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * strBuffer.size()));
}

// The baseline: read the same length prefix by hand and copy the body out.
void BM_PlainSplit(benchmark::State& state)
{
    const Kind eKind = static_cast<Kind>(state.range(0));
    const size_t nBody = static_cast<size_t>(state.range(1));
    size_t nFrames = 0;
    const std::string strBuffer = Buffer(eKind, nBody, nFrames);
    // XML documents carry no prefix: they are cut by the document length known in advance.
    const size_t nHeader = eKind == kFiveDigits ? 5 : (eKind == kJavaInt ? 4 : 0);
    const size_t nDocument = eKind == kXmlDocument ? Frame(eKind, nBody).size() : 0;
    for (auto _ : state)
    {
        size_t nAt = 0;
        while (nAt + nHeader < strBuffer.size())
        {
            size_t nLength = nDocument;
            for (size_t i = 0; i < nHeader; ++i)
                nLength = eKind == kFiveDigits ? nLength * 10 + static_cast<size_t>(strBuffer[nAt + i] - '0')
                                               : (nLength << 8) | static_cast<unsigned char>(strBuffer[nAt + i]);
            std::string strBody(strBuffer, nAt + nHeader, nLength);
            benchmark::DoNotOptimize(strBody.data());
            nAt += nHeader + nLength;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * nFrames));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * strBuffer.size()));
}

} // namespace

// Arguments: framer (0 five digits, 1 four-byte big-endian, 2 XML document), body size.
BENCHMARK(BM_Framer)->Args({kFiveDigits, 100})->Args({kFiveDigits, 65536})->Args({kJavaInt, 100})->Args({kJavaInt, 65536})
    ->Args({kXmlDocument, 100})->Args({kXmlDocument, 65536});
BENCHMARK(BM_PlainSplit)->Args({kFiveDigits, 100})->Args({kFiveDigits, 65536})->Args({kJavaInt, 100})
    ->Args({kJavaInt, 65536})->Args({kXmlDocument, 100})->Args({kXmlDocument, 65536});

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, BenchRun::Ratios("BM_Framer", "BM_PlainSplit", {"/0/100", "/0/65536", "/1/100", "/1/65536", "/2/100", "/2/65536"}));
}
