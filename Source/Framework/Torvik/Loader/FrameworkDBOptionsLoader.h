// FrameworkDBOptionsLoader: the raw option values from the store's option tables. The
// store number and lane identifier come from "SystemConfig.ini" of the configuration path
// (section "SystemConfig", keys "STORE_NUM" and "PESKIDENTIFIER"). The option documents of
// that store for this lane and for every lane (lane 0) are read over the data source
// "Lane", store-wide rows first and each lane by ascending level order, and laid over one
// another in the option lookup, so the lane's own rows and the higher levels win.
//
// The tables are named in schema "QUOR". A SQLite data source that lists no such schema
// gets its own file attached as "QUOR" after connecting; a server data source is used as
// it is.
//
// Messages are gathered while the options load and written to capture once the framework
// runs. No lock: the loader's thread fills it, the start-up thread writes the messages,
// never at the same time.
#pragma once

#include <memory>
#include <vector>

#include "DBAccessBase.h"
#include "Torvik.h"
#include "ZelkString.h"

class SimpleValueLookup;
class ThreadBase;

class FrameworkDBOptionsLoader : public Torvik
{
public:
    // The configuration path defaults to "..\Config". No database work happens here.
    FrameworkDBOptionsLoader();
    explicit FrameworkDBOptionsLoader(zelkString szConfigPath);
    ~FrameworkDBOptionsLoader() override;

    // Connects, runs the query and fills pConfig; true when a database document
    // initialised it. A second call finds the connection open and reads nothing.
    virtual bool InitializeOptions(SimpleValueLookup& pConfig);
    // Through pThread's capture support, else the loader's own; then the list is emptied.
    virtual void WriteStartupMessagesToCapture(ThreadBase* pThread);

    // The query text, with the store and lane put in.
    const zelkString& GetOptionLookupQuery() const { return m_sOptionLookupQuery; }
    const std::vector<zelkString>& GetStartupMessages() const { return m_startupMessageList; }

    // The size of the option document buffer: a longer document is skipped.
    static const int XML_BUFFER_SIZE = 65535;

protected:
    virtual bool InitializeDBObjects();
    virtual void LoadDefaults(zelkString szConfigPath);
    virtual int GetLaneID(zelkString szConfigPath);
    virtual void AddStartupMessage(const char* szFormatString, ...) __attribute__((format(printf, 2, 3)));
    // Attaches the data source's own SQLite file as "QUOR" when it lists no such schema.
    virtual bool AttachOptionSchema();
    // Names every option row of this store whose lane number is no number: the option
    // query never selects such a row, and a skipped row is never silent.
    void ReportRowsWithoutLaneNumber();
    // A warning on standard error and among the start-up messages.
    void ReportSkippedRow(const char* szFormatString, ...) __attribute__((format(printf, 2, 3)));

    zelkString m_sOptionLookupQuery;
    zelkString m_sBadLaneNumberQuery;
    int m_nStore = 0;
    std::unique_ptr<DBAccessBase> m_SelectOptionsQuery;
    int m_LaneNumber;
    char m_OptionLevel[255];
    std::vector<unsigned char> m_XMLBuffer;
    int m_OptionOrder;
    SQLLEN m_nXMLDataLen;
    SQLLEN m_nOptionLevelDataLen;
    int m_LaneID;
    std::vector<zelkString> m_startupMessageList;

private:
    FrameworkDBOptionsLoader(const FrameworkDBOptionsLoader&) = delete;
    FrameworkDBOptionsLoader& operator=(const FrameworkDBOptionsLoader&) = delete;

    void Construct(const zelkString& szConfigPath);
    void ClearRowBuffers();
};
