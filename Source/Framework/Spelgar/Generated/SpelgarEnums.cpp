// Generated from Descriptions/SpelgarEnums.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SpelgarEnums.h"

#include "EnumerationValueTable.h"

// CashMachineEvents

namespace
{
// Pairs each enumerator with its spelling and serves every text operation of CashMachineEvents, in
// both directions. An enumerator left out could be held as a number, but would have no name to
// print and no text that sets it. VALUE_UNKNOWN is not listed, which is why an unset object has no
// name.
constexpr EnumerationValue s_CashMachineEventsValues[] = {
    { CashMachineEvents::CMC_START_COLLECT, "CMC_START_COLLECT" },
    { CashMachineEvents::CMC_COLLECT_ACK, "CMC_COLLECT_ACK" },
    { CashMachineEvents::CMC_STOP_COLLECT, "CMC_STOP_COLLECT" },
    { CashMachineEvents::CMC_STOP_DISPENSING, "CMC_STOP_DISPENSING" },
    { CashMachineEvents::CMC_START_DISPENSING, "CMC_START_DISPENSING" },
    { CashMachineEvents::CMC_DEVICE_STATUS_REQUEST, "CMC_DEVICE_STATUS_REQUEST" },
    { CashMachineEvents::CMC_CLEAR_TOTALS, "CMC_CLEAR_TOTALS" },
    { CashMachineEvents::CMC_REPORT_TOTALS, "CMC_REPORT_TOTALS" },
    { CashMachineEvents::CMC_RETURN_CASH_COLLECTED, "CMC_RETURN_CASH_COLLECTED" },
    { CashMachineEvents::CMC_DISPENSE_CHANGE, "CMC_DISPENSE_CHANGE" },
    { CashMachineEvents::CAD_SYSTEM_VERSION_RECV, "CAD_SYSTEM_VERSION_RECV" },
    { CashMachineEvents::CAD_SYSTEM_CHECKSUM_RECV, "CAD_SYSTEM_CHECKSUM_RECV" },
    { CashMachineEvents::CAD_SYSTEM_RESET_RECV, "CAD_SYSTEM_RESET_RECV" },
    { CashMachineEvents::CAD_SYSTEM_SYNC_COMPLETE_RECV, "CAD_SYSTEM_SYNC_COMPLETE_RECV" },
    { CashMachineEvents::CAD_BILL_ACCEPTOR_STATUS, "CAD_BILL_ACCEPTOR_STATUS" },
    { CashMachineEvents::CAD_BILL_DISPENSER_STATUS, "CAD_BILL_DISPENSER_STATUS" },
    { CashMachineEvents::CAD_BILL_DISPENSER_CASSETTE_STATUS, "CAD_BILL_DISPENSER_CASSETTE_STATUS" },
    { CashMachineEvents::CAD_BILL_DISPENSER_DISPENSE_RESPONSE, "CAD_BILL_DISPENSER_DISPENSE_RESPONSE" },
    { CashMachineEvents::CAD_BILL_DISPENSER_UNSOLICITED_STATUS, "CAD_BILL_DISPENSER_UNSOLICITED_STATUS" },
    { CashMachineEvents::CAD_BILL_DISPENSER_RESET, "CAD_BILL_DISPENSER_RESET" },
    { CashMachineEvents::CAD_COIN_ACCEPTOR_STATUS, "CAD_COIN_ACCEPTOR_STATUS" },
    { CashMachineEvents::CAD_COIN_DISPENSER_STATUS, "CAD_COIN_DISPENSER_STATUS" },
    { CashMachineEvents::CAD_BILL_DISPENSER_COMMAND_REJECT, "CAD_BILL_DISPENSER_COMMAND_REJECT" },
    { CashMachineEvents::CAD_BILL_DISPENSER_BUSY, "CAD_BILL_DISPENSER_BUSY" },
    { CashMachineEvents::CMC_START_TRANSACTION, "CMC_START_TRANSACTION" },
    { CashMachineEvents::CMC_END_TRANSACTION, "CMC_END_TRANSACTION" },
    { CashMachineEvents::CMC_TRANSACTION_INFO, "CMC_TRANSACTION_INFO" },
    { CashMachineEvents::CMC_FAILED_DISPENSE, "CMC_FAILED_DISPENSE" },
    { CashMachineEvents::CMC_DISPENSE_COMPLETE, "CMC_DISPENSE_COMPLETE" },
    { CashMachineEvents::CMC_RESET_CASH_INPUT_SEQUENCE, "CMC_RESET_CASH_INPUT_SEQUENCE" },
    { CashMachineEvents::CMC_END_CASH_INPUT_SEQUENCE, "CMC_END_CASH_INPUT_SEQUENCE" },
};
// Array and table are both constexpr, so they are complete before any code runs: a global object
// in another source file can look up a name during start-up, whatever the order of initialisation.
// The array has to stand first, because the table is built from it.
constexpr EnumerationValueTable s_CashMachineEventsNames(s_CashMachineEventsValues);
} // namespace

// VALUE_UNKNOWN marks an object that has not been given an event yet.
CashMachineEvents::CashMachineEvents() : m_Value(VALUE_UNKNOWN) {}

// The number is stored as it comes, with no look at the table. An unlisted number is therefore
// kept, and shows itself only later, when StringOf finds no name for it.
CashMachineEvents::CashMachineEvents(const int& nValue) : m_Value(nValue) {}

// An enumerator such as CMC_START_COLLECT matches this constructor exactly and needs no table
// lookup.
CashMachineEvents::CashMachineEvents(const ContainedValues& eValue) : m_Value(eValue) {}

// m_Value gets a defined number before AssignValue runs. Text that names no event leaves the
// object at VALUE_UNKNOWN too, so a caller cannot tell a misspelt name from an object that was
// never set.
CashMachineEvents::CashMachineEvents(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashMachineEvents::~CashMachineEvents() {}

// Compares names, not numbers: the held number is turned into text first. An object holding
// CMC_CLEAR_TOTALS equals "CMC_CLEAR_TOTALS", while one with an unlisted number has no name and so
// equals no event's name.
bool CashMachineEvents::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// The old event is gone even when the new text names nothing, because AssignValue overwrites the
// number in either case. Returning the object lets assignments be chained.
CashMachineEvents& CashMachineEvents::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// The number is looked up anew on each call and the text is returned by value, so the result does
// not follow later changes of the object.
zelkString CashMachineEvents::StringOf() const
{
    return s_CashMachineEventsNames.NameOf(m_Value);
}

// Adds to the caller's vector without clearing it here, so names gathered earlier stay in front
// and a second call with the same vector lists the events twice.
void CashMachineEvents::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashMachineEventsNames.AppendNames(vecValues);
}

// The reverse of StringOf: "CMC_REPORT_TOTALS" gives the number of that enumerator, and StringOf
// turns it back into the same text. The constructor and the assignment from text both come through
// here, so they treat a name alike.
void CashMachineEvents::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashMachineEventsNames.NumberOf(szValue);
}

// CashMachineErrorEvents

namespace
{
// These spellings are what AssignValue accepts and StringOf returns. A changed string would no
// longer match text that was stored or sent under the old name, even though the number stayed the
// same.
constexpr EnumerationValue s_CashMachineErrorEventsValues[] = {
    { CashMachineErrorEvents::CME_CAD_STARTUP_SYSTEM_ERROR, "CME_CAD_STARTUP_SYSTEM_ERROR" },
    { CashMachineErrorEvents::CME_CAD_STARTUP_DEVICE_ERROR, "CME_CAD_STARTUP_DEVICE_ERROR" },
    { CashMachineErrorEvents::CME_CAD_REQUEST_STATUS_FAIL, "CME_CAD_REQUEST_STATUS_FAIL" },
    { CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_COLLECT, "CME_CAD_DISPENSER_FAIL_DURING_COLLECT" },
    { CashMachineErrorEvents::CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT, "CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT" },
    { CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE, "CME_CAD_DISPENSER_FAIL_DURING_DISPENSE" },
    { CashMachineErrorEvents::CME_CAD_UNSOLICITED_DISPENSER_FAIL, "CME_CAD_UNSOLICITED_DISPENSER_FAIL" },
    { CashMachineErrorEvents::CME_CAD_SYNC_ERROR, "CME_CAD_SYNC_ERROR" },
    { CashMachineErrorEvents::CME_ERROR_IDLE, "CME_ERROR_IDLE" },
    { CashMachineErrorEvents::CME_UNSOLICITED_ERROR_EVENT, "CME_UNSOLICITED_ERROR_EVENT" },
    { CashMachineErrorEvents::CME_NO_ERROR, "CME_NO_ERROR" },
};
constexpr EnumerationValueTable s_CashMachineErrorEventsNames(s_CashMachineErrorEventsValues);
} // namespace

// A new object starts at VALUE_UNKNOWN; CME_NO_ERROR is an enumerator of its own and has to be
// assigned to say that there is no error.
CashMachineErrorEvents::CashMachineErrorEvents() : m_Value(VALUE_UNKNOWN) {}

// No range check: any int is kept, listed or not, so the caller answers for the number it passes.
CashMachineErrorEvents::CashMachineErrorEvents(const int& nValue) : m_Value(nValue) {}

