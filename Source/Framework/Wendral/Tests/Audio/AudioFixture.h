// The frame of the audio tests: a lane tree whose Sounds folder holds empty sound files,
// the audio lookup configuration "AudioLookupConfig" served from Config, a real option
// store with the audio and lane-security option views, and a factory map that makes the
// name "WendralFactory" the audio test library's factory (recording player, tagged
// function handlers). Event processors and devices run on a recording source here; the
// tree test starts a real device thread on the same set-up.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AudioInterface.h"
#include "AudioTestPlayer.h"
#include "BaseAudioEventProcessor.h"
#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "ConfigOptions.h"
#include "Devices/DeviceProbe.h"
#include "FactoryBase.h"
#include "SystemFactoryConfig.h"
#include "TestDevice.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "XMLDataWrapper.h"

namespace AudioTesting
{

// Search orders, the "Common" handler and the currency words of "USD" and "EUR".
inline std::string LookupHead()
{
    return R"(<GlobalParams>
    <PathSearchOrder>
      <Path Index="1">..\Sounds\%LANGUAGE%</Path>
      <Path Index="2">..\Sounds\%SECURITY_CONTENT%\%LANGUAGE%</Path>
      <Path Index="3">..\Sounds\Common</Path>
    </PathSearchOrder>
    <ExtensionSearchOrder><Extension>wav</Extension><Extension>mp3</Extension></ExtensionSearchOrder>
  </GlobalParams>
  <FunctionHandlerMap>
    <FunctionHandler language="Common"><FactoryName>WendralFactory</FactoryName>
      <FactoryMethod>GetNewCommonFunctionHandlerBase</FactoryMethod><InitializeString>x</InitializeString></FunctionHandler>
  </FunctionHandlerMap>
  <CurrencyAudioMap language="Common">
    <CurrencyAudioKeys currencyCode="USD">
      <VoiceCurrency index="1" type="Note" plural="0"><Key>Dollar</Key></VoiceCurrency>
      <VoiceCurrency index="2" type="Note" plural="1"><Key>Dollars</Key></VoiceCurrency>
      <VoiceCurrency index="3" type="Coin" plural="0"><Key>Cent</Key></VoiceCurrency>
      <VoiceCurrency index="4" type="Coin" plural="1"><Key>Cents</Key></VoiceCurrency>
    </CurrencyAudioKeys>
  </CurrencyAudioMap>
  <CurrencyAudioMap language="en_US">
    <CurrencyAudioKeys currencyCode="USD">
      <VoiceCurrency index="1" type="Note" plural="0"><Key>USDollar</Key></VoiceCurrency>
      <VoiceCurrency index="2" type="Note" plural="1"><Key>USDollars</Key></VoiceCurrency>
      <VoiceCurrency index="3" type="Coin" plural="0"><Key>USCent</Key></VoiceCurrency>
      <VoiceCurrency index="4" type="Coin" plural="1"><Key>USCents</Key></VoiceCurrency>
    </CurrencyAudioKeys>
  </CurrencyAudioMap>)";
}

// The lane's configuration: "TotalDue" says "YourTotalIs" and the amount of the first
// parameter; keys in one or both maps; each map's "KEY_NOT_FOUND".
inline std::string LaneLookup()
{
    return "<AudioLookupConfig>" + LookupHead() + R"(
  <AudioKeyMap language="en_US">
    <AudioLookup key="TotalDue">
      <ExpandPhrase><Key>YourTotalIs</Key><Key>Amount</Key></ExpandPhrase>
      <Priority>normal</Priority><AllowAbort>false</AllowAbort><AllowQueueing>true</AllowQueueing>
    </AudioLookup>
    <AudioLookup key="Amount"><Function><Name>VoiceAmount</Name><ParmRef>0</ParmRef></Function></AudioLookup>
    <AudioLookup key="YourTotalIs"><FileName>YourTotalIs.wav</FileName></AudioLookup>
    <AudioLookup key="Welcome"><FileName>Welcome_en.wav</FileName><Priority>high</Priority></AudioLookup>
    <AudioLookup key="KEY_NOT_FOUND"><FileName>Beep.wav</FileName></AudioLookup>
    <AudioLookup key="Goodbye"><FileName>Goodbye.wav</FileName></AudioLookup>
    <AudioLookup key="Cancelled">
      <ExpandPhrase><Key>Goodbye</Key><Key>Thanks</Key></ExpandPhrase>
    </AudioLookup>
    <AudioLookup key="Loop"><ExpandPhrase><Key>Loop</Key></ExpandPhrase></AudioLookup>
    <AudioLookup key="ByCard">
      <ExpandPhrase><Condition description="third" parmRef="2" type="EQUALS" compareTo="Card"/><Key>Thanks</Key></ExpandPhrase>
      <ExpandPhrase><Condition description="card" parmRef="1" type="EQUALS" compareTo="Card"/><Key>Welcome</Key></ExpandPhrase>
      <ExpandPhrase><Key>Goodbye</Key></ExpandPhrase>
    </AudioLookup>
    <AudioLookup key="Mixed">
      <Function><Name>PlayKey</Name><ParmRef>0</ParmRef></Function>
      <Function><Name>PlayFile</Name><ParmRef>0</ParmRef></Function>
    </AudioLookup>
    <AudioLookup key="Named"><Function><Name>PlayFile</Name><ParmRef>1</ParmRef></Function></AudioLookup>
  </AudioKeyMap>
  <AudioKeyMap language="Common">
    <AudioLookup key="Welcome"><FileName>Welcome_common.wav</FileName></AudioLookup>
    <AudioLookup key="Thanks"><FileName>Thanks.wav</FileName></AudioLookup>
    <AudioLookup key="KEY_NOT_FOUND"><FileName>Boop.wav</FileName></AudioLookup>
    <AudioLookup key="N-0012"/>
    <AudioLookup key="N-0034"/>
  </AudioKeyMap>
</AudioLookupConfig>)";
}

