// BaseAudioEventProcessor: the audio event processor of the system. It loads the audio
// lookup configuration "AudioLookupConfig", keeps its global path and extension search
// orders, makes the function handlers the configuration names (filed by the language each
// reports) and resolves audio keys into sound files. One event becomes one "PlayAudio"
// command packet per resolved file, or one "StopByPriority" / "StopByGroup" packet; the
// packets are posted to the front of the audio device thread's queue, in the order they
// were queued, so they run before anything already waiting.
//
// The audio event document (root "AudioEvent"): Stop with Priority or Group; File with
// Key (resolved) or Value (played as it is) and LanguageCode; Phrase with Key,
// LanguageCode and ParmList/Parm; beside them Priority, Group, AllowAbort and OnCancel.
//
// Key resolution (GetFilesByKey): the key's entry in the language's key map, else in
// "Common", else "KEY_NOT_FOUND" in either, else the key searched as a file name. An entry
// expands its first phrase whose conditions hold, else calls its first function through
// the language's handler (or "Common"'s), else names its file. Keys that phrases or
// functions lead to are resolved the same way, at most kMaxKeyDepth deep.
//
// Ownership: the processor owns its handlers and the packets it has queued and not yet
// posted; posted packets belong to the thread's queue.
// Threads: everything runs on the audio device thread; the handler map has its own lock,
// held only for each look-up, never while a handler runs.
#pragma once

#include <vector>

#include "AudioEventProcessor.h"
#include "AudioLookupConfigType.h"
#include "CaldenEnums.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class AudioExtensionSearchOrderType;
class AudioFunctionHandlerBase;
class AudioFunctionType;
class AudioLookupType;
class AudioPathSearchOrderType;
class DeviceControlPacket;

class BaseAudioEventProcessor : public AudioEventProcessor
{
public:
    // The result of a failed file search.
    static const char* const FILE_NOT_FOUND;
    // How deep keys reached through phrases and functions are followed; a deeper key is
    // dropped with a warning, so a key that leads back to itself ends.
    static constexpr int kMaxKeyDepth = 16;

    BaseAudioEventProcessor();
    // Deletes the queued packets, then the handlers.
    ~BaseAudioEventProcessor() override;

    void Initialize() override;
    void SetAudioDeviceThreadPtr(DeviceThreadBase* pThread) override;
    void ProcessAudioEvent(XMLDataWrapper* pData) override;

    // Appends one "PlayAudio" command packet to the queue.
    virtual void QueueAudio(zelkString FileName, zelkString Priority, zelkString Group, zelkString AllowAbort,
                            zelkString OnCancel, zelkString AllowQueueing);
    // Posts the queued packets to the front of the device thread's queue, last queued
    // first, so they arrive in queued order; the queue is empty afterwards.
    virtual void SendAudioQueue();
    virtual void StopByPriority(zelkString strPriority);
    virtual void StopByGroup(zelkString strGroup);

    // The files of the key in play order. pPriority and pAllowAbort, when given, keep a
    // text that is not empty and take the key's own setting otherwise; pAllowQueueing,
    // when given, takes the key's setting.
    virtual std::vector<zelkString> GetFilesByKey(const zelkString& strLanguage, const zelkString& strKey,
                                                  zelkString* pPriority, zelkString* pAllowAbort,
                                                  bool* pAllowQueueing);
    // The first candidate along the search orders that exists, in its configured
    // (backslash) form; FILE_NOT_FOUND when none does.
    virtual zelkString FindFile(const zelkString& strLanguage, const zelkString& strFileName,
                                bool bIncludesExtension);
    // The texts of the function through the handler of the language, or of "Common".
    // pFunction stays the configuration's.
    virtual std::vector<zelkString> CallFunction(AudioFunctionType* pFunction, const zelkString& strLanguage);
    // True when the text contains a ".".
    virtual bool IsFileName(const zelkString& strText);

protected:
    // GetFilesByKey at a depth of nested keys; the outermost key is depth 0.
    std::vector<zelkString> FilesByKeyAtDepth(const zelkString& strLanguage, const zelkString& strKey,
                                              zelkString* pPriority, zelkString* pAllowAbort, bool* pAllowQueueing,
                                              int nDepth);
    // The files of the nested keys a phrase or function gave, appended to vFiles.
    void AppendNestedKey(std::vector<zelkString>& vFiles, const zelkString& strLanguage, const zelkString& strKey,
                         int nDepth);
    // The lookup entry for the key along the language and "Common" fallbacks; null when none.
    AudioLookupType* FindLookup(const zelkString& strLanguage, const zelkString& strKey);
    // The first phrase of the entry whose conditions hold, expanded into vFiles.
    void ExpandPhrase(AudioLookupType* pLookup, const zelkString& strLanguage, std::vector<zelkString>& vFiles,
                      int nDepth);
    // The handler filed under that language, or null; the map's lock only for the look-up.
    AudioFunctionHandlerBase* HandlerOf(const zelkString& strLanguage);
    void LoadFunctionHandlers();
    // A request's language, with "DEFAULT" replaced by the option "DefaultShopperLanguage".
    zelkString RequestLanguage(XMLDataWrapper* pData, const char* szQuery);
    // OnCancel turned into its files, each followed by "|".
    zelkString OnCancelFiles(const zelkString& strLanguage, const zelkString& strOnCancel);
    // Queues one "PlayAudio" per file of the key, then sends the queue.
    void QueueKey(const zelkString& strLanguage, const zelkString& strKey, zelkString strPriority,
                  const zelkString& strGroup, zelkString strAllowAbort, const zelkString& strOnCancel);
    // A command packet addressed to the audio device; null when none could be made.
    DeviceControlPacket* NewCommand(const char* szCommand);
    // A log line through the capture support; szFormat is a printf format.
    void Log(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));

    AudioLookupConfigType m_config;
    // Not owned.
    DeviceThreadBase* m_pAudioDeviceThread;
    // Owned until posted.
    std::vector<DeviceControlPacket*> m_audios;
    std::vector<zelkString> m_parms;
    // Point into m_config; null until Initialize accepts them.
    AudioPathSearchOrderType* m_pPaths;
    AudioExtensionSearchOrderType* m_pExtensions;
    zelkString m_SecurityFolderName;
    // Language -> handler; the processor owns the handlers.
    ZelkQuor::SyncMap<zelkString, AudioFunctionHandlerBase*> m_AudioFunctionHandlers;
};