CashMachineErrorEvents::CashMachineErrorEvents(const ContainedValues& eValue) : m_Value(eValue) {}

// The member is set before the body runs and then replaced by the result of the lookup, for
// example the number of CME_CAD_SYNC_ERROR for that text.
CashMachineErrorEvents::CashMachineErrorEvents(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashMachineErrorEvents::~CashMachineErrorEvents() {}

// Goes through StringOf, so the answer depends on the table: an error number without an entry
// matches none of the names, even if its enumerator exists.
bool CashMachineErrorEvents::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

CashMachineErrorEvents& CashMachineErrorEvents::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// A number outside the table comes back without a name rather than with its digits, so text made
// from it cannot restore the number.
zelkString CashMachineErrorEvents::StringOf() const
{
    return s_CashMachineErrorEventsNames.NameOf(m_Value);
}

void CashMachineErrorEvents::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashMachineErrorEventsNames.AppendNames(vecValues);
}

// Text from another enumeration, such as "CMC_ERROR", is not in this table and gives
// VALUE_UNKNOWN.
void CashMachineErrorEvents::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashMachineErrorEventsNames.NumberOf(szValue);
}

// CashMachineStates

namespace
{
// States and events have separate tables with names that are easily confused: the state here is
// CMC_STATE_START_DISPENSING, the event CMC_START_DISPENSING; the state is CMC_START_COLLECTING,
// the event CMC_START_COLLECT. Each name works only with its own class.
constexpr EnumerationValue s_CashMachineStatesValues[] = {
    { CashMachineStates::CMC_INIT_SYNC_MESSAGES, "CMC_INIT_SYNC_MESSAGES" },
    { CashMachineStates::CMC_RESET_CAD_SYSTEM, "CMC_RESET_CAD_SYSTEM" },
    { CashMachineStates::CMC_INIT_CAD_SYSTEM, "CMC_INIT_CAD_SYSTEM" },
    { CashMachineStates::CMC_INIT_DEVICES, "CMC_INIT_DEVICES" },
    { CashMachineStates::CMC_INIT_COMPLETE, "CMC_INIT_COMPLETE" },
    { CashMachineStates::CMC_INIT_FAILED, "CMC_INIT_FAILED" },
    { CashMachineStates::CMC_RECOVERY, "CMC_RECOVERY" },
    { CashMachineStates::CMC_IDLE, "CMC_IDLE" },
    { CashMachineStates::CMC_STATUS_RESPONSE, "CMC_STATUS_RESPONSE" },
    { CashMachineStates::CMC_START_COLLECTING, "CMC_START_COLLECTING" },
    { CashMachineStates::CMC_COLLECTING, "CMC_COLLECTING" },
    { CashMachineStates::CMC_COLLECT_COMPLETE, "CMC_COLLECT_COMPLETE" },
    { CashMachineStates::CMC_STATE_START_DISPENSING, "CMC_STATE_START_DISPENSING" },
    { CashMachineStates::CMC_SEND_DISPENSE_COMMAND, "CMC_SEND_DISPENSE_COMMAND" },
    { CashMachineStates::CMC_WAIT_FOR_DISPENSE_RESPONSES, "CMC_WAIT_FOR_DISPENSE_RESPONSES" },
    { CashMachineStates::CMC_ERROR, "CMC_ERROR" },
    { CashMachineStates::CMC_SHUTDOWN, "CMC_SHUTDOWN" },
};
constexpr EnumerationValueTable s_CashMachineStatesNames(s_CashMachineStatesValues);
} // namespace

// Not the same as CMC_IDLE: a machine state has to be assigned before the object names one.
CashMachineStates::CashMachineStates() : m_Value(VALUE_UNKNOWN) {}

// A state number read from elsewhere is trusted as it stands; StringOf is the way to find out
// whether it has a name.
CashMachineStates::CashMachineStates(const int& nValue) : m_Value(nValue) {}

CashMachineStates::CashMachineStates(const ContainedValues& eValue) : m_Value(eValue) {}

// Given "CMC_START_COLLECT", which is an event and not a state, the lookup finds nothing and the
// object stays without a state.
CashMachineStates::CashMachineStates(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashMachineStates::~CashMachineStates() {}

// Each comparison looks the name up again. In a long chain of tests against text, comparing
// numbers does less work.
bool CashMachineStates::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Changes only this object's number; no check is made that the step from the old state to the new
// one makes sense.
CashMachineStates& CashMachineStates::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString CashMachineStates::StringOf() const
{
    return s_CashMachineStatesNames.NameOf(m_Value);
}

// The static table supplies the names, so the list does not depend on the state any object is in.
void CashMachineStates::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashMachineStatesNames.AppendNames(vecValues);
}

// The text has to be the enumerator's own spelling from the table, for example
// "CMC_WAIT_FOR_DISPENSE_RESPONSES".
void CashMachineStates::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashMachineStatesNames.NumberOf(szValue);
}

// CashSyncResultEnum

namespace
{
// The outcomes share the prefix CMC_SEQ_NUMBER_, and the prefix is part of the name: "OK" on its
// own is not in the table, "CMC_SEQ_NUMBER_OK" is.
constexpr EnumerationValue s_CashSyncResultEnumValues[] = {
    { CashSyncResultEnum::CMC_SEQ_NUMBER_NO_CHECK, "CMC_SEQ_NUMBER_NO_CHECK" },
    { CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, "CMC_SEQ_NUMBER_INIT" },
    { CashSyncResultEnum::CMC_SEQ_NUMBER_OK, "CMC_SEQ_NUMBER_OK" },
    { CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE, "CMC_SEQ_NUMBER_DUPLICATE" },
    { CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL, "CMC_SEQ_NUMBER_FAIL" },
};
constexpr EnumerationValueTable s_CashSyncResultEnumNames(s_CashSyncResultEnumValues);
} // namespace

// No outcome is assumed: a result that was never filled in stays VALUE_UNKNOWN instead of passing
// for CMC_SEQ_NUMBER_OK.
CashSyncResultEnum::CashSyncResultEnum() : m_Value(VALUE_UNKNOWN) {}

CashSyncResultEnum::CashSyncResultEnum(const int& nValue) : m_Value(nValue) {}

CashSyncResultEnum::CashSyncResultEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// Text that names no outcome ends in the same VALUE_UNKNOWN as the default constructor, not in
// CMC_SEQ_NUMBER_FAIL.
CashSyncResultEnum::CashSyncResultEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashSyncResultEnum::~CashSyncResultEnum() {}

// A result holding CMC_SEQ_NUMBER_DUPLICATE equals that text and no other name in the table, since
// each enumerator has its own spelling.
bool CashSyncResultEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

CashSyncResultEnum& CashSyncResultEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Reads the number only, so it can be called on a const result.
zelkString CashSyncResultEnum::StringOf() const
{
    return s_CashSyncResultEnumNames.NameOf(m_Value);
}

void CashSyncResultEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashSyncResultEnumNames.AppendNames(vecValues);
}

// Overwrites the outcome held before, so an object that is used again does not carry an old result
// over when the text is unknown.
void CashSyncResultEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashSyncResultEnumNames.NumberOf(szValue);
}

// CashMachineDeviceAcceptorStateEnum

namespace
{
// Only an error and a shutdown have names for the acceptor. Dispenser names such as
// "CMC_DISPENSER_ERROR" belong to a different table and mean nothing here.
constexpr EnumerationValue s_CashMachineDeviceAcceptorStateEnumValues[] = {
    { CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR, "CMC_ACCEPTOR_ERROR" },
    { CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_SHUTDOWN, "CMC_ACCEPTOR_SHUTDOWN" },
};
constexpr EnumerationValueTable s_CashMachineDeviceAcceptorStateEnumNames(s_CashMachineDeviceAcceptorStateEnumValues);
} // namespace

// With just two named states, VALUE_UNKNOWN is what an acceptor state holds until one of them is
// assigned.
CashMachineDeviceAcceptorStateEnum::CashMachineDeviceAcceptorStateEnum() : m_Value(VALUE_UNKNOWN) {}

// Keeps any number, including one that means something only to the dispenser's enumeration; the
// class does not notice the mix-up.
CashMachineDeviceAcceptorStateEnum::CashMachineDeviceAcceptorStateEnum(const int& nValue) : m_Value(nValue) {}

CashMachineDeviceAcceptorStateEnum::CashMachineDeviceAcceptorStateEnum(const ContainedValues& eValue) : m_Value(eValue) {}

CashMachineDeviceAcceptorStateEnum::CashMachineDeviceAcceptorStateEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashMachineDeviceAcceptorStateEnum::~CashMachineDeviceAcceptorStateEnum() {}

// False for both names while the object is at VALUE_UNKNOWN, so a test against
// "CMC_ACCEPTOR_ERROR" does not fire on an unset state.
bool CashMachineDeviceAcceptorStateEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

CashMachineDeviceAcceptorStateEnum& CashMachineDeviceAcceptorStateEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Gives one of the two names above, or a nameless result for any other number.
zelkString CashMachineDeviceAcceptorStateEnum::StringOf() const
{
    return s_CashMachineDeviceAcceptorStateEnumNames.NameOf(m_Value);
}

void CashMachineDeviceAcceptorStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashMachineDeviceAcceptorStateEnumNames.AppendNames(vecValues);
}

// "CMC_ACCEPTOR_SHUTDOWN" is found and stored; "CMC_DISPENSER_SHUTDOWN" is not, and leaves
// VALUE_UNKNOWN.
void CashMachineDeviceAcceptorStateEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashMachineDeviceAcceptorStateEnumNames.NumberOf(szValue);
}

// CashMachineDeviceDispenserStateEnum

namespace
{
// The busy state is spelt CMC_DISP_STATE_BUSY, unlike its neighbours, and has to be written that
// way in text. CMC_DISPENSE_COMPLETE is also the name of a CashMachineEvents value; each class
// looks in its own table, so the number behind the text depends on the class used.
constexpr EnumerationValue s_CashMachineDeviceDispenserStateEnumValues[] = {
    { CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE, "CMC_DISPENSER_IDLE" },
    { CashMachineDeviceDispenserStateEnum::CMC_DISP_STATE_BUSY, "CMC_DISP_STATE_BUSY" },
    { CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT, "CMC_DISPENSE_CMD_SENT" },
    { CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE, "CMC_DISPENSE_COMPLETE" },
    { CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV, "CMC_DISPENSER_RESP_RECV" },
    { CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, "CMC_DISPENSER_ERROR" },
    { CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_SHUTDOWN, "CMC_DISPENSER_SHUTDOWN" },
};
constexpr EnumerationValueTable s_CashMachineDeviceDispenserStateEnumNames(s_CashMachineDeviceDispenserStateEnumValues);
} // namespace

// An unset dispenser is not taken to be idle; CMC_DISPENSER_IDLE has to be assigned.
CashMachineDeviceDispenserStateEnum::CashMachineDeviceDispenserStateEnum() : m_Value(VALUE_UNKNOWN) {}

// A number taken from CashMachineEvents would be accepted without complaint, although it may stand
// for another name here.
CashMachineDeviceDispenserStateEnum::CashMachineDeviceDispenserStateEnum(const int& nValue) : m_Value(nValue) {}

CashMachineDeviceDispenserStateEnum::CashMachineDeviceDispenserStateEnum(const ContainedValues& eValue) : m_Value(eValue) {}

CashMachineDeviceDispenserStateEnum::CashMachineDeviceDispenserStateEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashMachineDeviceDispenserStateEnum::~CashMachineDeviceDispenserStateEnum() {}

// Since names are compared, the text "CMC_DISPENSE_COMPLETE" says nothing about which enumeration
// it came from: a dispenser state and an event can both equal it.
bool CashMachineDeviceDispenserStateEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Assigning text that is not in the table leaves no state at all, not the previous one.
CashMachineDeviceDispenserStateEnum& CashMachineDeviceDispenserStateEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString CashMachineDeviceDispenserStateEnum::StringOf() const
{
    return s_CashMachineDeviceDispenserStateEnumNames.NameOf(m_Value);
}

void CashMachineDeviceDispenserStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashMachineDeviceDispenserStateEnumNames.AppendNames(vecValues);
}

// For "CMC_DISPENSER_RESP_RECV" the lookup gives that state's number; "CMC_DISPENSER_BUSY" is not
// a listed spelling and gives VALUE_UNKNOWN.
void CashMachineDeviceDispenserStateEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashMachineDeviceDispenserStateEnumNames.NumberOf(szValue);
}

// DeviceStateEnum

namespace
{
// These names have no CMC_ prefix. Code that adds a state must add its row as well, or the state
// can be set by number but not by text.
constexpr EnumerationValue s_DeviceStateEnumValues[] = {
    { DeviceStateEnum::DEVICE_ERROR, "DEVICE_ERROR" },
    { DeviceStateEnum::DEVICE_NORMAL, "DEVICE_NORMAL" },
    { DeviceStateEnum::DEVICE_INITIALIZE, "DEVICE_INITIALIZE" },
    { DeviceStateEnum::DEVICE_RESPONSE, "DEVICE_RESPONSE" },
    { DeviceStateEnum::DEVICE_DISABLE, "DEVICE_DISABLE" },
};
constexpr EnumerationValueTable s_DeviceStateEnumNames(s_DeviceStateEnumValues);
} // namespace

// Neither normal nor in error: the object stays nameless until a state is assigned.
DeviceStateEnum::DeviceStateEnum() : m_Value(VALUE_UNKNOWN) {}

DeviceStateEnum::DeviceStateEnum(const int& nValue) : m_Value(nValue) {}

// Takes only this class's own enumerators without a conversion, so DEVICE_DISABLE keeps its number
// and no text is involved.
DeviceStateEnum::DeviceStateEnum(const ContainedValues& eValue) : m_Value(eValue) {}

DeviceStateEnum::DeviceStateEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

DeviceStateEnum::~DeviceStateEnum() {}

// The held number has to have a row in the table for any name to match; an object built from an
// unlisted int is unequal to "DEVICE_NORMAL" and to "DEVICE_ERROR" alike.
bool DeviceStateEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

DeviceStateEnum& DeviceStateEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Together with the constructor from text this gives a round trip: DEVICE_RESPONSE becomes
// "DEVICE_RESPONSE", and that text gives the same number again.
zelkString DeviceStateEnum::StringOf() const
{
    return s_DeviceStateEnumNames.NameOf(m_Value);
}

void DeviceStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_DeviceStateEnumNames.AppendNames(vecValues);
}

// A failed lookup is not reported by a return value; a caller that must know has to look at the
// value afterwards.
void DeviceStateEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_DeviceStateEnumNames.NumberOf(szValue);
}

// CashDeviceRequestEnum

namespace
{
// The requests are spelt in mixed case, unlike the upper-case names of the other tables. Enabling
// and disabling are separate requests, as with EnableAcceptor and DisableAcceptor, so no extra
// flag is needed to tell them apart.
constexpr EnumerationValue s_CashDeviceRequestEnumValues[] = {
    { CashDeviceRequestEnum::SetDispenserState, "SetDispenserState" },
    { CashDeviceRequestEnum::SetAcceptorState, "SetAcceptorState" },
    { CashDeviceRequestEnum::SetDeviceOnline, "SetDeviceOnline" },
    { CashDeviceRequestEnum::SetDeviceInitialization, "SetDeviceInitialization" },
    { CashDeviceRequestEnum::EnableAcceptor, "EnableAcceptor" },
    { CashDeviceRequestEnum::EnableDispenser, "EnableDispenser" },
    { CashDeviceRequestEnum::DisableAcceptor, "DisableAcceptor" },
    { CashDeviceRequestEnum::DisableDispenser, "DisableDispenser" },
    { CashDeviceRequestEnum::RequestDeviceStatus, "RequestDeviceStatus" },
    { CashDeviceRequestEnum::Dispense, "Dispense" },
    { CashDeviceRequestEnum::RequestDispenseStatus, "RequestDispenseStatus" },
    { CashDeviceRequestEnum::ResetDeviceStatusDetail, "ResetDeviceStatusDetail" },
    { CashDeviceRequestEnum::ResetCashInputSequence, "ResetCashInputSequence" },
    { CashDeviceRequestEnum::EndCashInputSequence, "EndCashInputSequence" },
    { CashDeviceRequestEnum::UpdateDispenserStateIdle, "UpdateDispenserStateIdle" },
    { CashDeviceRequestEnum::RequestVersionInfo, "RequestVersionInfo" },
    { CashDeviceRequestEnum::ResetDevice, "ResetDevice" },
    { CashDeviceRequestEnum::EnableSendUpdatedTotalsOnChange, "EnableSendUpdatedTotalsOnChange" },
    { CashDeviceRequestEnum::DisableSendUpdatedTotalsOnChange, "DisableSendUpdatedTotalsOnChange" },
};
constexpr EnumerationValueTable s_CashDeviceRequestEnumNames(s_CashDeviceRequestEnumValues);
} // namespace

// No request is chosen by default, so an object that was never filled in does not name an action
// for a device.
CashDeviceRequestEnum::CashDeviceRequestEnum() : m_Value(VALUE_UNKNOWN) {}

// An unlisted request number passes through unchanged; whoever acts on it has to deal with a value
// that has no name.
CashDeviceRequestEnum::CashDeviceRequestEnum(const int& nValue) : m_Value(nValue) {}

CashDeviceRequestEnum::CashDeviceRequestEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// "Dispense" gives that request, while "RequestDispenseStatus" is a separate row with a number of
// its own.
CashDeviceRequestEnum::CashDeviceRequestEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashDeviceRequestEnum::~CashDeviceRequestEnum() {}

// Compares with the request's whole name, so an object holding ResetDevice is not equal to
// "ResetDeviceStatusDetail", although one name begins with the other.
bool CashDeviceRequestEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

CashDeviceRequestEnum& CashDeviceRequestEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Turns a request into the text under which AssignValue finds it again.
zelkString CashDeviceRequestEnum::StringOf() const
{
    return s_CashDeviceRequestEnumNames.NameOf(m_Value);
}

void CashDeviceRequestEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashDeviceRequestEnumNames.AppendNames(vecValues);
}

// An unknown request text ends as VALUE_UNKNOWN and drops any request held before, so the old one
// is not repeated by mistake.
void CashDeviceRequestEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashDeviceRequestEnumNames.NumberOf(szValue);
}