// Search orders and handler only: every key is searched as a file name.
inline std::string BareLookup()
{
    return "<AudioLookupConfig>" + LookupHead() + "</AudioLookupConfig>";
}

class AudioTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        AudioInterface::ResetAutoExtractForTesting();
        RecordingAudioPlayer::s_nFailingStartups = 0;
        RecordingAudioPlayer::s_nFailingPlayNext = 0;
        CaptureSupport::SetEnableNormalCapture(true);
        for (const char* szFile : {"en_US/YourTotalIs.wav", "en_US/N-0012.wav", "en_US/N-0034.wav",
                                   "en_US/Welcome_en.wav", "en_US/Beep.wav", "en_US/Chime.mp3", "en_US/Goodbye.wav",
                                   "en_US/Dollars.wav", "en_US/one.wav", "Common/Welcome_common.wav",
                                   "Common/Thanks.wav", "Common/Boop.wav", "FullLane/en_US/Secure.wav",
                                   "Kiosk/en_US/Secure.mp3"})
        {
            std::filesystem::create_directories((m_root / "Sounds" / szFile).parent_path());
            WriteFile(m_root / "Sounds" / szFile, "");
        }
    }

    void TearDown() override
    {
        m_pProcessor.reset();
        m_source.m_sent.clear();
        StopTree();
        Torvik::ReleaseSystemConfigOptions();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Serves the audio lookup document (and the documents the test adds), installs the
    // option store with these option values over the defaults, and the factory map.
    void Serve(const std::string& strLookup, const std::map<std::string, std::string>& options = {},
               std::map<std::string, std::vector<std::string>> configs = {})
    {
        WriteFile(m_root / "Config" / "AudioLookup.xml", strLookup);
        WriteFile(m_root / "Config" / "AudioOptions.xml", OptionDefinitions());
        WriteFile(m_root / "Config" / "AudioFactories.xml", FactoryMap(m_strMoreFactories, m_bLibraryFactory));
        configs["AudioLookupConfig"] = {"..\\Config\\AudioLookup.xml"};
        configs["ConfigurationDefinition"] = {"..\\Config\\AudioOptions.xml"};
        configs["FactoryConfig"] = {"..\\Config\\AudioFactories.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        std::unique_ptr<ConfigOptions> pStore(new ConfigOptions());
        ASSERT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        for (const auto& option : options)
            CapturedOutputOf([&] { pStore->SetStringValue(option.first.c_str(), option.second.c_str()); });
        Torvik::SetSystemConfigOptions(pStore.release());
        m_pOptions = nullptr; // the table store is gone
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
    }

    // A processor on the recording source, named and initialised as the device does it.
    BaseAudioEventProcessor& MakeProcessor()
    {
        m_pProcessor.reset(new BaseAudioEventProcessor());
        m_pProcessor->SetSubSystemName("Tests");
        m_pProcessor->SetUniqueName("Audio-DeviceImpl-AudioEventProcessor");
        m_pProcessor->SetAudioDeviceThreadPtr(&m_source);
        m_pProcessor->Initialize();
        return *m_pProcessor;
    }

    // The output of handing the processor that document (text), with its system events.
    std::string Process(const std::string& strEvent)
    {
        std::unique_ptr<XMLDataWrapper> pEvent(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strEvent.c_str(), false));
        return CapturedOutputOf([&] { m_pProcessor->ProcessAudioEvent(pEvent.get()); });
    }

    // The command packets posted so far in the order they now stand in the thread's queue
    // (each went to the front), one line each: the command and its properties.
    std::vector<std::string> Commands()
    {
        std::vector<std::string> vLines;
        for (const SentPacket& sent : m_source.m_sent)
        {
            DeviceControlPacket* pControl = sent.Control();
            std::string strLine = sent.Route + " " + std::string(pControl->GetDeviceClass()) + "/" +
                                  std::string(pControl->GetDeviceName()) + " " + std::string(pControl->GetCommand());
            ParameterList properties;
            pControl->GetCustomProperties(properties);
            for (unsigned int i = 0; i < properties.size(); ++i)
                strLine += " " + std::string(properties.ItemData(i)->ElementName) + "=" +
                           std::string(properties.ItemData(i)->strValue);
            vLines.insert(vLines.begin(), strLine);
        }
        return vLines;
    }

    // "FileName" of each "PlayAudio" command, in queue order.
    std::vector<std::string> PlayedFiles()
    {
        std::vector<std::string> vFiles;
        for (auto it = m_source.m_sent.rbegin(); it != m_source.m_sent.rend(); ++it)
            if (it->Control()->GetCommand() == "PlayAudio")
                vFiles.push_back(it->Control()->GetCustomPropertyValue("FileName"));
        return vFiles;
    }

    static std::string OptionDefinitions()
    {
        auto definition = [](const char* szName, const char* szDefault) {
            return std::string("<ConfigDef Name='") + szName + "'><Type>string</Type><DefaultValue>" + szDefault +
                   "</DefaultValue><AllowRelease>true</AllowRelease></ConfigDef>";
        };
        auto view = [](const char* szName) {
            return std::string("<ConfigOption Name='") + szName + "'><ReferenceLookup>" + szName +
                   "</ReferenceLookup></ConfigOption>";
        };
        return "<ConfigDefRoot><ConfigurationDefinition>" + definition("DefaultShopperLanguage", "en_US") +
               definition("LaneSecurityContentFolder", "") + definition("EnableCurrencyUnitsAudio", "false") +
               definition("LocalCurrency", "USD") +
               "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='LaneSecurityOptions'>" +
               view("LaneSecurityContentFolder") + "</ConfigView><ConfigView Name='AudioConfigOptions'>" +
               view("EnableCurrencyUnitsAudio") + view("LocalCurrency") +
               "</ConfigView></ConfigurationViews></ConfigDefRoot>";
    }

    // strMore: further factory entries. bLibrary: "WendralFactory" is the device library's own
    // factory, as in a lane, instead of the test library's.
    static std::string FactoryMap(const std::string& strMore = "", bool bLibrary = false)
    {
        const std::string strWendral =
            bLibrary ? "<LibraryPath>..\\Bin\\wendral.dll</LibraryPath><ComponentClassFactory>CreateNewWendralFactory"
                     : "<LibraryPath>..\\Bin\\WendralAudioTestPlayer.dll</LibraryPath><ComponentClassFactory>"
                       "CreateNewAudioTestFactory";
        return "<FactoryConfig><Factory name=\"WendralFactory\">" + strWendral +
               "</ComponentClassFactory></Factory>"
               "<Factory name=\"CoreFactory\"><LibraryPath>..\\Bin\\torvik.dll</LibraryPath><ComponentClassFactory>"
               "CreateNewTorvikFactory</ComponentClassFactory></Factory>" +
               strMore + "</FactoryConfig>";
    }

    RecordingSource m_source;
    std::unique_ptr<BaseAudioEventProcessor> m_pProcessor;
    // Factory entries that Serve adds to the factory map.
    std::string m_strMoreFactories;
    // Set before Serve: the map names the device library's own "WendralFactory".
    bool m_bLibraryFactory = false;
};

// The device log entries that start with strPrefix, in order.
inline std::vector<std::string> LogEntries(const std::string& strPrefix)
{
    std::vector<std::string> vEntries;
    for (const std::string& strEntry : DeviceLog::Entries())
        if (strEntry.compare(0, strPrefix.size(), strPrefix) == 0)
            vEntries.push_back(strEntry);
    return vEntries;
}

} // namespace AudioTesting
