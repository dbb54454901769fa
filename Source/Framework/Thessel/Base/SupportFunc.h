// Helpers that every library, device and program uses for small jobs with no home of
// their own: values and comparisons, time stamps and byte texts, INI files, paths and
// files, and the sound mixer. Nearly all operations are static; callers keep one
// instance as a member or make a local one for the few that are not.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>
#include <atomic>
#include <sys/timeb.h>

#include "WinTypes.h"
#include "ZelkString.h"

class ParameterList;

class SupportFunc
{
public:
    SupportFunc();
    virtual ~SupportFunc();

    // ---- Values, comparisons and texts ----
    // No state is kept between calls (the locale of GetDoubleValue is made once); any
    // thread may call. Texts are taken by value and never change the caller's.

    // Decimal, strtol-style: leading white space, optional sign, digits up to the first
    // other character; 0 without digits; clamped to the 32-bit range.
    static int GetIntValue(const zelkString& csVal);
    static LONG GetLongValue(const zelkString& csVal);
    // The number at the start of the text in the environment's locale; 0 when none.
    static double GetDoubleValue(const zelkString& csVal);
    // At most two hex digits at the start of the text, as one byte; 0 when none.
    static char GetCharValue(const zelkString& csVal);
    // True when the text, spaces trimmed, begins with T, Y or 1 in either case.
    static bool GetBoolValue(const zelkString& csVal);
    // True for TRUE, FALSE, T, F, YES, NO, Y, N, 0 or 1 in either case, spaces trimmed.
    static bool ValueIsBool(const zelkString& csVal);

    static zelkString GetStrValue(LONG lVal);
    // Decimal text that GetDoubleValue reads back to the same value.
    static zelkString GetStrValue(double dVal);
    static zelkString GetStrValue(bool bVal);
    // "%02X" of the sign-extended char: "06", or "FFFFFF80" for 0x80.
    static zelkString GetStrValue(char chVal);
    virtual zelkString GetSystemErrorMsg(DWORD error);
    // "0x%x" of the number.
    virtual zelkString FormatHexValue(DWORD error);

    // Compares by an operator word (EQUALS, NOTEQUAL, INCLUDES, STARTWITH, ENDWITH, BOOL,
    // NUMERICEQUAL, NUMERICGTEQ, NUMERICLTEQ, NUMERICGT, NUMERICLT) with the modifiers
    // -IGNORECASE, -STRINGLEN and -ABS; false for an unknown word.
    static bool CompareValues(zelkString ComparisonType, zelkString Value1, zelkString Value2);
    // Whether strFile matches a pattern of '*' and '?', letters in either case.
    static bool WildcardCompare(zelkString strFile, zelkString strFileWithWildcards);
    // The position just behind one pattern piece's match in strCompareTo, or -1.
    static int WildcardCompareHelper(zelkString strCompareTo, zelkString strSubStringWithWildcards,
                                     bool bMustLeftAlign, bool bMustRightAlign);

    // sPad repeated (nLen - length) times before (padl) or after (padr) a shorter
    // sInput; a longer one comes back unchanged.
    static zelkString padl(zelkString sInput, int nLen, zelkString sPad);
    static zelkString padr(zelkString sInput, int nLen, zelkString sPad);
    // The mask with each '?' replaced by the item's character at that place; both are
    // first padded on the right with '0' to the longer length.
    static zelkString ConvertItemDataWithInputMask(zelkString sItemID, zelkString sInputMask);

    // Whether pIn holds the entries that pTest expects, by name and kind. strError gets
    // the reason of a failure and is left alone on success. Both lists stay the caller's;
    // a null list counts as an empty one.
    static bool ValidateInputs(ParameterList* pTest, ParameterList* pIn, zelkString& strError);

    // ---- Time stamps and binary data as text ----
    // Any thread may call these, except that one object must not serve two threads in
    // EncodeBinaryData at once (it writes m_bWorkData).

    // The real-time clock as seconds since the epoch and milliseconds 0-999; timezone and
    // dstflag are 0. Traces "Error in SupportFunc::GetCurrentTimeStamp()!" and gives an
    // all-zero time stamp when the clock cannot be read.
    static timeb GetCurrentTimeStamp();
    // Milliseconds from time_start to time_end, negative when the end lies before the
    // start; 32-bit arithmetic, as on the lane computer.
    static int GetTimeDifference(timeb time_start, timeb time_end);
    // Moves time_start by tAdd milliseconds, keeping millitm within 0-999.
    static void AddTime(timeb& time_start, LONG tAdd);
    // Milliseconds of the real-time clock since the whole second of the first call in the
    // process. Wraps modulo 2^32 and turns negative after about 24.8 days, so take the
    // interval between two counts as DWORD(later) - DWORD(earlier), never as a signed
    // difference.
    static LONG getTickCount();
    // Local time as "%Y-%m-%d %H:%M:%S" and ".%03d" milliseconds.
    static zelkString GetStrValue(const timeb& tVal);
    static zelkString GetDateStrValue(const timeb& tVal, bool bIncludeMilliseconds);
    // A duration as [hh:]mm:ss[.mmm], with the time separator of sLocale. The locale
    // object is thread-scoped: the process locale stays as it is (see CNLS).
    static zelkString GetTimeStrValue(LONG milliseconds, bool bIncludeMilliseconds,
                                      zelkString sLocale);

