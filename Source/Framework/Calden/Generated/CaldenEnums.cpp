// Generated from Descriptions/CaldenEnums.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaldenEnums.h"

#include "EnumerationValueTable.h"

// AudioPriorityEnum

namespace
{
// Pairs each constant with its text. Both directions use this one list: StringOf goes from number
// to text and AssignValue from text to number, so a constant without a line here cannot be
// converted either way. These texts are lower case, like the constants.
constexpr EnumerationValue s_AudioPriorityEnumValues[] = {
    { AudioPriorityEnum::low, "low" },
    { AudioPriorityEnum::normal, "normal" },
    { AudioPriorityEnum::high, "high" },
};
// Being constexpr, the lookup table is complete before any run-time initialisation. Static objects
// in other source files can therefore convert text during start-up without depending on the order
// of initialisation.
constexpr EnumerationValueTable s_AudioPriorityEnumNames(s_AudioPriorityEnumValues);
} // namespace

// A new object holds VALUE_UNKNOWN until it is assigned. That value has no line in the table, so
// it is a state of its own and not one of low, normal or high.
AudioPriorityEnum::AudioPriorityEnum() : m_Value(VALUE_UNKNOWN) {}

// Stores the number unchecked. A number that has no table line is accepted here, and its lack of a
// name shows up later, when StringOf is called.
AudioPriorityEnum::AudioPriorityEnum(const int& nValue) : m_Value(nValue) {}

// Takes a constant such as AudioPriorityEnum::high directly, with no text lookup involved.
AudioPriorityEnum::AudioPriorityEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// Builds the value from text by way of AssignValue, the same route that operator= takes, so
// construction and assignment accept the same texts. For "normal" the member first holds
// VALUE_UNKNOWN and then the number of AudioPriorityEnum::normal.
AudioPriorityEnum::AudioPriorityEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

// Nothing to release: the object's state here is a number, and the names live in the static table.
AudioPriorityEnum::~AudioPriorityEnum() {}

// Compares by name, not by number. The current value is turned into text and SameText decides, so
// the argument is not looked up in the table and m_Value stays as it is.
bool AudioPriorityEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Replaces the old value in all cases. If the text is not in the table, the object does not keep
// its previous number but takes whatever NumberOf returns.
AudioPriorityEnum& AudioPriorityEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Returns a string by value. A pointer taken with StringOf().c_str() is valid to the end of that
// statement, so keep the string itself if the text is needed longer.
zelkString AudioPriorityEnum::StringOf() const
{
    return s_AudioPriorityEnumNames.NameOf(m_Value);
}

// Adds the names to the caller's vector. Nothing is cleared here and m_Value is not used, so the
// names are the same for each object.
void AudioPriorityEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_AudioPriorityEnumNames.AppendNames(vecValues);
}

// The single point in this class where text becomes a number. The text constructor and the text
// assignment both end here, so a change in matching affects both.
void AudioPriorityEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_AudioPriorityEnumNames.NumberOf(szValue);
}

// CaptureLevelType

namespace
{
// Ten capture levels. The texts repeat the full constant names, prefix included, so
// "CAPTURE_LEVEL_DEBUG" is a table entry and plain "DEBUG" is not.
constexpr EnumerationValue s_CaptureLevelTypeValues[] = {
    { CaptureLevelType::CAPTURE_LEVEL_ERROR, "CAPTURE_LEVEL_ERROR" },
    { CaptureLevelType::CAPTURE_LEVEL_WARNING, "CAPTURE_LEVEL_WARNING" },
    { CaptureLevelType::CAPTURE_LEVEL_NORMAL, "CAPTURE_LEVEL_NORMAL" },
    { CaptureLevelType::CAPTURE_LEVEL_DEBUG, "CAPTURE_LEVEL_DEBUG" },
    { CaptureLevelType::CAPTURE_LEVEL_EXTERNAL_INTERFACE, "CAPTURE_LEVEL_EXTERNAL_INTERFACE" },
    { CaptureLevelType::CAPTURE_LEVEL_INTERNAL_INTERFACE, "CAPTURE_LEVEL_INTERNAL_INTERFACE" },
    { CaptureLevelType::CAPTURE_LEVEL_HARDWARE_INTERFACE, "CAPTURE_LEVEL_HARDWARE_INTERFACE" },
    { CaptureLevelType::CAPTURE_LEVEL_FIRMWARE_INTERFACE, "CAPTURE_LEVEL_FIRMWARE_INTERFACE" },
    { CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, "CAPTURE_LEVEL_MARKPOINT" },
    { CaptureLevelType::CAPTURE_LEVEL_ERROR_SHUTDOWN, "CAPTURE_LEVEL_ERROR_SHUTDOWN" },
};
constexpr EnumerationValueTable s_CaptureLevelTypeNames(s_CaptureLevelTypeValues);
} // namespace

CaptureLevelType::CaptureLevelType() : m_Value(VALUE_UNKNOWN) {}

// Accepts numbers that already exist elsewhere as plain int, such as a stored level. No range test
// takes place, so the caller decides whether the number makes sense.
CaptureLevelType::CaptureLevelType(const int& nValue) : m_Value(nValue) {}

CaptureLevelType::CaptureLevelType(const ContainedValues& eValue) : m_Value(eValue) {}

CaptureLevelType::CaptureLevelType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CaptureLevelType::~CaptureLevelType() {}

// For an object holding CAPTURE_LEVEL_ERROR, the left side of the comparison is
// "CAPTURE_LEVEL_ERROR". The constant CAPTURE_LEVEL_ERROR_SHUTDOWN begins with the same letters
// but has a text of its own.
bool CaptureLevelType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

CaptureLevelType& CaptureLevelType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// The name is looked up at each call and not stored in the object, so it always follows the
// current m_Value.
zelkString CaptureLevelType::StringOf() const
{
    return s_CaptureLevelTypeNames.NameOf(m_Value);
}

// Useful for offering or checking the permitted texts: the names come from the same table that
// AssignValue searches, so the two cannot drift apart.
void CaptureLevelType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CaptureLevelTypeNames.AppendNames(vecValues);
}

void CaptureLevelType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CaptureLevelTypeNames.NumberOf(szValue);
}

// CommModeType

namespace
{
// Both ends of a connection have a name here. An object that was never assigned is neither CLIENT
// nor SERVER but VALUE_UNKNOWN, so code that tests for one of them must not take the other for
// granted.
constexpr EnumerationValue s_CommModeTypeValues[] = {
    { CommModeType::CLIENT, "CLIENT" },
    { CommModeType::SERVER, "SERVER" },
};
constexpr EnumerationValueTable s_CommModeTypeNames(s_CommModeTypeValues);
} // namespace

CommModeType::CommModeType() : m_Value(VALUE_UNKNOWN) {}

// Keeps any int as given. Converting from text is the other way in, and that one goes through the
// table.
CommModeType::CommModeType(const int& nValue) : m_Value(nValue) {}

CommModeType::CommModeType(const ContainedValues& eValue) : m_Value(eValue) {}

// Example: "SERVER" is handed to AssignValue, which stores the number of CommModeType::SERVER;
// StringOf then gives "SERVER" back.
CommModeType::CommModeType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CommModeType::~CommModeType() {}

bool CommModeType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// The returned reference is to this object, so the assignment can be chained or compared in the
// same expression.
CommModeType& CommModeType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString CommModeType::StringOf() const
{
    return s_CommModeTypeNames.NameOf(m_Value);
}

// Leaves earlier contents of the vector in place as far as this method goes. Pass an empty vector
// if just the two mode names are wanted.
void CommModeType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CommModeTypeNames.AppendNames(vecValues);
}

void CommModeType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CommModeTypeNames.NumberOf(szValue);
}

// FlowControlType

namespace
{
// NONE is a real entry, the choice of no flow control, and differs from VALUE_UNKNOWN, which marks
// an object with no choice made and has no text in the table.
constexpr EnumerationValue s_FlowControlTypeValues[] = {
    { FlowControlType::NONE, "NONE" },
    { FlowControlType::HARDWARE, "HARDWARE" },
    { FlowControlType::SOFTWARE, "SOFTWARE" },
};
constexpr EnumerationValueTable s_FlowControlTypeNames(s_FlowControlTypeValues);
} // namespace

// Does not default to NONE. Code that needs a definite setting must assign one after default
// construction.
FlowControlType::FlowControlType() : m_Value(VALUE_UNKNOWN) {}

FlowControlType::FlowControlType(const int& nValue) : m_Value(nValue) {}

FlowControlType::FlowControlType(const ContainedValues& eValue) : m_Value(eValue) {}

FlowControlType::FlowControlType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

FlowControlType::~FlowControlType() {}

// The value side is turned into text first. Testing against a constant by number avoids that
// string, so this form is best kept for text that came from outside.
bool FlowControlType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Assigning "HARDWARE" over SOFTWARE leaves HARDWARE. Nothing of the former value survives, since
// AssignValue writes m_Value without reading it.
FlowControlType& FlowControlType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Const, and the lookup changes no state, so an object can be asked for its name through a const
// reference.
zelkString FlowControlType::StringOf() const
{
    return s_FlowControlTypeNames.NameOf(m_Value);
}

void FlowControlType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_FlowControlTypeNames.AppendNames(vecValues);
}

void FlowControlType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_FlowControlTypeNames.NumberOf(szValue);
}

// LinkTypeEnum

namespace
{
// The three link types are told apart by the ending; the shared LINK_TYPE_ prefix is part of the
// text. Lookup receives the text as given, and this class adds no prefix of its own.
constexpr EnumerationValue s_LinkTypeEnumValues[] = {
    { LinkTypeEnum::LINK_TYPE_GENERAL, "LINK_TYPE_GENERAL" },
    { LinkTypeEnum::LINK_TYPE_PREVENT, "LINK_TYPE_PREVENT" },
    { LinkTypeEnum::LINK_TYPE_SUSPEND, "LINK_TYPE_SUSPEND" },
};
constexpr EnumerationValueTable s_LinkTypeEnumNames(s_LinkTypeEnumValues);
} // namespace

LinkTypeEnum::LinkTypeEnum() : m_Value(VALUE_UNKNOWN) {}

// A number from outside enters without being matched to the table. GENERAL, PREVENT and SUSPEND
// should be passed as constants where they are known at compile time.
LinkTypeEnum::LinkTypeEnum(const int& nValue) : m_Value(nValue) {}

LinkTypeEnum::LinkTypeEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// An object made from "LINK_TYPE_SUSPEND" equals one made from LinkTypeEnum::LINK_TYPE_SUSPEND in
// the number it stores; the text itself is not kept.
LinkTypeEnum::LinkTypeEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

LinkTypeEnum::~LinkTypeEnum() {}

bool LinkTypeEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

LinkTypeEnum& LinkTypeEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString LinkTypeEnum::StringOf() const
{
    return s_LinkTypeEnumNames.NameOf(m_Value);
}

// All objects of this class share the one table, so the list does not depend on which link type
// the object holds.
void LinkTypeEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_LinkTypeEnumNames.AppendNames(vecValues);
}

// Stores the result of NumberOf without testing it. A caller that must reject unknown text has to
// look at the value afterwards.
void LinkTypeEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_LinkTypeEnumNames.NumberOf(szValue);
}

// ParityType

namespace
{
// NONE has the same spelling as in FlowControlType, but it is a member of ParityType and belongs
// to this table. Converting "NONE" through one class says nothing about the number in the other.
constexpr EnumerationValue s_ParityTypeValues[] = {
    { ParityType::NONE, "NONE" },
    { ParityType::ODD, "ODD" },
    { ParityType::EVEN, "EVEN" },
};
constexpr EnumerationValueTable s_ParityTypeNames(s_ParityTypeValues);
} // namespace

ParityType::ParityType() : m_Value(VALUE_UNKNOWN) {}

ParityType::ParityType(const int& nValue) : m_Value(nValue) {}

// Because the argument type is the enum of this class, FlowControlType::NONE does not match this
// overload, though the spelling is the same.
ParityType::ParityType(const ContainedValues& eValue) : m_Value(eValue) {}

ParityType::ParityType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ParityType::~ParityType() {}

// With EVEN stored, the text compared is "EVEN". Comparing with "ODD" merely gives the result of
// SameText and leaves the stored parity alone.
bool ParityType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ParityType& ParityType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// The text form is meant for documents and messages; decisions in code are better made on the
// number, which does not need a lookup.
zelkString ParityType::StringOf() const
{
    return s_ParityTypeNames.NameOf(m_Value);
}

void ParityType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ParityTypeNames.AppendNames(vecValues);
}

void ParityType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ParityTypeNames.NumberOf(szValue);
}

// PersistenceModelEnum