// CashAccountinglogEntryEnum

namespace
{
// Some steps have a plain and an _EXPANDED entry, such as CASH_SEQ_TOKEN_DISPENSE_VERIFIED and
// CASH_SEQ_TOKEN_DISPENSE_VERIFIED_EXPANDED. They are separate values with separate numbers, so a
// test for one does not cover the other.
constexpr EnumerationValue s_CashAccountinglogEntryEnumValues[] = {
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_OPEN_LANE, "CASH_SEQ_TOKEN_OPEN_LANE" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_CLOSE_LANE, "CASH_SEQ_TOKEN_CLOSE_LANE" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPTORS_ENABLED, "CASH_SEQ_TOKEN_ACCEPTORS_ENABLED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPTORS_DISABLED, "CASH_SEQ_TOKEN_ACCEPTORS_DISABLED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_START_TRANSACTION, "CASH_SEQ_TOKEN_START_TRANSACTION" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_END_TRANSACTION, "CASH_SEQ_TOKEN_END_TRANSACTION" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_TRANSACTION_NUMBER, "CASH_SEQ_TOKEN_TRANSACTION_NUMBER" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT, "CASH_SEQ_TOKEN_ACCEPT" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_IN_ESCROW, "CASH_SEQ_TOKEN_IN_ESCROW" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT_AMOUNT_ACKNOWLEDGED, "CASH_SEQ_TOKEN_ACCEPT_AMOUNT_ACKNOWLEDGED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_COMMAND, "CASH_SEQ_TOKEN_DISPENSE_COMMAND" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_COMMAND_EXPANDED, "CASH_SEQ_TOKEN_DISPENSE_COMMAND_EXPANDED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_VERIFIED, "CASH_SEQ_TOKEN_DISPENSE_VERIFIED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_VERIFIED_EXPANDED, "CASH_SEQ_TOKEN_DISPENSE_VERIFIED_EXPANDED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_REJECTED, "CASH_SEQ_TOKEN_DISPENSE_REJECTED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_REJECTED_EXPANDED, "CASH_SEQ_TOKEN_DISPENSE_REJECTED_EXPANDED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_COMPLETE, "CASH_SEQ_TOKEN_DISPENSE_COMPLETE" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_FAILED, "CASH_SEQ_TOKEN_DISPENSE_FAILED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_TOTALS_CLEARED, "CASH_SEQ_TOKEN_TOTALS_CLEARED" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_PRINT_VOUCHER, "CASH_SEQ_TOKEN_PRINT_VOUCHER" },
    { CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_MAX_EXCEEDED, "CASH_SEQ_TOKEN_DISPENSE_MAX_EXCEEDED" },
};
constexpr EnumerationValueTable s_CashAccountinglogEntryEnumNames(s_CashAccountinglogEntryEnumValues);
} // namespace

// An entry without a kind stays at VALUE_UNKNOWN and has no text to show.
CashAccountinglogEntryEnum::CashAccountinglogEntryEnum() : m_Value(VALUE_UNKNOWN) {}

// A number that this table does not list survives in the object, so it can be passed on unchanged
// even though it has no name.
CashAccountinglogEntryEnum::CashAccountinglogEntryEnum(const int& nValue) : m_Value(nValue) {}

CashAccountinglogEntryEnum::CashAccountinglogEntryEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// The full text is needed, prefix included: "CASH_SEQ_TOKEN_ACCEPT" is found, "ACCEPT" is not.
CashAccountinglogEntryEnum::CashAccountinglogEntryEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashAccountinglogEntryEnum::~CashAccountinglogEntryEnum() {}

// To catch both forms of a dispense entry, a caller has to compare twice, once with the plain name
// and once with the _EXPANDED one.
bool CashAccountinglogEntryEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

CashAccountinglogEntryEnum& CashAccountinglogEntryEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString CashAccountinglogEntryEnum::StringOf() const
{
    return s_CashAccountinglogEntryEnumNames.NameOf(m_Value);
}

// A caller that wants only these names has to pass in an empty vector.
void CashAccountinglogEntryEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CashAccountinglogEntryEnumNames.AppendNames(vecValues);
}

// Tells names apart that share a beginning: "CASH_SEQ_TOKEN_ACCEPT" and
// "CASH_SEQ_TOKEN_ACCEPT_AMOUNT_ACKNOWLEDGED" are different rows and give different entries.
void CashAccountinglogEntryEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashAccountinglogEntryEnumNames.NumberOf(szValue);
}

// ItemHandlerBaseStateEnum

namespace
{
// These states are common to the kiosk, mini and full lane classes below, which derive from this
// one and add tables of their own. Their lookups try this table first, so a name or number added
// here takes precedence over an equal one in a derived table.
constexpr EnumerationValue s_ItemHandlerBaseStateEnumValues[] = {
    { ItemHandlerBaseStateEnum::LANE_STARTUP, "LANE_STARTUP" },
    { ItemHandlerBaseStateEnum::INACTIVE, "INACTIVE" },
    { ItemHandlerBaseStateEnum::ITEM_IN_PROCESS, "ITEM_IN_PROCESS" },
    { ItemHandlerBaseStateEnum::MULTIPLE_ITEMS, "MULTIPLE_ITEMS" },
    { ItemHandlerBaseStateEnum::REJECT_ONE, "REJECT_ONE" },
    { ItemHandlerBaseStateEnum::REJECTING_ALL, "REJECTING_ALL" },
    { ItemHandlerBaseStateEnum::FORCE_VALIDATE, "FORCE_VALIDATE" },
    { ItemHandlerBaseStateEnum::SPEED_MODE, "SPEED_MODE" },
    { ItemHandlerBaseStateEnum::TENDERING, "TENDERING" },
    { ItemHandlerBaseStateEnum::SA_MODE, "SA_MODE" },
    { ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS, "SA_MODE_ITEM_PROCESS" },
    { ItemHandlerBaseStateEnum::PRE_SCAN, "PRE_SCAN" },
};
constexpr EnumerationValueTable s_ItemHandlerBaseStateEnumNames(s_ItemHandlerBaseStateEnumValues);
} // namespace

// The derived default constructors rely on this one to set m_Value.
ItemHandlerBaseStateEnum::ItemHandlerBaseStateEnum() : m_Value(VALUE_UNKNOWN) {}

// Must go on accepting numbers it does not know: the derived classes hand their own values, such
// as CLEARING_BELTS, through this constructor, and a check against the base table would lose them.
ItemHandlerBaseStateEnum::ItemHandlerBaseStateEnum(const int& nValue) : m_Value(nValue) {}

ItemHandlerBaseStateEnum::ItemHandlerBaseStateEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// Knows only the base names, even while a derived object is being built, since the derived part
// does not exist yet. That is why the derived classes do not pass their text to it.
ItemHandlerBaseStateEnum::ItemHandlerBaseStateEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemHandlerBaseStateEnum::~ItemHandlerBaseStateEnum() {}

bool ItemHandlerBaseStateEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemHandlerBaseStateEnum& ItemHandlerBaseStateEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Gives no name for a state that only a derived class lists; the derived versions use that as the
// signal to search their own table.
zelkString ItemHandlerBaseStateEnum::StringOf() const
{
    return s_ItemHandlerBaseStateEnumNames.NameOf(m_Value);
}

void ItemHandlerBaseStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemHandlerBaseStateEnumNames.AppendNames(vecValues);
}

// Leaves VALUE_UNKNOWN for a name that only a derived class lists, which is what the derived
// versions test for before they search further.
void ItemHandlerBaseStateEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemHandlerBaseStateEnumNames.NumberOf(szValue);
}

// KioskLaneItemHandlerStateEnum

namespace
{
// Holds only what the kiosk lane adds; the shared states stay in the base table. Its numbers must
// differ from the base ones, because StringOf asks the base first and would return the base name
// for a number in both.
constexpr EnumerationValue s_KioskLaneItemHandlerStateEnumValues[] = {
    { KioskLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION, "NO_ACTIVE_TRANSACTION" },
    { KioskLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM, "ACTIVE_TRANS_NO_ITEM" },
};
constexpr EnumerationValueTable s_KioskLaneItemHandlerStateEnumNames(s_KioskLaneItemHandlerStateEnumValues);
} // namespace

// The base default constructor has already set m_Value to VALUE_UNKNOWN.
KioskLaneItemHandlerStateEnum::KioskLaneItemHandlerStateEnum() {}

KioskLaneItemHandlerStateEnum::KioskLaneItemHandlerStateEnum(const int& nValue)
    : ItemHandlerBaseStateEnum(nValue)
{
}

// The cast selects the base constructor that takes an int, which stores the number unchecked.
KioskLaneItemHandlerStateEnum::KioskLaneItemHandlerStateEnum(const ContainedValues& eValue)
    : ItemHandlerBaseStateEnum(static_cast<int>(eValue))
{
}

// The lookup is done here and not by the base constructor, which would find the shared names only.
// The base default constructor has set VALUE_UNKNOWN by the time this runs.
KioskLaneItemHandlerStateEnum::KioskLaneItemHandlerStateEnum(LPCTSTR szValue)
{
    AssignValue(szValue);
}

