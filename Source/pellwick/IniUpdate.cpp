// The versions file is rewritten line by line here, not through the framework's INI reader
// and writer: pellwick links no framework library, and each line must keep its own CR LF or
// LF end and its place in a file that other tools read.
#include "IniUpdate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Console.h"
#include "PellwickState.h"
#include "WriteAll.h"

namespace Pellwick
{

namespace
{

const int kNewestBoard = 499;

// The value of a key for the facts read at start; nullptr leaves the line alone.
const char* IniValue(int nKey, char* szBuffer, int nSize)
{
    switch (nKey)
    {
    case 0:
        if (iGbl_SM_Version > 399)
            return "Drumlow Security Module";
        if (iGbl_SM_Version >= 300)
            return "Fennock Security Module";
        if (iGbl_SM_Version >= 200)
            return "QBX290 Security Module";
        return nullptr;
    case 1:
        return "VNPR";
    case 2:
        return "USB";
    case 3:
        std::snprintf(szBuffer, static_cast<size_t>(nSize), "%s %s", sGbl_SM_Version, sGbl_SM_Checksum);
        return szBuffer;
    case 4:
        if (iGbl_BA_Model == 31)
            return "LE Series Bill Acceptor";
        if (iGbl_BA_Model == 88)
            return "AE Series Bill Acceptor";
        return "SC Series Bill Acceptor";
    case 5:
        return "MEI";
    case 6:
        switch (iGbl_BA_Model)
        {
        case 31:
            return "LE3900";
        case 74:
        case 85:
            return bGbl_SCxx ? "SC66" : "SCN66";
        case 84:
            return bGbl_SCxx ? "SC83" : "SCN83";
        case 88:
            return "AE2800";
        default:
            return nullptr;
        }
    case 7:
        if (iGbl_BA_Model == 31 || iGbl_BA_Model == 88)
            std::snprintf(szBuffer, static_cast<size_t>(nSize), "%2d", iGbl_BA_Base_Version);
        else
            std::snprintf(szBuffer, static_cast<size_t>(nSize), "%s-%s", sGbl_BA_App_Version, sGbl_BA_Var_Version);
        return std::strlen(szBuffer) > 1 ? szBuffer : nullptr;
    case 8:
        return "CF9520 Coin Acceptor";
    case 9:
        return "MEI";
    case 10:
        return "CF9520";
    case 11:
        return "N/A";
    case 12:
        return iGbl_SM_Version < 400 ? "Orrin Bill Dispenser" : "Brannock Bill Dispenser";
    case 13:
        return iGbl_SM_Version < 400 ? "Orrin" : "Brannock";
    case 14:
        return iGbl_SM_Version < 400 ? "MMD" : "F53";
    case 15:
        return "N/A";
    case 16:
        return sGbl_CD_Model;
    case 17:
        return "Telequip";
    case 18:
        return sGbl_CD_Model;
    case 19:
        return sGbl_CD_Version;
    default:
        return nullptr;
    }
}

const char* const kIniKeys[] = {"SecurityModule_Description", "SecurityModule_Manufacture", "SecurityModule_Type",
                                "SecurityModule_Version",     "BillAcceptor_Description",   "BillAcceptor_Manufacture",
                                "BillAcceptor_Type",          "BillAcceptor_Version",       "CoinAcceptor_Description",
                                "CoinAcceptor_Manufacture",   "CoinAcceptor_Type",          "CoinAcceptor_Version",
                                "BillDispenser_Description",  "BillDispenser_Manufacture",  "BillDispenser_Type",
                                "BillDispenser_Version",      "CoinDispenser_Description",  "CoinDispenser_Manufacture",
                                "CoinDispenser_Type",         "CoinDispenser_Version"};

// Writes the text over the file through a temporary file beside it and a rename, so the
// file is either the old one or the whole new one.
bool ReplaceFileText(const char* szFileName, const std::string& strText)
{
    std::string strTemp = std::string(szFileName) + ".XXXXXX";
    const int nFile = ::mkstemp(&strTemp[0]);
    if (nFile < 0)
        return false;
    struct stat info;
    if (::stat(szFileName, &info) == 0)
        ::fchmod(nFile, info.st_mode & 07777);
    bool bOk = WriteAll(nFile, strText.data(), strText.size());
    bOk = bOk && ::fsync(nFile) == 0;
    bOk = ::close(nFile) == 0 && bOk;
    if (bOk && std::rename(strTemp.c_str(), szFileName) == 0)
        return true;
    ::unlink(strTemp.c_str());
    return false;
}

// "\r\n" or "\n" for a line that has that end; null for one without an end.
const char* LineEnd(const char* szLine)
{
    const size_t nLength = std::strlen(szLine);
    if (nLength == 0 || szLine[nLength - 1] != '\n')
        return nullptr;
    return nLength >= 2 && szLine[nLength - 2] == '\r' ? "\r\n" : "\n";
}

} // namespace

int CheckUpdate(const char* szKey, const char* szValue, char* szLine, const char* szEndWithout)
{
    if (StringFind(szValue, szLine) == 1 || szValue[0] == '\0')
        return 0;
    // The line keeps its own end: a file of CRLF lines stays one.
    const char* szEnd = LineEnd(szLine);
    std::snprintf(szLine, kIniLineSize, "%s=%s%s", szKey, szValue, szEnd != nullptr ? szEnd : szEndWithout);
    std::printf("Updating %s with \"%s\"\n", szKey, szValue);
    WriteLog("Updating %s with \"%s\"\n", szKey, szValue);
    return 1;
}

int Update_INI_File(const char* szFileName)
{
    if (iGbl_SM_Version > kNewestBoard)
    {
        std::printf("ERROR: Unit is not a Drumlow Security Module!\n");
        return 1;
    }
    WriteLog("Opening INI File %s\n", szFileName);
    std::printf("Opening file %s\n", szFileName);
    FILE* pFile = std::fopen(szFileName, "rb");
    if (pFile == nullptr)
    {
        std::printf("ERROR: Can not open file %s\n", szFileName);
        WriteLog("ERROR: Can not open file\n");
        return 1;
    }
    std::printf("Updating File...\n");
    WriteLog("Updating File\n");
    std::string strText;
    int nChanges = 0;
    bool bTooLarge = false;
    bool bNotText = false;
    char szLine[kIniLineSize];
    char szValue[96];
    // A line without an end (the last, or a piece of an over-long one) takes the end of the
    // line before it.
    const char* szEndBefore = "\n";
    for (;;)
    {
        // Pieces of at most 255 characters, as fgets would give them, but counting the
        // bytes so that a NUL inside the file is seen rather than cutting the line.
        int nLength = 0;
        int nChar = 0;
        while (nLength < kIniLineSize - 1 && (nChar = std::fgetc(pFile)) != EOF)
        {
            if (nChar == '\0')
                bNotText = true;
            szLine[nLength++] = static_cast<char>(nChar);
            if (nChar == '\n')
                break;
        }
        if (nLength == 0 || bNotText)
            break;
        szLine[nLength] = '\0';
        for (int nKey = 0; nKey < static_cast<int>(sizeof(kIniKeys) / sizeof(kIniKeys[0])); ++nKey)
        {
            if (StringCmp(kIniKeys[nKey], szLine) != 0)
                continue;
            const char* szKeyValue = IniValue(nKey, szValue, sizeof(szValue));
            if (szKeyValue != nullptr)
                nChanges += CheckUpdate(kIniKeys[nKey], szKeyValue, szLine, szEndBefore);
        }
        if (const char* szEnd = LineEnd(szLine))
            szEndBefore = szEnd;
        if (strText.size() + std::strlen(szLine) > static_cast<size_t>(kIniTextSize))
        {
            bTooLarge = true;
            break;
        }
        strText += szLine;
    }
    std::fclose(pFile);
    if (bNotText)
    {
        std::printf("ERROR: File %s is not a text file, it is left unchanged\n", szFileName);
        WriteLog("ERROR: File is not a text file, left unchanged\n");
        return 1;
    }
    if (bTooLarge)
    {
        std::printf("ERROR: File %s is larger than %d bytes, it is left unchanged\n", szFileName, kIniTextSize);
        WriteLog("ERROR: File larger than %d bytes, left unchanged\n", kIniTextSize);
        return 1;
    }
    if (nChanges == 0)
    {
        std::printf("No Update Needed.\n");
        WriteLog("No Update Needed\n");
        return 0;
    }
    if (!ReplaceFileText(szFileName, strText))
    {
        std::printf("ERROR: Can not write file %s\n", szFileName);
        WriteLog("ERROR: Can not write file\n");
        return 1;
    }
    return 0;
}

} // namespace Pellwick