namespace
{
// These texts use mixed case, unlike the capitals in many of the other tables. They are stored
// exactly as the constants are written: "Selective", "Automatic" and "Never".
constexpr EnumerationValue s_PersistenceModelEnumValues[] = {
    { PersistenceModelEnum::Selective, "Selective" },
    { PersistenceModelEnum::Automatic, "Automatic" },
    { PersistenceModelEnum::Never, "Never" },
};
constexpr EnumerationValueTable s_PersistenceModelEnumNames(s_PersistenceModelEnumValues);
} // namespace

// An unassigned object is not the same as Never. Never is a listed choice, while VALUE_UNKNOWN
// says that no persistence model has been given.
PersistenceModelEnum::PersistenceModelEnum() : m_Value(VALUE_UNKNOWN) {}

PersistenceModelEnum::PersistenceModelEnum(const int& nValue) : m_Value(nValue) {}

PersistenceModelEnum::PersistenceModelEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// VALUE_UNKNOWN in the initialiser gives m_Value a defined content before the body runs;
// AssignValue then overwrites it at once.
PersistenceModelEnum::PersistenceModelEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

PersistenceModelEnum::~PersistenceModelEnum() {}

bool PersistenceModelEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Goes through the same table as the constructor from text, so "Automatic" gives the same number
// by either route.
PersistenceModelEnum& PersistenceModelEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString PersistenceModelEnum::StringOf() const
{
    return s_PersistenceModelEnumNames.NameOf(m_Value);
}

void PersistenceModelEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_PersistenceModelEnumNames.AppendNames(vecValues);
}

// Writes m_Value whether or not the text was found. There is no path through this method that
// keeps the old model.
void PersistenceModelEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_PersistenceModelEnumNames.NumberOf(szValue);
}

// StopBitsType

namespace
{
// The entries are words and not digits: "ONE" and "TWO" are in the table, "1" and "2" are not.
constexpr EnumerationValue s_StopBitsTypeValues[] = {
    { StopBitsType::ONE, "ONE" },
    { StopBitsType::TWO, "TWO" },
};
constexpr EnumerationValueTable s_StopBitsTypeNames(s_StopBitsTypeValues);
} // namespace

StopBitsType::StopBitsType() : m_Value(VALUE_UNKNOWN) {}

// Do not take the argument for a count of bits. It is stored as the enum's own number, and nothing
// here says that ONE has the value 1.
StopBitsType::StopBitsType(const int& nValue) : m_Value(nValue) {}

StopBitsType::StopBitsType(const ContainedValues& eValue) : m_Value(eValue) {}

StopBitsType::StopBitsType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

StopBitsType::~StopBitsType() {}

bool StopBitsType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

StopBitsType& StopBitsType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// An object holding StopBitsType::TWO gives "TWO". The number itself never appears in the text by
// way of this table.
zelkString StopBitsType::StringOf() const
{
    return s_StopBitsTypeNames.NameOf(m_Value);
}

// Appends two names from this table. The caller owns the vector and what was in it before.
void StopBitsType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_StopBitsTypeNames.AppendNames(vecValues);
}

void StopBitsType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_StopBitsTypeNames.NumberOf(szValue);
}

// ThreadPriorityType

namespace
{
// Five priorities, listed from lowest to highest. The list gives names to numbers; turning a
// priority into an operating system setting is no part of this class.
constexpr EnumerationValue s_ThreadPriorityTypeValues[] = {
    { ThreadPriorityType::PRIORITY_LOWEST, "PRIORITY_LOWEST" },
    { ThreadPriorityType::PRIORITY_LOW, "PRIORITY_LOW" },
    { ThreadPriorityType::PRIORITY_NORMAL, "PRIORITY_NORMAL" },
    { ThreadPriorityType::PRIORITY_HIGH, "PRIORITY_HIGH" },
    { ThreadPriorityType::PRIORITY_HIGHEST, "PRIORITY_HIGHEST" },
};
constexpr EnumerationValueTable s_ThreadPriorityTypeNames(s_ThreadPriorityTypeValues);
} // namespace

// Starts as VALUE_UNKNOWN and not as PRIORITY_NORMAL, so a thread setting that was left out can be
// told apart from one that asks for normal priority.
ThreadPriorityType::ThreadPriorityType() : m_Value(VALUE_UNKNOWN) {}

// The number is the enum's own and passes unchecked. An operating system priority number handed in
// here would be stored as if it were one of the enum values.
ThreadPriorityType::ThreadPriorityType(const int& nValue) : m_Value(nValue) {}

ThreadPriorityType::ThreadPriorityType(const ContainedValues& eValue) : m_Value(eValue) {}

ThreadPriorityType::ThreadPriorityType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ThreadPriorityType::~ThreadPriorityType() {}

// Compares whole names. For PRIORITY_HIGH the text is "PRIORITY_HIGH", which is also the beginning
// of "PRIORITY_HIGHEST", so a test on a prefix would mix up the two.
bool ThreadPriorityType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ThreadPriorityType& ThreadPriorityType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString ThreadPriorityType::StringOf() const
{
    return s_ThreadPriorityTypeNames.NameOf(m_Value);
}

void ThreadPriorityType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ThreadPriorityTypeNames.AppendNames(vecValues);
}

// Takes over the number found for a text such as "PRIORITY_LOW". The order of the five names plays
// no part in finding it.
void ThreadPriorityType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ThreadPriorityTypeNames.NumberOf(szValue);
}

// AvailabilityStateEnum

namespace
{
// Nineteen states. OFFLINE, IDLE, BUSY and CLOSED each come with further variants that are
// separate values, so a test for IDLE does not cover IDLE_LIMITED or IDLE_SA_HALTED.
constexpr EnumerationValue s_AvailabilityStateEnumValues[] = {
    { AvailabilityStateEnum::__NEW__, "__NEW__" },
    { AvailabilityStateEnum::OFFLINE, "OFFLINE" },
    { AvailabilityStateEnum::OFFLINE_ERROR, "OFFLINE_ERROR" },
    { AvailabilityStateEnum::OPENING, "OPENING" },
    { AvailabilityStateEnum::IDLE, "IDLE" },
    { AvailabilityStateEnum::IDLE_SA_HALTED, "IDLE_SA_HALTED" },
    { AvailabilityStateEnum::IDLE_LIMITED, "IDLE_LIMITED" },
    { AvailabilityStateEnum::BUSY, "BUSY" },
    { AvailabilityStateEnum::BUSY_SA_HALTED, "BUSY_SA_HALTED" },
    { AvailabilityStateEnum::BUSY_LIMITED, "BUSY_LIMITED" },
    { AvailabilityStateEnum::CLOSING, "CLOSING" },
    { AvailabilityStateEnum::CLOSED, "CLOSED" },
    { AvailabilityStateEnum::CLOSED_LIMITED, "CLOSED_LIMITED" },
    { AvailabilityStateEnum::CLOSED_ERROR, "CLOSED_ERROR" },
    { AvailabilityStateEnum::SOFTWARE_DISTRIBUTION, "SOFTWARE_DISTRIBUTION" },
    { AvailabilityStateEnum::SUPPORT_APPLICATION, "SUPPORT_APPLICATION" },
    { AvailabilityStateEnum::__REFRESH__, "__REFRESH__" },
    { AvailabilityStateEnum::__CLEAR__, "__CLEAR__" },
    { AvailabilityStateEnum::UNAVAILABLE, "UNAVAILABLE" },
};
// Lives in an unnamed namespace and so cannot be reached by name from other source files. They get
// at the names through StringOf and GetContainedValueList.
constexpr EnumerationValueTable s_AvailabilityStateEnumNames(s_AvailabilityStateEnumValues);
} // namespace

// VALUE_UNKNOWN differs from UNAVAILABLE, which is a listed state with a text. A lane whose state
// was never set should not be read as unavailable.
AvailabilityStateEnum::AvailabilityStateEnum() : m_Value(VALUE_UNKNOWN) {}

AvailabilityStateEnum::AvailabilityStateEnum(const int& nValue) : m_Value(nValue) {}

AvailabilityStateEnum::AvailabilityStateEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// The underscores belong to the text: "__REFRESH__" is an entry, "REFRESH" is not.
AvailabilityStateEnum::AvailabilityStateEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

AvailabilityStateEnum::~AvailabilityStateEnum() {}

// To test for a family of states, compare with each member of it. For BUSY that means BUSY,
// BUSY_SA_HALTED and BUSY_LIMITED.
bool AvailabilityStateEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

AvailabilityStateEnum& AvailabilityStateEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString AvailabilityStateEnum::StringOf() const
{
    return s_AvailabilityStateEnumNames.NameOf(m_Value);
}

// Delivers the bracketed names __NEW__, __REFRESH__ and __CLEAR__ along with the ordinary states.
// A list shown to users may need them filtered out by the caller.
void AvailabilityStateEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_AvailabilityStateEnumNames.AppendNames(vecValues);
}

void AvailabilityStateEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_AvailabilityStateEnumNames.NumberOf(szValue);
}

// LaneManagerActionsEnums

namespace
{
// RESET and SHUTDOWN stand beside four power event actions. POWEREVENT_MONITORING_SHUTDOWN is an
// action of its own and is not reached by the text "SHUTDOWN".
constexpr EnumerationValue s_LaneManagerActionsEnumsValues[] = {
    { LaneManagerActionsEnums::RESET, "RESET" },
    { LaneManagerActionsEnums::SHUTDOWN, "SHUTDOWN" },
    { LaneManagerActionsEnums::POWEREVENT_MONITORING_ON, "POWEREVENT_MONITORING_ON" },
    { LaneManagerActionsEnums::POWEREVENT_MONITORING_OFF, "POWEREVENT_MONITORING_OFF" },
    { LaneManagerActionsEnums::POWEREVENT_MONITORING_RESUME, "POWEREVENT_MONITORING_RESUME" },
    { LaneManagerActionsEnums::POWEREVENT_MONITORING_SHUTDOWN, "POWEREVENT_MONITORING_SHUTDOWN" },
};
constexpr EnumerationValueTable s_LaneManagerActionsEnumsNames(s_LaneManagerActionsEnumsValues);
} // namespace

LaneManagerActionsEnums::LaneManagerActionsEnums() : m_Value(VALUE_UNKNOWN) {}

LaneManagerActionsEnums::LaneManagerActionsEnums(const int& nValue) : m_Value(nValue) {}

LaneManagerActionsEnums::LaneManagerActionsEnums(const ContainedValues& eValue) : m_Value(eValue) {}

// "POWEREVENT_MONITORING_ON" becomes the number of that action. Text with the same ending but
// without the prefix has no line in the table.
LaneManagerActionsEnums::LaneManagerActionsEnums(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

LaneManagerActionsEnums::~LaneManagerActionsEnums() {}

bool LaneManagerActionsEnums::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Names an action and does not carry it out: assigning "RESET" changes m_Value and nothing else.
LaneManagerActionsEnums& LaneManagerActionsEnums::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Gives the exact text that AssignValue searches for, so an action written out by one program part
// can be read back by another.
zelkString LaneManagerActionsEnums::StringOf() const
{
    return s_LaneManagerActionsEnumsNames.NameOf(m_Value);
}

void LaneManagerActionsEnums::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_LaneManagerActionsEnumsNames.AppendNames(vecValues);
}

void LaneManagerActionsEnums::AssignValue(LPCTSTR szValue)
{
    m_Value = s_LaneManagerActionsEnumsNames.NumberOf(szValue);
}

// SysmgmtLogEventSeverityDefinition

namespace
{
// List order is not a severity scale: SYSMGMT_CRITICAL comes before SYSMGMT_EMERGENCY, and
// SYSMGMT_ERROR follows SYSMGMT_NOTICE. Code that filters by severity has to name the values it
// wants.
constexpr EnumerationValue s_SysmgmtLogEventSeverityDefinitionValues[] = {
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_CRITICAL, "SYSMGMT_CRITICAL" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_EMERGENCY, "SYSMGMT_EMERGENCY" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_ALERT, "SYSMGMT_ALERT" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_WARNING, "SYSMGMT_WARNING" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_NOTICE, "SYSMGMT_NOTICE" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_ERROR, "SYSMGMT_ERROR" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_INFO, "SYSMGMT_INFO" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_CONSUMER, "SYSMGMT_CONSUMER" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_DEBUG, "SYSMGMT_DEBUG" },
    { SysmgmtLogEventSeverityDefinition::SYSMGMT_TRACEPOINT, "SYSMGMT_TRACEPOINT" },
};
constexpr EnumerationValueTable s_SysmgmtLogEventSeverityDefinitionNames(s_SysmgmtLogEventSeverityDefinitionValues);
} // namespace

SysmgmtLogEventSeverityDefinition::SysmgmtLogEventSeverityDefinition() : m_Value(VALUE_UNKNOWN) {}

// Takes a severity number as it is. Severity numbers from another logging system need converting
// first, since no mapping is done here.
SysmgmtLogEventSeverityDefinition::SysmgmtLogEventSeverityDefinition(const int& nValue) : m_Value(nValue) {}

SysmgmtLogEventSeverityDefinition::SysmgmtLogEventSeverityDefinition(const ContainedValues& eValue) : m_Value(eValue) {}

