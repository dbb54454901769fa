// BaseAudioEventProcessor: key look-up, phrase expansion, function calls and file search.
#include "AudioExpandPhraseConditionType.h"
#include "AudioExpandPhraseType.h"
#include "AudioExtensionSearchOrderType.h"
#include "AudioFunctionHandlerBase.h"
#include "AudioFunctionType.h"
#include "AudioKeyMapType.h"
#include "AudioLookupType.h"
#include "AudioPathSearchOrderType.h"
#include "BaseAudioEventProcessor.h"
#include "CaptureSupport.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"

// Resolves an audio key into the paths of existing sound files. FilesByKeyAtDepth asks FindLookup
// for the entry, then follows its phrase, its function or its file name; phrases and functions can
// lead to further keys, which come back through AppendNestedKey one level deeper. Names end in
// FindFile, which tries them against the search orders set by Initialize. Conditions and functions
// read the current event's m_parms, so these must be filled before the look-up starts. A part that
// can't be resolved adds no file, and the rest of the key still plays.
#define AUDIO_LOOKUP_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// Names both the fallback key map and the fallback function handler.
const char* const kCommonLanguage = "Common";
const char* const kKeyNotFound = "KEY_NOT_FOUND";

// Every occurrence of strFind replaced, each search resuming after the inserted text.
zelkString ReplacedAll(zelkString strText, const zelkString& strFind, const zelkString& strWith)
{
    // An empty search text would match at every position, and the loop below would not end.
    if (strFind.empty())
        return strText;
    // Resuming behind the insertion also keeps the loop finite when the new text contains the
    // searched one. Replacing "%A%" with "x" in "%A%%A%" hits position 0, resumes at 1, hits there
    // again and gives "xx".
    for (size_t nAt = strText.find(strFind); nAt != zelkString::npos; nAt = strText.find(strFind, nAt + strWith.size()))
        strText.replace(nAt, strFind.size(), strWith);
    return strText;
}

} // namespace

std::vector<zelkString> BaseAudioEventProcessor::GetFilesByKey(const zelkString& strLanguage,
                                                               const zelkString& strKey, zelkString* pPriority,
                                                               zelkString* pAllowAbort, bool* pAllowQueueing)
{
    return FilesByKeyAtDepth(strLanguage, strKey, pPriority, pAllowAbort, pAllowQueueing, 0);
}

AudioLookupType* BaseAudioEventProcessor::FindLookup(const zelkString& strLanguage, const zelkString& strKey)
{
    AudioKeyMapType* pLanguageMap = m_config.GetAudioKeyMap(strLanguage);
    AudioKeyMapType* pCommonMap = m_config.GetAudioKeyMap(zelkString(kCommonLanguage));
    const zelkString strKeyNotFound(kKeyNotFound);
    // The real key in "Common" is tried before the language's own "KEY_NOT_FOUND". A key that only
    // "Common" knows therefore plays its common sound and not the language's error sound. Once
    // "Common" defines "KEY_NOT_FOUND", this search finds an entry for every key.
    const std::pair<AudioKeyMapType*, const zelkString*> tries[] = {
        {pLanguageMap, &strKey}, {pCommonMap, &strKey}, {pLanguageMap, &strKeyNotFound}, {pCommonMap, &strKeyNotFound}};
    for (const auto& attempt : tries)
    {
        AudioLookupType* pLookup = attempt.first != nullptr ? attempt.first->GetAudioLookup(*attempt.second) : nullptr;
        if (pLookup != nullptr)
            return pLookup;
    }
    return nullptr;
}