    // Bytes to text: two upper-case hex digits a byte without separators, or base64 with
    // Encode64. False, with csData empty, when pbData is null or nLen < 1. Reads nLen
    // bytes at pbData, which stay the caller's.
    bool DecodeBinaryData(zelkString& csData, const BYTE* pbData, LONG nLen, bool Encode64);
    // Text to bytes, into the caller's buffer pbData of bufferSize bytes; returns the number
    // of bytes written, never more than bufferSize. Hex text is read in pairs of digits of
    // either case and an odd last digit is ignored; a pair that is not two hex digits
    // gives 0. A bufferSize below 1 or a null pbData gives 0 and writes nothing.
    LONG EncodeBinaryData(const zelkString& csData, BYTE* pbData, LONG bufferSize,
                          bool Encode64);
    // Hex text (digits of either case) to bytes followed by one 0 byte, into the caller's
    // buffer pData of nBufferSize bytes. Returns the byte count, also left in nLen. An odd
    // digit count, a character that is not a hex digit, or more bytes than fit with the
    // closing 0 give -1, with nLen 0 and a 0 first byte.
    static int ConvertHexStringToBinary(zelkString sInputString, BYTE* pData, int& nLen,
                                        int nBufferSize);
    // nLen bytes at pData (the caller's) as "%02X" pairs; empty for null or nLen < 1.
    static zelkString FormatStringAsHexValues(const BYTE* pData, int nLen);
    // One log line: "Length = %d, Data = 0x( %s), '%s'" with the bytes as "%02x " and as
    // characters ('.' for a byte that is not CR, LF or 32-128). pData stays the caller's.
    static zelkString FormatStringForDataCapture(const char* pData, int nLen);
    // sSrc with every byte other than CR, LF and 32-128 replaced by sAltSeq.
    static zelkString GetXMLFriendlyDataString(zelkString sSrc, zelkString sAltSeq);

protected:
    // Whole second of the real-time clock at the first getTickCount; 0 until then.
    static std::atomic<uint32_t> suliFirstValueRequested;
    // Scratch byte of EncodeBinaryData's hex reader: the last byte it read.
    BYTE m_bWorkData;

public:

    // ---- INI files ----
    // Paths are given as the system writes them ("..\Config\...") and go through
    // GetPlatformPath. Sections and keys match exactly and case-sensitively. No lock is
    // taken; any thread may call.

    // How a value reader takes the lines of a file. The framework's readers: '!' and '#'
    // in the first column start a comment, a CR stays in its line, and a line longer than
    // the limit ends the reading behind its first characters. A program that reads files
    // edited on other systems (the recycler server) sets all three.
    struct IniReaderRules
    {
        bool bSemicolonComments = false;    // ';' in the first column starts a comment too
        bool bStripCarriageReturns = false; // every CR goes before the line is trimmed
        bool bPassOverLongLineRest = false; // the rest of a longer line is passed over, never
                                            // read as a line; reading goes on behind it
    };

    // The value of the first sKeyName in the first section sSecName; sDefault when the
    // file, the section or the key is missing. Read by the framework's rules, or by rules.
    static zelkString GetConfigDataValue(zelkString strFilePath, zelkString sSecName, zelkString sKeyName,
                                         zelkString sDefault);
    static zelkString GetConfigDataValue(zelkString strFilePath, zelkString sSecName, zelkString sKeyName,
                                         zelkString sDefault, const IniReaderRules& rules);
    // Appends every entry of the first section sSecName to pReturn as a dcString entry
    // that is also put in the data list. pReturn is never null; the caller owns it.
    static void GetConfigDataList(zelkString strFilePath, zelkString sSecName, ParameterList* pReturn);
    // Sets sKeyName to sValue in section sSecName, adding the section or the file when
    // missing. The file is replaced only by a complete, flushed copy; false when the copy
    // cannot be written or put in place, which leaves the old file untouched.
    static bool SetConfigDataValue(zelkString strFilePath, zelkString sSecName, zelkString sKeyName,
                                   zelkString sValue);
    // One key of a write of several.
    struct ConfigDataEntry
    {
        zelkString sSecName;
        zelkString sKeyName;
        zelkString sValue;
    };
    // Sets every entry, in the order given, in one replacement of the file: the file ends as
    // SetConfigDataValue called for each entry in turn would leave it, but is copied, flushed
    // and renamed into place once. False, the old file untouched, as SetConfigDataValue;
    // nothing is written for no entries.
    static bool SetConfigDataValues(zelkString strFilePath, const std::vector<ConfigDataEntry>& entries);