SysmgmtLogEventSeverityDefinition::SysmgmtLogEventSeverityDefinition(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

SysmgmtLogEventSeverityDefinition::~SysmgmtLogEventSeverityDefinition() {}

// Example: a stored SYSMGMT_ALERT is turned into "SYSMGMT_ALERT" and then compared, so the
// argument needs the SYSMGMT_ prefix to match it.
bool SysmgmtLogEventSeverityDefinition::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

SysmgmtLogEventSeverityDefinition& SysmgmtLogEventSeverityDefinition::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString SysmgmtLogEventSeverityDefinition::StringOf() const
{
    return s_SysmgmtLogEventSeverityDefinitionNames.NameOf(m_Value);
}

// Shares the table with StringOf, so each name added here is one that a stored severity can be
// written as.
void SysmgmtLogEventSeverityDefinition::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_SysmgmtLogEventSeverityDefinitionNames.AppendNames(vecValues);
}

void SysmgmtLogEventSeverityDefinition::AssignValue(LPCTSTR szValue)
{
    m_Value = s_SysmgmtLogEventSeverityDefinitionNames.NumberOf(szValue);
}

// SystemEventIdEnum

namespace
{
// Eighty event ids in one table. Several come in pairs, such as POWER_FAIL and POWER_FAIL_RESUME
// or BAGGING_AREA_FULL and BAGGING_AREA_CLEARED; each half is an independent value, and this class
// does not link them.
constexpr EnumerationValue s_SystemEventIdEnumValues[] = {
    { SystemEventIdEnum::__NEW__, "__NEW__" },
    { SystemEventIdEnum::OPEN_LANE_WARM, "OPEN_LANE_WARM" },
    { SystemEventIdEnum::OPEN_LANE_COLD, "OPEN_LANE_COLD" },
    { SystemEventIdEnum::CLOSE_LANE, "CLOSE_LANE" },
    { SystemEventIdEnum::OPEN_DIAGNOSTICS, "OPEN_DIAGNOSTICS" },
    { SystemEventIdEnum::CLOSE_DIAGNOSTICS, "CLOSE_DIAGNOSTICS" },
    { SystemEventIdEnum::OPEN_EMULATOR, "OPEN_EMULATOR" },
    { SystemEventIdEnum::CLOSE_EMULATOR, "CLOSE_EMULATOR" },
    { SystemEventIdEnum::EXIT_TO_DESKTOP, "EXIT_TO_DESKTOP" },
    { SystemEventIdEnum::POWER_FAIL, "POWER_FAIL" },
    { SystemEventIdEnum::POWER_FAIL_RESUME, "POWER_FAIL_RESUME" },
    { SystemEventIdEnum::POWER_FAIL_SHUTDOWN, "POWER_FAIL_SHUTDOWN" },
    { SystemEventIdEnum::APPLICATION_STATUS, "APPLICATION_STATUS" },
    { SystemEventIdEnum::DEVICE_STATUS, "DEVICE_STATUS" },
    { SystemEventIdEnum::EXTRACT_AUTO, "EXTRACT_AUTO" },
    { SystemEventIdEnum::EXTRACT_MANUAL, "EXTRACT_MANUAL" },
    { SystemEventIdEnum::EXTRACT_PESK_REQUESTED, "EXTRACT_PESK_REQUESTED" },
    { SystemEventIdEnum::REQUEST_ASSISTANCE_AUTO, "REQUEST_ASSISTANCE_AUTO" },
    { SystemEventIdEnum::REQUEST_ASSISTANCE_MANUAL, "REQUEST_ASSISTANCE_MANUAL" },
    { SystemEventIdEnum::REQUEST_ASSISTANCE_CANCEL_AUTO, "REQUEST_ASSISTANCE_CANCEL_AUTO" },
    { SystemEventIdEnum::REQUEST_ASSISTANCE_CANCEL_MANUAL, "REQUEST_ASSISTANCE_CANCEL_MANUAL" },
    { SystemEventIdEnum::ASSISTANCE_ARRIVE, "ASSISTANCE_ARRIVE" },
    { SystemEventIdEnum::REAR_ARCH_BLOCKED, "REAR_ARCH_BLOCKED" },
    { SystemEventIdEnum::BAGGING_AREA_FULL, "BAGGING_AREA_FULL" },
    { SystemEventIdEnum::BAGGING_AREA_CLEARED, "BAGGING_AREA_CLEARED" },
    { SystemEventIdEnum::FRONT_SAFETY_SENSOR_BLOCKED, "FRONT_SAFETY_SENSOR_BLOCKED" },
    { SystemEventIdEnum::REAR_SAFETY_SENSOR_BLOCKED, "REAR_SAFETY_SENSOR_BLOCKED" },
    { SystemEventIdEnum::FRONT_SAFETY_SENSOR_CLEARED, "FRONT_SAFETY_SENSOR_CLEARED" },
    { SystemEventIdEnum::REAR_SAFETY_SENSOR_CLEARED, "REAR_SAFETY_SENSOR_CLEARED" },
    { SystemEventIdEnum::CASHIER_CLEAR_ARCHES_OR_SENSORS, "CASHIER_CLEAR_ARCHES_OR_SENSORS" },
    { SystemEventIdEnum::STOP_TO_WEIGH, "STOP_TO_WEIGH" },
    { SystemEventIdEnum::VALIDATE_1_CLEAR_2, "VALIDATE_1_CLEAR_2" },
    { SystemEventIdEnum::VERIFY_AGE, "VERIFY_AGE" },
    { SystemEventIdEnum::REPRINT_RECEIPT, "REPRINT_RECEIPT" },
    { SystemEventIdEnum::PRINT_REGZ, "PRINT_REGZ" },
    { SystemEventIdEnum::PURGE_REGZ, "PURGE_REGZ" },
    { SystemEventIdEnum::SUSPEND_ESCORT, "SUSPEND_ESCORT" },
    { SystemEventIdEnum::AUDIT_IN_TRANSACTION, "AUDIT_IN_TRANSACTION" },
    { SystemEventIdEnum::AUDIT_END_TRANSACTION, "AUDIT_END_TRANSACTION" },
    { SystemEventIdEnum::AUDIT_ITEM_REJECTS, "AUDIT_ITEM_REJECTS" },
    { SystemEventIdEnum::COUPON_REPORT, "COUPON_REPORT" },
    { SystemEventIdEnum::COUPON_PICKUP, "COUPON_PICKUP" },
    { SystemEventIdEnum::SA_SCAN, "SA_SCAN" },
    { SystemEventIdEnum::VARIABLE_WEIGHT_OVERRIDE_WARNING, "VARIABLE_WEIGHT_OVERRIDE_WARNING" },
    { SystemEventIdEnum::EARLY_BAG_REMOVAL, "EARLY_BAG_REMOVAL" },
    { SystemEventIdEnum::EARLY_BAG_FORGIVENESS, "EARLY_BAG_FORGIVENESS" },
    { SystemEventIdEnum::BAG_REMOVAL, "BAG_REMOVAL" },
    { SystemEventIdEnum::ITEM_SECURITY_INFO, "ITEM_SECURITY_INFO" },
    { SystemEventIdEnum::ITEM_SECURITY_ERROR, "ITEM_SECURITY_ERROR" },
    { SystemEventIdEnum::ITEM_SECURITY_WARNING, "ITEM_SECURITY_WARNING" },
    { SystemEventIdEnum::WEIGHT_MAX_WARNING, "WEIGHT_MAX_WARNING" },
    { SystemEventIdEnum::WEIGHT_MAX_LIMIT, "WEIGHT_MAX_LIMIT" },
    { SystemEventIdEnum::GREEN_BUTTON, "GREEN_BUTTON" },
    { SystemEventIdEnum::RED_BUTTON, "RED_BUTTON" },
    { SystemEventIdEnum::MEMBERSHIP_BLOCK, "MEMBERSHIP_BLOCK" },
    { SystemEventIdEnum::EXTRA_ITEM_DETECTED, "EXTRA_ITEM_DETECTED" },
    { SystemEventIdEnum::EXTRA_ITEM_REMOVED, "EXTRA_ITEM_REMOVED" },
    { SystemEventIdEnum::EXTRA_ITEM_CORRECTED, "EXTRA_ITEM_CORRECTED" },
    { SystemEventIdEnum::LATE_ITEM_VALIDATION, "LATE_ITEM_VALIDATION" },
    { SystemEventIdEnum::ITEM_SKIP_BAGGING, "ITEM_SKIP_BAGGING" },
    { SystemEventIdEnum::SKIPPED_SECURITY_CHECK, "SKIPPED_SECURITY_CHECK" },
    { SystemEventIdEnum::SA_SECURITY_OVERRIDE, "SA_SECURITY_OVERRIDE" },
    { SystemEventIdEnum::SHUTDOWN, "SHUTDOWN" },
    { SystemEventIdEnum::ZERO_SECURITY_SCALE, "ZERO_SECURITY_SCALE" },
    { SystemEventIdEnum::SECURITY_MODE_CHANGE, "SECURITY_MODE_CHANGE" },
    { SystemEventIdEnum::TOSS_THROUGH, "TOSS_THROUGH" },
    { SystemEventIdEnum::CONFUSED, "CONFUSED" },
    { SystemEventIdEnum::VOID_TRANSACTION, "VOID_TRANSACTION" },
    { SystemEventIdEnum::SUSPEND_TRANSACTION, "SUSPEND_TRANSACTION" },
    { SystemEventIdEnum::EXTRACT_TAKEN, "EXTRACT_TAKEN" },
    { SystemEventIdEnum::GUI_UPDATE_ERROR, "GUI_UPDATE_ERROR" },
    { SystemEventIdEnum::ITEM_HANDLER_BUG, "ITEM_HANDLER_BUG" },
    { SystemEventIdEnum::CASH_MAINTENANCE, "CASH_MAINTENANCE" },
    { SystemEventIdEnum::POS_CONTROLLER_OFFLINE, "POS_CONTROLLER_OFFLINE" },
    { SystemEventIdEnum::POS_CONTROLLER_ONLINE, "POS_CONTROLLER_ONLINE" },
    { SystemEventIdEnum::CONFIGURATION_STATUS, "CONFIGURATION_STATUS" },
    { SystemEventIdEnum::OPEN_LANE_HEALTH_CHECK, "OPEN_LANE_HEALTH_CHECK" },
    { SystemEventIdEnum::CASH_VOUCHER_PRINT, "CASH_VOUCHER_PRINT" },
    { SystemEventIdEnum::DATABASE_STATUS, "DATABASE_STATUS" },
    { SystemEventIdEnum::ITEM_HANDLER_TRACE, "ITEM_HANDLER_TRACE" },
};
constexpr EnumerationValueTable s_SystemEventIdEnumNames(s_SystemEventIdEnumValues);
} // namespace

SystemEventIdEnum::SystemEventIdEnum() : m_Value(VALUE_UNKNOWN) {}

// Event numbers read from a message or a database can be wrapped directly. An id that is newer
// than the table is kept as a number even though no name belongs to it.
SystemEventIdEnum::SystemEventIdEnum(const int& nValue) : m_Value(nValue) {}

SystemEventIdEnum::SystemEventIdEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// The text must be the complete id. "REQUEST_ASSISTANCE_AUTO" and "REQUEST_ASSISTANCE_CANCEL_AUTO"
// both occur and mean different events.
SystemEventIdEnum::SystemEventIdEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

SystemEventIdEnum::~SystemEventIdEnum() {}

// In a long chain of tests on one event, call StringOf once or compare numbers, because this
// operator looks up the name anew for each comparison.
bool SystemEventIdEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

SystemEventIdEnum& SystemEventIdEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// An event that was stored by number still yields its name here, for instance "DEVICE_STATUS" for
// SystemEventIdEnum::DEVICE_STATUS.
zelkString SystemEventIdEnum::StringOf() const
{
    return s_SystemEventIdEnumNames.NameOf(m_Value);
}

void SystemEventIdEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_SystemEventIdEnumNames.AppendNames(vecValues);
}

// "SHUTDOWN" is also a text of LaneManagerActionsEnums. This lookup uses the event table, so the
// result is the event's number and must not be handed to the action enum as an int.
void SystemEventIdEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_SystemEventIdEnumNames.NumberOf(szValue);
}

// SystemsManagementPacketTypeEnum

namespace
{
// Six packet kinds, each with the LANE_ prefix in its text. The class tells the kinds apart; it
// does not hold or parse a packet.
constexpr EnumerationValue s_SystemsManagementPacketTypeEnumValues[] = {
    { SystemsManagementPacketTypeEnum::LANE_EVENT, "LANE_EVENT" },
    { SystemsManagementPacketTypeEnum::LANE_AVAILABILITY, "LANE_AVAILABILITY" },
    { SystemsManagementPacketTypeEnum::LANE_ITEM, "LANE_ITEM" },
    { SystemsManagementPacketTypeEnum::LANE_TENDER, "LANE_TENDER" },
    { SystemsManagementPacketTypeEnum::LANE_TRANSACTION, "LANE_TRANSACTION" },
    { SystemsManagementPacketTypeEnum::LANE_CASH_ACTIVITY, "LANE_CASH_ACTIVITY" },
};
constexpr EnumerationValueTable s_SystemsManagementPacketTypeEnumNames(s_SystemsManagementPacketTypeEnumValues);
} // namespace