KioskLaneItemHandlerStateEnum::~KioskLaneItemHandlerStateEnum() {}

// "INACTIVE" comes from the base table; for NO_ACTIVE_TRANSACTION the base has no name, so the
// kiosk table is asked. A number in neither table has no name.
zelkString KioskLaneItemHandlerStateEnum::StringOf() const
{
    zelkString sName = ItemHandlerBaseStateEnum::StringOf();
    if (sName.empty())
        sName = s_KioskLaneItemHandlerStateEnumNames.NameOf(m_Value);
    return sName;
}

// The shared names come first and the kiosk names after them. Both calls add to the same vector,
// so neither set replaces the other.
void KioskLaneItemHandlerStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    ItemHandlerBaseStateEnum::GetContainedValueList(vecValues);
    s_KioskLaneItemHandlerStateEnumNames.AppendNames(vecValues);
}

void KioskLaneItemHandlerStateEnum::AssignValue(LPCTSTR szValue)
{
    // The base call overwrites m_Value in every case, so the test below judges this text and not
    // the number held before. "TENDERING" is settled there; "ACTIVE_TRANS_NO_ITEM" comes back as
    // VALUE_UNKNOWN and is then found in the kiosk table.
    ItemHandlerBaseStateEnum::AssignValue(szValue);
    if (m_Value == VALUE_UNKNOWN)
        m_Value = s_KioskLaneItemHandlerStateEnumNames.NumberOf(szValue);
}

// MiniLaneItemHandlerStateEnum

namespace
{
// The first two names also appear in the kiosk table. The tables are independent, so move such a
// state between the two classes by name; a number is right only if both enumerations give it the
// same one.
constexpr EnumerationValue s_MiniLaneItemHandlerStateEnumValues[] = {
    { MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION, "NO_ACTIVE_TRANSACTION" },
    { MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM, "ACTIVE_TRANS_NO_ITEM" },
    { MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA, "CLEARING_BAGGING_AREA" },
    { MiniLaneItemHandlerStateEnum::SA_MODE_LEARN_ITEM, "SA_MODE_LEARN_ITEM" },
    { MiniLaneItemHandlerStateEnum::LEARN_SECURITY, "LEARN_SECURITY" },
};
constexpr EnumerationValueTable s_MiniLaneItemHandlerStateEnumNames(s_MiniLaneItemHandlerStateEnumValues);
} // namespace

// Starts as VALUE_UNKNOWN through the base, not as NO_ACTIVE_TRANSACTION.
MiniLaneItemHandlerStateEnum::MiniLaneItemHandlerStateEnum() {}

MiniLaneItemHandlerStateEnum::MiniLaneItemHandlerStateEnum(const int& nValue)
    : ItemHandlerBaseStateEnum(nValue)
{
}

// Mini lane enumerators reach the base as plain ints, since the base has no names for them; the
// number is turned into text only when StringOf is called.
MiniLaneItemHandlerStateEnum::MiniLaneItemHandlerStateEnum(const ContainedValues& eValue)
    : ItemHandlerBaseStateEnum(static_cast<int>(eValue))
{
}

// "LEARN_SECURITY" needs the mini lane table, so the text goes to this class's AssignValue and not
// to the base constructor.
MiniLaneItemHandlerStateEnum::MiniLaneItemHandlerStateEnum(LPCTSTR szValue)
{
    AssignValue(szValue);
}

MiniLaneItemHandlerStateEnum::~MiniLaneItemHandlerStateEnum() {}

zelkString MiniLaneItemHandlerStateEnum::StringOf() const
{
    // For SA_MODE the base supplies the name and the second lookup is skipped; for
    // SA_MODE_LEARN_ITEM the base result is empty and the mini lane table supplies it.
    zelkString sName = ItemHandlerBaseStateEnum::StringOf();
    if (sName.empty())
        sName = s_MiniLaneItemHandlerStateEnumNames.NameOf(m_Value);
    return sName;
}

void MiniLaneItemHandlerStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    // To get the full set of names, ask this class: the base version alone leaves out
    // CLEARING_BAGGING_AREA and the other mini lane states.
    ItemHandlerBaseStateEnum::GetContainedValueList(vecValues);
    s_MiniLaneItemHandlerStateEnumNames.AppendNames(vecValues);
}

void MiniLaneItemHandlerStateEnum::AssignValue(LPCTSTR szValue)
{
    ItemHandlerBaseStateEnum::AssignValue(szValue);
    // Without this test the second lookup would replace a state already found in the base:
    // "PRE_SCAN" is not in the mini lane table, so it would end as VALUE_UNKNOWN.
    if (m_Value == VALUE_UNKNOWN)
        m_Value = s_MiniLaneItemHandlerStateEnumNames.NumberOf(szValue);
}

// FullLaneItemHandlerStateEnum

namespace
{
// The full lane has no NO_ACTIVE_TRANSACTION; its own name is NO_ACTIVE_ITEMS. Text from a kiosk
// or mini lane state can therefore be unknown here.
constexpr EnumerationValue s_FullLaneItemHandlerStateEnumValues[] = {
    { FullLaneItemHandlerStateEnum::NO_ACTIVE_ITEMS, "NO_ACTIVE_ITEMS" },
    { FullLaneItemHandlerStateEnum::CLEARING_BELTS, "CLEARING_BELTS" },
    { FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2, "VALIDATE_1_CLEAR_2" },
    { FullLaneItemHandlerStateEnum::THROW_THRU_REJECT, "THROW_THRU_REJECT" },
    { FullLaneItemHandlerStateEnum::NO_ITEM_BAF, "NO_ITEM_BAF" },
    { FullLaneItemHandlerStateEnum::MULTI_ITEM_BAF, "MULTI_ITEM_BAF" },
    { FullLaneItemHandlerStateEnum::RETRIEVE_ITEM, "RETRIEVE_ITEM" },
    { FullLaneItemHandlerStateEnum::CONFUSED, "CONFUSED" },
};
constexpr EnumerationValueTable s_FullLaneItemHandlerStateEnumNames(s_FullLaneItemHandlerStateEnumValues);
} // namespace

FullLaneItemHandlerStateEnum::FullLaneItemHandlerStateEnum() {}

// Accepts shared and full lane numbers alike, and does not check that the number belongs to
// either.
FullLaneItemHandlerStateEnum::FullLaneItemHandlerStateEnum(const int& nValue)
    : ItemHandlerBaseStateEnum(nValue)
{
}

FullLaneItemHandlerStateEnum::FullLaneItemHandlerStateEnum(const ContainedValues& eValue)
    : ItemHandlerBaseStateEnum(static_cast<int>(eValue))
{
}

// Finds names from both tables, for example "REJECTING_ALL" from the base and "THROW_THRU_REJECT"
// from the full lane.
FullLaneItemHandlerStateEnum::FullLaneItemHandlerStateEnum(LPCTSTR szValue)
{
    AssignValue(szValue);
}

FullLaneItemHandlerStateEnum::~FullLaneItemHandlerStateEnum() {}

zelkString FullLaneItemHandlerStateEnum::StringOf() const
{
    // The order matters only if a number occurs in both tables: the shared name would then hide
    // the full lane name.
    zelkString sName = ItemHandlerBaseStateEnum::StringOf();
    if (sName.empty())
        sName = s_FullLaneItemHandlerStateEnumNames.NameOf(m_Value);
    return sName;
}

// Calls the base version by its qualified name; an unqualified call would come back to this
// function without end.
void FullLaneItemHandlerStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    ItemHandlerBaseStateEnum::GetContainedValueList(vecValues);
    s_FullLaneItemHandlerStateEnumNames.AppendNames(vecValues);
}

void FullLaneItemHandlerStateEnum::AssignValue(LPCTSTR szValue)
{
    // Two steps for "RETRIEVE_ITEM": the base finds nothing and leaves VALUE_UNKNOWN, then the
    // full lane table gives the number. Text found in neither stays VALUE_UNKNOWN.
    ItemHandlerBaseStateEnum::AssignValue(szValue);
    if (m_Value == VALUE_UNKNOWN)
        m_Value = s_FullLaneItemHandlerStateEnumNames.NumberOf(szValue);
}

// MotionEventBaseEnum

namespace
{
// Events shared by the mini and full lane classes below. NO_EVENT is a named value with a row of
// its own, so it can be written as text and read back, which VALUE_UNKNOWN cannot.
constexpr EnumerationValue s_MotionEventBaseEnumValues[] = {
    { MotionEventBaseEnum::NO_EVENT, "NO_EVENT" },
    { MotionEventBaseEnum::NEW_ITEM, "NEW_ITEM" },
    { MotionEventBaseEnum::TIMEOUT, "TIMEOUT" },
    { MotionEventBaseEnum::SEC_REC_RCV, "SEC_REC_RCV" },
    { MotionEventBaseEnum::POS_REC_RCV, "POS_REC_RCV" },
    { MotionEventBaseEnum::IN_MOTION, "IN_MOTION" },
    { MotionEventBaseEnum::ABORT_RCV, "ABORT_RCV" },
    { MotionEventBaseEnum::ASSISTANT_SCAN, "ASSISTANT_SCAN" },
    { MotionEventBaseEnum::ITEM_TYPE_CHANGE, "ITEM_TYPE_CHANGE" },
    { MotionEventBaseEnum::LOG_RECORD_SENT, "LOG_RECORD_SENT" },
    { MotionEventBaseEnum::VALID_WEIGHT, "VALID_WEIGHT" },
};
constexpr EnumerationValueTable s_MotionEventBaseEnumNames(s_MotionEventBaseEnumValues);
} // namespace

