// The enumerated values of the cash machine, the cash devices, the device state and the
// item handlers. Each class holds one value and converts it between its number and its
// name. All the classes share one contract:
//
// - VALUE_UNKNOWN (-1) means that no value is set or that the last text assigned named no
//   value; VALUE_END_OF_LIST is one above the class's last own value.
// - Construction and assignment from a number or an enumerator store it as it is, with no
//   range test; a number that names no value reads back as the empty text.
// - Assignment from a text sets the value whose name equals the whole text, byte for byte
//   and in the same case, and -1 when none does; the value held before is lost. A null
//   text counts as the empty text, which names no value.
// - StringOf gives the current value's name, or the empty text; comparison with a text
//   compares that name with the whole text.
// - GetContainedValueList appends every name, in declaration order, to the caller's list.
//
// The item-handler families have two levels. A root class holds the values every lane type
// shares; a lane class derives from it, adds its own values above the root's and keeps its
// number in the root's m_Value. A lane object takes and gives its root's names and its
// own, never those of another lane class, also through a pointer to the root: the item
// handlers hold their lane's state, action and motion event through such pointers and
// delete a motion event through one.
//
// Motion events are single bits that the item handlers OR into an item's event mask; the
// classes do no bit arithmetic, and a number of several bits names nothing.
//
// An object holds its number only; the names are constants. One object shared between
// threads needs its owner's lock.
//
// Generated from Descriptions/SpelgarEnums.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <cstdint>
#include <vector>

#include "TypedDataEnumeration.h"
#include "WinTypes.h"
#include "ZelkString.h"

