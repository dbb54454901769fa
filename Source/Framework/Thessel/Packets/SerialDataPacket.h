// A run of bytes for a serial port, with the settings the serial comm handler applies to
// it: the port, polling (the handler sends the request again every polling interval),
// send-changes-only, resend-on-error, the response and poll time-outs, the maximum number
// of retries, whether a request equal to the previous one may be sent again, and how many
// times the request has been repeated. Allocated from the EventPacket pool.
//
// Devices send bytes to a comm thread with the id EventPacket::COMM_SEND_DATA_PACKET_ID;
// the comm thread hands received frames back with EventPacket::SERIAL_DATA_PACKET_ID.
// A packet is used by the one thread that holds it.
#pragma once

#include <vector>

#include "EventPacket.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

class SerialDataPacket : public EventPacket
{
public:
    // The most bytes that LoadEventPacket takes from a document.
    static constexpr LONG MAX_LOADED_DATA_SIZE = 16384;

    // Only through the ThesselFactory creators; heap as the EventPacket pool reported it.
    // The id is EventPacket::DEVICE_DATA_PACKET_ID and the source "Unknown" unless given;
    // the texts are the caller's and are copied.
    explicit SerialDataPacket(HANDLE heap);
    SerialDataPacket(HANDLE heap, const char* szSourceName);
    SerialDataPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    ~SerialDataPacket() override;

    // A new SerialDataPacket with the same id, source, bytes, port, settings and
    // properties, owned by the caller; the repeat count only for a polling request with an
    // interval. Null when none can be made; raises nothing. The holder's thread.
    EventPacket* ClonePacket() override;
    // The base entries, then "SerialData", "PortNum", "PollingRequest", "SendchangesOnly",
    // "ResendOnError", "RepeatCount", "ResponseTimeout", "PollTimeout", "MaxRetryCount"
    // and "DuplicateAllowed".
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. False, with the bytes and settings unchanged, when
    // SerialData holds more than MAX_LOADED_DATA_SIZE bytes. Throws BaseException on
    // failure inside.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. Throws BaseException on failure inside.
    XMLDataWrapper* DumpEventPacket() override;

    virtual LONG GetDataSize();
    // The first byte, or null when there are none; the bytes stay the packet's, valid
    // until they are replaced or the packet is deleted.
    virtual BYTE* GetData();
    // The bytes become a copy of the nLength bytes at pData (the caller's); a null pointer
    // or a length of 0 leaves no bytes, and so does a negative length, with the last error.
    virtual void SetData(const BYTE* pData, LONG nLength);
    virtual void SetPortNum(const zelkString& sPortNum);
    virtual zelkString GetPortNum();
    // Sets the three flags and the interval, and starts the repeat count again at 0.
    virtual void setPollingSettings(bool bPolling, bool bSendChangesOnly, bool bResendOnError, LONG lPollInterval);
    virtual void setSetRepeatCount(LONG lRepeatCount);
    virtual void setResponseTimeout(LONG lResponseTimeout);
    virtual void setPollTimeout(LONG lPollTimeout);
    virtual void setMaxRetryCount(LONG lMaxRetryCount);
    virtual void setDuplicateAllowed(bool bDuplicateAllowed);
    virtual bool getPollingRequest();
    virtual bool getSendchangesOnly();
    virtual bool getResendOnError();
    virtual LONG getPollingInterval();
    virtual LONG getRepeatCount();
    virtual LONG getResponseTimeout();
    virtual LONG getPollTimeout();
    virtual LONG getMaxRetryCount();
    virtual void IncrementRepeatCount();
    virtual bool getDuplicateAllowed();

protected:
    std::vector<BYTE> m_ContainedData;
    zelkString m_PortNum;
    SupportFunc m_support;
    bool m_bPolling;
    bool m_bSendChangesOnly;
    bool m_bResendOnError;
    LONG m_lPollInterval;
    LONG m_lRepeatCount;
    LONG m_lResponseTimeout;
    LONG m_lPollTimeout;
    LONG m_lMaxRetryCount;
    bool m_bDuplicateAllowed;

private:
    SerialDataPacket(); // not defined: every packet has a heap
    SerialDataPacket(const SerialDataPacket&) = delete;
    SerialDataPacket& operator=(const SerialDataPacket&) = delete;
};