// A new object holds VALUE_UNKNOWN; code that means NO_EVENT has to say so.
MotionEventBaseEnum::MotionEventBaseEnum() : m_Value(VALUE_UNKNOWN) {}

// Stores lane-specific numbers for the derived classes too, which is why nothing is checked here.
MotionEventBaseEnum::MotionEventBaseEnum(const int& nValue) : m_Value(nValue) {}

MotionEventBaseEnum::MotionEventBaseEnum(const ContainedValues& eValue) : m_Value(eValue) {}

MotionEventBaseEnum::MotionEventBaseEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

MotionEventBaseEnum::~MotionEventBaseEnum() {}

// Inherited use depends on StringOf for the name, so the comparison itself keeps no list of
// events.
bool MotionEventBaseEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

MotionEventBaseEnum& MotionEventBaseEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Covers the shared events only; "NEG_WEIGHT" or "FRONT_BREAK" cannot come from this table.
zelkString MotionEventBaseEnum::StringOf() const
{
    return s_MotionEventBaseEnumNames.NameOf(m_Value);
}

void MotionEventBaseEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_MotionEventBaseEnumNames.AppendNames(vecValues);
}

// A miss must leave exactly VALUE_UNKNOWN, because the derived AssignValue functions take that as
// the request to search their own tables.
void MotionEventBaseEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_MotionEventBaseEnumNames.NumberOf(szValue);
}

// MiniLaneMotionEventEnum

namespace
{
// Weight and scale events that only the mini lane names. NEW_BASE_WEIGHT here and VALID_WEIGHT in
// the base table are both usable as text for this class.
constexpr EnumerationValue s_MiniLaneMotionEventEnumValues[] = {
    { MiniLaneMotionEventEnum::ZERO_WGT_SECURITY_TIMEOUT, "ZERO_WGT_SECURITY_TIMEOUT" },
    { MiniLaneMotionEventEnum::NEG_WEIGHT, "NEG_WEIGHT" },
    { MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, "NEW_BASE_WEIGHT" },
    { MiniLaneMotionEventEnum::SCALE_STATUS_REQUEST, "SCALE_STATUS_REQUEST" },
};
constexpr EnumerationValueTable s_MiniLaneMotionEventEnumNames(s_MiniLaneMotionEventEnumValues);
} // namespace

MiniLaneMotionEventEnum::MiniLaneMotionEventEnum() {}

MiniLaneMotionEventEnum::MiniLaneMotionEventEnum(const int& nValue)
    : MotionEventBaseEnum(nValue)
{
}

// The base constructor knows nothing of this enumeration, so the value is handed on as an int.
MiniLaneMotionEventEnum::MiniLaneMotionEventEnum(const ContainedValues& eValue)
    : MotionEventBaseEnum(static_cast<int>(eValue))
{
}

// By the time this body runs the base part is complete, and AssignValue can search both tables.
MiniLaneMotionEventEnum::MiniLaneMotionEventEnum(LPCTSTR szValue)
{
    AssignValue(szValue);
}

MiniLaneMotionEventEnum::~MiniLaneMotionEventEnum() {}

zelkString MiniLaneMotionEventEnum::StringOf() const
{
    // TIMEOUT is named by the base, ZERO_WGT_SECURITY_TIMEOUT by the table above; the second
    // lookup runs only when the first gives nothing.
    zelkString sName = MotionEventBaseEnum::StringOf();
    if (sName.empty())
        sName = s_MiniLaneMotionEventEnumNames.NameOf(m_Value);
    return sName;
}

// The result starts with "NO_EVENT" and the other shared events if the vector came in empty,
// followed by the mini lane's own.
void MiniLaneMotionEventEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    MotionEventBaseEnum::GetContainedValueList(vecValues);
    s_MiniLaneMotionEventEnumNames.AppendNames(vecValues);
}

void MiniLaneMotionEventEnum::AssignValue(LPCTSTR szValue)
{
    // Must run before the test, or an event left from an earlier assignment would make the test
    // fail and the new text would be ignored.
    MotionEventBaseEnum::AssignValue(szValue);
    if (m_Value == VALUE_UNKNOWN)
        m_Value = s_MiniLaneMotionEventEnumNames.NumberOf(szValue);
}

// FullLaneMotionEventEnum

namespace
{
// Sensor events come in pairs with separate values, such as FRONT_BREAK and FRONT_UNBREAK;
// REAR_MULTIBREAK is one more value and not a form of REAR_BREAK.
constexpr EnumerationValue s_FullLaneMotionEventEnumValues[] = {
    { FullLaneMotionEventEnum::FRONT_ARCH_VALIDATE, "FRONT_ARCH_VALIDATE" },
    { FullLaneMotionEventEnum::FRONT_BREAK, "FRONT_BREAK" },
    { FullLaneMotionEventEnum::FRONT_UNBREAK, "FRONT_UNBREAK" },
    { FullLaneMotionEventEnum::REAR_BREAK, "REAR_BREAK" },
    { FullLaneMotionEventEnum::REAR_UNBREAK, "REAR_UNBREAK" },
    { FullLaneMotionEventEnum::FLAT_ITEM_VALIDATE, "FLAT_ITEM_VALIDATE" },
    { FullLaneMotionEventEnum::BAG_SENSOR_BREAK, "BAG_SENSOR_BREAK" },
    { FullLaneMotionEventEnum::BAG_SENSOR_UNBREAK, "BAG_SENSOR_UNBREAK" },
    { FullLaneMotionEventEnum::REAR_MULTIBREAK, "REAR_MULTIBREAK" },
    { FullLaneMotionEventEnum::SAFETY_SENSOR_OPEN, "SAFETY_SENSOR_OPEN" },
    { FullLaneMotionEventEnum::SAFETY_SENSOR_CLOSED, "SAFETY_SENSOR_CLOSED" },
};
constexpr EnumerationValueTable s_FullLaneMotionEventEnumNames(s_FullLaneMotionEventEnumValues);
} // namespace

// Nothing to set: the base has stored VALUE_UNKNOWN, and the class adds no data of its own here.
FullLaneMotionEventEnum::FullLaneMotionEventEnum() {}

FullLaneMotionEventEnum::FullLaneMotionEventEnum(const int& nValue)
    : MotionEventBaseEnum(nValue)
{
}

FullLaneMotionEventEnum::FullLaneMotionEventEnum(const ContainedValues& eValue)
    : MotionEventBaseEnum(static_cast<int>(eValue))
{
}

// "SAFETY_SENSOR_OPEN" is found through this class, whereas a MotionEventBaseEnum built from the
// same text would hold VALUE_UNKNOWN.
FullLaneMotionEventEnum::FullLaneMotionEventEnum(LPCTSTR szValue)
{
    AssignValue(szValue);
}

FullLaneMotionEventEnum::~FullLaneMotionEventEnum() {}

zelkString FullLaneMotionEventEnum::StringOf() const
{
    // An IN_MOTION value gets its name from the base. For BAG_SENSOR_BREAK the base gives none and
    // the full lane table does.
    zelkString sName = MotionEventBaseEnum::StringOf();
    if (sName.empty())
        sName = s_FullLaneMotionEventEnumNames.NameOf(m_Value);
    return sName;
}

// Passes the same vector to both sources, so one call is enough to list all the events this class
// can name.
void FullLaneMotionEventEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    MotionEventBaseEnum::GetContainedValueList(vecValues);
    s_FullLaneMotionEventEnumNames.AppendNames(vecValues);
}

void FullLaneMotionEventEnum::AssignValue(LPCTSTR szValue)
{
    // "NEW_ITEM" is settled by the base table. "REAR_UNBREAK" needs the second lookup, and
    // "NEG_WEIGHT", a mini lane event, fails both and leaves VALUE_UNKNOWN.
    MotionEventBaseEnum::AssignValue(szValue);
    if (m_Value == VALUE_UNKNOWN)
        m_Value = s_FullLaneMotionEventEnumNames.NumberOf(szValue);
}

// ItemHandlerActionBaseEnum

