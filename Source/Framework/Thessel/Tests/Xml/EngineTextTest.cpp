// Texts carried into and out of the XML engine read exactly as the engine's transcoder
// gives them, on the hand-copied ASCII path and on the transcoder's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <xercesc/util/XMLString.hpp>

#include "EngineText.h"
#include "XMLEngineFixture.h"

namespace
{

class EngineTextTest : public XMLEngineFixture<::testing::Test>
{
protected:
    // Xerces has to be initialised before anything is transcoded; a fatal failure here keeps the
    // test body from running, while TearDown still runs.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartXMLEngine()); }
    void TearDown() override { StopXMLEngine(); }
};

} // namespace

TEST_F(EngineTextTest, EveryTextReadsAsTheTranscoderGivesItBothWays)
{
    // The explicit length 10 carries the null inside the text (4 + 1 + 5 characters); without it
    // the string would end at "text". The 62 letters plus the two UTF-8 bytes of one accented
    // letter make 64 bytes.
    const std::vector<std::string> texts = {
        "", "EventPacket", "a <&> \"q\" \t\n\r\x7f", std::string(64, 'w'), std::string(65, 'v'),
        std::string(62, 'u') + "\xc3\xa9", std::string(127, 'x'), std::string(128, 'y'), std::string(500, 'z'),
        "caf\xc3\xa9", std::string("text\0after", 10), "\x01\x1f"};
    for (const std::string& strText : texts)
    {
        SCOPED_TRACE(strText);
        const zelkString strIn(strText);
        // Xerces allocates this buffer and the caller has to release it, which happens after the
        // last comparison that reads it.
        XMLCh* pExpected = xercesc::XMLString::transcode(strIn.c_str());
        const zelkEngineText wide(strIn);
        ASSERT_NE(nullptr, pExpected);
        ASSERT_NE(nullptr, wide.Get());
        EXPECT_TRUE(xercesc::XMLString::equals(pExpected, wide.Get()));
        EXPECT_EQ(std::string(zelkString(pExpected)), std::string(zelkTextFromEngine(wide.Get())));
        xercesc::XMLString::release(&pExpected);
    }
    EXPECT_EQ("", std::string(zelkTextFromEngine(nullptr)));
    // The accented unit stands between two ASCII ones, so neither the first nor the last unit
    // shows that the text is not ASCII.
    const XMLCh wide[] = {u'a', 0x00e9, u'b', 0};
    EXPECT_EQ(std::string(zelkString(wide)), std::string(zelkTextFromEngine(wide)));
}