// An event of the cash machine; the cash device logs it by name when it forces a
// state transition.
class CashMachineEvents : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CMC_START_COLLECT = 1,
        CMC_COLLECT_ACK = 2,
        CMC_STOP_COLLECT = 3,
        CMC_STOP_DISPENSING = 4,
        CMC_START_DISPENSING = 5,
        CMC_DEVICE_STATUS_REQUEST = 6,
        CMC_CLEAR_TOTALS = 7,
        CMC_REPORT_TOTALS = 8,
        CMC_RETURN_CASH_COLLECTED = 9,
        CMC_DISPENSE_CHANGE = 10,
        CAD_SYSTEM_VERSION_RECV = 11,
        CAD_SYSTEM_CHECKSUM_RECV = 12,
        CAD_SYSTEM_RESET_RECV = 13,
        CAD_SYSTEM_SYNC_COMPLETE_RECV = 14,
        CAD_BILL_ACCEPTOR_STATUS = 15,
        CAD_BILL_DISPENSER_STATUS = 16,
        CAD_BILL_DISPENSER_CASSETTE_STATUS = 17,
        CAD_BILL_DISPENSER_DISPENSE_RESPONSE = 18,
        CAD_BILL_DISPENSER_UNSOLICITED_STATUS = 19,
        CAD_BILL_DISPENSER_RESET = 20,
        CAD_COIN_ACCEPTOR_STATUS = 21,
        CAD_COIN_DISPENSER_STATUS = 22,
        CAD_BILL_DISPENSER_COMMAND_REJECT = 23,
        CAD_BILL_DISPENSER_BUSY = 24,
        CMC_START_TRANSACTION = 25,
        CMC_END_TRANSACTION = 26,
        CMC_TRANSACTION_INFO = 27,
        CMC_FAILED_DISPENSE = 28,
        CMC_DISPENSE_COMPLETE = 29,
        CMC_RESET_CASH_INPUT_SEQUENCE = 30,
        CMC_END_CASH_INPUT_SEQUENCE = 31,
        VALUE_END_OF_LIST = 32
    };

    CashMachineEvents();
    CashMachineEvents(const int& nValue);
    CashMachineEvents(const ContainedValues& eValue);
    CashMachineEvents(LPCTSTR szValue);
    CashMachineEvents(const CashMachineEvents& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashMachineEvents() override;

    CashMachineEvents& operator=(const CashMachineEvents& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashMachineEvents& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashMachineEvents& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashMachineEvents& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashMachineEvents& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The cash device manager's last error, stored and read back by name; failed-dispense
// handling receives these too.
class CashMachineErrorEvents : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CME_CAD_STARTUP_SYSTEM_ERROR = 1,
        CME_CAD_STARTUP_DEVICE_ERROR = 2,
        CME_CAD_REQUEST_STATUS_FAIL = 3,
        CME_CAD_DISPENSER_FAIL_DURING_COLLECT = 4,
        CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT = 5,
        CME_CAD_DISPENSER_FAIL_DURING_DISPENSE = 6,
        CME_CAD_UNSOLICITED_DISPENSER_FAIL = 7,
        CME_CAD_SYNC_ERROR = 8,
        CME_ERROR_IDLE = 9,
        CME_UNSOLICITED_ERROR_EVENT = 10,
        CME_NO_ERROR = 11,
        VALUE_END_OF_LIST = 12
    };

    CashMachineErrorEvents();
    CashMachineErrorEvents(const int& nValue);
    CashMachineErrorEvents(const ContainedValues& eValue);
    CashMachineErrorEvents(LPCTSTR szValue);
    CashMachineErrorEvents(const CashMachineErrorEvents& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashMachineErrorEvents() override;

    CashMachineErrorEvents& operator=(const CashMachineErrorEvents& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashMachineErrorEvents& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashMachineErrorEvents& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashMachineErrorEvents& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashMachineErrorEvents& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// A state of the cash machine, read by name and forced on transitions.
class CashMachineStates : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CMC_INIT_SYNC_MESSAGES = 1,
        CMC_RESET_CAD_SYSTEM = 2,
        CMC_INIT_CAD_SYSTEM = 3,
        CMC_INIT_DEVICES = 4,
        CMC_INIT_COMPLETE = 5,
        CMC_INIT_FAILED = 6,
        CMC_RECOVERY = 7,
        CMC_IDLE = 8,
        CMC_STATUS_RESPONSE = 9,
        CMC_START_COLLECTING = 10,
        CMC_COLLECTING = 11,
        CMC_COLLECT_COMPLETE = 12,
        CMC_STATE_START_DISPENSING = 13,
        CMC_SEND_DISPENSE_COMMAND = 14,
        CMC_WAIT_FOR_DISPENSE_RESPONSES = 15,
        CMC_ERROR = 16,
        CMC_SHUTDOWN = 17,
        VALUE_END_OF_LIST = 18
    };

    CashMachineStates();
    CashMachineStates(const int& nValue);
    CashMachineStates(const ContainedValues& eValue);
    CashMachineStates(LPCTSTR szValue);
    CashMachineStates(const CashMachineStates& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashMachineStates() override;

    CashMachineStates& operator=(const CashMachineStates& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashMachineStates& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashMachineStates& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashMachineStates& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashMachineStates& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The outcome of the sequence-number check on the cash port's messages.
class CashSyncResultEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CMC_SEQ_NUMBER_NO_CHECK = 1,
        CMC_SEQ_NUMBER_INIT = 2,
        CMC_SEQ_NUMBER_OK = 3,
        CMC_SEQ_NUMBER_DUPLICATE = 4,
        CMC_SEQ_NUMBER_FAIL = 5,
        VALUE_END_OF_LIST = 6
    };

    CashSyncResultEnum();
    CashSyncResultEnum(const int& nValue);
    CashSyncResultEnum(const ContainedValues& eValue);
    CashSyncResultEnum(LPCTSTR szValue);
    CashSyncResultEnum(const CashSyncResultEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashSyncResultEnum() override;

    CashSyncResultEnum& operator=(const CashSyncResultEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashSyncResultEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashSyncResultEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashSyncResultEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashSyncResultEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The acceptor state of a cash device; an acceptor in neither state holds -1.
class CashMachineDeviceAcceptorStateEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CMC_ACCEPTOR_ERROR = 1,
        CMC_ACCEPTOR_SHUTDOWN = 2,
        VALUE_END_OF_LIST = 3
    };

    CashMachineDeviceAcceptorStateEnum();
    CashMachineDeviceAcceptorStateEnum(const int& nValue);
    CashMachineDeviceAcceptorStateEnum(const ContainedValues& eValue);
    CashMachineDeviceAcceptorStateEnum(LPCTSTR szValue);
    CashMachineDeviceAcceptorStateEnum(const CashMachineDeviceAcceptorStateEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashMachineDeviceAcceptorStateEnum() override;

    CashMachineDeviceAcceptorStateEnum& operator=(const CashMachineDeviceAcceptorStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashMachineDeviceAcceptorStateEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashMachineDeviceAcceptorStateEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashMachineDeviceAcceptorStateEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashMachineDeviceAcceptorStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The dispenser state of a cash device.
class CashMachineDeviceDispenserStateEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CMC_DISPENSER_IDLE = 1,
        CMC_DISP_STATE_BUSY = 2,
        CMC_DISPENSE_CMD_SENT = 3,
        CMC_DISPENSE_COMPLETE = 4,
        CMC_DISPENSER_RESP_RECV = 5,
        CMC_DISPENSER_ERROR = 6,
        CMC_DISPENSER_SHUTDOWN = 7,
        VALUE_END_OF_LIST = 8
    };

    CashMachineDeviceDispenserStateEnum();
    CashMachineDeviceDispenserStateEnum(const int& nValue);
    CashMachineDeviceDispenserStateEnum(const ContainedValues& eValue);
    CashMachineDeviceDispenserStateEnum(LPCTSTR szValue);
    CashMachineDeviceDispenserStateEnum(const CashMachineDeviceDispenserStateEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashMachineDeviceDispenserStateEnum() override;

    CashMachineDeviceDispenserStateEnum& operator=(const CashMachineDeviceDispenserStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashMachineDeviceDispenserStateEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashMachineDeviceDispenserStateEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashMachineDeviceDispenserStateEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashMachineDeviceDispenserStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The device state that a cash device's update-status worker receives by name.
class DeviceStateEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        DEVICE_ERROR = 1,
        DEVICE_NORMAL = 2,
        DEVICE_INITIALIZE = 3,
        DEVICE_RESPONSE = 4,
        DEVICE_DISABLE = 5,
        VALUE_END_OF_LIST = 6
    };

    DeviceStateEnum();
    DeviceStateEnum(const int& nValue);
    DeviceStateEnum(const ContainedValues& eValue);
    DeviceStateEnum(LPCTSTR szValue);
    DeviceStateEnum(const DeviceStateEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~DeviceStateEnum() override;

    DeviceStateEnum& operator=(const DeviceStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    DeviceStateEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const DeviceStateEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual DeviceStateEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    DeviceStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// A request that the cash device manager services for a cash device, by name.
class CashDeviceRequestEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        SetDispenserState = 1,
        SetAcceptorState = 2,
        SetDeviceOnline = 3,
        SetDeviceInitialization = 4,
        EnableAcceptor = 5,
        EnableDispenser = 6,
        DisableAcceptor = 7,
        DisableDispenser = 8,
        RequestDeviceStatus = 9,
        Dispense = 10,
        RequestDispenseStatus = 11,
        ResetDeviceStatusDetail = 12,
        ResetCashInputSequence = 13,
        EndCashInputSequence = 14,
        UpdateDispenserStateIdle = 15,
        RequestVersionInfo = 16,
        ResetDevice = 17,
        EnableSendUpdatedTotalsOnChange = 18,
        DisableSendUpdatedTotalsOnChange = 19,
        VALUE_END_OF_LIST = 20
    };

    CashDeviceRequestEnum();
    CashDeviceRequestEnum(const int& nValue);
    CashDeviceRequestEnum(const ContainedValues& eValue);
    CashDeviceRequestEnum(LPCTSTR szValue);
    CashDeviceRequestEnum(const CashDeviceRequestEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashDeviceRequestEnum() override;

    CashDeviceRequestEnum& operator=(const CashDeviceRequestEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashDeviceRequestEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashDeviceRequestEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashDeviceRequestEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashDeviceRequestEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The kind of a cash accounting log entry; its name is written as the entry's token.
class CashAccountinglogEntryEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CASH_SEQ_TOKEN_OPEN_LANE = 1,
        CASH_SEQ_TOKEN_CLOSE_LANE = 2,
        CASH_SEQ_TOKEN_ACCEPTORS_ENABLED = 3,
        CASH_SEQ_TOKEN_ACCEPTORS_DISABLED = 4,
        CASH_SEQ_TOKEN_START_TRANSACTION = 5,
        CASH_SEQ_TOKEN_END_TRANSACTION = 6,
        CASH_SEQ_TOKEN_TRANSACTION_NUMBER = 7,
        CASH_SEQ_TOKEN_ACCEPT = 8,
        CASH_SEQ_TOKEN_IN_ESCROW = 9,
        CASH_SEQ_TOKEN_ACCEPT_AMOUNT_ACKNOWLEDGED = 10,
        CASH_SEQ_TOKEN_DISPENSE_COMMAND = 11,
        CASH_SEQ_TOKEN_DISPENSE_COMMAND_EXPANDED = 12,
        CASH_SEQ_TOKEN_DISPENSE_VERIFIED = 13,
        CASH_SEQ_TOKEN_DISPENSE_VERIFIED_EXPANDED = 14,
        CASH_SEQ_TOKEN_DISPENSE_REJECTED = 15,
        CASH_SEQ_TOKEN_DISPENSE_REJECTED_EXPANDED = 16,
        CASH_SEQ_TOKEN_DISPENSE_COMPLETE = 17,
        CASH_SEQ_TOKEN_DISPENSE_FAILED = 18,
        CASH_SEQ_TOKEN_TOTALS_CLEARED = 19,
        CASH_SEQ_TOKEN_PRINT_VOUCHER = 20,
        CASH_SEQ_TOKEN_DISPENSE_MAX_EXCEEDED = 21,
        VALUE_END_OF_LIST = 22
    };

    CashAccountinglogEntryEnum();
    CashAccountinglogEntryEnum(const int& nValue);
    CashAccountinglogEntryEnum(const ContainedValues& eValue);
    CashAccountinglogEntryEnum(LPCTSTR szValue);
    CashAccountinglogEntryEnum(const CashAccountinglogEntryEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashAccountinglogEntryEnum() override;

    CashAccountinglogEntryEnum& operator=(const CashAccountinglogEntryEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashAccountinglogEntryEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashAccountinglogEntryEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashAccountinglogEntryEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashAccountinglogEntryEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The lane state that every lane type shares.
class ItemHandlerBaseStateEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        LANE_STARTUP = 1,
        INACTIVE = 2,
        ITEM_IN_PROCESS = 3,
        MULTIPLE_ITEMS = 4,
        REJECT_ONE = 5,
        REJECTING_ALL = 6,
        FORCE_VALIDATE = 7,
        SPEED_MODE = 8,
        TENDERING = 9,
        SA_MODE = 10,
        SA_MODE_ITEM_PROCESS = 11,
        PRE_SCAN = 12,
        VALUE_END_OF_LIST = 13
    };

    ItemHandlerBaseStateEnum();
    ItemHandlerBaseStateEnum(const int& nValue);
    ItemHandlerBaseStateEnum(const ContainedValues& eValue);
    ItemHandlerBaseStateEnum(LPCTSTR szValue);
    ItemHandlerBaseStateEnum(const ItemHandlerBaseStateEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemHandlerBaseStateEnum() override;

    ItemHandlerBaseStateEnum& operator=(const ItemHandlerBaseStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    ItemHandlerBaseStateEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemHandlerBaseStateEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemHandlerBaseStateEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemHandlerBaseStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The lane state of a kiosk lane.
class KioskLaneItemHandlerStateEnum : public ItemHandlerBaseStateEnum
{
public:
    // The values of this class above those of ItemHandlerBaseStateEnum, whose names and
    // VALUE_UNKNOWN it shares.
    enum ContainedValues : int32_t
    {
        NO_ACTIVE_TRANSACTION = 14,
        ACTIVE_TRANS_NO_ITEM = 15,
        VALUE_END_OF_LIST = 16
    };

    KioskLaneItemHandlerStateEnum();
    KioskLaneItemHandlerStateEnum(const int& nValue);
    KioskLaneItemHandlerStateEnum(const ContainedValues& eValue);
    KioskLaneItemHandlerStateEnum(LPCTSTR szValue);
    KioskLaneItemHandlerStateEnum(const KioskLaneItemHandlerStateEnum& src) : ItemHandlerBaseStateEnum(src) {}
    ~KioskLaneItemHandlerStateEnum() override;

    // By number and by name as ItemHandlerBaseStateEnum; the name forms reach this class's names.
    using ItemHandlerBaseStateEnum::operator=;
    KioskLaneItemHandlerStateEnum& operator=(const KioskLaneItemHandlerStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    KioskLaneItemHandlerStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

    zelkString StringOf() const override;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

protected:
    void AssignValue(LPCTSTR szValue) override;
};

// The lane state of a mini lane.
class MiniLaneItemHandlerStateEnum : public ItemHandlerBaseStateEnum
{
public:
    // The values of this class above those of ItemHandlerBaseStateEnum, whose names and
    // VALUE_UNKNOWN it shares.
    enum ContainedValues : int32_t
    {
        NO_ACTIVE_TRANSACTION = 14,
        ACTIVE_TRANS_NO_ITEM = 15,
        CLEARING_BAGGING_AREA = 16,
        SA_MODE_LEARN_ITEM = 17,
        LEARN_SECURITY = 18,
        VALUE_END_OF_LIST = 19
    };

    MiniLaneItemHandlerStateEnum();
    MiniLaneItemHandlerStateEnum(const int& nValue);
    MiniLaneItemHandlerStateEnum(const ContainedValues& eValue);
    MiniLaneItemHandlerStateEnum(LPCTSTR szValue);
    MiniLaneItemHandlerStateEnum(const MiniLaneItemHandlerStateEnum& src) : ItemHandlerBaseStateEnum(src) {}
    ~MiniLaneItemHandlerStateEnum() override;

    // By number and by name as ItemHandlerBaseStateEnum; the name forms reach this class's names.
    using ItemHandlerBaseStateEnum::operator=;
    MiniLaneItemHandlerStateEnum& operator=(const MiniLaneItemHandlerStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    MiniLaneItemHandlerStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

    zelkString StringOf() const override;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

protected:
    void AssignValue(LPCTSTR szValue) override;
};

// The lane state of a full lane.
class FullLaneItemHandlerStateEnum : public ItemHandlerBaseStateEnum
{
public:
    // The values of this class above those of ItemHandlerBaseStateEnum, whose names and
    // VALUE_UNKNOWN it shares.
    enum ContainedValues : int32_t
    {
        NO_ACTIVE_ITEMS = 14,
        CLEARING_BELTS = 15,
        VALIDATE_1_CLEAR_2 = 16,
        THROW_THRU_REJECT = 17,
        NO_ITEM_BAF = 18,
        MULTI_ITEM_BAF = 19,
        RETRIEVE_ITEM = 20,
        CONFUSED = 21,
        VALUE_END_OF_LIST = 22
    };

    FullLaneItemHandlerStateEnum();
    FullLaneItemHandlerStateEnum(const int& nValue);
    FullLaneItemHandlerStateEnum(const ContainedValues& eValue);
    FullLaneItemHandlerStateEnum(LPCTSTR szValue);
    FullLaneItemHandlerStateEnum(const FullLaneItemHandlerStateEnum& src) : ItemHandlerBaseStateEnum(src) {}
    ~FullLaneItemHandlerStateEnum() override;

    // By number and by name as ItemHandlerBaseStateEnum; the name forms reach this class's names.
    using ItemHandlerBaseStateEnum::operator=;
    FullLaneItemHandlerStateEnum& operator=(const FullLaneItemHandlerStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    FullLaneItemHandlerStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

    zelkString StringOf() const override;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

protected:
    void AssignValue(LPCTSTR szValue) override;
};

// A motion event that reaches an item on every lane type (the kiosk lane's events):
// NO_EVENT or a single bit.
class MotionEventBaseEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        NO_EVENT = 0,
        NEW_ITEM = 1,
        TIMEOUT = 2,
        SEC_REC_RCV = 4,
        POS_REC_RCV = 8,
        IN_MOTION = 16,
        ABORT_RCV = 32,
        ASSISTANT_SCAN = 64,
        ITEM_TYPE_CHANGE = 128,
        LOG_RECORD_SENT = 256,
        VALID_WEIGHT = 512,
        VALUE_END_OF_LIST = 513
    };

    MotionEventBaseEnum();
    MotionEventBaseEnum(const int& nValue);
    MotionEventBaseEnum(const ContainedValues& eValue);
    MotionEventBaseEnum(LPCTSTR szValue);
    MotionEventBaseEnum(const MotionEventBaseEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~MotionEventBaseEnum() override;

    MotionEventBaseEnum& operator=(const MotionEventBaseEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    MotionEventBaseEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const MotionEventBaseEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual MotionEventBaseEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    MotionEventBaseEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// A motion event of a mini lane: the shared bits and bits 10 to 13.
class MiniLaneMotionEventEnum : public MotionEventBaseEnum
{
public:
    // The values of this class above those of MotionEventBaseEnum, whose names and
    // VALUE_UNKNOWN it shares.
    enum ContainedValues : int32_t
    {
        ZERO_WGT_SECURITY_TIMEOUT = 1024,
        NEG_WEIGHT = 2048,
        NEW_BASE_WEIGHT = 4096,
        SCALE_STATUS_REQUEST = 8192,
        VALUE_END_OF_LIST = 8193
    };

    MiniLaneMotionEventEnum();
    MiniLaneMotionEventEnum(const int& nValue);
    MiniLaneMotionEventEnum(const ContainedValues& eValue);
    MiniLaneMotionEventEnum(LPCTSTR szValue);
    MiniLaneMotionEventEnum(const MiniLaneMotionEventEnum& src) : MotionEventBaseEnum(src) {}
    ~MiniLaneMotionEventEnum() override;

    // By number and by name as MotionEventBaseEnum; the name forms reach this class's names.
    using MotionEventBaseEnum::operator=;
    MiniLaneMotionEventEnum& operator=(const MiniLaneMotionEventEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    MiniLaneMotionEventEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

    zelkString StringOf() const override;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

protected:
    void AssignValue(LPCTSTR szValue) override;
};

// A motion event of a full lane: the shared bits, bits 10 to 18, 20 and 21 (bit 19
// names nothing).
class FullLaneMotionEventEnum : public MotionEventBaseEnum
{
public:
    // The values of this class above those of MotionEventBaseEnum, whose names and
    // VALUE_UNKNOWN it shares.
    enum ContainedValues : int32_t
    {
        FRONT_ARCH_VALIDATE = 1024,
        FRONT_BREAK = 2048,
        FRONT_UNBREAK = 4096,
        REAR_BREAK = 8192,
        REAR_UNBREAK = 16384,
        FLAT_ITEM_VALIDATE = 32768,
        BAG_SENSOR_BREAK = 65536,
        BAG_SENSOR_UNBREAK = 131072,
        REAR_MULTIBREAK = 262144,
        SAFETY_SENSOR_OPEN = 1048576,
        SAFETY_SENSOR_CLOSED = 2097152,
        VALUE_END_OF_LIST = 2097153
    };

    FullLaneMotionEventEnum();
    FullLaneMotionEventEnum(const int& nValue);
    FullLaneMotionEventEnum(const ContainedValues& eValue);
    FullLaneMotionEventEnum(LPCTSTR szValue);
    FullLaneMotionEventEnum(const FullLaneMotionEventEnum& src) : MotionEventBaseEnum(src) {}
    ~FullLaneMotionEventEnum() override;

    // By number and by name as MotionEventBaseEnum; the name forms reach this class's names.
    using MotionEventBaseEnum::operator=;
    FullLaneMotionEventEnum& operator=(const FullLaneMotionEventEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    FullLaneMotionEventEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

    zelkString StringOf() const override;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

protected:
    void AssignValue(LPCTSTR szValue) override;
};

// The lane action that every lane type shares (the kiosk lane's actions).
class ItemHandlerActionBaseEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        NO_LANE_ACTION = 1,
        PROCESS_LEAD_ITEM = 2,
        STOP_FOR_VALIDATION = 3,
        VALIDATION = 4,
        EVALUATE_NEW_LEAD = 5,
        REJECT = 6,
        REJECT_COMPLETE = 7,
        REJECT_FAIL = 8,
        NEW_VALIDATE = 9,
        WAIT_FOR_DEVICES_READY = 10,
        EXIT_LANE_STARTUP = 11,
        INIT_LANE_STARTUP = 12,
        WAIT_FOR_TT_TIMEOUT = 13,
        LANE_STARTUP_SCALE = 14,
        ERROR_LANE_STARTUP = 15,
        WAIT_FOR_SECURITY_MODULE_READY = 16,
        WAIT_FOR_LANE_OPEN = 17,
        WAIT_FOR_RECOVERY = 18,
        WAIT_FOR_VALIDATION = 19,
        VALUE_END_OF_LIST = 20
    };

    ItemHandlerActionBaseEnum();
    ItemHandlerActionBaseEnum(const int& nValue);
    ItemHandlerActionBaseEnum(const ContainedValues& eValue);
    ItemHandlerActionBaseEnum(LPCTSTR szValue);
    ItemHandlerActionBaseEnum(const ItemHandlerActionBaseEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemHandlerActionBaseEnum() override;

    ItemHandlerActionBaseEnum& operator=(const ItemHandlerActionBaseEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    ItemHandlerActionBaseEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemHandlerActionBaseEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemHandlerActionBaseEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemHandlerActionBaseEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The lane action of a mini lane.
class MiniLaneItemHandlerActionEnum : public ItemHandlerActionBaseEnum
{
public:
    // The values of this class above those of ItemHandlerActionBaseEnum, whose names and
    // VALUE_UNKNOWN it shares.
    enum ContainedValues : int32_t
    {
        INIT_VAL_CLEAR = 21,
        WAIT_FOR_SCALE_ZERO = 22,
        EXTRA_ITEM_HANDLING = 23,
        BAG_REMOVAL_HANDLING = 24,
        BAG_REPLACED = 25,
        PLATTER_CLEAR = 26,
        WAIT_FOR_EXTRA_ITEM_CLEAR = 27,
        WAIT_TO_SET_NEW_BASE_WEIGHT = 28,
        WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK = 29,
        ACCEPT_INVALID_SECURITY = 30,
        WAIT_FOR_BAG_CLEAR_REQUEST = 31,
        WAIT_FOR_PLATTER_CLEAR = 32,
        MAX_WEIGHT_LIMIT = 33,
        VALUE_END_OF_LIST = 34
    };

    MiniLaneItemHandlerActionEnum();
    MiniLaneItemHandlerActionEnum(const int& nValue);
    MiniLaneItemHandlerActionEnum(const ContainedValues& eValue);
    MiniLaneItemHandlerActionEnum(LPCTSTR szValue);
    MiniLaneItemHandlerActionEnum(const MiniLaneItemHandlerActionEnum& src) : ItemHandlerActionBaseEnum(src) {}
    ~MiniLaneItemHandlerActionEnum() override;

    // By number and by name as ItemHandlerActionBaseEnum; the name forms reach this class's names.
    using ItemHandlerActionBaseEnum::operator=;
    MiniLaneItemHandlerActionEnum& operator=(const MiniLaneItemHandlerActionEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    MiniLaneItemHandlerActionEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

    zelkString StringOf() const override;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

protected:
    void AssignValue(LPCTSTR szValue) override;
};

// The lane action of a full lane.
class FullLaneItemHandlerActionEnum : public ItemHandlerActionBaseEnum
{
public:
    // The values of this class above those of ItemHandlerActionBaseEnum, whose names and
    // VALUE_UNKNOWN it shares.
    enum ContainedValues : int32_t
    {
        START_REAR_BELT = 21,
        WAIT_FOR_ARCH_UNBLOCK = 22,
        REJECT_FRONT_WAIT_FOR_TIMEOUT = 23,
        REJECT_REAR_WAIT_FOR_TIMEOUT = 24,
        REJECT_ITEM_FRONT = 25,
        REJECT_ITEM_REAR = 26,
        REJECT_ITEM_REAR_ON_FRONT_BELT = 27,
        INIT_THROW_THRU = 28,
        INIT_VAL_CLEAR = 29,
        BEGIN_REJECT_THROW_THRU = 30,
        REJECT_THROW_THRU = 31,
        BELT_TIMEOUT = 32,
        RETRIEVE_WAIT_FOR_TIMEOUT = 33,
        RETRIEVE_ITEM_FRONT = 34,
        RETRIEVE_ITEM_REAR_ON_FRONT = 35,
        RETRIEVE_ITEM_REAR = 36,
        RETRIEVE_FAIL = 37,
        INIT_NO_ITEM_BAF = 38,
        WAIT_FOR_NO_ITEM_BAF_TIMEOUT = 39,
        WAIT_FOR_NO_ITEM_BAF_CLEAR = 40,
        EXIT_NO_ITEM_BAF = 41,
        INIT_MULTI_ITEM_BAF = 42,
        MULTI_ITEM_BAF_PROCESS = 43,
        EXIT_MULTI_ITEM_BAF = 44,
        LANE_STARTUP_ARCHES = 45,
        WAIT_FOR_SHOPPER_ASSIST_SCAN = 46,
        EXIT_CONFUSED = 47,
        INIT_SA_MODE = 48,
        WAIT_FOR_SA = 49,
        EXIT_SA_MODE = 50,
        INIT_TENDERING = 51,
        SPEED_MODE_START_FRONT = 52,
        SPEED_MODE_START_REAR = 53,
        SPEED_MODE_START_BOTH = 54,
        SPEED_MODE_STOP_FRONT = 55,
        SPEED_MODE_STOP_REAR = 56,
        VALUE_END_OF_LIST = 57
    };

    FullLaneItemHandlerActionEnum();
    FullLaneItemHandlerActionEnum(const int& nValue);
    FullLaneItemHandlerActionEnum(const ContainedValues& eValue);
    FullLaneItemHandlerActionEnum(LPCTSTR szValue);
    FullLaneItemHandlerActionEnum(const FullLaneItemHandlerActionEnum& src) : ItemHandlerActionBaseEnum(src) {}
    ~FullLaneItemHandlerActionEnum() override;

    // By number and by name as ItemHandlerActionBaseEnum; the name forms reach this class's names.
    using ItemHandlerActionBaseEnum::operator=;
    FullLaneItemHandlerActionEnum& operator=(const FullLaneItemHandlerActionEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    FullLaneItemHandlerActionEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

    zelkString StringOf() const override;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

protected:
    void AssignValue(LPCTSTR szValue) override;
};

// The correction state that the mini lane keeps for each item.
class MiniLaneCorrectionStateEnum : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        ICS_NORMAL = 1,
        ICS_INVALID = 2,
        ICS_NOT_IN_BAG = 3,
        ICS_PASS_AROUND = 4,
        ICS_EARLY_BAG_REMOVAL = 5,
        VALUE_END_OF_LIST = 6
    };

    MiniLaneCorrectionStateEnum();
    MiniLaneCorrectionStateEnum(const int& nValue);
    MiniLaneCorrectionStateEnum(const ContainedValues& eValue);
    MiniLaneCorrectionStateEnum(LPCTSTR szValue);
    MiniLaneCorrectionStateEnum(const MiniLaneCorrectionStateEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~MiniLaneCorrectionStateEnum() override;

    MiniLaneCorrectionStateEnum& operator=(const MiniLaneCorrectionStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    MiniLaneCorrectionStateEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const MiniLaneCorrectionStateEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual MiniLaneCorrectionStateEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    MiniLaneCorrectionStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};