SystemsManagementPacketTypeEnum::SystemsManagementPacketTypeEnum() : m_Value(VALUE_UNKNOWN) {}

SystemsManagementPacketTypeEnum::SystemsManagementPacketTypeEnum(const int& nValue) : m_Value(nValue) {}

// Preferred where the kind is fixed in code: a misspelt constant fails to compile, while a
// misspelt text is found out at run time at the earliest.
SystemsManagementPacketTypeEnum::SystemsManagementPacketTypeEnum(const ContainedValues& eValue) : m_Value(eValue) {}

SystemsManagementPacketTypeEnum::SystemsManagementPacketTypeEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

SystemsManagementPacketTypeEnum::~SystemsManagementPacketTypeEnum() {}

bool SystemsManagementPacketTypeEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Reusing an object for the next packet is fine, since the former kind is overwritten in full.
SystemsManagementPacketTypeEnum& SystemsManagementPacketTypeEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// The inverse of the text constructor: LANE_TENDER is given back as "LANE_TENDER".
zelkString SystemsManagementPacketTypeEnum::StringOf() const
{
    return s_SystemsManagementPacketTypeEnumNames.NameOf(m_Value);
}

void SystemsManagementPacketTypeEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_SystemsManagementPacketTypeEnumNames.AppendNames(vecValues);
}

void SystemsManagementPacketTypeEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_SystemsManagementPacketTypeEnumNames.NumberOf(szValue);
}

// ItemResultEnum

namespace
{
// __NEW__ stands first, ahead of the outcomes. It is a listed value with its own text and should
// not be mixed up with VALUE_UNKNOWN, the content of an object that was never assigned.
constexpr EnumerationValue s_ItemResultEnumValues[] = {
    { ItemResultEnum::__NEW__, "__NEW__" },
    { ItemResultEnum::SECURITY_VALIDATED, "SECURITY_VALIDATED" },
    { ItemResultEnum::VOIDED, "VOIDED" },
    { ItemResultEnum::SECURITY_REJECT, "SECURITY_REJECT" },
    { ItemResultEnum::POS_EXCEPTION, "POS_EXCEPTION" },
    { ItemResultEnum::ABORTED, "ABORTED" },
};
constexpr EnumerationValueTable s_ItemResultEnumNames(s_ItemResultEnumValues);
} // namespace

// Default construction does not give __NEW__. A record that should start in that state must be
// given the constant explicitly.
ItemResultEnum::ItemResultEnum() : m_Value(VALUE_UNKNOWN) {}

ItemResultEnum::ItemResultEnum(const int& nValue) : m_Value(nValue) {}

ItemResultEnum::ItemResultEnum(const ContainedValues& eValue) : m_Value(eValue) {}

ItemResultEnum::ItemResultEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemResultEnum::~ItemResultEnum() {}

// SECURITY_VALIDATED and SECURITY_REJECT share their first word, so the whole text has to be
// supplied to tell accepted from rejected items.
bool ItemResultEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemResultEnum& ItemResultEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString ItemResultEnum::StringOf() const
{
    return s_ItemResultEnumNames.NameOf(m_Value);
}

void ItemResultEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemResultEnumNames.AppendNames(vecValues);
}

// For "VOIDED" the number of ItemResultEnum::VOIDED is stored. TenderResultEnum has a longer text
// for its own voided result, so the strings of the two classes are not interchangeable.
void ItemResultEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemResultEnumNames.NumberOf(szValue);
}

// LogIdTypeDefintion

