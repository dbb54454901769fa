// FrameworkDBOptionsLoader: settings, the option query and the walk of its rows.
#include "FrameworkDBOptionsLoader.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CaptureSupport.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SimpleValueLookup.h"
#include "StartupMessages.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"

namespace
{

const char* const kDataSource = "Lane";
const char* const kOptionSchema = "QUOR";

zelkString SettingsFile(const zelkString& szConfigPath)
{
    zelkString strPath;
    strPath.Format("%s\\SystemConfig.ini", szConfigPath.c_str());
    return strPath;
}

} // namespace

FrameworkDBOptionsLoader::FrameworkDBOptionsLoader() : Torvik(false)
{
    Construct("..\\Config");
}

FrameworkDBOptionsLoader::FrameworkDBOptionsLoader(zelkString szConfigPath) : Torvik(false)
{
    Construct(szConfigPath);
}

void FrameworkDBOptionsLoader::Construct(const zelkString& szConfigPath)
{
    m_SelectOptionsQuery.reset(new DBAccessBase());
    m_LaneNumber = 0;
    std::memset(m_OptionLevel, 0, sizeof(m_OptionLevel));
    m_OptionOrder = 0;
    m_nXMLDataLen = 0;
    m_nOptionLevelDataLen = 0;
    m_LaneID = GetLaneID(szConfigPath);
    LoadDefaults(szConfigPath);
    GenerateClassName("FrameworkDBOptionsLoader");
    SetSubSystemName("FrameworkLoader");
}

FrameworkDBOptionsLoader::~FrameworkDBOptionsLoader()
{
}

int FrameworkDBOptionsLoader::GetLaneID(zelkString szConfigPath)
{
    try
    {
        const zelkString strLane =
            SupportFunc::GetConfigDataValue(SettingsFile(szConfigPath), "SystemConfig", "PESKIDENTIFIER", "999");
        const int nLane = static_cast<int>(std::strtol(strLane.c_str(), nullptr, 10));
        std::printf("Lane Options loader Initialized: laneid = %d \n", nLane);
        return nLane;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("Exception loading Lane Options loader laneid!!! ");
    }
    return 999;
}

void FrameworkDBOptionsLoader::LoadDefaults(zelkString szConfigPath)
{
    const int nStore = SupportFunc::GetIntValue(
        SupportFunc::GetConfigDataValue(SettingsFile(szConfigPath), "SystemConfig", "STORE_NUM", "0"));
    // Both tables carry STORE_NUM: the option list's is meant.
    m_sOptionLookupQuery.Format(
        "SELECT list.OPTION_DATA, list.LANE_NUMBER, levels.OPTION_LEVEL, levels.OPTION_ORDER FROM "
        "QUOR.X_OPTION_LIST as list, QUOR.X_OPTION_LEVELS levels WHERE list.STORE_NUM = %d AND "
        "(list.LANE_NUMBER = %d OR list.LANE_NUMBER = 0) AND levels.OPTION_LEVEL = list.OPTION_LEVEL ORDER BY "
        "list.LANE_NUMBER, levels.OPTION_ORDER",
        nStore, m_LaneID);
    m_nStore = nStore;
    m_sBadLaneNumberQuery.Format(
        "SELECT OPTION_LEVEL, CAST(LANE_NUMBER AS TEXT) FROM QUOR.X_OPTION_LIST WHERE STORE_NUM = %d AND "
        "(LANE_NUMBER IS NULL OR CAST(CAST(LANE_NUMBER AS INTEGER) AS TEXT) <> CAST(LANE_NUMBER AS TEXT))",
        nStore);
}