    // ---- Paths, files, directories and processes ----
    // Paths may be given in Windows form, relative to the program folder; each operation
    // turns its own copy into a local path. No state is kept; any thread may call.

    // Trims, maps a drive letter to "/<letter>_drive", turns '\' into '/' and, for a path
    // that does not exist, matches each missing component case-insensitively.
    // szPath is the caller's and only read.
    static zelkString GetPlatformPath(const char* szPath);
    // The name behind the last '/' or '\'; szFileName is the caller's and only read.
    static zelkString StripPathFromFilename(const char* szFileName);
    // A caller's path format that is filled with one name: it must hold exactly one "%s"
    // and no other conversion ("%%" allowed), or it could read arguments that are not there.
    static bool IsNameFormat(const zelkString& strFormat);
    static bool FileExists(zelkString strFile);
    // True only when the directory was made; an existing one gives false.
    static bool CreateDirectory(zelkString strPath);
    // True when the directory exists afterwards, missing parents made; stError explains a failure.
    virtual bool CreateDirectoryTree(zelkString strLocalDirectory, zelkString& stError);
    // Makes the directory part of a file's path; false for a path without a folder.
    virtual bool EnsureDirectoryExists(zelkString strFilePath, zelkString& stError);
    static bool RenameFile(zelkString strSource, zelkString strTarget, bool bFailIfExists);
    static bool CopyFile(zelkString strSource, zelkString strTarget, bool bFailIfExists);
    // Entries are "<folder>/" + '\' + name, in the folder's own order; directories included.
    static std::vector<zelkString> GetListOfFilesUsingWildcards(zelkString strFileWithWildcards);
    // True when every match was removed; stops at the first failure.
    static bool DeleteFilesWithWildcards(zelkString strFileWithWildcards);
    // Not available on this platform: always false.
    static bool SetFileAttributes(zelkString strFile, DWORD mode);
    static bool RestartService(zelkString sServiceName, zelkString& FailureReason, LONG nTimeout);
    // The empty text for a variable that is not set.
    static zelkString GetEnvironmentVariable(zelkString strName);
    // Changes the environment of the whole process.
    static bool SetEnvironmentVariable(zelkString strName, zelkString strValue);
    // Runs the command line through the shell and returns when it has ended; false when
    // it could not be started. Title, window flag, wait flag and time-out have no effect here.
    static bool StartConsoleProcess(zelkString strProcess, zelkString strTitle, bool bMinimized,
                                    bool bWaitForProcessTerminated, int nWaitTimeout);
    // For a forked child just before exec: empties the signal mask and gives every signal
    // its default action, so a helper never inherits the signals its parent blocks or
    // ignores. Async-signal-safe.
    static void ResetSignalsForExec();
    // Finds the device node of the first known description in the ';'-separated list.
    static bool GetVirtualPortForDevice(zelkString sDeviceDescList, zelkString& sPortName);
    // The folder that holds the USB device nodes, "/dev" unless a test points it elsewhere.
    // Tests only, before other threads use it.
    static void SetDeviceFolder(const zelkString& strFolder);

    // ---- Mixer volume ----
public:
    // The card's mixer is opened, one control changed or read, and closed again on each
    // call. The mixer is process-wide and unlocked: one thread at a time.

    // Sets "Master" to the percentage and turns "PCM" and "Front" full up and on.
    // False only for a level outside 0 to 100; missing controls are not an error.
    static bool SetVolumeLevel(int nLevelAsPercentage);
    // As above, and remembers the level in volumeLevel; volumeRaised plays 20 points
    // louder (at most 100) than the level remembered.
    static bool SetVolumeLevel(int nLevelAsPercentage, bool volumeRaised);
    // Switches "Master" off or on; always true. volumeLevel is left alone.
    static bool SetVolumeMute(bool bMute);
    // The "Master" volume in percent, 0 when it cannot be read; also turns "PCM" full up.
    static int GetSystemVolumeLevel();
    // volumeLevel, read from the mixer first while it is still unknown.
    static int GetVolumeLevel();
    // True when GetVolumeLevel is 1 or less.
    static bool GetVolumeMute();

    // The last level set with the two-argument SetVolumeLevel or read by GetVolumeLevel;
    // -1 until known.
    static std::int32_t volumeLevel;
};

// Writes each text of vList, in order, with a line end; the list is left as it is.
void WriteCommentLines(std::ostream& stOutput, std::vector<zelkString>& vList);
