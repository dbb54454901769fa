// The audio lookup document as the audio function handlers fetch it: through the
// configuration tracker under "AudioLookupConfig" and the class name
// "AudioLookupConfigType", one shared root with the lane's feature laid over it; a
// document the parser refuses leaves no usable root.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioKeyMapType.h"
#include "AudioLookupConfigType.h"
#include "AudioLookupType.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "CurrencyAudioKeysType.h"
#include "CurrencyAudioMapType.h"
#include "TrackedConfigFixture.h"
#include "VoiceCurrencyType.h"

namespace
{

class AudioLookupTrackerTest : public TrackedConfigInBinFixture
{
protected:
    static void Serve(std::vector<std::string> vDocuments)
    {
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(
            std::map<std::string, std::vector<std::string>>{{"AudioLookupConfig", std::move(vDocuments)}}));
    }

    static AudioLookupConfigType* Fetch()
    {
        return dynamic_cast<AudioLookupConfigType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            "AudioLookupConfig", "AudioLookupConfigType",
            new ClassCreator<StructuralConfigLoader, AudioLookupConfigType>()));
    }
};

std::string AudioLookupTrackerStr(const zelkString& s)
{
    return std::string(s);
}

} // namespace

TEST_F(AudioLookupTrackerTest, TheHandlersShareOneRootWithTheFeatureLaidOver)
{
    Serve({R"(<AudioLookupConfig>
                <CurrencyAudioMap language="Common"><CurrencyAudioKeys currencyCode="USD">
                  <VoiceCurrency index="1" type="Note" plural="1"><Key>Dollars</Key></VoiceCurrency>
                </CurrencyAudioKeys></CurrencyAudioMap>
                <AudioKeyMap language="en_US"><AudioLookup key="TotalDue"><FileName>TotalDue.wav</FileName>
                </AudioLookup></AudioKeyMap>
              </AudioLookupConfig>)",
           R"(<AudioLookupConfig FeatureID="French"><AudioKeyMap language="fr_FR">
                <AudioLookup key="TotalDue"><FileName>Total.wav</FileName></AudioLookup>
              </AudioKeyMap></AudioLookupConfig>)"});

    AudioLookupConfigType* pRoot = Fetch();
    ASSERT_NE(nullptr, pRoot);
    ASSERT_TRUE(pRoot->Valid()) << AudioLookupTrackerStr(pRoot->GetLastError());
    EXPECT_EQ(pRoot, Fetch());

    CurrencyAudioMapType* pCommon = pRoot->GetCurrencyAudioMap(zelkString("Common"));
    ASSERT_NE(nullptr, pCommon);
    CurrencyAudioKeysType* pUsd = pCommon->GetCurrencyAudioKeys(zelkString("USD"));
    ASSERT_NE(nullptr, pUsd);
    ASSERT_EQ(1, pUsd->GetVoiceCurrencyLength());
    EXPECT_EQ("Dollars", AudioLookupTrackerStr(pUsd->GetVoiceCurrency(0)->GetKey()));
    ASSERT_NE(nullptr, pRoot->GetAudioKeyMap(zelkString("fr_FR")));
    EXPECT_EQ("Total.wav", AudioLookupTrackerStr(pRoot->GetAudioKeyMap(zelkString("fr_FR"))->GetAudioLookup(zelkString("TotalDue"))
                                   ->GetFileName()));
    EXPECT_EQ(nullptr, pRoot->GetCurrencyAudioMap(zelkString("fr_FR")));

    EXPECT_EQ(nullptr, pRoot->Clone());
    EXPECT_EQ("Clone not supported for read only objects", AudioLookupTrackerStr(pRoot->GetLastError()));
}

TEST_F(AudioLookupTrackerTest, ARefusedDocumentLeavesNoUsableRootAndIsNotLoadedAgain)
{
    Serve({"<!DOCTYPE AudioLookupConfig [<!ENTITY e 'x'>]><AudioLookupConfig>&e;</AudioLookupConfig>"});

    AudioLookupConfigType* pRoot = Fetch();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_FALSE(pRoot->Valid());
    const std::string strError = AudioLookupTrackerStr(pRoot->GetLastError());
    EXPECT_EQ(0u, strError.find("Error Loading Config XML: ")) << strError;
    EXPECT_NE(std::string::npos, strError.find("Document type declarations are not allowed")) << strError;
    EXPECT_NE(std::string::npos, strError.find("(line ")) << strError;
    EXPECT_EQ(nullptr, pRoot->GetAudioKeyMap(zelkString("")));
    EXPECT_EQ(pRoot, Fetch());
    EXPECT_FALSE(pRoot->Valid());
}
