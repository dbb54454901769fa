// SupportFunc: reading and rewriting INI files.
#include "SupportFunc.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ParameterList.h"
#include "SafeFileWriter.h"
#include "ThreadCancel.h"

namespace
{

// Longest lines the readers take, line end excluded.
const size_t VALUE_READER_LINE_LIMIT = 1023;
const size_t LIST_READER_LINE_LIMIT = 254;

bool IsCommentLine(const zelkString& strLine, bool bSemicolonComments = false)
{
    return !strLine.empty() && (strLine[0] == '!' || strLine[0] == '#' || (bSemicolonComments && strLine[0] == ';'));
}

// Cuts "key=value" at its first '='; false for a line without '=' or starting with it.
bool SplitEntry(const zelkString& strLine, zelkString& strKey, zelkString& strValue)
{
    const size_t nEqual = strLine.find('=');
    if (nEqual == zelkString::npos || nEqual == 0)
        return false;
    strKey = strLine.substr(0, nEqual);
    strValue = strLine.substr(nEqual + 1);
    return true;
}

zelkString MakeHeader(const zelkString& sSecName)
{
    zelkString strHeader;
    strHeader.Format("[%s]", sSecName.c_str());
    return strHeader;
}

// Hands every entry of the first section strHeader to onEntry(key, value) until onEntry
// returns true or the section ends. A line longer than nLimit is handled as its first
// nLimit characters; reading stops behind it unless the rules pass its rest over.
template <typename EntryHandler>
void ReadSection(std::istream& stInput, size_t nLimit, const zelkString& strHeader,
                 const SupportFunc::IniReaderRules& rules, EntryHandler onEntry)
{
    std::vector<char> buffer(nLimit + 1);
    bool bInSection = false;
    // The stream fails at the end of the file and after an over-long line.
    while (stInput.good())
    {
        stInput.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (rules.bPassOverLongLineRest && stInput.fail() && !stInput.eof())
        {
            stInput.clear();
            stInput.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        zelkString strLine(buffer.data());
        // The readers see a comment only in the first column, before trimming.
        if (IsCommentLine(strLine, rules.bSemicolonComments))
            continue;
        if (rules.bStripCarriageReturns)
            strLine.ReplaceStr("\r", "");
        strLine.Trim(false);
        if (!bInSection)
        {
            bInSection = (strLine == strHeader);
            continue;
        }
        if (!strLine.empty() && strLine[0] == '[')
            return;
        zelkString strKey;
        zelkString strValue;
        if (SplitEntry(strLine, strKey, strValue) && onEntry(strKey, strValue))
            return;
    }
}

// The rewrite of one file: every line copied trimmed, in order, with the key replaced in
// place or added at the end of its section. Comments are held back until the next other
// line so that a new key goes above the comments that introduce the following section.
class IniRewriter
{
public:
    IniRewriter(const zelkString& strHeader, const zelkString& strKey, const zelkString& strValue, std::ostream& stOutput)
        : m_strHeader(strHeader), m_strKey(strKey), m_strValue(strValue), m_stOutput(stOutput)
    {
    }

    // False when the input cannot be read to its end.
    bool CopyLines(std::istream& stInput)
    {
        std::string strRaw;
        for (;;)
        {
            std::getline(stInput, strRaw);
            if (stInput.fail() && !stInput.eof())
                return false;
            const bool bEndOfFile = stInput.eof();
            zelkString strLine(strRaw);
            strLine.Trim(true);
            if (strLine.empty() && bEndOfFile)
                return true;
            ProcessLine(strLine);
            if (bEndOfFile)
                return true;
        }
    }

    void Finish()
    {
        FlushComments();
        if (m_bPropertyReplaced)
            return;
        if (!m_bProcessingSection)
            m_stOutput << m_strHeader << '\n';
        WriteProperty();
    }

private:
    void ProcessLine(const zelkString& strLine)
    {
        if (IsCommentLine(strLine))
        {
            m_commentLines.push_back(strLine);
            return;
        }
        if (!m_bProcessingSection)
        {
            FlushComments();
            m_stOutput << strLine << '\n';
            m_bProcessingSection = (strLine == m_strHeader);
            return;
        }
        if (!strLine.empty() && strLine[0] == '[')
        {
            if (!m_bPropertyReplaced)
            {
                WriteProperty();
                m_stOutput << " \n";
            }
            FlushComments();
            m_stOutput << strLine << '\n';
            m_bProcessingSection = false;
            return;
        }
        zelkString strKey;
        zelkString strValue;
        FlushComments();
        if (SplitEntry(strLine, strKey, strValue) && strKey == m_strKey)
            WriteProperty();
        else
            m_stOutput << strLine << '\n';
    }

    void WriteProperty()
    {
        m_stOutput << m_strKey << '=' << m_strValue << '\n';
        m_bPropertyReplaced = true;
    }

    void FlushComments()
    {
        WriteCommentLines(m_stOutput, m_commentLines);
        m_commentLines.clear();
    }

    const zelkString& m_strHeader;
    const zelkString& m_strKey;
    const zelkString& m_strValue;
    std::ostream& m_stOutput;
    bool m_bProcessingSection = false;
    bool m_bPropertyReplaced = false;
    std::vector<zelkString> m_commentLines;
};

} // namespace

void WriteCommentLines(std::ostream& stOutput, std::vector<zelkString>& vList)
{
    for (const auto& strLine : vList)
        stOutput << strLine << '\n';
}

zelkString SupportFunc::GetConfigDataValue(zelkString strFilePath, zelkString sSecName, zelkString sKeyName,
                                           zelkString sDefault)
{
    return GetConfigDataValue(strFilePath, sSecName, sKeyName, sDefault, IniReaderRules());
}

zelkString SupportFunc::GetConfigDataValue(zelkString strFilePath, zelkString sSecName, zelkString sKeyName,
                                           zelkString sDefault, const IniReaderRules& rules)
{
    zelkString strResult = sDefault;
    try
    {
        const zelkString strHeader = MakeHeader(sSecName);
        const zelkString strLocalPath = GetPlatformPath(strFilePath.c_str());
        std::ifstream stInput(strLocalPath.c_str());
        if (!stInput.is_open())
        {
            std::printf("GetConfigDataValue() cannot load file: %s \n", strLocalPath.c_str());
            return sDefault;
        }
        ReadSection(stInput, VALUE_READER_LINE_LIMIT, strHeader, rules,
                    [&](const zelkString& strKey, const zelkString& strValue) {
                        if (strKey != sKeyName)
                            return false;
                        strResult = strValue;
                        return true;
                    });
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::printf("GetConfigDataValue() Exception Reading data from file");
    }
    return strResult;
}

void SupportFunc::GetConfigDataList(zelkString strFilePath, zelkString sSecName, ParameterList* pReturn)
{
    try
    {
        const zelkString strHeader = MakeHeader(sSecName);
        const zelkString strLocalPath = GetPlatformPath(strFilePath.c_str());
        std::ifstream stInput(strLocalPath.c_str());
        if (!stInput.is_open())
        {
            std::printf("GetConfigDataList() cannot load file: %s \n", strLocalPath.c_str());
            return;
        }
        ReadSection(stInput, LIST_READER_LINE_LIMIT, strHeader, IniReaderRules(),
                    [&](const zelkString& strKey, const zelkString& strValue) {
                        pReturn->Add(&strValue, ParameterList::dcString, strKey.c_str(), true);
                        return false;
                    });
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::cout << "GetConfigDataList() Exception occured processing file!!! " << std::endl;
    }
}

bool SupportFunc::SetConfigDataValue(zelkString strFilePath, zelkString sSecName, zelkString sKeyName,
                                     zelkString sValue)
{
    return SetConfigDataValues(strFilePath, {ConfigDataEntry{sSecName, sKeyName, sValue}});
}

bool SupportFunc::SetConfigDataValues(zelkString strFilePath, const std::vector<ConfigDataEntry>& entries)
{
    if (entries.empty())
        return true;
    try
    {
        const zelkString strLocalPath = GetPlatformPath(strFilePath.c_str());
        std::ifstream stFile(strLocalPath.c_str());
        if (!stFile.is_open())
        {
            // A file that is there but cannot be read is not replaced by a new one.
            if (FileExists(strLocalPath))
                return false;
            std::cout << "file doesn't exist, new one being created " << std::endl;
        }
        // Each key is set on the copy the one before it left, so the file ends as one write
        // per key would leave it; only the last copy goes to the disk.
        std::string strContents;
        for (size_t n = 0; n < entries.size(); ++n)
        {
            const zelkString strHeader = MakeHeader(entries[n].sSecName);
            std::istringstream stPrevious(strContents);
            std::istream& stInput = (n == 0 && stFile.is_open()) ? static_cast<std::istream&>(stFile) : stPrevious;
            std::ostringstream stOutput;
            IniRewriter rewriter(strHeader, entries[n].sKeyName, entries[n].sValue, stOutput);
            if (!rewriter.CopyLines(stInput))
                return false;
            rewriter.Finish();
            strContents = stOutput.str();
        }
        stFile.close();
        return SafeFileWriter::ReplaceFileContents(strLocalPath, strContents);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::cout << "SetConfigDataValue() Exception writing data to file " << std::endl;
        return false;
    }
}