namespace
{
// The actions that mini and full lanes have in common. REJECT, REJECT_COMPLETE and REJECT_FAIL are
// separate actions and are matched by their whole names.
constexpr EnumerationValue s_ItemHandlerActionBaseEnumValues[] = {
    { ItemHandlerActionBaseEnum::NO_LANE_ACTION, "NO_LANE_ACTION" },
    { ItemHandlerActionBaseEnum::PROCESS_LEAD_ITEM, "PROCESS_LEAD_ITEM" },
    { ItemHandlerActionBaseEnum::STOP_FOR_VALIDATION, "STOP_FOR_VALIDATION" },
    { ItemHandlerActionBaseEnum::VALIDATION, "VALIDATION" },
    { ItemHandlerActionBaseEnum::EVALUATE_NEW_LEAD, "EVALUATE_NEW_LEAD" },
    { ItemHandlerActionBaseEnum::REJECT, "REJECT" },
    { ItemHandlerActionBaseEnum::REJECT_COMPLETE, "REJECT_COMPLETE" },
    { ItemHandlerActionBaseEnum::REJECT_FAIL, "REJECT_FAIL" },
    { ItemHandlerActionBaseEnum::NEW_VALIDATE, "NEW_VALIDATE" },
    { ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY, "WAIT_FOR_DEVICES_READY" },
    { ItemHandlerActionBaseEnum::EXIT_LANE_STARTUP, "EXIT_LANE_STARTUP" },
    { ItemHandlerActionBaseEnum::INIT_LANE_STARTUP, "INIT_LANE_STARTUP" },
    { ItemHandlerActionBaseEnum::WAIT_FOR_TT_TIMEOUT, "WAIT_FOR_TT_TIMEOUT" },
    { ItemHandlerActionBaseEnum::LANE_STARTUP_SCALE, "LANE_STARTUP_SCALE" },
    { ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP, "ERROR_LANE_STARTUP" },
    { ItemHandlerActionBaseEnum::WAIT_FOR_SECURITY_MODULE_READY, "WAIT_FOR_SECURITY_MODULE_READY" },
    { ItemHandlerActionBaseEnum::WAIT_FOR_LANE_OPEN, "WAIT_FOR_LANE_OPEN" },
    { ItemHandlerActionBaseEnum::WAIT_FOR_RECOVERY, "WAIT_FOR_RECOVERY" },
    { ItemHandlerActionBaseEnum::WAIT_FOR_VALIDATION, "WAIT_FOR_VALIDATION" },
};
constexpr EnumerationValueTable s_ItemHandlerActionBaseEnumNames(s_ItemHandlerActionBaseEnumValues);
} // namespace

// Unset is not the same as NO_LANE_ACTION, which is a listed action with its own text.
ItemHandlerActionBaseEnum::ItemHandlerActionBaseEnum() : m_Value(VALUE_UNKNOWN) {}

// Also the way in for the numbers of both derived action classes, so an unlisted number here can
// be a perfectly ordinary lane action.
ItemHandlerActionBaseEnum::ItemHandlerActionBaseEnum(const int& nValue) : m_Value(nValue) {}

ItemHandlerActionBaseEnum::ItemHandlerActionBaseEnum(const ContainedValues& eValue) : m_Value(eValue) {}

ItemHandlerActionBaseEnum::ItemHandlerActionBaseEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemHandlerActionBaseEnum::~ItemHandlerActionBaseEnum() {}

// An action held under a number that StringOf cannot name is unequal to every listed name,
// "NO_LANE_ACTION" included.
bool ItemHandlerActionBaseEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemHandlerActionBaseEnum& ItemHandlerActionBaseEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// The derived versions call this first and go on to their own table when it gives no name.
zelkString ItemHandlerActionBaseEnum::StringOf() const
{
    return s_ItemHandlerActionBaseEnumNames.NameOf(m_Value);
}

void ItemHandlerActionBaseEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemHandlerActionBaseEnumNames.AppendNames(vecValues);
}

// Searches the shared actions only; lane-specific text is left at VALUE_UNKNOWN for the derived
// class to resolve.
void ItemHandlerActionBaseEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemHandlerActionBaseEnumNames.NumberOf(szValue);
}

// MiniLaneItemHandlerActionEnum

namespace
{
// INIT_VAL_CLEAR is also in the full lane table. The two classes share the text but not the table,
// so such an action should cross from one to the other by name. WAIT_TO_SET_NEW_BASE_WEIGHT and
// its _NO_ACK form are separate actions.
constexpr EnumerationValue s_MiniLaneItemHandlerActionEnumValues[] = {
    { MiniLaneItemHandlerActionEnum::INIT_VAL_CLEAR, "INIT_VAL_CLEAR" },
    { MiniLaneItemHandlerActionEnum::WAIT_FOR_SCALE_ZERO, "WAIT_FOR_SCALE_ZERO" },
    { MiniLaneItemHandlerActionEnum::EXTRA_ITEM_HANDLING, "EXTRA_ITEM_HANDLING" },
    { MiniLaneItemHandlerActionEnum::BAG_REMOVAL_HANDLING, "BAG_REMOVAL_HANDLING" },
    { MiniLaneItemHandlerActionEnum::BAG_REPLACED, "BAG_REPLACED" },
    { MiniLaneItemHandlerActionEnum::PLATTER_CLEAR, "PLATTER_CLEAR" },
    { MiniLaneItemHandlerActionEnum::WAIT_FOR_EXTRA_ITEM_CLEAR, "WAIT_FOR_EXTRA_ITEM_CLEAR" },
    { MiniLaneItemHandlerActionEnum::WAIT_TO_SET_NEW_BASE_WEIGHT, "WAIT_TO_SET_NEW_BASE_WEIGHT" },
    { MiniLaneItemHandlerActionEnum::WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK, "WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK" },
    { MiniLaneItemHandlerActionEnum::ACCEPT_INVALID_SECURITY, "ACCEPT_INVALID_SECURITY" },
    { MiniLaneItemHandlerActionEnum::WAIT_FOR_BAG_CLEAR_REQUEST, "WAIT_FOR_BAG_CLEAR_REQUEST" },
    { MiniLaneItemHandlerActionEnum::WAIT_FOR_PLATTER_CLEAR, "WAIT_FOR_PLATTER_CLEAR" },
    { MiniLaneItemHandlerActionEnum::MAX_WEIGHT_LIMIT, "MAX_WEIGHT_LIMIT" },
};
constexpr EnumerationValueTable s_MiniLaneItemHandlerActionEnumNames(s_MiniLaneItemHandlerActionEnumValues);
} // namespace

MiniLaneItemHandlerActionEnum::MiniLaneItemHandlerActionEnum() {}

// The number can be a shared action or a mini lane one; both are kept in the single m_Value of the
// base.
MiniLaneItemHandlerActionEnum::MiniLaneItemHandlerActionEnum(const int& nValue)
    : ItemHandlerActionBaseEnum(nValue)
{
}

MiniLaneItemHandlerActionEnum::MiniLaneItemHandlerActionEnum(const ContainedValues& eValue)
    : ItemHandlerActionBaseEnum(static_cast<int>(eValue))
{
}

// Resolves shared and mini lane names, so "VALIDATION" and "PLATTER_CLEAR" both work.
MiniLaneItemHandlerActionEnum::MiniLaneItemHandlerActionEnum(LPCTSTR szValue)
{
    AssignValue(szValue);
}

MiniLaneItemHandlerActionEnum::~MiniLaneItemHandlerActionEnum() {}

zelkString MiniLaneItemHandlerActionEnum::StringOf() const
{
    // WAIT_FOR_VALIDATION is named by the base and WAIT_FOR_PLATTER_CLEAR by the mini lane table.
    // Asking only one of them would leave part of the values without text.
    zelkString sName = ItemHandlerActionBaseEnum::StringOf();
    if (sName.empty())
        sName = s_MiniLaneItemHandlerActionEnumNames.NameOf(m_Value);
    return sName;
}

// The mini lane names follow the shared ones, so the position of a name in the vector is not its
// number.
void MiniLaneItemHandlerActionEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    ItemHandlerActionBaseEnum::GetContainedValueList(vecValues);
    s_MiniLaneItemHandlerActionEnumNames.AppendNames(vecValues);
}

void MiniLaneItemHandlerActionEnum::AssignValue(LPCTSTR szValue)
{
    ItemHandlerActionBaseEnum::AssignValue(szValue);
    // Only a miss in the base leads to the second lookup, so "REJECT" keeps its shared number and
    // "BAG_REPLACED" gets its own.
    if (m_Value == VALUE_UNKNOWN)
        m_Value = s_MiniLaneItemHandlerActionEnumNames.NumberOf(szValue);
}

// FullLaneItemHandlerActionEnum