std::vector<zelkString> BaseAudioEventProcessor::FilesByKeyAtDepth(const zelkString& strLanguage,
                                                                   const zelkString& strKey, zelkString* pPriority,
                                                                   zelkString* pAllowAbort, bool* pAllowQueueing,
                                                                   int nDepth)
{
    // Declared outside the try block, so files collected before an exception are still returned.
    std::vector<zelkString> vFiles;
    try
    {
        // These defaults apply when no entry exists and the key is used directly as a file name.
        zelkString strLookupPriority = "low";
        zelkString strLookupAllowAbort = "true";
        bool bLookupAllowQueueing = false;
        AudioLookupType* pLookup = m_config.Valid() ? FindLookup(strLanguage, strKey) : nullptr;
        if (pLookup == nullptr)
        {
            const zelkString strFile = FindFile(strLanguage, strKey, false);
            if (strFile != FILE_NOT_FOUND)
                vFiles.push_back(strFile);
        }
        else
        {
            strLookupPriority = pLookup->GetPriority().StringOf();
            strLookupAllowAbort = SupportFunc::GetStrValue(pLookup->GetAllowAbort());
            bLookupAllowQueueing = pLookup->GetAllowQueueing();
            // The entry's kind is chosen by what it contains, not by what succeeds. An entry with
            // phrases of which none holds gives no files; its function and file name are not tried
            // instead.
            if (pLookup->GetExpandPhraseLength() > 0)
            {
                ExpandPhrase(pLookup, strLanguage, vFiles, nDepth);
            }
            else if (pLookup->GetFunctionLength() > 0)
            {
                for (const zelkString& strText : CallFunction(pLookup->GetFunction(0), strLanguage))
                {
                    // The dot alone decides. "12" is resolved as a key, while "12.wav" is searched
                    // as a file with its extension. A key whose name contains a dot can't be
                    // reached through a function.
                    if (!IsFileName(strText))
                    {
                        AppendNestedKey(vFiles, strLanguage, strText, nDepth);
                        continue;
                    }
                    const zelkString strFile = FindFile(strLanguage, strText, true);
                    if (strFile != FILE_NOT_FOUND)
                        vFiles.push_back(strFile);
                }
            }
            else
            {
                const zelkString strName = pLookup->GetFileName();
                // Without a configured name the key itself is the file name and gets its extension
                // from the search order. A configured name must already include one. For an entry
                // found under "KEY_NOT_FOUND", strKey is still the key that was asked for.
                const zelkString strFile =
                    strName.empty() ? FindFile(strLanguage, strKey, false) : FindFile(strLanguage, strName, true);
                if (strFile != FILE_NOT_FOUND)
                    vFiles.push_back(strFile);
            }
        }
        // Outputs are written last, after the files are known, so an exception above leaves the
        // caller's values as they were.
        if (pPriority != nullptr && pPriority->empty())
            *pPriority = strLookupPriority;
        if (pAllowAbort != nullptr && pAllowAbort->empty())
            *pAllowAbort = strLookupAllowAbort;
        if (pAllowQueueing != nullptr)
            *pAllowQueueing = bLookupAllowQueueing;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::GetFilesByKey()!");
    }
    return vFiles;
}

void BaseAudioEventProcessor::AppendNestedKey(std::vector<zelkString>& vFiles, const zelkString& strLanguage,
                                              const zelkString& strKey, int nDepth)
{
    // nDepth is the level of the key that contains this one. A key at level 15 may still open one
    // at level 16, but nothing below that is followed, which ends a key that refers to itself.
    if (nDepth >= kMaxKeyDepth)
    {
        AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING,
                   "Audio key '%s' not resolved: keys nested deeper than %d (a key that leads back to itself?).",
                   strKey.c_str(), kMaxKeyDepth);
        return;
    }
    // Null outputs, because the outermost key alone decides priority, abort and queueing for all
    // files, however deep they were found.
    const std::vector<zelkString> vNested = FilesByKeyAtDepth(strLanguage, strKey, nullptr, nullptr, nullptr, nDepth + 1);
    vFiles.insert(vFiles.end(), vNested.begin(), vNested.end());
}

void BaseAudioEventProcessor::ExpandPhrase(AudioLookupType* pLookup, const zelkString& strLanguage,
                                           std::vector<zelkString>& vFiles, int nDepth)
{
    const int nPhrases = pLookup->GetExpandPhraseLength();
    for (int nPhrase = 0; nPhrase < nPhrases; ++nPhrase)
    {
        AudioExpandPhraseType* pPhrase = pLookup->GetExpandPhrase(nPhrase);
        if (pPhrase == nullptr)
            continue;
        // A phrase without conditions always holds, so it works as a default when placed last and
        // hides every phrase after it when placed earlier.
        bool bHolds = true;
        const int nConditions = pPhrase->GetConditionLength();
        for (int nCondition = 0; bHolds && nCondition < nConditions; ++nCondition)
        {
            AudioExpandPhraseConditionType* pCondition = pPhrase->GetCondition(nCondition);
            if (pCondition == nullptr)
                continue;
            const zelkString strRef = pCondition->GetparmRef();
            const int nRef = SupportFunc::GetIntValue(strRef);
            // Valid numbers run from 0 to size - 1. With two parameters "1" is the second, while
            // "2" is refused and the whole phrase is passed over, so the next one gets its chance.
            if (nRef < 0 || nRef >= static_cast<int>(m_parms.size()))
            {
                AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING,
                           "Invalid parm reference: The 'Condition' element tried to reference parm '%s', which does "
                           "not exist.",
                           strRef.c_str());
                bHolds = false;
                break;
            }
            bHolds = SupportFunc::CompareValues(pCondition->Gettype(), m_parms[static_cast<size_t>(nRef)],
                                                pCondition->GetcompareTo());
        }
        if (!bHolds)
            continue;
        const int nKeys = pPhrase->GetKeyLength();
        for (int nKey = 0; nKey < nKeys; ++nKey)
            AppendNestedKey(vFiles, strLanguage, pPhrase->GetKey(nKey), nDepth);
        // The first phrase that holds is final, even if its keys lead to no files.
        return;
    }
    AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING,
               "Unable to expand phrase - no valid 'ExpandPhrase' elements found whose conditions were satisfied.");
}