namespace
{
// The largest table here, with 117 entries. Each text is spelled letter for letter like its
// constant, including SECUIRTY and OVRIDE, and stored text is matched against it, so changing a
// letter changes both what is written and what can be read back.
constexpr EnumerationValue s_LogIdTypeDefintionValues[] = {
    { LogIdTypeDefintion::LOG_TYPE_UNKNOWN, "LOG_TYPE_UNKNOWN" },
    { LogIdTypeDefintion::LOG_TYPE_TRANSACTION, "LOG_TYPE_TRANSACTION" },
    { LogIdTypeDefintion::LOG_TYPE_CASH, "LOG_TYPE_CASH" },
    { LogIdTypeDefintion::LOG_TYPE_SECURITY_RECORD_ADDED, "LOG_TYPE_SECURITY_RECORD_ADDED" },
    { LogIdTypeDefintion::LOG_TYPE_SECURITY_RECORD_DELETED, "LOG_TYPE_SECURITY_RECORD_DELETED" },
    { LogIdTypeDefintion::LOG_TYPE_SECURITY_RECORD_MODIFIED, "LOG_TYPE_SECURITY_RECORD_MODIFIED" },
    { LogIdTypeDefintion::LOG_TYPE_WEIGHT_REJECT, "LOG_TYPE_WEIGHT_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_WEIGHT_CHANGED_REJECT, "LOG_TYPE_WEIGHT_CHANGED_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_WEIGHT_HEIGHT_REJECT, "LOG_TYPE_WEIGHT_HEIGHT_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_HEIGHT_REJECT, "LOG_TYPE_HEIGHT_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_EXTRA_BREAK_REJECT, "LOG_TYPE_EXTRA_BREAK_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_NOT_ON_BELT_REJECT, "LOG_TYPE_NOT_ON_BELT_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_ABORT_REJECT, "LOG_TYPE_ABORT_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_OTHER_ITEM_REJECT, "LOG_TYPE_OTHER_ITEM_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_UNKNOWN_REJECT, "LOG_TYPE_UNKNOWN_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_NOF_REJECT, "LOG_TYPE_NOF_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_POS_RESTRICTED_REJECT, "LOG_TYPE_POS_RESTRICTED_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_POS_WGT_QTY_REJECT, "LOG_TYPE_POS_WGT_QTY_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_POS_LIMIT_REJECT, "LOG_TYPE_POS_LIMIT_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_POS_ITEM_DATA_REJECT, "LOG_TYPE_POS_ITEM_DATA_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_POS_BAD_COUPON_REJECT, "LOG_TYPE_POS_BAD_COUPON_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_POS_OTHER_REJECT, "LOG_TYPE_POS_OTHER_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_POS_TIMEOUT_REJECT, "LOG_TYPE_POS_TIMEOUT_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_OVERRIDE_SECURITY, "LOG_TYPE_OVERRIDE_SECURITY" },
    { LogIdTypeDefintion::LOG_TYPE_LEARN_NOF, "LOG_TYPE_LEARN_NOF" },
    { LogIdTypeDefintion::LOG_TYPE_DEPT_KEY_IN, "LOG_TYPE_DEPT_KEY_IN" },
    { LogIdTypeDefintion::LOG_TYPE_NEW_ITEM, "LOG_TYPE_NEW_ITEM" },
    { LogIdTypeDefintion::LOG_TYPE_ITEM_VOID, "LOG_TYPE_ITEM_VOID" },
    { LogIdTypeDefintion::LOG_TYPE_PROCESSED_NOF, "LOG_TYPE_PROCESSED_NOF" },
    { LogIdTypeDefintion::LOG_TYPE_PROCESSED_TYPE2_OVRIDE, "LOG_TYPE_PROCESSED_TYPE2_OVRIDE" },
    { LogIdTypeDefintion::LOG_TYPE_CLEAR_LEARN_NOF, "LOG_TYPE_CLEAR_LEARN_NOF" },
    { LogIdTypeDefintion::LOG_TYPE_ACCEPT_COUPON, "LOG_TYPE_ACCEPT_COUPON" },
    { LogIdTypeDefintion::LOG_TYPE_TRANSACTION_VOID, "LOG_TYPE_TRANSACTION_VOID" },
    { LogIdTypeDefintion::LOG_TYPE_COUPON_CANCEL_NOT_IN_BOX, "LOG_TYPE_COUPON_CANCEL_NOT_IN_BOX" },
    { LogIdTypeDefintion::LOG_TYPE_COUPON_VOID, "LOG_TYPE_COUPON_VOID" },
    { LogIdTypeDefintion::LOG_TYPE_ACCEPT_COUPON_CASHIER_ASSISTED, "LOG_TYPE_ACCEPT_COUPON_CASHIER_ASSISTED" },
    { LogIdTypeDefintion::LOG_TYPE_PRICE_OVERRIDE_NORMAL, "LOG_TYPE_PRICE_OVERRIDE_NORMAL" },
    { LogIdTypeDefintion::LOG_TYPE_PRICE_OVERRIDE_WGT_REQ, "LOG_TYPE_PRICE_OVERRIDE_WGT_REQ" },
    { LogIdTypeDefintion::LOG_TYPE_LONG_ITEM_REJECT, "LOG_TYPE_LONG_ITEM_REJECT" },
    { LogIdTypeDefintion::LOG_TYPE_VALIDATE_SECURITY_FAILED, "LOG_TYPE_VALIDATE_SECURITY_FAILED" },
    { LogIdTypeDefintion::LOG_TYPE_VALIDATE_NOT_IN_BAG, "LOG_TYPE_VALIDATE_NOT_IN_BAG" },
    { LogIdTypeDefintion::LOG_TYPE_CASHIER_QUANTITY_ENTRY, "LOG_TYPE_CASHIER_QUANTITY_ENTRY" },
    { LogIdTypeDefintion::LOG_TYPE_MINI_LEARN, "LOG_TYPE_MINI_LEARN" },
    { LogIdTypeDefintion::LOG_TYPE_HAND_HELD_SCANNER, "LOG_TYPE_HAND_HELD_SCANNER" },
    { LogIdTypeDefintion::LOG_TYPE_OVERRIDE_SECURITY_NEEDED, "LOG_TYPE_OVERRIDE_SECURITY_NEEDED" },
    { LogIdTypeDefintion::LOG_TYPE_OVERRIDE_SECUIRTY_NOT_REJECTED, "LOG_TYPE_OVERRIDE_SECUIRTY_NOT_REJECTED" },
    { LogIdTypeDefintion::LOG_TYPE_OVERRIDE_SECURITY_DB_SEC_OK, "LOG_TYPE_OVERRIDE_SECURITY_DB_SEC_OK" },
    { LogIdTypeDefintion::LOG_TYPE_OVERRIDE_NOT_ON_BELT, "LOG_TYPE_OVERRIDE_NOT_ON_BELT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CRITICAL_ERROR, "LOG_TYPE_EVENT_CRITICAL_ERROR" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_TRAP_ERROR, "LOG_TYPE_EVENT_TRAP_ERROR" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OPEN_LANE_COLD, "LOG_TYPE_EVENT_OPEN_LANE_COLD" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OPEN_LANE_WARM, "LOG_TYPE_EVENT_OPEN_LANE_WARM" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CLOSE_LANE, "LOG_TYPE_EVENT_CLOSE_LANE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CONFIG_INFO_CHANGED, "LOG_TYPE_EVENT_CONFIG_INFO_CHANGED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_LANE_POWER_FAILURE, "LOG_TYPE_EVENT_LANE_POWER_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OSTEL_POWER_FAILURE, "LOG_TYPE_EVENT_OSTEL_POWER_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_LAN_FAILURE, "LOG_TYPE_EVENT_LAN_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_PRINTER_ERROR, "LOG_TYPE_EVENT_PRINTER_ERROR" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_TAKE_EXTRACT, "LOG_TYPE_EVENT_TAKE_EXTRACT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_ZERO_SCALE, "LOG_TYPE_EVENT_ZERO_SCALE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_TOUCHED_NEED_ASSISTANT, "LOG_TYPE_EVENT_TOUCHED_NEED_ASSISTANT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_TOUCHED_HOW_TO_USE, "LOG_TYPE_EVENT_TOUCHED_HOW_TO_USE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_AUTOMATIC_HELP, "LOG_TYPE_EVENT_AUTOMATIC_HELP" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_REPRINT_RECEIPT, "LOG_TYPE_EVENT_REPRINT_RECEIPT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OSTEL_ISP_CONNECT_ERROR, "LOG_TYPE_EVENT_OSTEL_ISP_CONNECT_ERROR" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OSTEL_FILE_UPDATE_ERROR, "LOG_TYPE_EVENT_OSTEL_FILE_UPDATE_ERROR" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OSTEL_MGR_RESTARTS, "LOG_TYPE_EVENT_OSTEL_MGR_RESTARTS" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_ASSISTANCE_CARD_SCANNED, "LOG_TYPE_EVENT_ASSISTANCE_CARD_SCANNED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_LAST_ALTERNATE_RECORD_USED, "LOG_TYPE_EVENT_LAST_ALTERNATE_RECORD_USED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OSTEL_SEC_DB_UPDATE_FAILURE, "LOG_TYPE_EVENT_OSTEL_SEC_DB_UPDATE_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_BEGIN_TRANSACTION_UNEXPECTED, "LOG_TYPE_EVENT_BEGIN_TRANSACTION_UNEXPECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_END_TRANSACTION_UNEXPECTED, "LOG_TYPE_EVENT_END_TRANSACTION_UNEXPECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_ITEM_INFORMATION_UNEXPECTED, "LOG_TYPE_EVENT_ITEM_INFORMATION_UNEXPECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_OSTEL_PENDING_FILE_ERROR, "LOG_TYPE_EVENT_OSTEL_PENDING_FILE_ERROR" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_LANE_PENDING_FILE_ERROR, "LOG_TYPE_EVENT_LANE_PENDING_FILE_ERROR" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_LOG_OBJECT_RECOVERY_FAILURE, "LOG_TYPE_EVENT_LOG_OBJECT_RECOVERY_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_BAGGING_AREA_FULL, "LOG_TYPE_EVENT_BAGGING_AREA_FULL" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CONFUSED_DIALOG, "LOG_TYPE_EVENT_CONFUSED_DIALOG" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_STOPPED_BELT_TO_WEIGH, "LOG_TYPE_EVENT_STOPPED_BELT_TO_WEIGH" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SEC_MODULE_FAILURE, "LOG_TYPE_EVENT_SEC_MODULE_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SCANNER_SCALE_FAILURE, "LOG_TYPE_EVENT_SCANNER_SCALE_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SIGNATURE_CAP_FAILURE, "LOG_TYPE_EVENT_SIGNATURE_CAP_FAILURE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SEC_SCALE_EXCEED_MAX_WEIGHT, "LOG_TYPE_EVENT_SEC_SCALE_EXCEED_MAX_WEIGHT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_COUPON_PICKUP, "LOG_TYPE_EVENT_COUPON_PICKUP" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_AGE_CHECK, "LOG_TYPE_EVENT_AGE_CHECK" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_PRINT_REG_Z_DATA, "LOG_TYPE_EVENT_PRINT_REG_Z_DATA" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_PURGE_REG_Z_DATA, "LOG_TYPE_EVENT_PURGE_REG_Z_DATA" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CASH_INCOMPLETIONS, "LOG_TYPE_EVENT_CASH_INCOMPLETIONS" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EFT_TENDER_CANCELED, "LOG_TYPE_EVENT_EFT_TENDER_CANCELED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EFT_TENDER_FAILED, "LOG_TYPE_EVENT_EFT_TENDER_FAILED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EFT_TENDER_INSUFFICIENT_FUNDS, "LOG_TYPE_EVENT_EFT_TENDER_INSUFFICIENT_FUNDS" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EFT_TENDER_USER_PARTIAL, "LOG_TYPE_EVENT_EFT_TENDER_USER_PARTIAL" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CHECK_COLLECTED, "LOG_TYPE_EVENT_CHECK_COLLECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CHECK_NOT_COLLECTED, "LOG_TYPE_EVENT_CHECK_NOT_COLLECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SECURITY_MOD_UPLOAD, "LOG_TYPE_EVENT_SECURITY_MOD_UPLOAD" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SUSPEND_ESCORT, "LOG_TYPE_EVENT_SUSPEND_ESCORT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_END_ORDER_ITEM_AUDIT, "LOG_TYPE_EVENT_END_ORDER_ITEM_AUDIT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_IN_TRANS_SECURITY_AUDIT, "LOG_TYPE_EVENT_IN_TRANS_SECURITY_AUDIT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_END_TRANS_SECURITY_AUDIT, "LOG_TYPE_EVENT_END_TRANS_SECURITY_AUDIT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_COUPON_LIMIT_INTERVENTION, "LOG_TYPE_EVENT_COUPON_LIMIT_INTERVENTION" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SA_SCAN_WITH_NO_ACTION, "LOG_TYPE_EVENT_SA_SCAN_WITH_NO_ACTION" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_LAST_ITEM_CORRECTED, "LOG_TYPE_EVENT_LAST_ITEM_CORRECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EARLY_BAG_REMOVAL, "LOG_TYPE_EVENT_EARLY_BAG_REMOVAL" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EARLY_BAG_FORGIVENESS, "LOG_TYPE_EVENT_EARLY_BAG_FORGIVENESS" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_BAG_REMOVAL, "LOG_TYPE_EVENT_BAG_REMOVAL" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_MAX_WEIGHT_WARNING, "LOG_TYPE_EVENT_MAX_WEIGHT_WARNING" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_MAX_WEIGHT_LIMIT, "LOG_TYPE_EVENT_MAX_WEIGHT_LIMIT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EXTRA_ITEM, "LOG_TYPE_EVENT_EXTRA_ITEM" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_LANGUAGE_SELECT, "LOG_TYPE_EVENT_LANGUAGE_SELECT" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_GREEN_BUTTON, "LOG_TYPE_EVENT_GREEN_BUTTON" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_RED_BUTTON, "LOG_TYPE_EVENT_RED_BUTTON" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_SA_SCANNED_DURING_TRANSACTION, "LOG_TYPE_EVENT_SA_SCANNED_DURING_TRANSACTION" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_MEMBERSHIP_BLOCK_OVERRIDE, "LOG_TYPE_EVENT_MEMBERSHIP_BLOCK_OVERRIDE" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_EXTRA_ITEM_REMOVED, "LOG_TYPE_EVENT_EXTRA_ITEM_REMOVED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_BOTTLE_DEPOSIT_NOT_COLLECTED, "LOG_TYPE_EVENT_BOTTLE_DEPOSIT_NOT_COLLECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_BOTTLE_DEPOSIT_COLLECTED, "LOG_TYPE_EVENT_BOTTLE_DEPOSIT_COLLECTED" },
    { LogIdTypeDefintion::LOG_TYPE_EVENT_CASH_VOUCHER_PRINTED, "LOG_TYPE_EVENT_CASH_VOUCHER_PRINTED" },
};
// Only the array is passed, with no separate count, so a line added to or removed from the array
// needs no second change here.
constexpr EnumerationValueTable s_LogIdTypeDefintionNames(s_LogIdTypeDefintionValues);
} // namespace

// LOG_TYPE_UNKNOWN is a listed type with a text, while VALUE_UNKNOWN is what an unassigned object
// holds. Testing for one does not stand in for testing for the other.
LogIdTypeDefintion::LogIdTypeDefintion() : m_Value(VALUE_UNKNOWN) {}

LogIdTypeDefintion::LogIdTypeDefintion(const int& nValue) : m_Value(nValue) {}

LogIdTypeDefintion::LogIdTypeDefintion(const ContainedValues& eValue) : m_Value(eValue) {}

// The distinction between item, rejection and event types lies in the name alone.
// "LOG_TYPE_WEIGHT_REJECT" is looked up like "LOG_TYPE_EVENT_CLOSE_LANE", with no special path for
// either.
LogIdTypeDefintion::LogIdTypeDefintion(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

LogIdTypeDefintion::~LogIdTypeDefintion() {}

bool LogIdTypeDefintion::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Takes effect on this object alone. A log record already written with the earlier type is not
// changed by it.
LogIdTypeDefintion& LogIdTypeDefintion::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString LogIdTypeDefintion::StringOf() const
{
    return s_LogIdTypeDefintionNames.NameOf(m_Value);
}

// Reserve space first if this matters to the caller, since more than a hundred strings are added
// to the vector.
void LogIdTypeDefintion::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_LogIdTypeDefintionNames.AppendNames(vecValues);
}

void LogIdTypeDefintion::AssignValue(LPCTSTR szValue)
{
    m_Value = s_LogIdTypeDefintionNames.NumberOf(szValue);
}

// LogInformationTypeDefintion

namespace
{
// The six kinds of log information, among them a begin and an end for transactions. The class does
// not check that END_TRANSACTION follows BEGIN_TRANSACTION; that order is up to its users.
constexpr EnumerationValue s_LogInformationTypeDefintionValues[] = {
    { LogInformationTypeDefintion::REPORT_APPLICATION_STATUS, "REPORT_APPLICATION_STATUS" },
    { LogInformationTypeDefintion::SYSTEM_EVENT, "SYSTEM_EVENT" },
    { LogInformationTypeDefintion::BEGIN_TRANSACTION, "BEGIN_TRANSACTION" },
    { LogInformationTypeDefintion::ITEM_INFORMATION, "ITEM_INFORMATION" },
    { LogInformationTypeDefintion::END_TRANSACTION, "END_TRANSACTION" },
    { LogInformationTypeDefintion::AVAILABILITY_STATUS, "AVAILABILITY_STATUS" },
};
constexpr EnumerationValueTable s_LogInformationTypeDefintionNames(s_LogInformationTypeDefintionValues);
} // namespace

LogInformationTypeDefintion::LogInformationTypeDefintion() : m_Value(VALUE_UNKNOWN) {}

// An int goes in as it stands, which lets a number read from a log be kept even when the table has
// no name for it.
LogInformationTypeDefintion::LogInformationTypeDefintion(const int& nValue) : m_Value(nValue) {}

LogInformationTypeDefintion::LogInformationTypeDefintion(const ContainedValues& eValue) : m_Value(eValue) {}

LogInformationTypeDefintion::LogInformationTypeDefintion(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

LogInformationTypeDefintion::~LogInformationTypeDefintion() {}

// Holding ITEM_INFORMATION, the object is compared through the text "ITEM_INFORMATION". Neither
// operand is modified, so the test can be repeated.
bool LogInformationTypeDefintion::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

LogInformationTypeDefintion& LogInformationTypeDefintion::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Each call makes a new string, so a caller may change the result without affecting the table or
// this object.
zelkString LogInformationTypeDefintion::StringOf() const
{
    return s_LogInformationTypeDefintionNames.NameOf(m_Value);
}

void LogInformationTypeDefintion::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_LogInformationTypeDefintionNames.AppendNames(vecValues);
}

void LogInformationTypeDefintion::AssignValue(LPCTSTR szValue)
{
    m_Value = s_LogInformationTypeDefintionNames.NumberOf(szValue);
}

// TenderResultEnum

namespace
{
// Here the two outcomes have the prefix TENDER_RESULT_ but __NEW__ does not. Code that builds a
// text from a prefix and a short name would miss the first entry.
constexpr EnumerationValue s_TenderResultEnumValues[] = {
    { TenderResultEnum::__NEW__, "__NEW__" },
    { TenderResultEnum::TENDER_RESULT_VALIDATED, "TENDER_RESULT_VALIDATED" },
    { TenderResultEnum::TENDER_RESULT_VOIDED, "TENDER_RESULT_VOIDED" },
};
constexpr EnumerationValueTable s_TenderResultEnumNames(s_TenderResultEnumValues);
} // namespace

TenderResultEnum::TenderResultEnum() : m_Value(VALUE_UNKNOWN) {}

// Numbers from ItemResultEnum or TransactionResultEnum also fit this parameter as plain int.
// Nothing here detects such a mix-up, so convert through the right class.
TenderResultEnum::TenderResultEnum(const int& nValue) : m_Value(nValue) {}

TenderResultEnum::TenderResultEnum(const ContainedValues& eValue) : m_Value(eValue) {}

TenderResultEnum::TenderResultEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

TenderResultEnum::~TenderResultEnum() {}

bool TenderResultEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Moving from __NEW__ to a result is a plain overwrite. No rule here prevents going back from a
// validated tender to __NEW__.
TenderResultEnum& TenderResultEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString TenderResultEnum::StringOf() const
{
    return s_TenderResultEnumNames.NameOf(m_Value);
}

// The __NEW__ entry is delivered together with the results, as it is an ordinary line in the
// table.
void TenderResultEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_TenderResultEnumNames.AppendNames(vecValues);
}

void TenderResultEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_TenderResultEnumNames.NumberOf(szValue);
}

// TransactionResultEnum

namespace
{
// Three kinds of void are kept apart: TRANSACTION_VOID_SA, TRANSACTION_VOID_COLD and
// TRANSACTION_VOID_ABORT. There is no general entry for a void, so code asking whether a
// transaction was voided has to test all three.
constexpr EnumerationValue s_TransactionResultEnumValues[] = {
    { TransactionResultEnum::__NEW__, "__NEW__" },
    { TransactionResultEnum::TRANSACTION_VALIDATED, "TRANSACTION_VALIDATED" },
    { TransactionResultEnum::TRANSACTION_VOID_SA, "TRANSACTION_VOID_SA" },
    { TransactionResultEnum::TRANSACTION_VOID_COLD, "TRANSACTION_VOID_COLD" },
    { TransactionResultEnum::TRANSACTION_VOID_ABORT, "TRANSACTION_VOID_ABORT" },
    { TransactionResultEnum::TRANSACTION_SUSPENDED, "TRANSACTION_SUSPENDED" },
};
constexpr EnumerationValueTable s_TransactionResultEnumNames(s_TransactionResultEnumValues);
} // namespace