void FrameworkDBOptionsLoader::ReportSkippedRow(const char* szFormatString, ...)
{
    va_list args;
    va_start(args, szFormatString);
    zelkString strText;
    strText.FormatWithArgumentList(szFormatString, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", strText.c_str());
    AddStartupMessage("%s", strText.c_str());
}

void FrameworkDBOptionsLoader::ReportRowsWithoutLaneNumber()
{
    DBAccessBase& db = *m_SelectOptionsQuery;
    // A data source whose SQL lacks these casts only loses the check.
    if (!db.PrepareStatement(m_sBadLaneNumberQuery.c_str()) || !db.Execute())
    {
        db.GetLastError();
        return;
    }
    char szLevel[256] = {};
    char szLane[256] = {};
    SQLLEN nLevelLen = 0;
    SQLLEN nLaneLen = 0;
    if (db.BindColumn(false, SQL_C_CHAR, SQL_VARCHAR, szLevel, sizeof(szLevel), 1, &nLevelLen) != 0 ||
        db.BindColumn(false, SQL_C_CHAR, SQL_VARCHAR, szLane, sizeof(szLane), 2, &nLaneLen) != 0)
    {
        db.ReleaseQueryResults();
        return;
    }
    while (db.RetrieveNext())
    {
        ReportSkippedRow("Option row X_OPTION_LIST (STORE_NUM %d, LANE_NUMBER '%s', OPTION_LEVEL '%s') skipped: its "
                         "lane number is no number.",
                         m_nStore, nLaneLen == SQL_NULL_DATA ? "NULL" : szLane, szLevel);
        std::memset(szLevel, 0, sizeof(szLevel));
        std::memset(szLane, 0, sizeof(szLane));
    }
    db.ReleaseQueryResults();
}

void FrameworkDBOptionsLoader::AddStartupMessage(const char* szFormatString, ...)
{
    va_list args;
    va_start(args, szFormatString);
    StartupMessages::Append(m_startupMessageList, szFormatString, args);
    va_end(args);
}

bool FrameworkDBOptionsLoader::AttachOptionSchema()
{
    DBAccessBase& db = *m_SelectOptionsQuery;
    // Only SQLite knows this statement; a server data source names its schemas itself.
    if (!db.PrepareStatement("PRAGMA database_list") || !db.Execute())
    {
        db.GetLastError();
        return true;
    }
    char szName[256] = {};
    char szFile[4096] = {};
    SQLLEN nNameLen = 0;
    SQLLEN nFileLen = 0;
    if (db.BindColumn(false, SQL_C_CHAR, SQL_VARCHAR, szName, sizeof(szName), 2, &nNameLen) != 0 ||
        db.BindColumn(false, SQL_C_CHAR, SQL_VARCHAR, szFile, sizeof(szFile), 3, &nFileLen) != 0)
    {
        AddStartupMessage("Error Reading Schemas of DB Options: %s", db.GetLastError().c_str());
        return false;
    }
    zelkString strMainFile;
    bool bHasSchema = false;
    while (db.RetrieveNext())
    {
        if (strcasecmp(szName, kOptionSchema) == 0)
            bHasSchema = true;
        else if (std::strcmp(szName, "main") == 0)
            strMainFile = szFile;
        std::memset(szName, 0, sizeof(szName));
        std::memset(szFile, 0, sizeof(szFile));
    }
    db.ReleaseQueryResults();
    if (bHasSchema)
        return true;

    // The file name is a value of the statement, never part of its text.
    SQLLEN nFileIndicator = SQL_NTS;
    if (strMainFile.empty() || !db.PrepareStatement("ATTACH DATABASE ? AS QUOR") ||
        db.BindParameter(false, SQL_C_CHAR, SQL_VARCHAR, SQL_PARAM_INPUT, &strMainFile[0],
                         static_cast<SQLINTEGER>(strMainFile.size()), 1, &nFileIndicator) != 0 ||
        !db.Execute())
    {
        AddStartupMessage("Error Attaching Schema QUOR for DB Options: %s", db.GetLastError().c_str());
        return false;
    }
    return true;
}

bool FrameworkDBOptionsLoader::InitializeDBObjects()
{
    try
    {
        DBAccessBase& db = *m_SelectOptionsQuery;
        if (db.GetConnection() != nullptr)
        {
            AddStartupMessage("DB Connection already initialized");
            return false;
        }
        if (!db.OpenConnection(kDataSource, "", ""))
        {
            AddStartupMessage("Error Opening DB Connection: %s", db.GetLastError().c_str());
            return false;
        }
        if (!AttachOptionSchema())
            return false;
        ReportRowsWithoutLaneNumber();
        if (!db.PrepareStatement(m_sOptionLookupQuery.c_str()))
        {
            AddStartupMessage("Error Preparing Statement DB Load Options: %s", db.GetLastError().c_str());
            return false;
        }
        m_XMLBuffer.assign(XML_BUFFER_SIZE, 0);

        struct Column
        {
            SQLSMALLINT cdType;
            SQLSMALLINT sqlType;
            SQLPOINTER pData;
            SQLINTEGER dataLen;
            SQLLEN* pLength;
        };
        const Column columns[] = {
            {SQL_C_BINARY, SQL_BINARY, m_XMLBuffer.data(), XML_BUFFER_SIZE, &m_nXMLDataLen},
            {SQL_C_LONG, SQL_INTEGER, &m_LaneNumber, 4, nullptr},
            {SQL_C_CHAR, SQL_WCHAR, m_OptionLevel, sizeof(m_OptionLevel), &m_nOptionLevelDataLen},
            {SQL_C_LONG, SQL_INTEGER, &m_OptionOrder, 4, nullptr},
        };
        bool bBound = true;
        for (int i = 0; i < 4; ++i)
        {
            const Column& column = columns[i];
            if (db.BindColumn(false, column.cdType, column.sqlType, column.pData, column.dataLen, i + 1,
                              column.pLength) != 0)
            {
                AddStartupMessage("Error Preparing Statement DB Load Options: %s", db.GetLastError().c_str());
                bBound = false;
            }
        }
        return bBound;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AddStartupMessage("General Exception Loading  DB Options");
    }
    return false;
}

void FrameworkDBOptionsLoader::ClearRowBuffers()
{
    std::fill(m_XMLBuffer.begin(), m_XMLBuffer.end(), 0);
    std::memset(m_OptionLevel, 0, sizeof(m_OptionLevel));
}

bool FrameworkDBOptionsLoader::InitializeOptions(SimpleValueLookup& pConfig)
{
    bool bInitialized = false;
    try
    {
        if (!InitializeDBObjects())
            return false;
        DBAccessBase& db = *m_SelectOptionsQuery;
        if (!db.Execute())
        {
            AddStartupMessage("Option Query Returned False: %s", db.GetLastError().c_str());
            return false;
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        ClearRowBuffers();
        bool bFetched = db.RetrieveNext();
        while (bFetched)
        {
            const unsigned char* pEnd =
                static_cast<const unsigned char*>(std::memchr(m_XMLBuffer.data(), 0, m_XMLBuffer.size()));
            const int nLength = pEnd != nullptr ? static_cast<int>(pEnd - m_XMLBuffer.data()) : XML_BUFFER_SIZE;
            if (nLength == 0)
                break;
            const bool bTooLong = m_nXMLDataLen == SQL_NO_TOTAL || m_nXMLDataLen > XML_BUFFER_SIZE;
            if (bTooLong)
            {
                // A cut document must never be read as a whole one.
                ReportSkippedRow("Option row X_OPTION_LIST (STORE_NUM %d, LANE_NUMBER %d, OPTION_LEVEL '%s') "
                                 "skipped: its OPTION_DATA is longer than %d bytes.",
                                 m_nStore, static_cast<int>(m_LaneNumber), m_OptionLevel, XML_BUFFER_SIZE);
            }
            else
            {
                AddStartupMessage("Processing Config Entry; Length = %d", nLength);
                FullFunctionXMLDataWrapper* pData = pFactory->GetNewFullFunctionXMLDataWrapper(false, "");
                if (pData != nullptr && pData->LoadFromXML(m_XMLBuffer.data(), nLength))
                {
                    if (!bInitialized)
                    {
                        bInitialized = pConfig.Initialize(pData, nullptr);
                        if (!bInitialized)
                            AddStartupMessage("Error Initializing Config options: %s", m_OptionLevel);
                    }
                    else if (!pConfig.Overlay(pData))
                    {
                        AddStartupMessage("Error Overlaying Config options: %s", m_OptionLevel);
                    }
                }
                else
                {
                    ReportSkippedRow("Option row X_OPTION_LIST (STORE_NUM %d, LANE_NUMBER %d, OPTION_LEVEL '%s') "
                                     "skipped: its OPTION_DATA is not XML (%s).",
                                     m_nStore, static_cast<int>(m_LaneNumber), m_OptionLevel,
                                     pData != nullptr ? pData->GetLastError().c_str() : "");
                    delete pData;
                }
            }
            ClearRowBuffers();
            bFetched = db.RetrieveNext();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return bInitialized;
}

void FrameworkDBOptionsLoader::WriteStartupMessagesToCapture(ThreadBase* pThread)
{
    try
    {
        StartupMessages::WriteAndClear(m_startupMessageList, pThread, GetCaptureSupport(), __FILE__, __LINE__);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("WriteStartupMessagesToCapture() Error writing log entries to capture...");
    }
}
