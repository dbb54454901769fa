// The start-afresh mark as text (StartedAfreshMark.h).
#include "StartedAfreshMark.h"

#include "SavedFields.h"

const char* const StartedAfreshMark::kElement = "CashModuleStartedAfresh";

StartedAfreshMark StartedAfreshMark::Read(const std::string& strText)
{
    StartedAfreshMark mark;
    mark.bSeen = !strText.empty();
    return mark;
}

std::string StartedAfreshMark::Write() const
{
    return bSeen ? SavedFields::FieldWriter(',').Add("1").Text() : std::string();
}