TransactionResultEnum::TransactionResultEnum() : m_Value(VALUE_UNKNOWN) {}

TransactionResultEnum::TransactionResultEnum(const int& nValue) : m_Value(nValue) {}

TransactionResultEnum::TransactionResultEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// "TRANSACTION_SUSPENDED" is taken in by way of the table. After that, just the number remains in
// the object, and StringOf recovers the text.
TransactionResultEnum::TransactionResultEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

TransactionResultEnum::~TransactionResultEnum() {}

bool TransactionResultEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

TransactionResultEnum& TransactionResultEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Lets a result be written to XML or a log in a form that does not change when the numbers of the
// constants are rearranged.
zelkString TransactionResultEnum::StringOf() const
{
    return s_TransactionResultEnumNames.NameOf(m_Value);
}

void TransactionResultEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_TransactionResultEnumNames.AppendNames(vecValues);
}

// Since both text entry points run through this method, a new spelling for a result is made known
// by one table line and not by code.
void TransactionResultEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_TransactionResultEnumNames.NumberOf(szValue);
}

// ActionStatusDefinition

namespace
{
// Lists the stages of an action from ACTION_INIT to ACTION_COMPLETE and ACTION_ERROR. The table
// fixes names, not permitted transitions, so an object can be set from any stage to any other.
constexpr EnumerationValue s_ActionStatusDefinitionValues[] = {
    { ActionStatusDefinition::ACTION_INIT, "ACTION_INIT" },
    { ActionStatusDefinition::ACTION_START, "ACTION_START" },
    { ActionStatusDefinition::ACTION_IDLE, "ACTION_IDLE" },
    { ActionStatusDefinition::ACTION_ACTIVE, "ACTION_ACTIVE" },
    { ActionStatusDefinition::ACTION_PENDING, "ACTION_PENDING" },
    { ActionStatusDefinition::ACTION_COMPLETE, "ACTION_COMPLETE" },
    { ActionStatusDefinition::ACTION_ERROR, "ACTION_ERROR" },
};
constexpr EnumerationValueTable s_ActionStatusDefinitionNames(s_ActionStatusDefinitionValues);
} // namespace

// An action with no status yet is VALUE_UNKNOWN, which is neither ACTION_INIT nor ACTION_IDLE.
ActionStatusDefinition::ActionStatusDefinition() : m_Value(VALUE_UNKNOWN) {}

ActionStatusDefinition::ActionStatusDefinition(const int& nValue) : m_Value(nValue) {}

ActionStatusDefinition::ActionStatusDefinition(const ContainedValues& eValue) : m_Value(eValue) {}

ActionStatusDefinition::ActionStatusDefinition(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ActionStatusDefinition::~ActionStatusDefinition() {}

// Both endings need a test when waiting for an action to finish: "ACTION_COMPLETE" does not cover
// "ACTION_ERROR".
bool ActionStatusDefinition::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ActionStatusDefinition& ActionStatusDefinition::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString ActionStatusDefinition::StringOf() const
{
    return s_ActionStatusDefinitionNames.NameOf(m_Value);
}

// The current stage has no influence on the result; even an unassigned object supplies all seven
// names.
void ActionStatusDefinition::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ActionStatusDefinitionNames.AppendNames(vecValues);
}

void ActionStatusDefinition::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ActionStatusDefinitionNames.NumberOf(szValue);
}

// CouponType

namespace
{
// Two origins, written in mixed case as "Store" and "Manufacturer". An unassigned coupon is in
// neither group, so an else branch after a test for Store also catches VALUE_UNKNOWN.
constexpr EnumerationValue s_CouponTypeValues[] = {
    { CouponType::Store, "Store" },
    { CouponType::Manufacturer, "Manufacturer" },
};
constexpr EnumerationValueTable s_CouponTypeNames(s_CouponTypeValues);
} // namespace

CouponType::CouponType() : m_Value(VALUE_UNKNOWN) {}

// Makes no attempt to force the number to Store or Manufacturer. Any other int is stored just the
// same.
CouponType::CouponType(const int& nValue) : m_Value(nValue) {}

CouponType::CouponType(const ContainedValues& eValue) : m_Value(eValue) {}

CouponType::CouponType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CouponType::~CouponType() {}

bool CouponType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Overwrites the origin with the one named by the text, for example "Store", and returns this
// object so that the result can be used directly.
CouponType& CouponType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString CouponType::StringOf() const
{
    return s_CouponTypeNames.NameOf(m_Value);
}

void CouponType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_CouponTypeNames.AppendNames(vecValues);
}

void CouponType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CouponTypeNames.NumberOf(szValue);
}

// ItemHandlerCorrectionType

namespace
{
// ICS_NORMAL and ICS_INVALID are listed values like the rest. An invalid correction is therefore
// something that can be written and read as text, unlike VALUE_UNKNOWN.
constexpr EnumerationValue s_ItemHandlerCorrectionTypeValues[] = {
    { ItemHandlerCorrectionType::ICS_NORMAL, "ICS_NORMAL" },
    { ItemHandlerCorrectionType::ICS_INVALID, "ICS_INVALID" },
    { ItemHandlerCorrectionType::ICS_NOT_IN_BAG, "ICS_NOT_IN_BAG" },
    { ItemHandlerCorrectionType::ICS_PASS_AROUND, "ICS_PASS_AROUND" },
    { ItemHandlerCorrectionType::ICS_EARLY_BAG_REMOVAL, "ICS_EARLY_BAG_REMOVAL" },
};
constexpr EnumerationValueTable s_ItemHandlerCorrectionTypeNames(s_ItemHandlerCorrectionTypeValues);
} // namespace

ItemHandlerCorrectionType::ItemHandlerCorrectionType() : m_Value(VALUE_UNKNOWN) {}

ItemHandlerCorrectionType::ItemHandlerCorrectionType(const int& nValue) : m_Value(nValue) {}

ItemHandlerCorrectionType::ItemHandlerCorrectionType(const ContainedValues& eValue) : m_Value(eValue) {}

// For "ICS_PASS_AROUND" the stored number is that of the constant of the same name. The ICS_
// prefix has to be present in the text.
ItemHandlerCorrectionType::ItemHandlerCorrectionType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemHandlerCorrectionType::~ItemHandlerCorrectionType() {}

bool ItemHandlerCorrectionType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemHandlerCorrectionType& ItemHandlerCorrectionType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Works for values that came in as a constant, an int or text alike, since all of them end up in
// the same m_Value.
zelkString ItemHandlerCorrectionType::StringOf() const
{
    return s_ItemHandlerCorrectionTypeNames.NameOf(m_Value);
}

void ItemHandlerCorrectionType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemHandlerCorrectionTypeNames.AppendNames(vecValues);
}

// Relies on the table for matching and does no trimming or prefix handling itself before the text
// is passed on.
void ItemHandlerCorrectionType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemHandlerCorrectionTypeNames.NumberOf(szValue);
}

// ItemLookupEnum

namespace
{
// UNKNOWN_ITEM is the named answer of a lookup that knows no better class, whereas VALUE_UNKNOWN
// means that no answer was stored at all. The table has a text for the first one alone.
constexpr EnumerationValue s_ItemLookupEnumValues[] = {
    { ItemLookupEnum::UNKNOWN_ITEM, "UNKNOWN_ITEM" },
    { ItemLookupEnum::NORMAL_ITEM, "NORMAL_ITEM" },
    { ItemLookupEnum::COUPON_ITEM, "COUPON_ITEM" },
    { ItemLookupEnum::ASSISTANT_REQUIRED_ITEM, "ASSISTANT_REQUIRED_ITEM" },
    { ItemLookupEnum::UNSELLABLE_ITEM, "UNSELLABLE_ITEM" },
    { ItemLookupEnum::SHOPPER_ASSISTANT, "SHOPPER_ASSISTANT" },
};
constexpr EnumerationValueTable s_ItemLookupEnumNames(s_ItemLookupEnumValues);
} // namespace

ItemLookupEnum::ItemLookupEnum() : m_Value(VALUE_UNKNOWN) {}

ItemLookupEnum::ItemLookupEnum(const int& nValue) : m_Value(nValue) {}

// Keeps the class of a lookup answer in the type system: a constant of a different enum class does
// not match this overload.
ItemLookupEnum::ItemLookupEnum(const ContainedValues& eValue) : m_Value(eValue) {}

ItemLookupEnum::ItemLookupEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemLookupEnum::~ItemLookupEnum() {}

// ASSISTANT_REQUIRED_ITEM and SHOPPER_ASSISTANT are different answers. Comparing by the full text
// keeps them apart.
bool ItemLookupEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemLookupEnum& ItemLookupEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString ItemLookupEnum::StringOf() const
{
    return s_ItemLookupEnumNames.NameOf(m_Value);
}

// Appends the names of the possible lookup answers, which includes UNKNOWN_ITEM; a caller that
// offers real item classes alone must leave that one out.
void ItemLookupEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemLookupEnumNames.AppendNames(vecValues);
}

void ItemLookupEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemLookupEnumNames.NumberOf(szValue);
}

// ItemProcessingEnum

namespace
{
// Similar to ItemLookupEnum in subject but not in spelling: a coupon is "Coupon" here and
// "COUPON_ITEM" there. Text from one class should not be fed to the other.
constexpr EnumerationValue s_ItemProcessingEnumValues[] = {
    { ItemProcessingEnum::NormalItem, "NormalItem" },
    { ItemProcessingEnum::ShopperAssistant, "ShopperAssistant" },
    { ItemProcessingEnum::Coupon, "Coupon" },
    { ItemProcessingEnum::FrequentShopper, "FrequentShopper" },
    { ItemProcessingEnum::VariableWeightPrice, "VariableWeightPrice" },
    { ItemProcessingEnum::RequiresShopperAssistant, "RequiresShopperAssistant" },
    { ItemProcessingEnum::DoNotProcess, "DoNotProcess" },
    { ItemProcessingEnum::GiftCardItem, "GiftCardItem" },
    { ItemProcessingEnum::PriceDepartmentEntry, "PriceDepartmentEntry" },
};
constexpr EnumerationValueTable s_ItemProcessingEnumNames(s_ItemProcessingEnumValues);
} // namespace

ItemProcessingEnum::ItemProcessingEnum() : m_Value(VALUE_UNKNOWN) {}

// An int taken from ItemLookupEnum would be accepted here without complaint, though the two lists
// have different members and a different order.
ItemProcessingEnum::ItemProcessingEnum(const int& nValue) : m_Value(nValue) {}

ItemProcessingEnum::ItemProcessingEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// "GiftCardItem" gives the number of ItemProcessingEnum::GiftCardItem. Texts in capitals with
// underscores, as used by many of the other classes, do not occur in this table.
ItemProcessingEnum::ItemProcessingEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemProcessingEnum::~ItemProcessingEnum() {}

bool ItemProcessingEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemProcessingEnum& ItemProcessingEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString ItemProcessingEnum::StringOf() const
{
    return s_ItemProcessingEnumNames.NameOf(m_Value);
}

void ItemProcessingEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemProcessingEnumNames.AppendNames(vecValues);
}

// DoNotProcess is a listed choice with a text. A text that is not listed does not turn into it by
// any step in this method; the number comes from NumberOf as it is.
void ItemProcessingEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemProcessingEnumNames.NumberOf(szValue);
}

// ItemTypeDefinitionEnum

namespace
{
// NOT_FILLED_IN is the explicit mark for an item type still to be supplied, and it can be saved as
// text. VARIABLE_WEIGHT and WEIGHT_REQUIRED are separate types, so a test for items that involve
// weight has to look at both.
constexpr EnumerationValue s_ItemTypeDefinitionEnumValues[] = {
    { ItemTypeDefinitionEnum::NOT_FILLED_IN, "NOT_FILLED_IN" },
    { ItemTypeDefinitionEnum::NORMAL, "NORMAL" },
    { ItemTypeDefinitionEnum::VARIABLE_WEIGHT, "VARIABLE_WEIGHT" },
    { ItemTypeDefinitionEnum::QUANTITY_REQUIRED, "QUANTITY_REQUIRED" },
    { ItemTypeDefinitionEnum::WEIGHT_REQUIRED, "WEIGHT_REQUIRED" },
    { ItemTypeDefinitionEnum::PRICE_DEPT, "PRICE_DEPT" },
    { ItemTypeDefinitionEnum::COUPON, "COUPON" },
    { ItemTypeDefinitionEnum::FREQUENT_SHOPPER, "FREQUENT_SHOPPER" },
    { ItemTypeDefinitionEnum::MEMBERSHIP_CARD, "MEMBERSHIP_CARD" },
    { ItemTypeDefinitionEnum::DATA_ENTRY, "DATA_ENTRY" },
};
constexpr EnumerationValueTable s_ItemTypeDefinitionEnumNames(s_ItemTypeDefinitionEnumValues);
} // namespace

