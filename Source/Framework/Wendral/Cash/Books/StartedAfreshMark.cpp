// The start-afresh mark as text (StartedAfreshMark.h).
#include "StartedAfreshMark.h"

#include "SavedFields.h"

// Turns the two flags of the start-afresh mark into a short text and back, an empty text standing
// for no mark.
const char* const StartedAfreshMark::kElement = "CashModuleStartedAfresh";

StartedAfreshMark StartedAfreshMark::Read(const std::string& strText)
{
    StartedAfreshMark mark;
    if (strText.empty())
        return mark;
    const SavedFields::FieldReader fields(strText, ',');
    mark.bSeen = fields.Text(0) != "0";
    // "1" alone reads as seen only, "0,1" as untold only.
    mark.bStartUntold = fields.Has(1) && fields.Text(1) != "0";
    return mark;
}

std::string StartedAfreshMark::Write() const
{
    if (!bSeen && !bStartUntold)
        return std::string();
    SavedFields::FieldWriter fields(',');
    fields.Add(bSeen ? "1" : "0");
    if (bStartUntold)
        fields.Add("1");
    return fields.Text();
}