namespace
{
// Many names differ only in the belt at the end: RETRIEVE_ITEM_FRONT, RETRIEVE_ITEM_REAR and
// RETRIEVE_ITEM_REAR_ON_FRONT are three actions. RETRIEVE_ITEM alone is a full lane state, not an
// action, and is not found here.
constexpr EnumerationValue s_FullLaneItemHandlerActionEnumValues[] = {
    { FullLaneItemHandlerActionEnum::START_REAR_BELT, "START_REAR_BELT" },
    { FullLaneItemHandlerActionEnum::WAIT_FOR_ARCH_UNBLOCK, "WAIT_FOR_ARCH_UNBLOCK" },
    { FullLaneItemHandlerActionEnum::REJECT_FRONT_WAIT_FOR_TIMEOUT, "REJECT_FRONT_WAIT_FOR_TIMEOUT" },
    { FullLaneItemHandlerActionEnum::REJECT_REAR_WAIT_FOR_TIMEOUT, "REJECT_REAR_WAIT_FOR_TIMEOUT" },
    { FullLaneItemHandlerActionEnum::REJECT_ITEM_FRONT, "REJECT_ITEM_FRONT" },
    { FullLaneItemHandlerActionEnum::REJECT_ITEM_REAR, "REJECT_ITEM_REAR" },
    { FullLaneItemHandlerActionEnum::REJECT_ITEM_REAR_ON_FRONT_BELT, "REJECT_ITEM_REAR_ON_FRONT_BELT" },
    { FullLaneItemHandlerActionEnum::INIT_THROW_THRU, "INIT_THROW_THRU" },
    { FullLaneItemHandlerActionEnum::INIT_VAL_CLEAR, "INIT_VAL_CLEAR" },
    { FullLaneItemHandlerActionEnum::BEGIN_REJECT_THROW_THRU, "BEGIN_REJECT_THROW_THRU" },
    { FullLaneItemHandlerActionEnum::REJECT_THROW_THRU, "REJECT_THROW_THRU" },
    { FullLaneItemHandlerActionEnum::BELT_TIMEOUT, "BELT_TIMEOUT" },
    { FullLaneItemHandlerActionEnum::RETRIEVE_WAIT_FOR_TIMEOUT, "RETRIEVE_WAIT_FOR_TIMEOUT" },
    { FullLaneItemHandlerActionEnum::RETRIEVE_ITEM_FRONT, "RETRIEVE_ITEM_FRONT" },
    { FullLaneItemHandlerActionEnum::RETRIEVE_ITEM_REAR_ON_FRONT, "RETRIEVE_ITEM_REAR_ON_FRONT" },
    { FullLaneItemHandlerActionEnum::RETRIEVE_ITEM_REAR, "RETRIEVE_ITEM_REAR" },
    { FullLaneItemHandlerActionEnum::RETRIEVE_FAIL, "RETRIEVE_FAIL" },
    { FullLaneItemHandlerActionEnum::INIT_NO_ITEM_BAF, "INIT_NO_ITEM_BAF" },
    { FullLaneItemHandlerActionEnum::WAIT_FOR_NO_ITEM_BAF_TIMEOUT, "WAIT_FOR_NO_ITEM_BAF_TIMEOUT" },
    { FullLaneItemHandlerActionEnum::WAIT_FOR_NO_ITEM_BAF_CLEAR, "WAIT_FOR_NO_ITEM_BAF_CLEAR" },
    { FullLaneItemHandlerActionEnum::EXIT_NO_ITEM_BAF, "EXIT_NO_ITEM_BAF" },
    { FullLaneItemHandlerActionEnum::INIT_MULTI_ITEM_BAF, "INIT_MULTI_ITEM_BAF" },
    { FullLaneItemHandlerActionEnum::MULTI_ITEM_BAF_PROCESS, "MULTI_ITEM_BAF_PROCESS" },
    { FullLaneItemHandlerActionEnum::EXIT_MULTI_ITEM_BAF, "EXIT_MULTI_ITEM_BAF" },
    { FullLaneItemHandlerActionEnum::LANE_STARTUP_ARCHES, "LANE_STARTUP_ARCHES" },
    { FullLaneItemHandlerActionEnum::WAIT_FOR_SHOPPER_ASSIST_SCAN, "WAIT_FOR_SHOPPER_ASSIST_SCAN" },
    { FullLaneItemHandlerActionEnum::EXIT_CONFUSED, "EXIT_CONFUSED" },
    { FullLaneItemHandlerActionEnum::INIT_SA_MODE, "INIT_SA_MODE" },
    { FullLaneItemHandlerActionEnum::WAIT_FOR_SA, "WAIT_FOR_SA" },
    { FullLaneItemHandlerActionEnum::EXIT_SA_MODE, "EXIT_SA_MODE" },
    { FullLaneItemHandlerActionEnum::INIT_TENDERING, "INIT_TENDERING" },
    { FullLaneItemHandlerActionEnum::SPEED_MODE_START_FRONT, "SPEED_MODE_START_FRONT" },
    { FullLaneItemHandlerActionEnum::SPEED_MODE_START_REAR, "SPEED_MODE_START_REAR" },
    { FullLaneItemHandlerActionEnum::SPEED_MODE_START_BOTH, "SPEED_MODE_START_BOTH" },
    { FullLaneItemHandlerActionEnum::SPEED_MODE_STOP_FRONT, "SPEED_MODE_STOP_FRONT" },
    { FullLaneItemHandlerActionEnum::SPEED_MODE_STOP_REAR, "SPEED_MODE_STOP_REAR" },
};
constexpr EnumerationValueTable s_FullLaneItemHandlerActionEnumNames(s_FullLaneItemHandlerActionEnumValues);
} // namespace

// The inherited constructor leaves VALUE_UNKNOWN, so no belt action is implied by a new object.
FullLaneItemHandlerActionEnum::FullLaneItemHandlerActionEnum() {}

FullLaneItemHandlerActionEnum::FullLaneItemHandlerActionEnum(const int& nValue)
    : ItemHandlerActionBaseEnum(nValue)
{
}

// Going through int keeps the full lane number intact; the base neither knows nor checks it.
FullLaneItemHandlerActionEnum::FullLaneItemHandlerActionEnum(const ContainedValues& eValue)
    : ItemHandlerActionBaseEnum(static_cast<int>(eValue))
{
}

// Called in this class's own constructor, AssignValue is the full lane version, so
// "START_REAR_BELT" is found.
FullLaneItemHandlerActionEnum::FullLaneItemHandlerActionEnum(LPCTSTR szValue)
{
    AssignValue(szValue);
}

FullLaneItemHandlerActionEnum::~FullLaneItemHandlerActionEnum() {}

zelkString FullLaneItemHandlerActionEnum::StringOf() const
{
    // A shared action such as EXIT_LANE_STARTUP is answered here; EXIT_SA_MODE is not in the base
    // table and goes on to the next lookup.
    zelkString sName = ItemHandlerActionBaseEnum::StringOf();
    if (sName.empty())
        sName = s_FullLaneItemHandlerActionEnumNames.NameOf(m_Value);
    return sName;
}

// Derived names are added after the shared ones, and nothing removes duplicates: a name listed in
// both tables would appear twice.
void FullLaneItemHandlerActionEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    ItemHandlerActionBaseEnum::GetContainedValueList(vecValues);
    s_FullLaneItemHandlerActionEnumNames.AppendNames(vecValues);
}

void FullLaneItemHandlerActionEnum::AssignValue(LPCTSTR szValue)
{
    // Gives the base table the first say. "LANE_STARTUP_SCALE" is found there,
    // "LANE_STARTUP_ARCHES" only in the full lane table, and the mini lane's "BAG_REPLACED" in
    // neither, which leaves VALUE_UNKNOWN.
    ItemHandlerActionBaseEnum::AssignValue(szValue);
    if (m_Value == VALUE_UNKNOWN)
        m_Value = s_FullLaneItemHandlerActionEnumNames.NumberOf(szValue);
}

// MiniLaneCorrectionStateEnum

namespace
{
// A stand-alone enumeration with a single table, although its class name begins like the mini lane
// classes above: no base lookup takes part, so these rows are all it can name.
constexpr EnumerationValue s_MiniLaneCorrectionStateEnumValues[] = {
    { MiniLaneCorrectionStateEnum::ICS_NORMAL, "ICS_NORMAL" },
    { MiniLaneCorrectionStateEnum::ICS_INVALID, "ICS_INVALID" },
    { MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG, "ICS_NOT_IN_BAG" },
    { MiniLaneCorrectionStateEnum::ICS_PASS_AROUND, "ICS_PASS_AROUND" },
    { MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL, "ICS_EARLY_BAG_REMOVAL" },
};
constexpr EnumerationValueTable s_MiniLaneCorrectionStateEnumNames(s_MiniLaneCorrectionStateEnumValues);
} // namespace

// ICS_NORMAL has to be assigned; a new object does not claim that the lane is in its normal state.
MiniLaneCorrectionStateEnum::MiniLaneCorrectionStateEnum() : m_Value(VALUE_UNKNOWN) {}

// Keeps any number, so a value without a row can be held but not printed.
MiniLaneCorrectionStateEnum::MiniLaneCorrectionStateEnum(const int& nValue) : m_Value(nValue) {}

MiniLaneCorrectionStateEnum::MiniLaneCorrectionStateEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// The text "ICS_INVALID" selects that state. Text that is not in the table selects none, and ends
// as VALUE_UNKNOWN instead of ICS_INVALID.
MiniLaneCorrectionStateEnum::MiniLaneCorrectionStateEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

MiniLaneCorrectionStateEnum::~MiniLaneCorrectionStateEnum() {}

// False for "ICS_NORMAL" on an unset object, so a test for the normal state passes only once that
// state was really assigned.
bool MiniLaneCorrectionStateEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// A later text replaces the earlier state in full, whether or not it is known.
MiniLaneCorrectionStateEnum& MiniLaneCorrectionStateEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// For ICS_PASS_AROUND this gives "ICS_PASS_AROUND", the same text that AssignValue takes.
zelkString MiniLaneCorrectionStateEnum::StringOf() const
{
    return s_MiniLaneCorrectionStateEnumNames.NameOf(m_Value);
}

void MiniLaneCorrectionStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_MiniLaneCorrectionStateEnumNames.AppendNames(vecValues);
}

// The one place where text becomes a number for this class, so a new spelling needs only a row in
// the table.
void MiniLaneCorrectionStateEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_MiniLaneCorrectionStateEnumNames.NumberOf(szValue);
}