zelkString BaseAudioEventProcessor::FindFile(const zelkString& strLanguage, const zelkString& strFileName,
                                             bool bIncludesExtension)
{
    try
    {
        // Refused even for paths without the "%LANGUAGE%" placeholder, where the language would
        // make no difference.
        if (strLanguage.empty())
        {
            AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING, "Unable to process audio file lookup, '%s'.  No language specified.",
                       strFileName.c_str());
            return FILE_NOT_FOUND;
        }
        // Both orders are required, even when the name brings its own extension and the extension
        // list would not be read.
        if (m_pPaths == nullptr || m_pExtensions == nullptr)
        {
            AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING,
                       "Unable to process audio file lookup, '%s'.  Configuration is missing path / extension "
                       "search order.",
                       strFileName.c_str());
            return FILE_NOT_FOUND;
        }
        const int nPaths = m_pPaths->GetPathLength();
        const int nExtensions = m_pExtensions->GetExtensionLength();
        // Path order outranks extension order. With paths P1, P2 and extensions wav, mp3 the tries
        // are P1 wav, P1 mp3, P2 wav, P2 mp3, so an mp3 in P1 wins over a wav in P2.
        for (int nPath = 0; nPath < nPaths; ++nPath)
        {
            zelkString strPath = ReplacedAll(m_pPaths->GetPath(nPath), "%LANGUAGE%", strLanguage);
            strPath = ReplacedAll(strPath, "%SECURITY_CONTENT%", m_SecurityFolderName);
            const zelkString strCandidate = strPath + "\\" + strFileName;
            if (bIncludesExtension)
            {
                if (SupportFunc::FileExists(strCandidate))
                    return strCandidate;
                continue;
            }
            for (int nExtension = 0; nExtension < nExtensions; ++nExtension)
            {
                const zelkString strWithExtension = strCandidate + "." + m_pExtensions->GetExtension(nExtension);
                if (SupportFunc::FileExists(strWithExtension))
                    return strWithExtension;
            }
        }
        AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING,
                   "AUDIO FILE OR KEY NOT FOUND: '%s'.  Unable to find a matching file based on the path / extension "
                   "search order.",
                   strFileName.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::FindFile()!");
    }
    return FILE_NOT_FOUND;
}

bool BaseAudioEventProcessor::IsFileName(const zelkString& strText)
{
    return strText.find('.') != zelkString::npos;
}

AudioFunctionHandlerBase* BaseAudioEventProcessor::HandlerOf(const zelkString& strLanguage)
{
    // Preset to null because the result of getValue is not checked; null is how callers recognise
    // a language without a handler.
    AudioFunctionHandlerBase* pHandler = nullptr;
    m_AudioFunctionHandlers.getValue(strLanguage, pHandler);
    return pHandler;
}

std::vector<zelkString> BaseAudioEventProcessor::CallFunction(AudioFunctionType* pFunction,
                                                              const zelkString& strLanguage)
{
    try
    {
        if (pFunction == nullptr)
        {
            AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING, "Invalid Function Handler pointer provided: Language = %s!!!!",
                       strLanguage.c_str());
            return std::vector<zelkString>();
        }
        const zelkString strName = pFunction->GetName();
        AudioFunctionHandlerBase* pHandler = HandlerOf(strLanguage);
        if (pHandler == nullptr)
        {
            AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_DEBUG,
                       "Explicit Handler Not Provided for Function. Assuming Default (Common). Function = %s, "
                       "Language = %s",
                       strName.c_str(), strLanguage.c_str());
            // Only the handler changes. The call below still passes the requested language, so the
            // common handler can tell which one was wanted.
            pHandler = HandlerOf(kCommonLanguage);
        }
        if (pHandler == nullptr)
        {
            AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_WARNING, "Function Handler Not Found: Function = %s, Language = %s!!!!",
                       strName.c_str(), strLanguage.c_str());
            return std::vector<zelkString>();
        }
        // The handler's texts go back unchecked; FilesByKeyAtDepth decides for each whether it is
        // a file or a key.
        return pHandler->CallAudioFunction(strName.c_str(), m_parms, pFunction, strLanguage.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_LOOKUP_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::CallFunction()!");
    }
    return std::vector<zelkString>();
}

#undef AUDIO_LOOKUP_LOG
