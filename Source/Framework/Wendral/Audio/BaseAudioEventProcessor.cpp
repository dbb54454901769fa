// BaseAudioEventProcessor: construction, initialisation, the audio event document and the
// command queue. Key look-up and file search are BaseAudioEventProcessorLookup.cpp.
#include "BaseAudioEventProcessor.h"

#include <cstdarg>

#include "AudioExtensionSearchOrderType.h"
#include "AudioFunctionHandlerBase.h"
#include "AudioGlobalParamsType.h"
#include "AudioPathSearchOrderType.h"
#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "FunctionHandlerMapType.h"
#include "FunctionHandlerType.h"
#include "OptionView.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "ValueLookupBase.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"

// Turns one audio event document into command packets for the audio device thread. Initialize has
// to run first: it loads the configuration, accepts the search orders and files the function
// handlers that later look-ups depend on. ProcessAudioEvent then picks one request kind, resolves
// any key through GetFilesByKey, collects packets in m_audios and posts them with SendAudioQueue.
// Phrase parameters travel beside that path in m_parms, which is shared with the look-up code and
// reset for each event. Exceptions are caught inside these steps and logged, so a failed event
// normally ends as a log line. The macro exists to pass on the caller's line number, which Log
// could not obtain itself.
#define AUDIO_PROCESSOR_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char* const kAudioLookupConfig = "AudioLookupConfig";
// Serves as both the device class and the device name of each packet made here.
const char* const kAudioClass = "Audio";

// The texts of the event's elements, read relative to "//AudioEvent".
struct EventSettings
{
    // An empty Priority or AllowAbort is kept as it is, because QueueKey lets the key's own entry
    // fill it in later. Group and OnCancel have no such fallback.
    zelkString Priority;
    zelkString Group;
    zelkString AllowAbort;
    zelkString OnCancel;
};

EventSettings ReadSettings(XMLDataWrapper* pData)
{
    // The values are matched to the fields by position only. All four have the same type, so a
    // change in the struct's field order without the same change here would compile and swap
    // settings silently. The names are relative, so the caller must have set the data access query
    // before.
    return EventSettings{pData->GetDataStr("Priority", TRUE), pData->GetDataStr("Group", TRUE),
                         pData->GetDataStr("AllowAbort", TRUE), pData->GetDataStr("OnCancel", TRUE)};
}

} // namespace

// A path returned by FindFile contains a backslash between folder and name, and this text has
// none, so a found file can't be mistaken for the failure marker.
const char* const BaseAudioEventProcessor::FILE_NOT_FOUND = "FILE_NOT_FOUND";

// Until Initialize succeeds the null search orders make every FindFile call fail with a warning
// rather than search. "FullLane" stays the security folder unless the options name another.
BaseAudioEventProcessor::BaseAudioEventProcessor()
    : m_config(false), m_pAudioDeviceThread(nullptr), m_pPaths(nullptr), m_pExtensions(nullptr),
      m_SecurityFolderName("FullLane")
{
    GenerateClassName("BaseAudioEventProcessor");
}

BaseAudioEventProcessor::~BaseAudioEventProcessor()
{
    // Packets still in the list were never posted, since SendAudioQueue removes each one before
    // handing it over. Deleting them here therefore can't touch a packet that the device thread's
    // queue owns.
    for (DeviceControlPacket* pPacket : m_audios)
        delete pPacket;
    m_audios.clear();
    m_AudioFunctionHandlers.clearMap(true);
}

void BaseAudioEventProcessor::Log(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat,
                                  ...)
{
    // Without capture support the message is dropped before any formatting is done.
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The finished text goes through "%s" and not as the format itself, because it may hold file
    // names or XML with percent signs that would otherwise be read as format specifiers.
    pCapture->CaptureExt(eLevel, 0, __FILE__, nLine, "%s", strText.c_str());
}

