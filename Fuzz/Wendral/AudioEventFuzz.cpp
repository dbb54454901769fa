// Feeds arbitrary bytes as the audio event document of "ProcessAudioEvent" to the audio
// event processor: events come from state tables and the host application. The processor
// runs on a lookup configuration with phrases, conditions and spoken amounts, and its
// command packets go to a thread stand-in that deletes them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "BaseAudioEventProcessor.h"
#include "ConfigLoaderBase.h"
#include "DeviceThreadBase.h"
#include "EventPacket.h"
#include "FuzzInput.h"
#include "StructuralConfigLoader.h"
#include "XMLDataWrapper.h"

namespace
{

// Amount speaks parameter 0, and Total is the one key here that ends in a sound file. The second
// TotalDue phrase names TotalDue again, so expanding it leads back to the same key: Amount,
// TotalDue, Amount and so on. The first phrase has a condition on parameter 1: with "5" the value
// is above 0 and the phrase is Total, Amount.
const char* const kLookup = R"(<AudioLookupConfig>
  <GlobalParams>
    <PathSearchOrder><Path Index="1">SOUNDS\%LANGUAGE%</Path><Path Index="2">SOUNDS\%SECURITY_CONTENT%</Path></PathSearchOrder>
    <ExtensionSearchOrder><Extension>wav</Extension></ExtensionSearchOrder>
  </GlobalParams>
  <FunctionHandlerMap><FunctionHandler language="Common"><FactoryName>WendralFactory</FactoryName>
    <FactoryMethod>GetNewCommonFunctionHandlerBase</FactoryMethod></FunctionHandler></FunctionHandlerMap>
  <AudioKeyMap language="en_US">
    <AudioLookup key="TotalDue"><ExpandPhrase>
      <Condition description="c" parmRef="1" type="NUMERICGT" compareTo="0"/><Key>Total</Key><Key>Amount</Key></ExpandPhrase>
      <ExpandPhrase><Key>Amount</Key><Key>TotalDue</Key></ExpandPhrase></AudioLookup>
    <AudioLookup key="Amount"><Function><Name>VoiceAmount</Name><ParmRef>0</ParmRef></Function></AudioLookup>
    <AudioLookup key="Play"><Function><Name>PlayKey</Name><ParmRef>0</ParmRef></Function></AudioLookup>
    <AudioLookup key="Total"><FileName>Total.wav</FileName></AudioLookup>
  </AudioKeyMap>
</AudioLookupConfig>)";

// Serves the lookup document under its name.
class LookupLoader : public ConfigLoaderBase
{
public:
    explicit LookupLoader(std::string strPath) : m_strPath(std::move(strPath)) {}
    // One source for the lookup document and zero for other names, so a caller that goes by this
    // count asks for no other configuration.
    int GetConfigLoadSourceLength(const zelkString& sName) override { return sName == "AudioLookupConfig" ? 1 : 0; }
    int GetConfigSourceLocationLength(const zelkString& sName, int) override { return GetConfigLoadSourceLength(sName); }
    // Name and indexes are ignored: each call loads the same file, which fits the single source
    // and location reported above.
    bool GetNextConfigPacket(const zelkString&, int, int, XMLDataWrapper* pOutput, zelkString*) override
    {
        return pOutput->Load(m_strPath.c_str()) != FALSE;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    std::string m_strPath;
};

// Takes every packet and deletes it.
class DiscardingThread : public DeviceThreadBase
{
public:
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
    void SendSystemEventMessageToControl(LogIdTypeDefintion, const char*) override {}
    // The packet belongs to this thread once sent, so the sender must not use it afterwards.
    // Without the delete, packets would pile up over a long run.
    void SendMessageToSource(EventPacket* pEvt, bool) override { delete pEvt; }
    void SendMessageToSelf(EventPacket* pDev, bool) override { delete pDev; }
    void SendMessageToSource(const char*, EventPacket* pEvt, bool) override { delete pEvt; }
    void SendMessageToChild(const char*, EventPacket* pDev) override { delete pDev; }
    zelkString GetThreadUniqueName() override { return "Audio"; }
    void SetDeviceImpl(FrameworkDeviceBase*) override {}
    FrameworkDeviceBase* GetDeviceImpl() override { return nullptr; }
};

BaseAudioEventProcessor& Processor()
{
    // Made on the first call and kept for the process, so any state the processor holds carries
    // over from one input to the next.
    static BaseAudioEventProcessor* const s_pProcessor = [] {
        FuzzInput::Engine();
        // A writable array, because mkdtemp replaces the X characters in place.
        char szFolder[] = "/tmp/audio-event-fuzz-XXXXXX";
        const std::filesystem::path folder = ::mkdtemp(szFolder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the loader can read it.
        std::ofstream(folder / "AudioLookup.xml") << kLookup;
        StructuralConfigLoader::SetConfigLoader(new LookupLoader((folder / "AudioLookup.xml").string()));
        // Static, because the processor keeps running with this address after the lambda returns.
        static DiscardingThread s_thread;
        BaseAudioEventProcessor* pProcessor = new BaseAudioEventProcessor();
        pProcessor->SetAudioDeviceThreadPtr(&s_thread);
        pProcessor->Initialize();
        return pProcessor;
    }();
    return *s_pProcessor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // Fetched before the document is made, since the first call also starts the engine.
    BaseAudioEventProcessor& processor = Processor();
    // The copy adds the terminating NUL that the raw input lacks. Through c_str() the text ends at
    // the first NUL: the bytes "<a/>", NUL, "x" are read as "<a/>".
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    XMLDataWrapper* pDocument = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strText.c_str(), false);
    processor.ProcessAudioEvent(pDocument);
    // The document stays the harness's own after the call and is freed for each input.
    delete pDocument;
    return 0;
}
