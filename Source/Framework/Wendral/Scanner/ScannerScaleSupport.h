// What the board and the serial scanner/scale devices share: the command table record, the
// scale reading bookkeeping (duplicate counting, which readings are reported, the unknown
// scale rule), the customer-display text of a reading, the time stamp of an event and the
// "item purchase started" notice to the item handlers.
//
// Threads: each device uses its own copy on its device thread; no locks.
#pragma once

#include "ScannerDataContainer.h"
#include "ZelkString.h"

class CNLS;
class DeviceControlPacket;
class DeviceThreadBase;
class OptionView;

// One row of a scanner command table: the bytes a command is for a model.
struct SSCommandMap
{
    ScannerScaleType DeviceClass;
    int Command;
    char Data[10];
    int DataLen;
};

// The first row of pTable (ended by the SS_UNDEFINED row) for that model and command; null
// when there is none.
const SSCommandMap* FindScannerCommand(const SSCommandMap* pTable, ScannerScaleType eType, int nCommand);

// What a scanner/scale device does for its scale's requests (ScaleBookkeeping::
// AnswerScaleRequest), in its own way: its poll timer, its poll command and its answer.
class ScaleRequestTarget
{
public:
    // Sets the poll timer for the first poll of continuous polling, and stops it.
    virtual void SetScalePollTimer() = 0;
    virtual void KillScalePollTimer() = 0;
    // Asks the scale for one reading, owed to a status request.
    virtual void PollScaleForStatus() = 0;
    // Answers the status request.
    virtual void SendScaleStatus() = 0;

protected:
    ~ScaleRequestTarget() = default;
};

// The scale side of a scanner/scale device: fields and rules both devices follow.
struct ScaleBookkeeping
{
    bool m_bSendScaleResolutionEvent = true;
    bool m_bScalePollingContinuous = false;
    int m_nWaitingForExplicitPollResponse = 0;
    bool m_bScaleExists = false;
    bool m_bScaleEnabled = true;
    int m_ScaleDuplicateReading = 0;
    int m_LastScaleWeightValue = -1;
    int m_PendingPollRequest = 0;
    Enum_ScannerScale_ScaleStatusCodes m_LastScaleWeightStatus = ESS_SSC_ScaleUnKnown;

    // "StartContinuousPolling": polling on, the scale enabled, the last reading unknown.
    void StartPolling();
    // An answer: the pending polls back to 1, the duplicate count and the last reading
    // moved on.
    void CountReading(Enum_ScannerScale_ScaleStatusCodes eStatus, int nWeight);
    // Whether the reading just counted goes out (an owed explicit answer or a changed
    // reading while polling), taking off what it settles.
    bool TakeSendDecision();
    // True, and the last reading made unknown, when the unknown event is due (the last
    // status was not unknown already).
    bool EnterUnknown();
    // The poll timer's rule: five polls without an answer and a known last status.
    bool PollsUnanswered() const { return m_PendingPollRequest > 4 && m_LastScaleWeightStatus != ESS_SSC_ScaleUnKnown; }
    // A request to the scale (pData, the caller's): data "StartContinuousPolling" and
    // "StopContinuousPolling" start and stop polling, enable and disable turn the scale on
    // and off (which stops polling), and a status request is answered, after one poll when
    // the scale is not polled continuously. Any other request changes nothing.
    void AnswerScaleRequest(DeviceControlPacket* pData, ScaleRequestTarget& device);
};

// "YYYY-MM-DD hh:mm:ss.mmm", local time.
zelkString ScannerScaleTimeStamp();

// The customer-display text of a reading; for the two stable statuses pNls is first
// replaced by a formatter made from the current "DefaultLocaleID" and
// "CurrencyFormatCommand" of options.
zelkString ScaleDisplayText(CNLS*& pNls, OptionView& options, Enum_ScannerScale_ScaleStatusCodes eStatus, int nWeight);

// Fills a scale event's data: status text, weight, duplicate count, time stamp, display.
void FillScaleEvent(DeviceControlPacket* pEvent, const zelkString& strStatus, int nWeight, int nDuplicates,
                    const zelkString& strDisplay);

// Posts "ITEM_PURCHASE_STARTED_MSG" from the root thread to "ItemHandlerThread", with
// szSource as its source; nothing when the controlling source is no device thread with a
// root.
void PostItemPurchaseStarted(DeviceThreadBase* pSource, const char* szSource);

// The library-wide extended trace flag: set, the scanner/scale devices also print each
// received scan on standard output. False at load.
extern bool bDStd;

class XMLDataWrapper;
// A new document loaded from szText with szQuery as its access query, the caller's; null
// when none can be made (an unloaded one when the text does not parse).
XMLDataWrapper* ScannerTemplateDocument(const char* szText, const char* szQuery);