void BaseAudioEventProcessor::SetAudioDeviceThreadPtr(DeviceThreadBase* pThread)
{
    // The thread is only borrowed and must outlive any posting to it. Null is accepted: packets
    // then gather in m_audios until a later send finds a thread.
    m_pAudioDeviceThread = pThread;
}

// ---- Initialisation ----

void BaseAudioEventProcessor::Initialize()
{
    try
    {
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_NORMAL, "Initializing audio event processor - base");
        m_config.InitializeConfig(kAudioLookupConfig, nullptr);
        // With an invalid configuration neither search orders nor handlers are set.
        // FilesByKeyAtDepth checks Valid() again and goes straight to FindFile, which finds no
        // search orders, so each key yields no files.
        if (!m_config.Valid())
        {
            AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR,
                          "Error initializing audio lookup configuration: InitializeConfig( '%s' ) failed, last "
                          "error = '%s'.",
                          kAudioLookupConfig, m_config.GetLastError().c_str());
            return;
        }
        AudioGlobalParamsType* pGlobal = m_config.GetGlobalParams();
        // Missing global parameters count as both search orders missing, so both errors below are
        // logged.
        AudioPathSearchOrderType* pPaths = pGlobal != nullptr ? pGlobal->GetPathSearchOrder() : nullptr;
        if (pPaths != nullptr && pPaths->GetPathLength() > 0)
        {
            OptionView security;
            if (security.Initialize("LaneSecurityOptions", Torvik::GetSystemConfigOptions()))
            {
                const zelkString strFolder = security.GetOptionStr("LaneSecurityContentFolder");
                // An empty option must not replace the default, or the "%SECURITY_CONTENT%"
                // placeholder in the paths would be replaced with nothing.
                if (!strFolder.empty())
                    m_SecurityFolderName = strFolder;
            }
            m_pPaths = pPaths;
        }
        else
        {
            AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Error initializing audio lookup configuration: Must specify at least "
                                               "one path in the global search order.");
        }
        AudioExtensionSearchOrderType* pExtensions = pGlobal != nullptr ? pGlobal->GetExtensionSearchOrder() : nullptr;
        if (pExtensions != nullptr && pExtensions->GetExtensionLength() > 0)
            m_pExtensions = pExtensions;
        else
            AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Error initializing audio lookup configuration: Must specify at least "
                                               "one extension in the global search order.");
        // Runs even when a search order was rejected above; the handlers don't need the search
        // orders to be created.
        LoadFunctionHandlers();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::Initialize()!");
    }
}

void BaseAudioEventProcessor::LoadFunctionHandlers()
{
    FunctionHandlerMapType* pMap = m_config.GetFunctionHandlerMap();
    const int nEntries = pMap != nullptr ? pMap->GetFunctionHandlerLength() : 0;
    // A bad entry costs only itself: a missing factory or a handler that can't be made is logged
    // and the loop goes on with the next one.
    for (int i = 0; i < nEntries; ++i)
    {
        FunctionHandlerType* pEntry = pMap->GetFunctionHandler(i);
        if (pEntry == nullptr)
            continue;
        const zelkString strFactory = pEntry->GetFactoryName();
        const zelkString strMethod = pEntry->GetFactoryMethod();
        WendralFactory* pFactory = FactoryBase::LoadFactory<WendralFactory>(strFactory);
        if (pFactory == nullptr)
        {
            AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_WARNING,
                          "Error Loading Audio Function - Class Factory Not Found : Factory = %s, Method = %s",
                          strFactory.c_str(), strMethod.c_str());
            continue;
        }
        AudioFunctionHandlerBase* pHandler =
            pFactory->GetNewAudioFunctionHandler(strMethod.c_str(), pEntry->GetInitializeString().c_str());
        if (pHandler == nullptr)
        {
            AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_WARNING,
                          "Error Loading Audio Function Class - Class Method Failed: Factory = %s, Method = %s",
                          strFactory.c_str(), strMethod.c_str());
            continue;
        }
        const zelkString strLanguage = pHandler->GetLanguageID();
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_DEBUG, "Function Handler for language '%s' added: %s", strLanguage.c_str(),
                      pHandler->GetClassName().c_str());
        // Two entries may report the same language. The later handler takes the place in the map
        // and the earlier one is deleted, as nothing else here would free it. If the factory
        // returned the same object twice, the comparison keeps the object now filed from being
        // deleted.
        AudioFunctionHandlerBase* pReplaced = nullptr;
        if (m_AudioFunctionHandlers.setValue(strLanguage, pHandler, &pReplaced) && pReplaced != pHandler)
            delete pReplaced;
        pHandler->SetSubSystemName(GetSubSystemName().c_str());
        pHandler->SetUniqueName(GetUniqueName().c_str());
    }
}

