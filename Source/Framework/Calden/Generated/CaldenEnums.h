// The enumerated values of the framework's documents and packets. Each class holds one
// value and converts it between its number and its name, the text that stands for it in
// documents and packets. All the classes share one contract:
//
// - VALUE_UNKNOWN (-1) means that no value is set or that the last text assigned named no
//   value; VALUE_END_OF_LIST is one above the last own value.
// - Construction and assignment from a number or an enumerator store it as it is, with no
//   range test; a number that names no value reads back as the empty text.
// - Assignment from a text sets the value whose name equals the whole text, byte for byte
//   and in the same case, and -1 when none does; the value held before is lost. A null
//   text counts as the empty text, which names no value.
// - StringOf gives the current value's name, or the empty text; comparison with a text
//   compares that name with the whole text.
// - GetContainedValueList appends every name, in declaration order, to the caller's list.
//
// An object holds its number only; the names are constants. One object shared between
// threads needs its owner's lock.
//
// Generated from Descriptions/CaldenEnums.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <cstdint>
#include <vector>

#include "TypedDataEnumeration.h"
#include "WinTypes.h"
#include "ZelkString.h"

// The play priority of an audio lookup entry.
class AudioPriorityEnum : public TypedDataEnumeration
{
public:
    // The underlying type is fixed as int32_t, so a cast from any number in m_Value has a defined
    // result, even for 0 or 99, which no enumerator here carries. The enumeration is nested, so
    // another class can use the same enumerator name with a different number; outside the class
    // the class name goes in front, as in AudioPriorityEnum::low.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        // The numbers rise with the priority, so two named values can be ranked by Value(): high
        // (3) is above normal (2). Rule out -1 and numbers from 4 up first, as they would rank
        // below low and above high.
        low = 1,
        normal = 2,
        high = 3,
        // An exclusive bound for loops: starting at low and stopping before this one visits 1, 2
        // and 3. It is not a priority itself; stored in an object, 4 reads back as the empty text.
        VALUE_END_OF_LIST = 4
    };

    AudioPriorityEnum();
    // Not explicit, so a plain int turns into an object wherever one is expected, for instance as
    // a function argument, and without a range test on the way.
    AudioPriorityEnum(const int& nValue);
    AudioPriorityEnum(const ContainedValues& eValue);
    AudioPriorityEnum(LPCTSTR szValue);
    // Passes src to the base by name; a copy constructor that left this out would build the base
    // part with its default constructor instead of copying it.
    AudioPriorityEnum(const AudioPriorityEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    // The override compiles because the base destructor is virtual, so deleting an object through
    // a TypedDataEnumeration pointer runs this destructor as well.
    ~AudioPriorityEnum() override;

    // Copies the number and does not call the base's own assignment. Assigning an object to itself
    // just rewrites the same number, so no self-test is needed.
    AudioPriorityEnum& operator=(const AudioPriorityEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A literal 0 selects this overload as an exact match, while nullptr selects the text
    // overload. The results differ: 0 is stored as 0, whereas a null text leaves -1. Both then
    // read back as the empty text, but they are unequal as numbers.
    AudioPriorityEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    // An object converts to int and, by the next operator, to ContainedValues. With two
    // candidates, a switch on the object itself does not compile; switch on Value(), or on a cast
    // to ContainedValues if the compiler is to check the cases against the enumerators.
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    // Compares numbers, not names. Objects holding 0 and 4 are unequal although StringOf gives the
    // empty text for both.
    bool operator==(const AudioPriorityEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    // Goes by the name, unlike the overloads above. An object holding -1 and one holding 0 both
    // have the empty name, so each equals the empty text although the two are unequal to each
    // other.
    virtual bool operator==(LPCTSTR szValue) const;

    // Reports no failure: a name with one letter in the wrong case simply leaves -1. Callers that
    // read outside text should compare with VALUE_UNKNOWN afterwards, and keep a copy of the old
    // value if they may want it back.
    virtual AudioPriorityEnum& operator=(LPCTSTR szValue);
    // Returned by value, so the text stays valid after the object changes or is destroyed. An
    // empty result does not tell -1 from a stray number such as 0; Value() does.
    virtual zelkString StringOf() const;

    // Static, so no object is needed. The names come without their numbers: in a list that was
    // empty before the call, index 0 holds the name of value 1 and index 2 that of value 3.
    // Passing the same list twice leaves each name in it twice.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    AudioPriorityEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    // Protected, so outside callers bring a text in through the public constructor or assignment.
    // It returns nothing; the outcome is read from the value it leaves.
    virtual void AssignValue(LPCTSTR szValue);

    // Held as a plain int32_t rather than as ContainedValues because the number overloads may put
    // in a value that has no enumerator.
    int32_t m_Value;
};

// The level of one capture (trace) entry.
class CaptureLevelType : public TypedDataEnumeration
{
public:
    // The numbers are not one scale of severity. Errors start at 1, but
    // CAPTURE_LEVEL_ERROR_SHUTDOWN is 10, at the far end, and 5 to 8 tell interfaces apart. A test
    // such as "at most 2" takes ERROR and WARNING and misses ERROR_SHUTDOWN.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CAPTURE_LEVEL_ERROR = 1,
        CAPTURE_LEVEL_WARNING = 2,
        CAPTURE_LEVEL_NORMAL = 3,
        CAPTURE_LEVEL_DEBUG = 4,
        // The four interface levels sit side by side from 5 to 8, so a range test can pick them
        // out. A value added between them would shift the later numbers, and with them any number
        // already written elsewhere.
        CAPTURE_LEVEL_EXTERNAL_INTERFACE = 5,
        CAPTURE_LEVEL_INTERNAL_INTERFACE = 6,
        CAPTURE_LEVEL_HARDWARE_INTERFACE = 7,
        CAPTURE_LEVEL_FIRMWARE_INTERFACE = 8,
        CAPTURE_LEVEL_MARKPOINT = 9,
        CAPTURE_LEVEL_ERROR_SHUTDOWN = 10,
        VALUE_END_OF_LIST = 11
    };

    CaptureLevelType();
    CaptureLevelType(const int& nValue);
    CaptureLevelType(const ContainedValues& eValue);
    CaptureLevelType(LPCTSTR szValue);
    CaptureLevelType(const CaptureLevelType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CaptureLevelType() override;

    CaptureLevelType& operator=(const CaptureLevelType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Takes an unchecked number, so a level read as 0 or 11 is kept and shows up later as an empty
    // name. Compare with CAPTURE_LEVEL_ERROR (1) and VALUE_END_OF_LIST (11) before trusting a
    // number from outside.
    CaptureLevelType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CaptureLevelType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CaptureLevelType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Ten names are appended, for the values 1 to 10. To find the number of an entry in a list
    // that was empty before, add 1 to its index: index 9 belongs to 10,
    // CAPTURE_LEVEL_ERROR_SHUTDOWN.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CaptureLevelType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The role of a socket connection: a server exactly for SERVER.
class CommModeType : public TypedDataEnumeration
{
public:
    // There are more than two states to handle: besides 1 and 2 an object can hold -1 or a stray
    // number. Code that tests for SERVER alone sends all of those down the client path, so a
    // setting that must be valid needs its own test for CLIENT.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        CLIENT = 1,
        SERVER = 2,
        VALUE_END_OF_LIST = 3
    };

    CommModeType();
    CommModeType(const int& nValue);
    CommModeType(const ContainedValues& eValue);
    CommModeType(LPCTSTR szValue);
    CommModeType(const CommModeType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CommModeType() override;

    CommModeType& operator=(const CommModeType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A bool converts to int and lands here, so assigning true stores 1, which is CLIENT, and
    // false stores 0, which names no value. Pass an enumerator instead of the result of a test.
    CommModeType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CommModeType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CommModeType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Appends two names, that of CLIENT first, so in a list that was empty before, index 0 stands
    // for 1 and index 1 for 2.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CommModeType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The flow control of a serial port.
class FlowControlType : public TypedDataEnumeration
{
public:
    // NONE is 1 here, not 0. Settings memory filled with zeros therefore holds no named flow
    // control, while the same zero in ParityType is its NONE.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        NONE = 1,
        HARDWARE = 2,
        SOFTWARE = 3,
        VALUE_END_OF_LIST = 4
    };

    FlowControlType();
    FlowControlType(const int& nValue);
    FlowControlType(const ContainedValues& eValue);
    FlowControlType(LPCTSTR szValue);
    FlowControlType(const FlowControlType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~FlowControlType() override;

    FlowControlType& operator=(const FlowControlType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // An object of another class in this header also ends up here, because it converts to int.
    // Assigning a ParityType that holds ODD (1) stores 1, which reads as NONE in this class: the
    // number crosses over, the meaning does not.
    FlowControlType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const FlowControlType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual FlowControlType& operator=(LPCTSTR szValue);
    // Gives the empty text for -1 and for numbers outside 1 to 3, so text written from an unset
    // object cannot be turned back into a flow control.
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    FlowControlType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// A kind of link between options.
class LinkTypeEnum : public TypedDataEnumeration
{
public:
    // The values exclude one another; they are consecutive numbers, not bits. Combining
    // LINK_TYPE_GENERAL (1) with LINK_TYPE_PREVENT (2) by a bitwise or gives 3, which is
    // LINK_TYPE_SUSPEND. A pair of options with two kinds of link needs two objects.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        LINK_TYPE_GENERAL = 1,
        LINK_TYPE_PREVENT = 2,
        LINK_TYPE_SUSPEND = 3,
        VALUE_END_OF_LIST = 4
    };

    LinkTypeEnum();
    LinkTypeEnum(const int& nValue);
    LinkTypeEnum(const ContainedValues& eValue);
    LinkTypeEnum(LPCTSTR szValue);
    LinkTypeEnum(const LinkTypeEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~LinkTypeEnum() override;

    LinkTypeEnum& operator=(const LinkTypeEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Because the parameter is an int, the result of such arithmetic is accepted without a word: 1
    // | 2 arrives as 3 and is stored as LINK_TYPE_SUSPEND.
    LinkTypeEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const LinkTypeEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual LinkTypeEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Appends three names, which in a list that was empty before stand at index 0 to 2 for the
    // values 1 to 3.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    LinkTypeEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The parity of a serial port. Numbered from 0, so a member built from 0 reads NONE.
class ParityType : public TypedDataEnumeration
{
public:
    // The numbers equal those of the Win32 constants NOPARITY (0), ODDPARITY (1) and EVENPARITY
    // (2), so a renumbering here would break code that passes Value() straight to the Windows
    // serial port settings.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        // Zero is a real value in this class, so "not set" has to be tested as -1 and not as zero.
        // A loop over the values starts at NONE, not at 1, and ends before 3.
        NONE = 0,
        ODD = 1,
        EVEN = 2,
        VALUE_END_OF_LIST = 3
    };

    ParityType();
    ParityType(const int& nValue);
    ParityType(const ContainedValues& eValue);
    ParityType(LPCTSTR szValue);
    ParityType(const ParityType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ParityType() override;

    ParityType& operator=(const ParityType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // The literal 0 is an exact match for int and so means NONE here. nullptr goes to the text
    // overload and leaves -1, which is no parity at all.
    ParityType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ParityType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ParityType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // As the numbering starts at 0, an entry's index in a list that was empty before is the value
    // itself: index 2 is EVEN (2). The "add 1" that fits the classes numbered from 1 would be
    // wrong here.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ParityType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// When a data storage container is saved.
class PersistenceModelEnum : public TypedDataEnumeration
{
public:
    // Three exclusive choices from 1 to 3. A zero from cleared memory matches none of them, so
    // code that branches on this class needs a default branch for 0 and -1.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        Selective = 1,
        Automatic = 2,
        // A deliberate choice with a name of its own, and different from VALUE_UNKNOWN: 3 says
        // that the container is not saved, -1 says that no model was given.
        Never = 3,
        VALUE_END_OF_LIST = 4
    };

    PersistenceModelEnum();
    PersistenceModelEnum(const int& nValue);
    PersistenceModelEnum(const ContainedValues& eValue);
    PersistenceModelEnum(LPCTSTR szValue);
    PersistenceModelEnum(const PersistenceModelEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~PersistenceModelEnum() override;

    PersistenceModelEnum& operator=(const PersistenceModelEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    PersistenceModelEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const PersistenceModelEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    // A misspelled model in a document becomes -1, not Never and not the model held before. What
    // then happens to the container depends on how the reader of the value treats -1.
    virtual PersistenceModelEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    PersistenceModelEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The stop bits of a serial port. 0 is ONE and 2 is TWO; 1 names no value.
class StopBitsType : public TypedDataEnumeration
{
public:
    // The numbers have a gap. A loop from 0 up to 3 also meets 1, for which StringOf gives the
    // empty text, so loop over the names or skip the empty ones. They equal the Win32 constants
    // ONESTOPBIT (0) and TWOSTOPBITS (2); 1 is one and a half stop bits there and has no
    // enumerator here.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        ONE = 0,
        TWO = 2,
        VALUE_END_OF_LIST = 3
    };

    StopBitsType();
    StopBitsType(const int& nValue);
    StopBitsType(const ContainedValues& eValue);
    StopBitsType(LPCTSTR szValue);
    StopBitsType(const StopBitsType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~StopBitsType() override;

    StopBitsType& operator=(const StopBitsType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Takes the enumerator's number, not the count of stop bits. Assigning 1 for one stop bit
    // stores a number without a name; ONE is 0. Assigning 2 happens to match TWO.
    StopBitsType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const StopBitsType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual StopBitsType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // The index is not the value here. Two names are appended: in a list that was empty before,
    // index 0 is ONE (0) but index 1 is TWO (2). Turn an entry back into a number by assigning its
    // text to an object.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    StopBitsType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The priority of a framework thread, lowest first.
class ThreadPriorityType : public TypedDataEnumeration
{
public:
    // These are the framework's own numbers and differ from those of Win32, where
    // THREAD_PRIORITY_LOWEST is -2, normal is 0 and THREAD_PRIORITY_HIGHEST is 2. Passed on
    // unchanged, PRIORITY_LOWEST (1) would mean above normal to SetThreadPriority, so a mapping is
    // needed.
    enum ContainedValues : int32_t
    {
        // Here -1 means that no priority is set, whereas the Win32 priority -1 is a real one, just
        // below normal. Deal with this value before mapping a priority to the system's.
        VALUE_UNKNOWN = -1,
        PRIORITY_LOWEST = 1,
        PRIORITY_LOW = 2,
        PRIORITY_NORMAL = 3,
        PRIORITY_HIGH = 4,
        PRIORITY_HIGHEST = 5,
        VALUE_END_OF_LIST = 6
    };

    ThreadPriorityType();
    ThreadPriorityType(const int& nValue);
    ThreadPriorityType(const ContainedValues& eValue);
    ThreadPriorityType(LPCTSTR szValue);
    ThreadPriorityType(const ThreadPriorityType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ThreadPriorityType() override;

    ThreadPriorityType& operator=(const ThreadPriorityType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Arithmetic on priorities is not clamped: one step above PRIORITY_HIGHEST stores 6, and one
    // step below PRIORITY_LOWEST stores 0; neither has a name.
    ThreadPriorityType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ThreadPriorityType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ThreadPriorityType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ThreadPriorityType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The availability state of the lane. __REFRESH__ and __CLEAR__ are requests about
// the states passed on before rather than states of their own.
class AvailabilityStateEnum : public TypedDataEnumeration
{
public:
    // The numbers group related states but do not rank them. The idle states are 5 to 7, the busy
    // ones 8 to 10 and the closed ones 12 to 14, with CLOSING (11) just outside the last group. A
    // range test on a group holds as long as no value is put in between.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        __NEW__ = 1,
        OFFLINE = 2,
        // Error states do not lie together: this one is 3 and CLOSED_ERROR is 14, so a test for an
        // error has to name both.
        OFFLINE_ERROR = 3,
        OPENING = 4,
        IDLE = 5,
        IDLE_SA_HALTED = 6,
        IDLE_LIMITED = 7,
        BUSY = 8,
        BUSY_SA_HALTED = 9,
        BUSY_LIMITED = 10,
        CLOSING = 11,
        CLOSED = 12,
        CLOSED_LIMITED = 13,
        CLOSED_ERROR = 14,
        SOFTWARE_DISTRIBUTION = 15,
        SUPPORT_APPLICATION = 16,
        // The two requests, 17 and 18, come before a true state, UNAVAILABLE (19). A test such as
        // "below 17" for true states would leave out UNAVAILABLE; exclude 17 and 18 by name
        // instead.
        __REFRESH__ = 17,
        __CLEAR__ = 18,
        UNAVAILABLE = 19,
        VALUE_END_OF_LIST = 20
    };

    AvailabilityStateEnum();
    AvailabilityStateEnum(const int& nValue);
    AvailabilityStateEnum(const ContainedValues& eValue);
    AvailabilityStateEnum(LPCTSTR szValue);
    AvailabilityStateEnum(const AvailabilityStateEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~AvailabilityStateEnum() override;

    AvailabilityStateEnum& operator=(const AvailabilityStateEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Stores requests and states alike. Code that keeps the lane's current state in such an object
    // must filter out 17 and 18 beforehand, or the state it held is overwritten by a request.
    AvailabilityStateEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const AvailabilityStateEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual AvailabilityStateEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // The appended names include those of __NEW__ and of the two requests, so a list of choices
    // built from this call has to drop them if true states alone are wanted.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    AvailabilityStateEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// A command carried by a lane-manager packet.
class LaneManagerActionsEnums : public TypedDataEnumeration
{
public:
    // Two values speak of a shutdown: SHUTDOWN (2) stands by itself, while
    // POWEREVENT_MONITORING_SHUTDOWN (6) belongs to the power event group, which runs from 3 to 6.
    // A handler has to keep them apart by the full enumerator.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        RESET = 1,
        SHUTDOWN = 2,
        POWEREVENT_MONITORING_ON = 3,
        POWEREVENT_MONITORING_OFF = 4,
        POWEREVENT_MONITORING_RESUME = 5,
        POWEREVENT_MONITORING_SHUTDOWN = 6,
        VALUE_END_OF_LIST = 7
    };

    LaneManagerActionsEnums();
    LaneManagerActionsEnums(const int& nValue);
    LaneManagerActionsEnums(const ContainedValues& eValue);
    LaneManagerActionsEnums(LPCTSTR szValue);
    LaneManagerActionsEnums(const LaneManagerActionsEnums& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~LaneManagerActionsEnums() override;

    LaneManagerActionsEnums& operator=(const LaneManagerActionsEnums& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // The number is taken as a command without a test. A SystemEventIdEnum assigned here passes
    // through int, so its OPEN_LANE_WARM (2) would become SHUTDOWN (2). Translate between the
    // classes by cases, not by assignment.
    LaneManagerActionsEnums& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const LaneManagerActionsEnums& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    // A command text that matches no name ends as -1, so a receiver that acts on RESET or SHUTDOWN
    // by comparison does nothing for it, provided its default branch is harmless.
    virtual LaneManagerActionsEnums& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    LaneManagerActionsEnums& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The severity of one systems-management log event, numbered from 0.
class SysmgmtLogEventSeverityDefinition : public TypedDataEnumeration
{
public:
    // The order is this list's own and not a ranking from worst to mildest: SYSMGMT_ERROR (5)
    // comes after SYSMGMT_WARNING (3) and SYSMGMT_NOTICE (4). A filter of "at most 3" keeps
    // warnings and drops errors. The numbers also differ from syslog, where emergency is 0,
    // critical 2 and error 3, so translate by name.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        // Zero is the critical severity, not an empty state. A number left at zero by mistake
        // would be reported as critical; the unset state is -1.
        SYSMGMT_CRITICAL = 0,
        SYSMGMT_EMERGENCY = 1,
        SYSMGMT_ALERT = 2,
        SYSMGMT_WARNING = 3,
        SYSMGMT_NOTICE = 4,
        SYSMGMT_ERROR = 5,
        SYSMGMT_INFO = 6,
        SYSMGMT_CONSUMER = 7,
        SYSMGMT_DEBUG = 8,
        SYSMGMT_TRACEPOINT = 9,
        VALUE_END_OF_LIST = 10
    };

    SysmgmtLogEventSeverityDefinition();
    SysmgmtLogEventSeverityDefinition(const int& nValue);
    SysmgmtLogEventSeverityDefinition(const ContainedValues& eValue);
    SysmgmtLogEventSeverityDefinition(LPCTSTR szValue);
    SysmgmtLogEventSeverityDefinition(const SysmgmtLogEventSeverityDefinition& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~SysmgmtLogEventSeverityDefinition() override;

    SysmgmtLogEventSeverityDefinition& operator=(const SysmgmtLogEventSeverityDefinition& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A syslog number is accepted but misread: error, 3 in syslog, is stored as 3 and read as
    // SYSMGMT_WARNING.
    SysmgmtLogEventSeverityDefinition& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const SysmgmtLogEventSeverityDefinition& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual SysmgmtLogEventSeverityDefinition& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Numbering from 0 makes the index equal to the value in a list that was empty before: index 5
    // is SYSMGMT_ERROR.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    SysmgmtLogEventSeverityDefinition& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// One lane system event reported to the remote management agent.
class SystemEventIdEnum : public TypedDataEnumeration
{
public:
    // The numbers follow a list of events, not a system of groups, so related events can lie far
    // apart: the extract events are 15 to 17, yet EXTRACT_TAKEN is 70. Name each event that a test
    // should catch. LogIdTypeDefintion numbers similar events differently, so the two need a
    // case-by-case translation.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        __NEW__ = 1,
        // Warm comes before cold here (2, 3), while LogIdTypeDefintion has cold before warm (51,
        // 52). Adding a fixed offset of 49 would turn a warm opening into a cold one.
        OPEN_LANE_WARM = 2,
        OPEN_LANE_COLD = 3,
        CLOSE_LANE = 4,
        OPEN_DIAGNOSTICS = 5,
        CLOSE_DIAGNOSTICS = 6,
        OPEN_EMULATOR = 7,
        CLOSE_EMULATOR = 8,
        EXIT_TO_DESKTOP = 9,
        POWER_FAIL = 10,
        POWER_FAIL_RESUME = 11,
        POWER_FAIL_SHUTDOWN = 12,
        APPLICATION_STATUS = 13,
        DEVICE_STATUS = 14,
        EXTRACT_AUTO = 15,
        EXTRACT_MANUAL = 16,
        EXTRACT_PESK_REQUESTED = 17,
        // The matching cancel event is two numbers on, not one: 18 is cancelled by 20 and 19 by
        // 21. The number right after REQUEST_ASSISTANCE_AUTO is the manual request.
        REQUEST_ASSISTANCE_AUTO = 18,
        REQUEST_ASSISTANCE_MANUAL = 19,
        REQUEST_ASSISTANCE_CANCEL_AUTO = 20,
        REQUEST_ASSISTANCE_CANCEL_MANUAL = 21,
        ASSISTANCE_ARRIVE = 22,
        REAR_ARCH_BLOCKED = 23,
        BAGGING_AREA_FULL = 24,
        BAGGING_AREA_CLEARED = 25,
        // Blocked and cleared are paired by a distance of two: front is 26 and 28, rear is 27 and
        // 29. For the bagging area above, the distance is one (24 and 25), so no single rule leads
        // from an event to its counterpart.
        FRONT_SAFETY_SENSOR_BLOCKED = 26,
        REAR_SAFETY_SENSOR_BLOCKED = 27,
        FRONT_SAFETY_SENSOR_CLEARED = 28,
        REAR_SAFETY_SENSOR_CLEARED = 29,
        CASHIER_CLEAR_ARCHES_OR_SENSORS = 30,
        STOP_TO_WEIGH = 31,
        VALIDATE_1_CLEAR_2 = 32,
        VERIFY_AGE = 33,
        REPRINT_RECEIPT = 34,
        PRINT_REGZ = 35,
        PURGE_REGZ = 36,
        SUSPEND_ESCORT = 37,
        AUDIT_IN_TRANSACTION = 38,
        AUDIT_END_TRANSACTION = 39,
        AUDIT_ITEM_REJECTS = 40,
        COUPON_REPORT = 41,
        COUPON_PICKUP = 42,
        SA_SCAN = 43,
        VARIABLE_WEIGHT_OVERRIDE_WARNING = 44,
        EARLY_BAG_REMOVAL = 45,
        EARLY_BAG_FORGIVENESS = 46,
        BAG_REMOVAL = 47,
        ITEM_SECURITY_INFO = 48,
        ITEM_SECURITY_ERROR = 49,
        ITEM_SECURITY_WARNING = 50,
        WEIGHT_MAX_WARNING = 51,
        WEIGHT_MAX_LIMIT = 52,
        GREEN_BUTTON = 53,
        RED_BUTTON = 54,
        MEMBERSHIP_BLOCK = 55,
        EXTRA_ITEM_DETECTED = 56,
        EXTRA_ITEM_REMOVED = 57,
        EXTRA_ITEM_CORRECTED = 58,
        LATE_ITEM_VALIDATION = 59,
        ITEM_SKIP_BAGGING = 60,
        SKIPPED_SECURITY_CHECK = 61,
        SA_SECURITY_OVERRIDE = 62,
        // The number is 63 here, but LaneManagerActionsEnums has a SHUTDOWN of 2. The first is an
        // event that is reported, the second a command; the class name in front decides which is
        // meant.
        SHUTDOWN = 63,
        ZERO_SECURITY_SCALE = 64,
        SECURITY_MODE_CHANGE = 65,
        TOSS_THROUGH = 66,
        CONFUSED = 67,
        VOID_TRANSACTION = 68,
        SUSPEND_TRANSACTION = 69,
        EXTRACT_TAKEN = 70,
        GUI_UPDATE_ERROR = 71,
        ITEM_HANDLER_BUG = 72,
        CASH_MAINTENANCE = 73,
        POS_CONTROLLER_OFFLINE = 74,
        POS_CONTROLLER_ONLINE = 75,
        CONFIGURATION_STATUS = 76,
        OPEN_LANE_HEALTH_CHECK = 77,
        CASH_VOUCHER_PRINT = 78,
        DATABASE_STATUS = 79,
        ITEM_HANDLER_TRACE = 80,
        VALUE_END_OF_LIST = 81
    };

    SystemEventIdEnum();
    SystemEventIdEnum(const int& nValue);
    SystemEventIdEnum(const ContainedValues& eValue);
    SystemEventIdEnum(LPCTSTR szValue);
    SystemEventIdEnum(const SystemEventIdEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~SystemEventIdEnum() override;

    SystemEventIdEnum& operator=(const SystemEventIdEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Stores the number of an event unchecked, so one from a sender with a longer list, say 81, is
    // kept as it is and has the empty name. The number is still there in Value() for a trace.
    SystemEventIdEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const SystemEventIdEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual SystemEventIdEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Appends 80 names, for 1 to 80. Reserving that much room in the vector beforehand saves it
    // from growing step by step.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    SystemEventIdEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The kind of one systems-management packet.
class SystemsManagementPacketTypeEnum : public TypedDataEnumeration
{
public:
    // LogInformationTypeDefintion covers similar packets with other numbers: availability is 2
    // here and 6 there, an item is 3 here and 4 there. Both start at 1 and end at 6, so a number
    // put into the wrong class still reads as a valid kind.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        LANE_EVENT = 1,
        LANE_AVAILABILITY = 2,
        LANE_ITEM = 3,
        LANE_TENDER = 4,
        LANE_TRANSACTION = 5,
        LANE_CASH_ACTIVITY = 6,
        VALUE_END_OF_LIST = 7
    };

    SystemsManagementPacketTypeEnum();
    SystemsManagementPacketTypeEnum(const int& nValue);
    SystemsManagementPacketTypeEnum(const ContainedValues& eValue);
    SystemsManagementPacketTypeEnum(LPCTSTR szValue);
    SystemsManagementPacketTypeEnum(const SystemsManagementPacketTypeEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~SystemsManagementPacketTypeEnum() override;

    SystemsManagementPacketTypeEnum& operator=(const SystemsManagementPacketTypeEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Assigning a LogInformationTypeDefintion compiles, since it converts to int, and its
    // ITEM_INFORMATION (4) would then be LANE_TENDER (4). Choose the packet kind by a switch on
    // the source value.
    SystemsManagementPacketTypeEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const SystemsManagementPacketTypeEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    // An unknown kind in a received packet gives -1. The original text is not kept in the object,
    // so log it before the assignment if it is needed to explain a rejected packet.
    virtual SystemsManagementPacketTypeEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    SystemsManagementPacketTypeEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The outcome of an item.
class ItemResultEnum : public TypedDataEnumeration
{
public:
    // Success is the single value SECURITY_VALIDATED (2). The numbers above it mix different
    // endings, so "greater than 2" covers a voided item as well as a rejected or aborted one.
    // __NEW__ (1) is none of these endings, and unlike -1 it has a name.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        __NEW__ = 1,
        SECURITY_VALIDATED = 2,
        VOIDED = 3,
        SECURITY_REJECT = 4,
        POS_EXCEPTION = 5,
        ABORTED = 6,
        VALUE_END_OF_LIST = 7
    };

    ItemResultEnum();
    ItemResultEnum(const int& nValue);
    ItemResultEnum(const ContainedValues& eValue);
    ItemResultEnum(LPCTSTR szValue);
    ItemResultEnum(const ItemResultEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemResultEnum() override;

    ItemResultEnum& operator=(const ItemResultEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // The results of items, tenders and transactions share the numbers 1 and 2 for new and
    // validated, and part after that: 4 is SECURITY_REJECT here but TRANSACTION_VOID_COLD in
    // TransactionResultEnum. A number copied between them looks right until such a case turns up.
    ItemResultEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemResultEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemResultEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Six names are appended, that of __NEW__ among them, so a report that lists final outcomes
    // from this call has to skip the first one.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemResultEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The identifier of one lane log record or log event; the events are the values
// from LOG_TYPE_EVENT_CRITICAL_ERROR on.
class LogIdTypeDefintion : public TypedDataEnumeration
{
public:
    // Values 1 to 48 are records and 49 to 117 are events, which makes "at least
    // LOG_TYPE_EVENT_CRITICAL_ERROR and below VALUE_END_OF_LIST" the test for an event. It relies
    // on the order: a new record identifier placed after 49 would be counted as an event.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        // Not the same as VALUE_UNKNOWN. This is 1, has a name and can be written to a log; -1 has
        // none and reads back as the empty text.
        LOG_TYPE_UNKNOWN = 1,
        LOG_TYPE_TRANSACTION = 2,
        LOG_TYPE_CASH = 3,
        LOG_TYPE_SECURITY_RECORD_ADDED = 4,
        LOG_TYPE_SECURITY_RECORD_DELETED = 5,
        LOG_TYPE_SECURITY_RECORD_MODIFIED = 6,
        // The reject identifiers run from 7 to 23, but LOG_TYPE_LONG_ITEM_REJECT is 39. A range
        // test for rejects needs that one added by name.
        LOG_TYPE_WEIGHT_REJECT = 7,
        LOG_TYPE_WEIGHT_CHANGED_REJECT = 8,
        LOG_TYPE_WEIGHT_HEIGHT_REJECT = 9,
        LOG_TYPE_HEIGHT_REJECT = 10,
        LOG_TYPE_EXTRA_BREAK_REJECT = 11,
        LOG_TYPE_NOT_ON_BELT_REJECT = 12,
        LOG_TYPE_ABORT_REJECT = 13,
        LOG_TYPE_OTHER_ITEM_REJECT = 14,
        LOG_TYPE_UNKNOWN_REJECT = 15,
        LOG_TYPE_NOF_REJECT = 16,
        LOG_TYPE_POS_RESTRICTED_REJECT = 17,
        LOG_TYPE_POS_WGT_QTY_REJECT = 18,
        LOG_TYPE_POS_LIMIT_REJECT = 19,
        LOG_TYPE_POS_ITEM_DATA_REJECT = 20,
        LOG_TYPE_POS_BAD_COUPON_REJECT = 21,
        LOG_TYPE_POS_OTHER_REJECT = 22,
        LOG_TYPE_POS_TIMEOUT_REJECT = 23,
        LOG_TYPE_OVERRIDE_SECURITY = 24,
        LOG_TYPE_LEARN_NOF = 25,
        LOG_TYPE_DEPT_KEY_IN = 26,
        LOG_TYPE_NEW_ITEM = 27,
        LOG_TYPE_ITEM_VOID = 28,
        LOG_TYPE_PROCESSED_NOF = 29,
        LOG_TYPE_PROCESSED_TYPE2_OVRIDE = 30,
        LOG_TYPE_CLEAR_LEARN_NOF = 31,
        LOG_TYPE_ACCEPT_COUPON = 32,
        LOG_TYPE_TRANSACTION_VOID = 33,
        LOG_TYPE_COUPON_CANCEL_NOT_IN_BOX = 34,
        LOG_TYPE_COUPON_VOID = 35,
        LOG_TYPE_ACCEPT_COUPON_CASHIER_ASSISTED = 36,
        LOG_TYPE_PRICE_OVERRIDE_NORMAL = 37,
        LOG_TYPE_PRICE_OVERRIDE_WGT_REQ = 38,
        LOG_TYPE_LONG_ITEM_REJECT = 39,
        LOG_TYPE_VALIDATE_SECURITY_FAILED = 40,
        LOG_TYPE_VALIDATE_NOT_IN_BAG = 41,
        LOG_TYPE_CASHIER_QUANTITY_ENTRY = 42,
        LOG_TYPE_MINI_LEARN = 43,
        LOG_TYPE_HAND_HELD_SCANNER = 44,
        LOG_TYPE_OVERRIDE_SECURITY_NEEDED = 45,
        LOG_TYPE_OVERRIDE_SECUIRTY_NOT_REJECTED = 46,
        LOG_TYPE_OVERRIDE_SECURITY_DB_SEC_OK = 47,
        LOG_TYPE_OVERRIDE_NOT_ON_BELT = 48,
        // The first event. The upper bound matters as much as this lower one: 118 or a larger
        // stray number would pass a test of "at least 49" without being an event.
        LOG_TYPE_EVENT_CRITICAL_ERROR = 49,
        LOG_TYPE_EVENT_TRAP_ERROR = 50,
        // Cold is 51 and warm is 52, the reverse of the order in SystemEventIdEnum, so translate
        // the two openings one by one.
        LOG_TYPE_EVENT_OPEN_LANE_COLD = 51,
        LOG_TYPE_EVENT_OPEN_LANE_WARM = 52,
        LOG_TYPE_EVENT_CLOSE_LANE = 53,
        LOG_TYPE_EVENT_CONFIG_INFO_CHANGED = 54,
        LOG_TYPE_EVENT_LANE_POWER_FAILURE = 55,
        LOG_TYPE_EVENT_OSTEL_POWER_FAILURE = 56,
        LOG_TYPE_EVENT_LAN_FAILURE = 57,
        LOG_TYPE_EVENT_PRINTER_ERROR = 58,
        LOG_TYPE_EVENT_TAKE_EXTRACT = 59,
        LOG_TYPE_EVENT_ZERO_SCALE = 60,
        LOG_TYPE_EVENT_TOUCHED_NEED_ASSISTANT = 61,
        LOG_TYPE_EVENT_TOUCHED_HOW_TO_USE = 62,
        LOG_TYPE_EVENT_AUTOMATIC_HELP = 63,
        LOG_TYPE_EVENT_REPRINT_RECEIPT = 64,
        LOG_TYPE_EVENT_OSTEL_ISP_CONNECT_ERROR = 65,
        LOG_TYPE_EVENT_OSTEL_FILE_UPDATE_ERROR = 66,
        LOG_TYPE_EVENT_OSTEL_MGR_RESTARTS = 67,
        LOG_TYPE_EVENT_ASSISTANCE_CARD_SCANNED = 68,
        LOG_TYPE_EVENT_LAST_ALTERNATE_RECORD_USED = 69,
        LOG_TYPE_EVENT_OSTEL_SEC_DB_UPDATE_FAILURE = 70,
        LOG_TYPE_EVENT_BEGIN_TRANSACTION_UNEXPECTED = 71,
        LOG_TYPE_EVENT_END_TRANSACTION_UNEXPECTED = 72,
        LOG_TYPE_EVENT_ITEM_INFORMATION_UNEXPECTED = 73,
        LOG_TYPE_EVENT_OSTEL_PENDING_FILE_ERROR = 74,
        LOG_TYPE_EVENT_LANE_PENDING_FILE_ERROR = 75,
        LOG_TYPE_EVENT_LOG_OBJECT_RECOVERY_FAILURE = 76,
        LOG_TYPE_EVENT_BAGGING_AREA_FULL = 77,
        LOG_TYPE_EVENT_CONFUSED_DIALOG = 78,
        LOG_TYPE_EVENT_STOPPED_BELT_TO_WEIGH = 79,
        LOG_TYPE_EVENT_SEC_MODULE_FAILURE = 80,
        LOG_TYPE_EVENT_SCANNER_SCALE_FAILURE = 81,
        LOG_TYPE_EVENT_SIGNATURE_CAP_FAILURE = 82,
        LOG_TYPE_EVENT_SEC_SCALE_EXCEED_MAX_WEIGHT = 83,
        LOG_TYPE_EVENT_COUPON_PICKUP = 84,
        LOG_TYPE_EVENT_AGE_CHECK = 85,
        LOG_TYPE_EVENT_PRINT_REG_Z_DATA = 86,
        LOG_TYPE_EVENT_PURGE_REG_Z_DATA = 87,
        LOG_TYPE_EVENT_CASH_INCOMPLETIONS = 88,
        LOG_TYPE_EVENT_EFT_TENDER_CANCELED = 89,
        LOG_TYPE_EVENT_EFT_TENDER_FAILED = 90,
        LOG_TYPE_EVENT_EFT_TENDER_INSUFFICIENT_FUNDS = 91,
        LOG_TYPE_EVENT_EFT_TENDER_USER_PARTIAL = 92,
        LOG_TYPE_EVENT_CHECK_COLLECTED = 93,
        LOG_TYPE_EVENT_CHECK_NOT_COLLECTED = 94,
        LOG_TYPE_EVENT_SECURITY_MOD_UPLOAD = 95,
        LOG_TYPE_EVENT_SUSPEND_ESCORT = 96,
        LOG_TYPE_EVENT_END_ORDER_ITEM_AUDIT = 97,
        LOG_TYPE_EVENT_IN_TRANS_SECURITY_AUDIT = 98,
        LOG_TYPE_EVENT_END_TRANS_SECURITY_AUDIT = 99,
        LOG_TYPE_EVENT_COUPON_LIMIT_INTERVENTION = 100,
        LOG_TYPE_EVENT_SA_SCAN_WITH_NO_ACTION = 101,
        LOG_TYPE_EVENT_LAST_ITEM_CORRECTED = 102,
        LOG_TYPE_EVENT_EARLY_BAG_REMOVAL = 103,
        LOG_TYPE_EVENT_EARLY_BAG_FORGIVENESS = 104,
        LOG_TYPE_EVENT_BAG_REMOVAL = 105,
        LOG_TYPE_EVENT_MAX_WEIGHT_WARNING = 106,
        LOG_TYPE_EVENT_MAX_WEIGHT_LIMIT = 107,
        // The extra item events are not neighbours: this one is 108 and
        // LOG_TYPE_EVENT_EXTRA_ITEM_REMOVED is 114, with unrelated events in between.
        LOG_TYPE_EVENT_EXTRA_ITEM = 108,
        LOG_TYPE_EVENT_LANGUAGE_SELECT = 109,
        LOG_TYPE_EVENT_GREEN_BUTTON = 110,
        LOG_TYPE_EVENT_RED_BUTTON = 111,
        LOG_TYPE_EVENT_SA_SCANNED_DURING_TRANSACTION = 112,
        LOG_TYPE_EVENT_MEMBERSHIP_BLOCK_OVERRIDE = 113,
        LOG_TYPE_EVENT_EXTRA_ITEM_REMOVED = 114,
        LOG_TYPE_EVENT_BOTTLE_DEPOSIT_NOT_COLLECTED = 115,
        LOG_TYPE_EVENT_BOTTLE_DEPOSIT_COLLECTED = 116,
        LOG_TYPE_EVENT_CASH_VOUCHER_PRINTED = 117,
        VALUE_END_OF_LIST = 118
    };

    LogIdTypeDefintion();
    LogIdTypeDefintion(const int& nValue);
    LogIdTypeDefintion(const ContainedValues& eValue);
    LogIdTypeDefintion(LPCTSTR szValue);
    LogIdTypeDefintion(const LogIdTypeDefintion& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~LogIdTypeDefintion() override;

    LogIdTypeDefintion& operator=(const LogIdTypeDefintion& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Stores any number, so an identifier computed from another list's number should be compared
    // with 1 and 117 first; a wrong one inside that range cannot be noticed here.
    LogIdTypeDefintion& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const LogIdTypeDefintion& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual LogIdTypeDefintion& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // In a list that was empty before, index 48 holds the name of the first event, value 49. A
    // caller who wants events alone can start there.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    LogIdTypeDefintion& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The kind of one logging information packet.
class LogInformationTypeDefintion : public TypedDataEnumeration
{
public:
    // A transaction is framed by two kinds, BEGIN_TRANSACTION (3) and END_TRANSACTION (5), with
    // ITEM_INFORMATION (4) between them. SystemsManagementPacketTypeEnum has a single
    // LANE_TRANSACTION (5) instead, so the kinds do not map one to one.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        REPORT_APPLICATION_STATUS = 1,
        SYSTEM_EVENT = 2,
        BEGIN_TRANSACTION = 3,
        ITEM_INFORMATION = 4,
        END_TRANSACTION = 5,
        AVAILABILITY_STATUS = 6,
        VALUE_END_OF_LIST = 7
    };

    LogInformationTypeDefintion();
    LogInformationTypeDefintion(const int& nValue);
    LogInformationTypeDefintion(const ContainedValues& eValue);
    LogInformationTypeDefintion(LPCTSTR szValue);
    LogInformationTypeDefintion(const LogInformationTypeDefintion& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~LogInformationTypeDefintion() override;

    LogInformationTypeDefintion& operator=(const LogInformationTypeDefintion& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // The shared number 5 shows why a direct assignment from SystemsManagementPacketTypeEnum
    // misleads: LANE_TRANSACTION would be stored as END_TRANSACTION, and no test would object.
    LogInformationTypeDefintion& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const LogInformationTypeDefintion& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual LogInformationTypeDefintion& operator=(LPCTSTR szValue);
    // For -1 the result is the empty text. A packet written with it cannot be sorted by kind when
    // read back, so set the kind before writing.
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    LogInformationTypeDefintion& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The outcome of a tender.
class TenderResultEnum : public TypedDataEnumeration
{
public:
    // New, validated and voided are three states, so "not voided" does not amount to validated: it
    // also holds for __NEW__ (1), for -1 and for stray numbers. Compare with
    // TENDER_RESULT_VALIDATED (2) to accept a tender.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        __NEW__ = 1,
        TENDER_RESULT_VALIDATED = 2,
        TENDER_RESULT_VOIDED = 3,
        VALUE_END_OF_LIST = 4
    };

    TenderResultEnum();
    TenderResultEnum(const int& nValue);
    TenderResultEnum(const ContainedValues& eValue);
    TenderResultEnum(LPCTSTR szValue);
    TenderResultEnum(const TenderResultEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~TenderResultEnum() override;

    TenderResultEnum& operator=(const TenderResultEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Assigning a TenderTypeDefinition is accepted through int and misread: its TENDER_NO_SALE (2)
    // becomes TENDER_RESULT_VALIDATED (2).
    TenderResultEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const TenderResultEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual TenderResultEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Three names are appended, for 1 to 3, after anything the caller's list already holds.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    TenderResultEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The outcome of a transaction.
class TransactionResultEnum : public TypedDataEnumeration
{
public:
    // Three different endings count as void: 3, 4 and 5. They are adjacent, so a range test works,
    // but a comparison with TRANSACTION_VOID_SA alone misses two of them. TRANSACTION_SUSPENDED
    // (6) lies above the voids and is not one of them.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        __NEW__ = 1,
        TRANSACTION_VALIDATED = 2,
        TRANSACTION_VOID_SA = 3,
        TRANSACTION_VOID_COLD = 4,
        TRANSACTION_VOID_ABORT = 5,
        TRANSACTION_SUSPENDED = 6,
        VALUE_END_OF_LIST = 7
    };

    TransactionResultEnum();
    TransactionResultEnum(const int& nValue);
    TransactionResultEnum(const ContainedValues& eValue);
    TransactionResultEnum(LPCTSTR szValue);
    TransactionResultEnum(const TransactionResultEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~TransactionResultEnum() override;

    TransactionResultEnum& operator=(const TransactionResultEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A TenderResultEnum holding TENDER_RESULT_VOIDED (3) would be taken in as TRANSACTION_VOID_SA
    // (3), which claims a particular kind of void that the tender never stated.
    TransactionResultEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const TransactionResultEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    // After a text that matches nothing, the object holds -1, which is neither validated nor void;
    // totals that count both groups leave such a transaction out.
    virtual TransactionResultEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    TransactionResultEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The stage of an action.
class ActionStatusDefinition : public TypedDataEnumeration
{
public:
    // The numbers are labels rather than steps to count through: ACTION_ERROR (7) lies above
    // ACTION_COMPLETE (6). "At least ACTION_COMPLETE" therefore takes failures as well as
    // successes; test for 6 to find the successes.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        ACTION_INIT = 1,
        ACTION_START = 2,
        ACTION_IDLE = 3,
        ACTION_ACTIVE = 4,
        ACTION_PENDING = 5,
        ACTION_COMPLETE = 6,
        ACTION_ERROR = 7,
        VALUE_END_OF_LIST = 8
    };

    ActionStatusDefinition();
    ActionStatusDefinition(const int& nValue);
    ActionStatusDefinition(const ContainedValues& eValue);
    ActionStatusDefinition(LPCTSTR szValue);
    ActionStatusDefinition(const ActionStatusDefinition& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ActionStatusDefinition() override;

    ActionStatusDefinition& operator=(const ActionStatusDefinition& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // The class does not guard the order of stages. Going from ACTION_COMPLETE back to
    // ACTION_START is stored like any other change, so the owner of the action has to enforce a
    // sequence if it needs one.
    ActionStatusDefinition& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    // Tests the number at the moment of the call. Where another thread moves the action on, the
    // comparison and the step that depends on it have to be made under one hold of the owner's
    // lock.
    bool operator==(const ActionStatusDefinition& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ActionStatusDefinition& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ActionStatusDefinition& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The issuer of a coupon.
class CouponType : public TypedDataEnumeration
{
public:
    // Two issuers, 1 and 2. An else branch after a test for Store also catches -1 and stray
    // numbers, so test for Manufacturer as well where the issuer decides what is done.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        Store = 1,
        Manufacturer = 2,
        VALUE_END_OF_LIST = 3
    };

    CouponType();
    CouponType(const int& nValue);
    CouponType(const ContainedValues& eValue);
    CouponType(LPCTSTR szValue);
    CouponType(const CouponType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CouponType() override;

    CouponType& operator=(const CouponType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A zero from a cleared record is kept as 0, which is neither issuer, and it is not equal to
    // VALUE_UNKNOWN either. A test for "not set" by -1 alone would miss it.
    CouponType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CouponType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    // The comparison is exact, so a blank before or after the issuer's name in the text is enough
    // to end up with -1; trim the text first.
    virtual CouponType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CouponType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The correction state of an item in the item handler's log record.
class ItemHandlerCorrectionType : public TypedDataEnumeration
{
public:
    // ICS_INVALID (2) is a state that an item can be given, with a name in the log record. It is
    // not the class's sign for a bad value, which is VALUE_UNKNOWN (-1) and has no name.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        ICS_NORMAL = 1,
        ICS_INVALID = 2,
        ICS_NOT_IN_BAG = 3,
        ICS_PASS_AROUND = 4,
        // Similar words carry other numbers elsewhere: EARLY_BAG_REMOVAL is 45 in
        // SystemEventIdEnum and LOG_TYPE_EVENT_EARLY_BAG_REMOVAL is 103 in LogIdTypeDefintion.
        // Here 5 describes one item's correction state.
        ICS_EARLY_BAG_REMOVAL = 5,
        VALUE_END_OF_LIST = 6
    };

    ItemHandlerCorrectionType();
    ItemHandlerCorrectionType(const int& nValue);
    ItemHandlerCorrectionType(const ContainedValues& eValue);
    ItemHandlerCorrectionType(LPCTSTR szValue);
    ItemHandlerCorrectionType(const ItemHandlerCorrectionType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemHandlerCorrectionType() override;

    ItemHandlerCorrectionType& operator=(const ItemHandlerCorrectionType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // An event number such as 45 is stored unchanged and then has no name; set this state from its
    // own enumerators.
    ItemHandlerCorrectionType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemHandlerCorrectionType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemHandlerCorrectionType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Appends five names, for the values 1 to 5, starting with that of ICS_NORMAL.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemHandlerCorrectionType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The kind of item that a lookup found.
class ItemLookupEnum : public TypedDataEnumeration
{
public:
    // UNKNOWN_ITEM (1) is a result of a lookup; -1 means that the object has not been given one.
    // Code that treats both as "unknown" loses the difference between a lookup that found nothing
    // known and one whose result was not set.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        UNKNOWN_ITEM = 1,
        NORMAL_ITEM = 2,
        COUPON_ITEM = 3,
        ASSISTANT_REQUIRED_ITEM = 4,
        UNSELLABLE_ITEM = 5,
        SHOPPER_ASSISTANT = 6,
        VALUE_END_OF_LIST = 7
    };

    ItemLookupEnum();
    ItemLookupEnum(const int& nValue);
    ItemLookupEnum(const ContainedValues& eValue);
    ItemLookupEnum(LPCTSTR szValue);
    ItemLookupEnum(const ItemLookupEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemLookupEnum() override;

    ItemLookupEnum& operator=(const ItemLookupEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // ItemProcessingEnum sounds alike but is numbered differently. Its ShopperAssistant (2)
    // assigned here becomes NORMAL_ITEM (2), while its Coupon (3) happens to match COUPON_ITEM
    // (3); one matching pair proves nothing about the rest.
    ItemLookupEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemLookupEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemLookupEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Six names for 1 to 6; that of UNKNOWN_ITEM comes first, so it is the top entry of a list
    // shown in this order.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemLookupEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// How an identified item is to be processed.
class ItemProcessingEnum : public TypedDataEnumeration
{
public:
    // ShopperAssistant (2) is the assistant, RequiresShopperAssistant (6) an item that needs one;
    // mixing them up changes how the item is handled. In ItemLookupEnum the number 6 is
    // SHOPPER_ASSISTANT, the other meaning of the two.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        NormalItem = 1,
        ShopperAssistant = 2,
        Coupon = 3,
        FrequentShopper = 4,
        VariableWeightPrice = 5,
        RequiresShopperAssistant = 6,
        // An explicit instruction not to process the item. An unset object (-1) is not equal to
        // it, so code that has to hold back unidentified items must test for both.
        DoNotProcess = 7,
        GiftCardItem = 8,
        PriceDepartmentEntry = 9,
        VALUE_END_OF_LIST = 10
    };

    ItemProcessingEnum();
    ItemProcessingEnum(const int& nValue);
    ItemProcessingEnum(const ContainedValues& eValue);
    ItemProcessingEnum(LPCTSTR szValue);
    ItemProcessingEnum(const ItemProcessingEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemProcessingEnum() override;

    ItemProcessingEnum& operator=(const ItemProcessingEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Translate a lookup result by cases. Assigned directly, SHOPPER_ASSISTANT (6) would turn into
    // RequiresShopperAssistant (6), and UNSELLABLE_ITEM (5) into VariableWeightPrice (5).
    ItemProcessingEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemProcessingEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemProcessingEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemProcessingEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The point-of-sale type of an item, which selects its weight check.
class ItemTypeDefinitionEnum : public TypedDataEnumeration
{
public:
    // NOT_FILLED_IN (1) is a stored statement that the type was left open, while -1 is an object
    // without a value. As the type selects the weight check, both need a branch of their own
    // there.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        NOT_FILLED_IN = 1,
        NORMAL = 2,
        // Three is a variable weight and WEIGHT_REQUIRED is 5, with QUANTITY_REQUIRED (4) between
        // them. A range from 3 to 5 meant for weighed items would take in quantity items too.
        VARIABLE_WEIGHT = 3,
        QUANTITY_REQUIRED = 4,
        WEIGHT_REQUIRED = 5,
        PRICE_DEPT = 6,
        COUPON = 7,
        FREQUENT_SHOPPER = 8,
        MEMBERSHIP_CARD = 9,
        DATA_ENTRY = 10,
        VALUE_END_OF_LIST = 11
    };

    ItemTypeDefinitionEnum();
    ItemTypeDefinitionEnum(const int& nValue);
    ItemTypeDefinitionEnum(const ContainedValues& eValue);
    ItemTypeDefinitionEnum(LPCTSTR szValue);
    ItemTypeDefinitionEnum(const ItemTypeDefinitionEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemTypeDefinitionEnum() override;

    ItemTypeDefinitionEnum& operator=(const ItemTypeDefinitionEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // The coupon is 7 here but 3 in ItemProcessingEnum and ItemLookupEnum. A 3 brought over from
    // either is read as VARIABLE_WEIGHT and would select the wrong weight check.
    ItemTypeDefinitionEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemTypeDefinitionEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemTypeDefinitionEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemTypeDefinitionEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The outcome of an item's bagging-area validation.
class ItemValidationStatusType : public TypedDataEnumeration
{
public:
    // Accepted and rejected outcomes are interleaved: the VALIDATED values are 2 to 5 and also 12
    // and 13, the REJECT values 6 to 11 and also 14. No single comparison separates them; a test
    // for "validated" has to combine both ranges.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        // Neither validated nor rejected. "Not a reject" is true for this value and for -1, so it
        // does not show that the item was checked.
        NOT_APPLICABLE = 1,
        VALIDATED = 2,
        VALIDATED_NO_CHECK = 3,
        VALIDATED_NO_SECURITY = 4,
        VALIDATED_AND_CLEAR = 5,
        REJECT_WEIGHT = 6,
        REJECT_HEIGHT = 7,
        REJECT_MULTI_BREAK = 8,
        REJECT_NOT_ON_BELT = 9,
        REJECT_LONG_ITEM = 10,
        REJECT_OTHER_ITEM = 11,
        // A validated outcome in spite of the word ERROR and of its place after the rejects. Code
        // that treats "6 and above" as rejected would turn down 12 and 13.
        VALIDATED_WEIGHT_ERROR = 12,
        VALIDATED_NOT_IN_BAG = 13,
        REJECT_POS_ABORT_IH_IGNORE = 14,
        VALUE_END_OF_LIST = 15
    };

    ItemValidationStatusType();
    ItemValidationStatusType(const int& nValue);
    ItemValidationStatusType(const ContainedValues& eValue);
    ItemValidationStatusType(LPCTSTR szValue);
    ItemValidationStatusType(const ItemValidationStatusType& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ItemValidationStatusType() override;

    ItemValidationStatusType& operator=(const ItemValidationStatusType& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Numbers with a name in one reject list mean something else in another: 7 is REJECT_HEIGHT
    // here and LOG_TYPE_WEIGHT_REJECT in LogIdTypeDefintion. Map the outcome to a log identifier
    // case by case.
    ItemValidationStatusType& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ItemValidationStatusType& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ItemValidationStatusType& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ItemValidationStatusType& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The kind of lane.
class LaneTypeEnum : public TypedDataEnumeration
{
public:
    // LTYPE_UNKNOWN (1) can be written out and read back by its name; VALUE_UNKNOWN (-1) becomes
    // the empty text. A text that names no lane type gives -1, not LTYPE_UNKNOWN.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        LTYPE_UNKNOWN = 1,
        LTYPE_FULL_LANE = 2,
        LTYPE_MINI_LANE = 3,
        LTYPE_KIOSK = 4,
        VALUE_END_OF_LIST = 5
    };

    LaneTypeEnum();
    LaneTypeEnum(const int& nValue);
    LaneTypeEnum(const ContainedValues& eValue);
    LaneTypeEnum(LPCTSTR szValue);
    LaneTypeEnum(const LaneTypeEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~LaneTypeEnum() override;

    LaneTypeEnum& operator=(const LaneTypeEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Not limited to the four types, so an object can hold 0 or 5. Using Value() as an index into
    // a table of lane types needs a range test and an offset of 1.
    LaneTypeEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const LaneTypeEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual LaneTypeEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // In a list that was empty before, the real lane types begin at index 1, since index 0 holds
    // the name of LTYPE_UNKNOWN.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    LaneTypeEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The multi-break class of an item on the conveyor lane.
class MultiBreakDefinition : public TypedDataEnumeration
{
public:
    // Within the class, SHORT and LONG are these enumerators and hide the Windows types of the
    // same names. Outside it, write MultiBreakDefinition::LONG for the value 3.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        // NONE is 1, as in FlowControlType, whereas ParityType has it as 0. An item record cleared
        // to zeros therefore does not say "no multi-break"; it holds a number without a name.
        NONE = 1,
        SHORT = 2,
        LONG = 3,
        VALUE_END_OF_LIST = 4
    };

    MultiBreakDefinition();
    MultiBreakDefinition(const int& nValue);
    MultiBreakDefinition(const ContainedValues& eValue);
    MultiBreakDefinition(LPCTSTR szValue);
    MultiBreakDefinition(const MultiBreakDefinition& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~MultiBreakDefinition() override;

    MultiBreakDefinition& operator=(const MultiBreakDefinition& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Takes the class, not a count of breaks. A count of 2 would be stored as SHORT and a count of
    // 0 as a nameless number, so the count has to be classified first.
    MultiBreakDefinition& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const MultiBreakDefinition& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual MultiBreakDefinition& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    MultiBreakDefinition& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The security override mode under which an item was handled.
class OverrideModeDefinition : public TypedDataEnumeration
{
public:
    // OVERRIDE_MODE_NONE (1) states that no override applied; -1 leaves the question open. A test
    // of "not NONE" is true for -1 as well and would count an unset record as an override.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        OVERRIDE_MODE_NONE = 1,
        OVERRIDE_MODE_CUSTOMER_SCREEN = 2,
        OVERRIDE_MODE_CASHIER_SCREEN = 3,
        // TransportMethodDefinition has an enumerator of the same name with the number 6. The
        // class in front decides which one is used, and inside this class the bare name means 4.
        TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE = 4,
        VALUE_END_OF_LIST = 5
    };

    OverrideModeDefinition();
    OverrideModeDefinition(const int& nValue);
    OverrideModeDefinition(const ContainedValues& eValue);
    OverrideModeDefinition(LPCTSTR szValue);
    OverrideModeDefinition(const OverrideModeDefinition& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~OverrideModeDefinition() override;

    OverrideModeDefinition& operator=(const OverrideModeDefinition& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Assigning the other class's TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE compiles, as it promotes
    // to int, but stores 6, which has no name here. A later comparison with this class's own
    // enumerator (4) then fails.
    OverrideModeDefinition& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const OverrideModeDefinition& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual OverrideModeDefinition& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    OverrideModeDefinition& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The symbology of scanned data, or entry by hand.
class ScanDataTypeEnum : public TypedDataEnumeration
{
public:
    // The names resemble the scanner constants of UnifiedPOS, but the numbers are this list's own:
    // SCAN_SDT_UPCA is 101 there and 1 here, and SCAN_SDT_UNKNOWN is 0 there and 31 here. A type
    // reported by a scanner driver has to be mapped before it is stored.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        SCAN_SDT_UPCA = 1,
        SCAN_SDT_UPCA_S = 2,
        SCAN_SDT_UPCE = 3,
        SCAN_SDT_UPCE_S = 4,
        SCAN_SDT_UPCD1 = 5,
        SCAN_SDT_UPCD2 = 6,
        SCAN_SDT_UPCD3 = 7,
        SCAN_SDT_UPCD4 = 8,
        SCAN_SDT_UPCD5 = 9,
        SCAN_SDT_EAN8 = 10,
        SCAN_SDT_JAN8 = 11,
        // Not one above its base form. UPCA and UPCE are followed at once by their _S forms (1 and
        // 2, 3 and 4), but SCAN_SDT_JAN8 (11) stands between SCAN_SDT_EAN8 (10) and this value
        // (12), so "add 1" fails here.
        SCAN_SDT_EAN8_S = 12,
        SCAN_SDT_EAN13 = 13,
        SCAN_SDT_EAN128 = 14,
        SCAN_SDT_TF = 15,
        SCAN_SDT_ITF = 16,
        SCAN_SDT_Codabar = 17,
        SCAN_SDT_Code39 = 18,
        SCAN_SDT_Code93 = 19,
        SCAN_SDT_Code128 = 20,
        SCAN_SDT_OCRA = 21,
        SCAN_SDT_OCRB = 22,
        SCAN_SDT_PDF417 = 23,
        SCAN_SDT_MAXICODE = 24,
        SCAN_SDT_OTHER = 25,
        SCAN_SDT_GS1DATABAR = 26,
        SCAN_SDT_GS1DATABAR_E = 27,
        SCAN_SDT_RSS14 = 28,
        SCAN_SDT_RSS_EXPANDED = 29,
        // The single value for entry by hand. It lies between the symbologies, 1 to 29, and
        // SCAN_SDT_UNKNOWN (31), so "not HandKeyed" also covers unknown and unset data; use the
        // range 1 to 29 for a known or other symbology.
        HandKeyed = 30,
        SCAN_SDT_UNKNOWN = 31,
        VALUE_END_OF_LIST = 32
    };

    ScanDataTypeEnum();
    ScanDataTypeEnum(const int& nValue);
    ScanDataTypeEnum(const ContainedValues& eValue);
    ScanDataTypeEnum(LPCTSTR szValue);
    ScanDataTypeEnum(const ScanDataTypeEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~ScanDataTypeEnum() override;

    ScanDataTypeEnum& operator=(const ScanDataTypeEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A raw driver number such as 101 is stored without complaint and has the empty name, which is
    // how a missing mapping shows up in a document.
    ScanDataTypeEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const ScanDataTypeEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual ScanDataTypeEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Appends 31 names. The last two, index 29 and 30 in a list that was empty before, are those
    // of HandKeyed and SCAN_SDT_UNKNOWN rather than of symbologies.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    ScanDataTypeEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The security mode of the lane.
class SecurityModeEnum : public TypedDataEnumeration
{
public:
    // Full security is the lowest number, 1, and the speed modes are 2 and 3, so a larger number
    // does not mean more security. Compare with FULL_SECURITY by name.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        FULL_SECURITY = 1,
        CUSTOMER_SPEED_MODE = 2,
        CASHIER_SPEED_MODE = 3,
        VALUE_END_OF_LIST = 4
    };

    SecurityModeEnum();
    SecurityModeEnum(const int& nValue);
    SecurityModeEnum(const ContainedValues& eValue);
    SecurityModeEnum(LPCTSTR szValue);
    SecurityModeEnum(const SecurityModeEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~SecurityModeEnum() override;

    SecurityModeEnum& operator=(const SecurityModeEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A 0 is stored as 0 and is not equal to any mode, so it counts as neither full security nor a
    // speed mode. Decide in the reader which mode applies to 0 and -1.
    SecurityModeEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const SecurityModeEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    // A mode text that is not recognised replaces the mode in force with -1. To keep the old mode
    // in that case, assign the text to a temporary object and copy it over once it is known not to
    // be VALUE_UNKNOWN.
    virtual SecurityModeEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    SecurityModeEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// A special handling instruction for an identified item.
class SpecialHandlingEnum : public TypedDataEnumeration
{
public:
    // Default (1) is an instruction that has been given, with a name; an object at -1 has none.
    // Code that wants ordinary handling for both has to test for both.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        Default = 1,
        HoldCoupon = 2,
        CustomerPriceEntry = 3,
        ItemAtPaystation = 4,
        VALUE_END_OF_LIST = 5
    };

    SpecialHandlingEnum();
    SpecialHandlingEnum(const int& nValue);
    SpecialHandlingEnum(const ContainedValues& eValue);
    SpecialHandlingEnum(LPCTSTR szValue);
    SpecialHandlingEnum(const SpecialHandlingEnum& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~SpecialHandlingEnum() override;

    SpecialHandlingEnum& operator=(const SpecialHandlingEnum& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // The number 0 does not mean Default. A record cleared to zeros holds 0, which misses every
    // enumerator, so a switch needs a default branch for it.
    SpecialHandlingEnum& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const SpecialHandlingEnum& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual SpecialHandlingEnum& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Four names, for 1 to 4, with that of Default first.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    SpecialHandlingEnum& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The kind of a tender.
class TenderTypeDefinition : public TypedDataEnumeration
{
public:
    // The list mixes ways of paying with states in which nothing was paid: 1 to 4 are unknown, no
    // sale, voided and suspended, and single ways of paying run from 5 to 13.
    // TENDER_MULTIPLE_TYPES (14) stands for several at once, so a sum per tender type needs a rule
    // of its own for it.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        TENDER_UNKNOWN = 1,
        TENDER_NO_SALE = 2,
        // A kind of tender with the number 3, as is TENDER_RESULT_VOIDED in TenderResultEnum. The
        // match is limited to this pair: 2 is TENDER_NO_SALE here and TENDER_RESULT_VALIDATED
        // there.
        TENDER_VOIDED = 3,
        TENDER_SUSPENDED = 4,
        TENDER_CREDIT = 5,
        TENDER_DEBIT = 6,
        TENDER_CHECK = 7,
        TENDER_CASH = 8,
        TENDER_EBT_FOOD_STAMP = 9,
        // The general EBT value, next to the food stamp one (9). A test for EBT tenders has to
        // take in both 9 and 10; 11 already belongs to EFT.
        TENDER_EBT_NO_TYPE = 10,
        TENDER_EFT_NO_TYPE = 11,
        TENDER_GIFT_CARD = 12,
        TENDER_POINTS = 13,
        TENDER_MULTIPLE_TYPES = 14,
        VALUE_END_OF_LIST = 15
    };

    TenderTypeDefinition();
    TenderTypeDefinition(const int& nValue);
    TenderTypeDefinition(const ContainedValues& eValue);
    TenderTypeDefinition(LPCTSTR szValue);
    TenderTypeDefinition(const TenderTypeDefinition& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~TenderTypeDefinition() override;

    TenderTypeDefinition& operator=(const TenderTypeDefinition& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // Keeps an unknown number such as 15 as it is, so a tender kind from a longer list keeps its
    // number but loses its name in documents.
    TenderTypeDefinition& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const TenderTypeDefinition& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual TenderTypeDefinition& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    TenderTypeDefinition& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};

// The security treatment of an item on its way to the bagging area.
class TransportMethodDefinition : public TypedDataEnumeration
{
public:
    // Validation is required for exactly one value, 1. The values above it loosen or bypass the
    // check in different ways, and -1 is below it, so a test of "greater than 1" misses the unset
    // case; compare with TRANSPORT_METHOD_VALIDATION_REQUIRED directly.
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = -1,
        TRANSPORT_METHOD_VALIDATION_REQUIRED = 1,
        TRANSPORT_METHOD_OPTIONAL = 2,
        TRANSPORT_METHOD_PASS_AROUND = 3,
        TRANSPORT_METHOD_NO_ITEM_SECURITY = 4,
        TRANSPORT_METHOD_SKIP_SECURITY_CHECK = 5,
        // Six here, four in OverrideModeDefinition under the same name. Write the class in front
        // and do not carry the number from one to the other.
        TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE = 6,
        VALUE_END_OF_LIST = 7
    };

    TransportMethodDefinition();
    TransportMethodDefinition(const int& nValue);
    TransportMethodDefinition(const ContainedValues& eValue);
    TransportMethodDefinition(LPCTSTR szValue);
    TransportMethodDefinition(const TransportMethodDefinition& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~TransportMethodDefinition() override;

    TransportMethodDefinition& operator=(const TransportMethodDefinition& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    // A 4 taken from OverrideModeDefinition's hand scanner value would be stored as
    // TRANSPORT_METHOD_NO_ITEM_SECURITY (4), a valid name with another meaning, so neither
    // StringOf nor a range test would reveal it.
    TransportMethodDefinition& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const TransportMethodDefinition& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual TransportMethodDefinition& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    // Six names, for 1 to 6. Assigning one of them back to an object gives the number again, which
    // is a surer way than working from the index in a list that already held entries.
    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    TransportMethodDefinition& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};