// The empty state is VALUE_UNKNOWN and not NOT_FILLED_IN; set the latter explicitly if it has to
// appear in a document.
ItemTypeDefinitionEnum::ItemTypeDefinitionEnum() : m_Value(VALUE_UNKNOWN) {}

ItemTypeDefinitionEnum::ItemTypeDefinitionEnum(const int& nValue) : m_Value(nValue) {}

ItemTypeDefinitionEnum::ItemTypeDefinitionEnum(const ContainedValues& eValue) : m_Value(eValue) {}

ItemTypeDefinitionEnum::ItemTypeDefinitionEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemTypeDefinitionEnum::~ItemTypeDefinitionEnum() {}

// COUPON is the text here. A comparison with "COUPON_ITEM" from the lookup enum concerns a
// different string, even though the subject is the same.
bool ItemTypeDefinitionEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemTypeDefinitionEnum& ItemTypeDefinitionEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Through this method the type can be saved, and the text constructor restores it: "PRICE_DEPT"
// comes back as the same number.
zelkString ItemTypeDefinitionEnum::StringOf() const
{
    return s_ItemTypeDefinitionEnumNames.NameOf(m_Value);
}

void ItemTypeDefinitionEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemTypeDefinitionEnumNames.AppendNames(vecValues);
}

void ItemTypeDefinitionEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemTypeDefinitionEnumNames.NumberOf(szValue);
}

// ItemValidationStatusType

namespace
{
// The list is not grouped by outcome: VALIDATED_WEIGHT_ERROR and VALIDATED_NOT_IN_BAG come after a
// run of REJECT_ entries, and one more REJECT_ entry follows them. Do not separate accepted from
// rejected items by position in the list.
constexpr EnumerationValue s_ItemValidationStatusTypeValues[] = {
    { ItemValidationStatusType::NOT_APPLICABLE, "NOT_APPLICABLE" },
    { ItemValidationStatusType::VALIDATED, "VALIDATED" },
    { ItemValidationStatusType::VALIDATED_NO_CHECK, "VALIDATED_NO_CHECK" },
    { ItemValidationStatusType::VALIDATED_NO_SECURITY, "VALIDATED_NO_SECURITY" },
    { ItemValidationStatusType::VALIDATED_AND_CLEAR, "VALIDATED_AND_CLEAR" },
    { ItemValidationStatusType::REJECT_WEIGHT, "REJECT_WEIGHT" },
    { ItemValidationStatusType::REJECT_HEIGHT, "REJECT_HEIGHT" },
    { ItemValidationStatusType::REJECT_MULTI_BREAK, "REJECT_MULTI_BREAK" },
    { ItemValidationStatusType::REJECT_NOT_ON_BELT, "REJECT_NOT_ON_BELT" },
    { ItemValidationStatusType::REJECT_LONG_ITEM, "REJECT_LONG_ITEM" },
    { ItemValidationStatusType::REJECT_OTHER_ITEM, "REJECT_OTHER_ITEM" },
    { ItemValidationStatusType::VALIDATED_WEIGHT_ERROR, "VALIDATED_WEIGHT_ERROR" },
    { ItemValidationStatusType::VALIDATED_NOT_IN_BAG, "VALIDATED_NOT_IN_BAG" },
    { ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE, "REJECT_POS_ABORT_IH_IGNORE" },
};
constexpr EnumerationValueTable s_ItemValidationStatusTypeNames(s_ItemValidationStatusTypeValues);
} // namespace

ItemValidationStatusType::ItemValidationStatusType() : m_Value(VALUE_UNKNOWN) {}

// The stored number gets no check for being a validation or a rejection. Any such grouping is left
// to the code that uses the value.
ItemValidationStatusType::ItemValidationStatusType(const int& nValue) : m_Value(nValue) {}

ItemValidationStatusType::ItemValidationStatusType(const ContainedValues& eValue) : m_Value(eValue) {}

ItemValidationStatusType::ItemValidationStatusType(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ItemValidationStatusType::~ItemValidationStatusType() {}

// "VALIDATED" is a complete entry as well as the beginning of five longer ones, so this whole-name
// comparison answers a narrower question than whether an item was accepted in some way.
bool ItemValidationStatusType::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

ItemValidationStatusType& ItemValidationStatusType::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString ItemValidationStatusType::StringOf() const
{
    return s_ItemValidationStatusTypeNames.NameOf(m_Value);
}

// Adds the acceptances and the rejections together, with NOT_APPLICABLE as well. Splitting them is
// possible by looking at the prefix of each name.
void ItemValidationStatusType::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ItemValidationStatusTypeNames.AppendNames(vecValues);
}

void ItemValidationStatusType::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ItemValidationStatusTypeNames.NumberOf(szValue);
}

// LaneTypeEnum

namespace
{
// LTYPE_UNKNOWN is a listed lane type and can be written out. An object left unassigned holds
// VALUE_UNKNOWN, for which there is no line.
constexpr EnumerationValue s_LaneTypeEnumValues[] = {
    { LaneTypeEnum::LTYPE_UNKNOWN, "LTYPE_UNKNOWN" },
    { LaneTypeEnum::LTYPE_FULL_LANE, "LTYPE_FULL_LANE" },
    { LaneTypeEnum::LTYPE_MINI_LANE, "LTYPE_MINI_LANE" },
    { LaneTypeEnum::LTYPE_KIOSK, "LTYPE_KIOSK" },
};
constexpr EnumerationValueTable s_LaneTypeEnumNames(s_LaneTypeEnumValues);
} // namespace

// Code that treats both kinds of unknown lane alike has to test for LTYPE_UNKNOWN as well as for
// this default.
LaneTypeEnum::LaneTypeEnum() : m_Value(VALUE_UNKNOWN) {}

LaneTypeEnum::LaneTypeEnum(const int& nValue) : m_Value(nValue) {}

LaneTypeEnum::LaneTypeEnum(const ContainedValues& eValue) : m_Value(eValue) {}

LaneTypeEnum::LaneTypeEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

LaneTypeEnum::~LaneTypeEnum() {}

bool LaneTypeEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// Assigning "LTYPE_KIOSK" ends with the number of that constant in m_Value; the pointer passed in
// is not stored.
LaneTypeEnum& LaneTypeEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString LaneTypeEnum::StringOf() const
{
    return s_LaneTypeEnumNames.NameOf(m_Value);
}

void LaneTypeEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_LaneTypeEnumNames.AppendNames(vecValues);
}

// The method trusts the table to know the LTYPE_ names and writes the number without looking at
// the previous type.
void LaneTypeEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_LaneTypeEnumNames.NumberOf(szValue);
}

// MultiBreakDefinition

namespace
{
// The class qualifier matters for SHORT and LONG: it selects the constants of this enum even where
// Windows type names of the same spelling are visible.
constexpr EnumerationValue s_MultiBreakDefinitionValues[] = {
    { MultiBreakDefinition::NONE, "NONE" },
    { MultiBreakDefinition::SHORT, "SHORT" },
    { MultiBreakDefinition::LONG, "LONG" },
};
constexpr EnumerationValueTable s_MultiBreakDefinitionNames(s_MultiBreakDefinitionValues);
} // namespace

MultiBreakDefinition::MultiBreakDefinition() : m_Value(VALUE_UNKNOWN) {}

// The argument is an enum number and not a count or a length of breaks. A measured length must be
// classified as NONE, SHORT or LONG before it gets here.
MultiBreakDefinition::MultiBreakDefinition(const int& nValue) : m_Value(nValue) {}

MultiBreakDefinition::MultiBreakDefinition(const ContainedValues& eValue) : m_Value(eValue) {}

MultiBreakDefinition::MultiBreakDefinition(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

MultiBreakDefinition::~MultiBreakDefinition() {}

bool MultiBreakDefinition::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

MultiBreakDefinition& MultiBreakDefinition::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Yields "NONE" for a stored NONE. The default state has no such line, so a missing measurement is
// not reported as no break by way of the table.
zelkString MultiBreakDefinition::StringOf() const
{
    return s_MultiBreakDefinitionNames.NameOf(m_Value);
}

// The three names are added as separate strings; the vector does not hold pointers into this
// object and stays usable after the object is gone.
void MultiBreakDefinition::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_MultiBreakDefinitionNames.AppendNames(vecValues);
}

void MultiBreakDefinition::AssignValue(LPCTSTR szValue)
{
    m_Value = s_MultiBreakDefinitionNames.NumberOf(szValue);
}

// OverrideModeDefinition

namespace
{
// The fourth entry has the TRANSPORT_METHOD_ prefix while the others start with OVERRIDE_MODE_.
// The same text also occurs in TransportMethodDefinition, but each class searches its own table,
// so its number here is the one for OverrideModeDefinition.
constexpr EnumerationValue s_OverrideModeDefinitionValues[] = {
    { OverrideModeDefinition::OVERRIDE_MODE_NONE, "OVERRIDE_MODE_NONE" },
    { OverrideModeDefinition::OVERRIDE_MODE_CUSTOMER_SCREEN, "OVERRIDE_MODE_CUSTOMER_SCREEN" },
    { OverrideModeDefinition::OVERRIDE_MODE_CASHIER_SCREEN, "OVERRIDE_MODE_CASHIER_SCREEN" },
    { OverrideModeDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE, "TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE" },
};
constexpr EnumerationValueTable s_OverrideModeDefinitionNames(s_OverrideModeDefinitionValues);
} // namespace

OverrideModeDefinition::OverrideModeDefinition() : m_Value(VALUE_UNKNOWN) {}

OverrideModeDefinition::OverrideModeDefinition(const int& nValue) : m_Value(nValue) {}

// The argument must be of this class's enum. The hand scanner constant of
// TransportMethodDefinition has the same name but a different type.
OverrideModeDefinition::OverrideModeDefinition(const ContainedValues& eValue) : m_Value(eValue) {}

OverrideModeDefinition::OverrideModeDefinition(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

OverrideModeDefinition::~OverrideModeDefinition() {}

bool OverrideModeDefinition::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// OVERRIDE_MODE_NONE is the text for switching the override off. Passing different text does not
// restore a default.
OverrideModeDefinition& OverrideModeDefinition::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString OverrideModeDefinition::StringOf() const
{
    return s_OverrideModeDefinitionNames.NameOf(m_Value);
}

void OverrideModeDefinition::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_OverrideModeDefinitionNames.AppendNames(vecValues);
}

// Gives the hand scanner text the number from this class's table, so the same string can be read
// by both classes without the two affecting each other.
void OverrideModeDefinition::AssignValue(LPCTSTR szValue)
{
    m_Value = s_OverrideModeDefinitionNames.NumberOf(szValue);
}

// ScanDataTypeEnum

namespace
{
// Names for 31 scan data types. BarCodeType writes these texts to the ScanDataType element and
// reads them back through AssignValue. EAN8 and JAN8, or GS1DATABAR and RSS14, have lines of their
// own; should two constants share a number, each text still converts, but StringOf can return just
// one of them.
constexpr EnumerationValue s_ScanDataTypeEnumValues[] = {
    { ScanDataTypeEnum::SCAN_SDT_UPCA, "SCAN_SDT_UPCA" },
    { ScanDataTypeEnum::SCAN_SDT_UPCA_S, "SCAN_SDT_UPCA_S" },
    { ScanDataTypeEnum::SCAN_SDT_UPCE, "SCAN_SDT_UPCE" },
    { ScanDataTypeEnum::SCAN_SDT_UPCE_S, "SCAN_SDT_UPCE_S" },
    { ScanDataTypeEnum::SCAN_SDT_UPCD1, "SCAN_SDT_UPCD1" },
    { ScanDataTypeEnum::SCAN_SDT_UPCD2, "SCAN_SDT_UPCD2" },
    { ScanDataTypeEnum::SCAN_SDT_UPCD3, "SCAN_SDT_UPCD3" },
    { ScanDataTypeEnum::SCAN_SDT_UPCD4, "SCAN_SDT_UPCD4" },
    { ScanDataTypeEnum::SCAN_SDT_UPCD5, "SCAN_SDT_UPCD5" },
    { ScanDataTypeEnum::SCAN_SDT_EAN8, "SCAN_SDT_EAN8" },
    { ScanDataTypeEnum::SCAN_SDT_JAN8, "SCAN_SDT_JAN8" },
    { ScanDataTypeEnum::SCAN_SDT_EAN8_S, "SCAN_SDT_EAN8_S" },
    { ScanDataTypeEnum::SCAN_SDT_EAN13, "SCAN_SDT_EAN13" },
    { ScanDataTypeEnum::SCAN_SDT_EAN128, "SCAN_SDT_EAN128" },
    { ScanDataTypeEnum::SCAN_SDT_TF, "SCAN_SDT_TF" },
    { ScanDataTypeEnum::SCAN_SDT_ITF, "SCAN_SDT_ITF" },
    { ScanDataTypeEnum::SCAN_SDT_Codabar, "SCAN_SDT_Codabar" },
    { ScanDataTypeEnum::SCAN_SDT_Code39, "SCAN_SDT_Code39" },
    { ScanDataTypeEnum::SCAN_SDT_Code93, "SCAN_SDT_Code93" },
    { ScanDataTypeEnum::SCAN_SDT_Code128, "SCAN_SDT_Code128" },
    { ScanDataTypeEnum::SCAN_SDT_OCRA, "SCAN_SDT_OCRA" },
    { ScanDataTypeEnum::SCAN_SDT_OCRB, "SCAN_SDT_OCRB" },
    { ScanDataTypeEnum::SCAN_SDT_PDF417, "SCAN_SDT_PDF417" },
    { ScanDataTypeEnum::SCAN_SDT_MAXICODE, "SCAN_SDT_MAXICODE" },
    { ScanDataTypeEnum::SCAN_SDT_OTHER, "SCAN_SDT_OTHER" },
    { ScanDataTypeEnum::SCAN_SDT_GS1DATABAR, "SCAN_SDT_GS1DATABAR" },
    { ScanDataTypeEnum::SCAN_SDT_GS1DATABAR_E, "SCAN_SDT_GS1DATABAR_E" },
    { ScanDataTypeEnum::SCAN_SDT_RSS14, "SCAN_SDT_RSS14" },
    { ScanDataTypeEnum::SCAN_SDT_RSS_EXPANDED, "SCAN_SDT_RSS_EXPANDED" },
    { ScanDataTypeEnum::HandKeyed, "HandKeyed" },
    { ScanDataTypeEnum::SCAN_SDT_UNKNOWN, "SCAN_SDT_UNKNOWN" },
};
constexpr EnumerationValueTable s_ScanDataTypeEnumNames(s_ScanDataTypeEnumValues);
} // namespace