// ---- The audio event ----

zelkString BaseAudioEventProcessor::RequestLanguage(XMLDataWrapper* pData, const char* szQuery)
{
    zelkString strLanguage = pData->GetDataStr(szQuery, TRUE);
    // Only the text "DEFAULT" asks for the option. An empty language passes through unchanged and
    // is later refused by FindFile. Without an options object "DEFAULT" itself stays the language,
    // so look-ups for it can still reach the "Common" key map.
    if (strLanguage == "DEFAULT")
    {
        zelkString strSource;
        if (ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions())
            pOptions->GetStringValue("DefaultShopperLanguage", strLanguage, strSource);
    }
    return strLanguage;
}

zelkString BaseAudioEventProcessor::OnCancelFiles(const zelkString& strLanguage, const zelkString& strOnCancel)
{
    // No cancel sound was asked for, so no look-up is made and no "not found" warning is logged.
    if (strOnCancel.empty())
        return strOnCancel;
    zelkString strFiles;
    // The cancel key's own priority and abort settings are not wanted, hence the null pointers.
    // Files a.wav and b.wav give "a.wav|b.wav|", with the separator after the last one too; a key
    // without files gives an empty text.
    for (const zelkString& strFile : GetFilesByKey(strLanguage, strOnCancel, nullptr, nullptr, nullptr))
        strFiles += strFile + "|";
    return strFiles;
}

// The priority and abort texts are taken by value because GetFilesByKey may fill them in. With an
// empty event priority and a key set to "high", every packet of that key carries "high"; an event
// priority of "low" would be kept instead.
void BaseAudioEventProcessor::QueueKey(const zelkString& strLanguage, const zelkString& strKey,
                                       zelkString strPriority, const zelkString& strGroup, zelkString strAllowAbort,
                                       const zelkString& strOnCancel)
{
    // Starts as false because GetFilesByKey leaves its outputs untouched when an exception cuts
    // the look-up short.
    bool bAllowQueueing = false;
    const std::vector<zelkString> vFiles =
        GetFilesByKey(strLanguage, strKey, &strPriority, &strAllowAbort, &bAllowQueueing);
    for (const zelkString& strFile : vFiles)
        QueueAudio(strFile, strPriority, strGroup, strAllowAbort, strOnCancel, SupportFunc::GetStrValue(bAllowQueueing));
    SendAudioQueue();
}

