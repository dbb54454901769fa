// TransportMethodRules: how a scanned item must reach the bagging area (validated on the
// security scale, optional, passed around, without item security, with the audit-sampled
// security check skipped, or by the hand-scanner override), and the rewrite of its security
// record when the check is skipped. The item validation support answers its transport
// questions through these rules; they read only the item's records, the lane's security
// mode and order state, and the options "LaneType" and
// "PercentChanceForSecurityCheckPerItemOn{Mini,Full}Lanes".
//
// Threads: the rules run on the item handler's device thread and touch only the records
// they are given. They keep no state between calls and never throw.
#pragma once

#include "CaldenEnums.h"
#include "ZelkString.h"

class CaptureSupport;
class ItemHandlerLogDataType;
class OptionView;
class SecurityRecordType;

// The fields of an item record the rules read. The records stay the item's; the skip rewrite
// changes the security record in place.
struct TransportItemView
{
    SecurityRecordType* SecPtr = nullptr;
    ItemHandlerLogDataType* ItemLog = nullptr;
    bool HandScannerInput = false;
    bool MobileTerminalInput = false;
};

// The fields of the lane control record the rules read.
struct TransportLaneView
{
    SecurityModeEnum SecurityMode;
    bool ValidatedItemsInTheOrder = false;
};

class TransportMethodRules
{
public:
    // Neither pointer is owned; both must outlive the rules. szTraceFile is the source file
    // the trace lines name and must stay valid as long as the rules.
    TransportMethodRules(CaptureSupport* pCapture, OptionView* pConfig, const char* szTraceFile);

    // The transport method of the item. A null item or lane answers
    // TRANSPORT_METHOD_VALIDATION_REQUIRED after a trace. A decided skip comes with the item's
    // security record already rewritten; a log record that already marks the check skipped
    // answers TRANSPORT_METHOD_SKIP_SECURITY_CHECK without touching the record again.
    // eForced is the support's forced method: only TRANSPORT_METHOD_PASS_AROUND takes effect.
    TransportMethodDefinition GetTransportMethod(const TransportItemView* pItem, const TransportLaneView* pLane,
                                                 const TransportMethodDefinition& eForced);

    // Rewrites the item's security record for a skipped check: on a full lane pass-around 3,
    // one wide weight range [3, 5500] (when the item had one above 2) and one height band
    // [25, 1500]; on a mini lane pass-around 3 and no weights or heights; elsewhere nothing.
    // False when an input is missing or the record is not valid.
    bool ChangeSecurityRecordSettingsForSkipSecurity(const TransportItemView* pItem, const TransportLaneView* pLane);

    // Writes the record's security data to the trace under sCallDescription.
    void DumpSecurityRecordData(const zelkString& sCallDescription, const TransportItemView* pItem,
                                const TransportLaneView* pLane);

    // The lane type named by the option "LaneType"; text that names no type reads as unknown.
    LaneTypeEnum ReadLaneType();

    // True when, in full-security mode, every item would skip its weight check: the lane type
    // is none of mini, full and kiosk, or a mini or full lane's percentage reads 0 or less.
    // sLaneType and nPercentage receive what was read. A kiosk's items are passed around, so
    // a kiosk never qualifies.
    bool SkipsEverySecurityCheck(const SecurityModeEnum& eMode, zelkString& sLaneType, int& nPercentage);

    // Logs the level-1 warning of SkipsEverySecurityCheck when it holds; true when logged.
    // The handler calls it once at start and again after a configuration change.
    bool WarnWhenEverySecurityCheckIsSkipped(const SecurityModeEnum& eMode);

private:
    void Trace(int nLevel, unsigned int uiLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));
    void DumpPassaround(const LaneTypeEnum& eLaneType, SecurityRecordType* pSec);
    void DumpHeights(SecurityRecordType* pSec);
    void DumpWeights(SecurityRecordType* pSec);
    TransportMethodDefinition SkipTransportMethod(const TransportMethodDefinition& eMethod);

    CaptureSupport* m_pCapture;
    OptionView* m_pConfig;
    const char* m_szTraceFile;
};