// BarCodeType does not use this constructor for its member; it starts from the number 0 and so
// differs from an enum declared without an argument.
ScanDataTypeEnum::ScanDataTypeEnum() : m_Value(VALUE_UNKNOWN) {}

// Serves BarCodeType's constructor with the value 0. No table line is needed for the number to be
// stored.
ScanDataTypeEnum::ScanDataTypeEnum(const int& nValue) : m_Value(nValue) {}

ScanDataTypeEnum::ScanDataTypeEnum(const ContainedValues& eValue) : m_Value(eValue) {}

ScanDataTypeEnum::ScanDataTypeEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

ScanDataTypeEnum::~ScanDataTypeEnum() {}

bool ScanDataTypeEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

// This is the assignment that BarCodeType calls with a C string while reading or merging. The
// temporary string behind the pointer lives until the statement ends, and by then the number has
// been stored.
ScanDataTypeEnum& ScanDataTypeEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// BarCodeType uses this text each time it writes ScanDataType. "HandKeyed" is the one entry
// without the SCAN_SDT_ prefix, so code must not expect that prefix on each name.
zelkString ScanDataTypeEnum::StringOf() const
{
    return s_ScanDataTypeEnumNames.NameOf(m_Value);
}

void ScanDataTypeEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_ScanDataTypeEnumNames.AppendNames(vecValues);
}

void ScanDataTypeEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_ScanDataTypeEnumNames.NumberOf(szValue);
}

// SecurityModeEnum

namespace
{
// Full security and two speed modes, one for the customer and one for the cashier. There is no
// entry for security switched off.
constexpr EnumerationValue s_SecurityModeEnumValues[] = {
    { SecurityModeEnum::FULL_SECURITY, "FULL_SECURITY" },
    { SecurityModeEnum::CUSTOMER_SPEED_MODE, "CUSTOMER_SPEED_MODE" },
    { SecurityModeEnum::CASHIER_SPEED_MODE, "CASHIER_SPEED_MODE" },
};
constexpr EnumerationValueTable s_SecurityModeEnumNames(s_SecurityModeEnumValues);
} // namespace

// The default is not FULL_SECURITY. Code that decides on the strictness of checks must handle
// VALUE_UNKNOWN and not assume the strict mode.
SecurityModeEnum::SecurityModeEnum() : m_Value(VALUE_UNKNOWN) {}

SecurityModeEnum::SecurityModeEnum(const int& nValue) : m_Value(nValue) {}

SecurityModeEnum::SecurityModeEnum(const ContainedValues& eValue) : m_Value(eValue) {}

SecurityModeEnum::SecurityModeEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

SecurityModeEnum::~SecurityModeEnum() {}

// With CASHIER_SPEED_MODE stored, a comparison with "CUSTOMER_SPEED_MODE" looks at the full names,
// so the common ending has no effect.
bool SecurityModeEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

SecurityModeEnum& SecurityModeEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString SecurityModeEnum::StringOf() const
{
    return s_SecurityModeEnumNames.NameOf(m_Value);
}

void SecurityModeEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_SecurityModeEnumNames.AppendNames(vecValues);
}

// The security mode follows the text directly. Since the former mode is not kept, check text from
// outside before assigning it if a bad entry must not alter the mode.
void SecurityModeEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_SecurityModeEnumNames.NumberOf(szValue);
}

// SpecialHandlingEnum

namespace
{
// Default is an ordinary entry whose text is "Default". It is chosen explicitly and is not the
// value that the default constructor sets.
constexpr EnumerationValue s_SpecialHandlingEnumValues[] = {
    { SpecialHandlingEnum::Default, "Default" },
    { SpecialHandlingEnum::HoldCoupon, "HoldCoupon" },
    { SpecialHandlingEnum::CustomerPriceEntry, "CustomerPriceEntry" },
    { SpecialHandlingEnum::ItemAtPaystation, "ItemAtPaystation" },
};
constexpr EnumerationValueTable s_SpecialHandlingEnumNames(s_SpecialHandlingEnumValues);
} // namespace

SpecialHandlingEnum::SpecialHandlingEnum() : m_Value(VALUE_UNKNOWN) {}

SpecialHandlingEnum::SpecialHandlingEnum(const int& nValue) : m_Value(nValue) {}

SpecialHandlingEnum::SpecialHandlingEnum(const ContainedValues& eValue) : m_Value(eValue) {}

// Constructing from "HoldCoupon" gives the same number as SpecialHandlingEnum::HoldCoupon, so
// values from text and from code can be compared by number.
SpecialHandlingEnum::SpecialHandlingEnum(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

SpecialHandlingEnum::~SpecialHandlingEnum() {}

bool SpecialHandlingEnum::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

SpecialHandlingEnum& SpecialHandlingEnum::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// Has no effect on the stored handling, so it can be called for a trace message at any point.
zelkString SpecialHandlingEnum::StringOf() const
{
    return s_SpecialHandlingEnumNames.NameOf(m_Value);
}

// The names are suited to a configuration list, because each one can be handed back to the text
// assignment.
void SpecialHandlingEnum::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_SpecialHandlingEnumNames.AppendNames(vecValues);
}

void SpecialHandlingEnum::AssignValue(LPCTSTR szValue)
{
    m_Value = s_SpecialHandlingEnumNames.NumberOf(szValue);
}

// TenderTypeDefinition

namespace
{
// Besides means of payment, the list holds outcomes such as TENDER_NO_SALE, TENDER_VOIDED and
// TENDER_SUSPENDED, and TENDER_MULTIPLE_TYPES for a mix. A loop over all the names therefore
// covers more than ways to pay.
constexpr EnumerationValue s_TenderTypeDefinitionValues[] = {
    { TenderTypeDefinition::TENDER_UNKNOWN, "TENDER_UNKNOWN" },
    { TenderTypeDefinition::TENDER_NO_SALE, "TENDER_NO_SALE" },
    { TenderTypeDefinition::TENDER_VOIDED, "TENDER_VOIDED" },
    { TenderTypeDefinition::TENDER_SUSPENDED, "TENDER_SUSPENDED" },
    { TenderTypeDefinition::TENDER_CREDIT, "TENDER_CREDIT" },
    { TenderTypeDefinition::TENDER_DEBIT, "TENDER_DEBIT" },
    { TenderTypeDefinition::TENDER_CHECK, "TENDER_CHECK" },
    { TenderTypeDefinition::TENDER_CASH, "TENDER_CASH" },
    { TenderTypeDefinition::TENDER_EBT_FOOD_STAMP, "TENDER_EBT_FOOD_STAMP" },
    { TenderTypeDefinition::TENDER_EBT_NO_TYPE, "TENDER_EBT_NO_TYPE" },
    { TenderTypeDefinition::TENDER_EFT_NO_TYPE, "TENDER_EFT_NO_TYPE" },
    { TenderTypeDefinition::TENDER_GIFT_CARD, "TENDER_GIFT_CARD" },
    { TenderTypeDefinition::TENDER_POINTS, "TENDER_POINTS" },
    { TenderTypeDefinition::TENDER_MULTIPLE_TYPES, "TENDER_MULTIPLE_TYPES" },
};
constexpr EnumerationValueTable s_TenderTypeDefinitionNames(s_TenderTypeDefinitionValues);
} // namespace

TenderTypeDefinition::TenderTypeDefinition() : m_Value(VALUE_UNKNOWN) {}

// Card or tender codes from another system must be mapped before they come here, as the int is
// stored without translation.
TenderTypeDefinition::TenderTypeDefinition(const int& nValue) : m_Value(nValue) {}

TenderTypeDefinition::TenderTypeDefinition(const ContainedValues& eValue) : m_Value(eValue) {}

TenderTypeDefinition::TenderTypeDefinition(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

TenderTypeDefinition::~TenderTypeDefinition() {}

// TENDER_EBT_NO_TYPE and TENDER_EFT_NO_TYPE differ by one letter in the middle. Where the choice
// is known in code, the constants are less easily confused than these texts.
bool TenderTypeDefinition::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

TenderTypeDefinition& TenderTypeDefinition::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

// TENDER_UNKNOWN has a text and can be reported. An object that was never assigned is a different
// case, since its value is not listed.
zelkString TenderTypeDefinition::StringOf() const
{
    return s_TenderTypeDefinitionNames.NameOf(m_Value);
}

void TenderTypeDefinition::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_TenderTypeDefinitionNames.AppendNames(vecValues);
}

// Stores the number for one tender. If a payment combines several, the caller has to choose the
// text "TENDER_MULTIPLE_TYPES", because nothing is added up here.
void TenderTypeDefinition::AssignValue(LPCTSTR szValue)
{
    m_Value = s_TenderTypeDefinitionNames.NumberOf(szValue);
}

// TransportMethodDefinition

namespace
{
// Six ways of handling an item on its way to the bag. The hand scanner override is also a text of
// OverrideModeDefinition, so a text by itself does not say which of the two enums it came from.
constexpr EnumerationValue s_TransportMethodDefinitionValues[] = {
    { TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED, "TRANSPORT_METHOD_VALIDATION_REQUIRED" },
    { TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL, "TRANSPORT_METHOD_OPTIONAL" },
    { TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND, "TRANSPORT_METHOD_PASS_AROUND" },
    { TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY, "TRANSPORT_METHOD_NO_ITEM_SECURITY" },
    { TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK, "TRANSPORT_METHOD_SKIP_SECURITY_CHECK" },
    { TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE, "TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE" },
};
constexpr EnumerationValueTable s_TransportMethodDefinitionNames(s_TransportMethodDefinitionValues);
} // namespace

// No method is assumed. In particular, an unassigned object does not mean
// TRANSPORT_METHOD_VALIDATION_REQUIRED, so code that relies on validation has to set it.
TransportMethodDefinition::TransportMethodDefinition() : m_Value(VALUE_UNKNOWN) {}

TransportMethodDefinition::TransportMethodDefinition(const int& nValue) : m_Value(nValue) {}

TransportMethodDefinition::TransportMethodDefinition(const ContainedValues& eValue) : m_Value(eValue) {}

TransportMethodDefinition::TransportMethodDefinition(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

TransportMethodDefinition::~TransportMethodDefinition() {}

// TRANSPORT_METHOD_NO_ITEM_SECURITY and TRANSPORT_METHOD_SKIP_SECURITY_CHECK are separate values;
// a test for items without a check needs both comparisons.
bool TransportMethodDefinition::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

TransportMethodDefinition& TransportMethodDefinition::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString TransportMethodDefinition::StringOf() const
{
    return s_TransportMethodDefinitionNames.NameOf(m_Value);
}

void TransportMethodDefinition::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    s_TransportMethodDefinitionNames.AppendNames(vecValues);
}

// Uses the transport table alone. To carry the hand scanner override over from
// OverrideModeDefinition, pass its text and not its number, because the text is what the two
// tables have in common.
void TransportMethodDefinition::AssignValue(LPCTSTR szValue)
{
    m_Value = s_TransportMethodDefinitionNames.NumberOf(szValue);
}