// The request kinds are tested in the order Stop, File, Phrase and the first one present ends the
// method. An event with both Stop and File therefore only stops sounds and plays nothing.
void BaseAudioEventProcessor::ProcessAudioEvent(XMLDataWrapper* pData)
{
    try
    {
        if (pData == nullptr || !pData->Loaded())
        {
            AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_WARNING, "Unable to process audio command: unloaded or NULL xml data.");
            return;
        }
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->DebugCaptureXMLContent(pData, 0, __FILE__, __LINE__, "RECEIVED AUDIO EVENT: ");
        // Parameters belong to one event. Without the reset, phrase conditions and functions of
        // this event would see the values of the previous one.
        m_parms.clear();
        // Sets the base for the relative names read below, such as "Priority" or "File/Key". It
        // has to come before the first GetDataStr call.
        pData->SetDataAccessQuery("//AudioEvent");

        if (pData->NodeExists("//AudioEvent/Stop", TRUE))
        {
            // Priority wins when a Stop names both; the group is then ignored.
            if (pData->NodeExists("//AudioEvent/Priority", TRUE))
            {
                const zelkString strPriority = pData->GetDataStr("Priority", TRUE);
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_NORMAL, "Stop by priority, priority = '%s'", strPriority.c_str());
                StopByPriority(strPriority);
            }
            else if (pData->NodeExists("//AudioEvent/Group", TRUE))
            {
                const zelkString strGroup = pData->GetDataStr("Group", TRUE);
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_NORMAL, "Stop by group, group = '%s'", strGroup.c_str());
                StopByGroup(strGroup);
            }
            else
            {
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_WARNING, "Unable to process audio command: unknown 'Stop' request, xml = %s",
                              pData->GetContainedXML(TRUE, false).c_str());
            }
            return;
        }

        if (pData->NodeExists("//AudioEvent/File", TRUE))
        {
            const EventSettings settings = ReadSettings(pData);
            const zelkString strLanguage = RequestLanguage(pData, "File/LanguageCode");
            const zelkString strOnCancel = OnCancelFiles(strLanguage, settings.OnCancel);
            // Key wins over Value when both are present.
            if (pData->NodeExists("//AudioEvent/File/Key", TRUE))
            {
                const zelkString strKey = pData->GetDataStr("File/Key", TRUE);
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_NORMAL, "Processing audio request, key = '%s', language = '%s'",
                              strKey.c_str(), strLanguage.c_str());
                QueueKey(strLanguage, strKey, settings.Priority, settings.Group, settings.AllowAbort, strOnCancel);
            }
            else if (pData->NodeExists("//AudioEvent/File/Value", TRUE))
            {
                const zelkString strValue = pData->GetDataStr("File/Value", TRUE);
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_NORMAL, "Processing audio request, file = '%s', language = '%s'",
                              strValue.c_str(), strLanguage.c_str());
                // A literal file has no configuration entry behind it. Empty Priority and
                // AllowAbort texts are therefore sent as empty, queueing is "false", and the file
                // is not searched for here.
                QueueAudio(strValue, settings.Priority, settings.Group, settings.AllowAbort, strOnCancel, "false");
                SendAudioQueue();
            }
            else
            {
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_WARNING, "Unable to process audio command: unknown 'File' request, xml = %s",
                              pData->GetContainedXML(TRUE, false).c_str());
            }
            return;
        }

        if (pData->NodeExists("//AudioEvent/Phrase", TRUE))
        {
            const EventSettings settings = ReadSettings(pData);
            const zelkString strLanguage = RequestLanguage(pData, "Phrase/LanguageCode");
            // Resolved before the parameters are read, so conditions and functions behind the
            // cancel key see an empty parameter list.
            const zelkString strOnCancel = OnCancelFiles(strLanguage, settings.OnCancel);
            if (pData->NodeExists("//AudioEvent/Phrase/Key", TRUE))
            {
                const zelkString strKey = pData->GetDataStr("Phrase/Key", TRUE);
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_NORMAL, "Processing audio phrase, key = '%s', language = '%s'",
                              strKey.c_str(), strLanguage.c_str());
                // Must be filled before QueueKey, whose look-up reads m_parms. The list position
                // becomes the zero-based number that a condition's parmRef uses. Without any Parm
                // the list stays empty and only phrases that need no parameter can hold.
                if (pData->LoadNodeList("//AudioEvent/ParmList/Parm", TRUE))
                {
                    const int nParms = pData->GetNodeListlength();
                    for (int i = 0; i < nParms; ++i)
                        m_parms.push_back(pData->GetListItemValue(i));
                }
                QueueKey(strLanguage, strKey, settings.Priority, settings.Group, settings.AllowAbort, strOnCancel);
            }
            else
            {
                AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_WARNING,
                              "Unable to process audio command: unknown 'Phrase' request, xml = %s",
                              pData->GetContainedXML(TRUE, false).c_str());
            }
            return;
        }

        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_WARNING, "Unable to process audio command: unknown audio request, xml = %s",
                      pData->GetContainedXML(TRUE, false).c_str());
    }
    catch (...)
    {
        // Has to be called inside the handler, while the caught exception is still the current
        // one; catch (...) gives no other access to it. The other handlers keep the same order,
        // with the log line second.
        ThreadCancel::PassOn();
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::ProcessAudioEvent()!");
    }
}

// ---- The command queue ----

DeviceControlPacket* BaseAudioEventProcessor::NewCommand(const char* szCommand)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    DeviceControlPacket* pPacket =
        pFactory != nullptr ? pFactory->GetDeviceControlPacket(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "")
                            : nullptr;
    // Covers both a missing factory and a factory that returned no packet. Otherwise the caller
    // owns the packet until it is put into m_audios.
    if (pPacket == nullptr)
        return nullptr;
    pPacket->SetCommand(szCommand);
    pPacket->SetDeviceClass(kAudioClass);
    pPacket->SetDeviceName(kAudioClass);
    return pPacket;
}

void BaseAudioEventProcessor::QueueAudio(zelkString FileName, zelkString Priority, zelkString Group,
                                         zelkString AllowAbort, zelkString OnCancel, zelkString AllowQueueing)
{
    try
    {
        DeviceControlPacket* pPacket = NewCommand("PlayAudio");
        if (pPacket == nullptr)
            return;
        // Stored before the properties are added, so that the list already owns the packet if one
        // of the calls below throws.
        m_audios.push_back(pPacket);
        pPacket->AddCustomProperty("FileName", FileName.c_str());
        pPacket->AddCustomProperty("Priority", Priority.c_str());
        pPacket->AddCustomProperty("Group", Group.c_str());
        pPacket->AddCustomProperty("AllowAbort", AllowAbort.c_str());
        pPacket->AddCustomProperty("OnCancel", OnCancel.c_str());
        pPacket->AddCustomProperty("AllowQueueing", AllowQueueing.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::QueueAudio()!");
    }
}

void BaseAudioEventProcessor::SendAudioQueue()
{
    try
    {
        if (m_pAudioDeviceThread == nullptr)
        {
            // Nowhere to post: the queue stays as it is.
            AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::SendAudioQueue()!");
            return;
        }
        // Each to the front, the last queued first: they arrive in queued order.
        while (!m_audios.empty())
        {
            DeviceControlPacket* pPacket = m_audios.back();
            // Removed before posting, so a packet is never in this list and in the thread's queue
            // at once. For A, B, C the posts are C, B, A, each to the front, which leaves A, B, C
            // at the head.
            m_audios.pop_back();
            m_pAudioDeviceThread->SendMessageToSelf(pPacket, true);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::SendAudioQueue()!");
    }
}

void BaseAudioEventProcessor::StopByPriority(zelkString strPriority)
{
    try
    {
        if (DeviceControlPacket* pPacket = NewCommand("StopByPriority"))
        {
            // Uses the same list as the play commands. Packets left from a send without a thread
            // go out together with this one and ahead of it.
            m_audios.push_back(pPacket);
            pPacket->AddCustomProperty("Priority", strPriority.c_str());
        }
        SendAudioQueue();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::StopByPriority()!");
    }
}

void BaseAudioEventProcessor::StopByGroup(zelkString strGroup)
{
    try
    {
        if (DeviceControlPacket* pPacket = NewCommand("StopByGroup"))
        {
            m_audios.push_back(pPacket);
            pPacket->AddCustomProperty("Group", strGroup.c_str());
        }
        // Sent even when no stop packet could be made, so anything already waiting in the list
        // still goes out.
        SendAudioQueue();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_PROCESSOR_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::StopByGroup()!");
    }
}

#undef AUDIO_PROCESSOR_LOG
