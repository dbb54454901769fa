// ConfigOptions: validation of the stored values against their definitions, and the
// reports of its outcomes as capture lines and configuration events.
//
// Option names, values and messages reach capture and events only as arguments of fixed
// formats, never as formats themselves.
#include <string>

#include <xercesc/dom/DOMNode.hpp>

#include "ConfigDefRootType.h"
#include "ConfigOptionValidator.h"
#include "ConfigOptions.h"
#include "ConfigOptionsCapture.h"
#include "ConfigurationDefinitionType.h"
#include "ConstraintType.h"
#include "InValidOptionRefListType.h"
#include "InValidOptionRefType.h"
#include "OptionValueChecks.h"
#include "OptionsConfigDefType.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "TestInValidOptionType.h"
#include "ThreadCancel.h"
#include "ValidationDefType.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

// Options of this type hold a document instead of text, so CheckAndReport sends them to the
// "Required" test and past the text constraints and exclusions.
const char* const kConfigOptionsValidationXMLType = "XMLData";
const char* const kSystemEvent = "SystemEvent";
// The severity of every configuration event.
const int kConfigEventSeverity = 6;

// What the built-in checks of one option found; the last failure counts.
struct CheckOutcome
{
    // An outcome starts as passed and nothing sets it back, so one failure among several checks is
    // enough.
    bool bPassed = true;
    zelkString sMsg;
    zelkString sDetail;

    // Sets the flag and both texts together, so that the reported message and detail belong to the
    // same failure.
    void Fail(const zelkString& sMsgText, const zelkString& sDetailText)
    {
        bPassed = false;
        sMsg = sMsgText;
        sDetail = sDetailText;
    }
};

// The value must lie within the inclusive bounds, read as numbers (0 when not a number).
bool OutsideBounds(long long nValue, const zelkString& sMin, const zelkString& sMax)
{
    // With the bounds "1" and "10" the values 1 and 10 are inside, 0 and 11 outside. An empty
    // maximum reads as 0 and puts every positive value outside.
    return nValue < SupportFunc::GetLongValue(sMin) || nValue > SupportFunc::GetLongValue(sMax);
}

// The value is converted the same way as the bounds, and the detail quotes the number that was
// compared, not the text that was stored.
void CheckNumeric(ConstraintType* pConstraint, const zelkString& sValue, CheckOutcome& outcome)
{
    const LONG nValue = SupportFunc::GetLongValue(sValue);
    if (OutsideBounds(nValue, pConstraint->GetMinValue(), pConstraint->GetMaxValue()))
        outcome.Fail(OptionValueChecks::kOutOfRange,
                     OptionValueChecks::RangeDetail(pConstraint->GetMinValue(), pConstraint->GetMaxValue(),
                                                    zelkString(std::to_string(nValue))));
}

void CheckLength(ConstraintType* pConstraint, const zelkString& sValue, CheckOutcome& outcome)
{
    // Counts char units, so a UTF-8 character of two bytes counts as 2. With the bounds 1 and 2
    // the value "abc" has length 3 and fails.
    const long long nLength = static_cast<long long>(sValue.size());
    if (OutsideBounds(nLength, pConstraint->GetMinLength(), pConstraint->GetMaxLength()))
        outcome.Fail("String Config Value incorrect length",
                     OptionValueChecks::LengthDetail(pConstraint->GetMinLength(), pConstraint->GetMaxLength(), sValue));
}

// Exact, case-sensitive match with one of the choices.
void CheckEnumeration(ConstraintType* pConstraint, const zelkString& sValue, CheckOutcome& outcome)
{
    // The definition's choices are compared by the helper shared with OptionValueChecks.
    if (!OptionValueChecks::IsChoice(pConstraint, sValue))
        outcome.Fail(OptionValueChecks::kNotAChoice, OptionValueChecks::SpecifiedDetail(sValue));
}

// The constraints of a text option by its type: "Numeric" for "integer", "Length" and
// "Enumeration" for "string"; every constraint is visited.
void CheckConstraints(OptionsConfigDefType* pDef, const zelkString& sValue, CheckOutcome& outcome)
{
    const zelkString sType = pDef->GetType();
    const bool bInteger = sType == "integer";
    // Options of any other type have no constraints checked here and pass this step.
    if (!bInteger && sType != "string")
        return;
    const int nConstraints = pDef->GetConstraintLength();
    for (int i = 0; i < nConstraints; ++i)
    {
        ConstraintType* pConstraint = pDef->GetConstraint(i);
        if (pConstraint == nullptr)
            continue;
        const zelkString sKind = pConstraint->GetType();
        // A constraint whose kind does not fit the option's type is passed over, for example a
        // "Length" on an integer. As the loop does not stop at a failure, a value that fails
        // "Length" and then "Enumeration" is reported with the enumeration text.
        if (bInteger && sKind == "Numeric")
            CheckNumeric(pConstraint, sValue, outcome);
        else if (!bInteger && sKind == "Length")
            CheckLength(pConstraint, sValue, outcome);
        else if (!bInteger && sKind == "Enumeration")
            CheckEnumeration(pConstraint, sValue, outcome);
    }
}

// The first test of the entry for the value that another option's current value meets;
// null when none does. sOtherValue receives that value.
TestInValidOptionType* FindConflict(ConfigOptions& store, InValidOptionRefType* pEntry, zelkString& sOtherValue)
{
    const int nTests = pEntry->GetTestInValidOptionLength();
    for (int i = 0; i < nTests; ++i)
    {
        TestInValidOptionType* pTest = pEntry->GetTestInValidOption(i);
        if (pTest == nullptr)
            continue;
        // New strings on each pass, so that nothing read for the test before can be compared with
        // this one.
        zelkString sOther;
        zelkString sSource;
        store.GetStringValue(pTest->GetOptionName(), sOther, sSource);
        // The first match ends the search, so the order of the tests decides which conflict is
        // reported when several apply.
        if (pTest->GetValue() == sOther)
        {
            sOtherValue = sOther;
            return pTest;
        }
    }
    return nullptr;
}

// The exclusion tests of the option's current value; a conflict may reset the value.
void CheckExclusions(ConfigOptions& store, OptionsConfigDefType* pDef, const zelkString& sValue,
                     CheckOutcome& outcome)
{
    // No validation part, no list or an empty list means that the option has no exclusions, and
    // the outcome stays as it was.
    ValidationDefType* pValidation = pDef->GetValidationDef();
    InValidOptionRefListType* pList = pValidation != nullptr ? pValidation->GetInValidOptionRefList() : nullptr;
    if (pList == nullptr || pList->GetInValidOptionRefLength() < 1)
        return;
    // The entry is chosen by the option's own value. If A has an entry for "on" that tests B for
    // "off", then A=on with B=off is a conflict, while A=off finds no entry and passes whatever B
    // holds.
    InValidOptionRefType* pEntry = pList->GetInValidOptionRef(sValue);
    if (pEntry == nullptr)
        return;
    zelkString sOtherValue;
    TestInValidOptionType* pConflict = FindConflict(store, pEntry, sOtherValue);
    if (pConflict == nullptr)
        return;

    zelkString sConflict;
    sConflict.Format("%s = %s", pConflict->GetOptionName().c_str(), OptionValueChecks::Shown(sOtherValue).c_str());
    const zelkString sName = pDef->GetName();
    const zelkString sAction = pEntry->GetFailedAction();
    zelkString sNewValue = sValue;
    // Two actions change the store. With any other action sNewValue stays equal to sValue, so the
    // detail below shows the same text as old and new value.
    if (sAction == "ResetDefault")
    {
        sNewValue = pDef->GetDefaultValue();
        OBJECT_CAPTURE(&store, CAPTURE_LEVEL_WARNING, "Option Failed Validation, resetting default: Name=%s, Value=%s",
                       sName.c_str(), OptionValueChecks::Shown(sNewValue).c_str());
        // Takes effect at once: options validated later are tested against the new value, while
        // those already validated are not visited again. The new value is not checked here either.
        store.SetStringValue(sName, sNewValue);
    }
    else if (sAction == "SetNewDefault")
    {
        sNewValue = pEntry->GetNewDefault();
        OBJECT_CAPTURE(&store, CAPTURE_LEVEL_WARNING,
                       "Option Failed Validation, setting alternate default: Name=%s, Value=%s", sName.c_str(),
                       OptionValueChecks::Shown(sNewValue).c_str());
        store.SetStringValue(sName, sNewValue);
    }
    zelkString sDetail;
    sDetail.Format("Conflict is %s. Option Reset: Old Value = %s, New Value = %s", sConflict.c_str(),
                   OptionValueChecks::Shown(sValue).c_str(), OptionValueChecks::Shown(sNewValue).c_str());
    // The option counts as failed even after a reset, so the conflict is reported and
    // ValidateContent returns false.
    outcome.Fail("Option Failed Exclusion Test", sDetail);
}

// An XML option with a "Required" constraint must hold a value.
void CheckRequiredXML(ConfigOptions& store, OptionsConfigDefType* pDef, CheckOutcome& outcome)
{
    const int nConstraints = pDef->GetConstraintLength();
    for (int i = 0; i < nConstraints; ++i)
    {
        ConstraintType* pConstraint = pDef->GetConstraint(i);
        if (pConstraint == nullptr || pConstraint->GetType() != "Required")
            continue;
        xercesc::DOMNode* pNode = nullptr;
        zelkString sSource;
        // What counts is whether the store gives a value for the name; the node itself is not
        // examined.
        if (!store.GetXMLValue(pDef->GetName(), pNode, sSource))
            outcome.Fail("Required XML Config Value Not specified", zelkString());
    }
}

// The built-in checks of one option and their report; true when it passed. A passed XML
// option is not reported. pRefused: the failure of a value refused when the store was
// filled, which is reported in place of checks of the default that stands.
bool CheckAndReport(ConfigOptions& store, OptionsConfigDefType* pDef, const CheckOutcome* pRefused)
{
    CheckOutcome outcome;
    const zelkString sName = pDef->GetName();
    // Returns before the exclusion tests, so a refused option is not reset here and its default is
    // not reported as loaded successfully.
    if (pRefused != nullptr)
    {
        store.ProcessConfigError(pDef, pRefused->sMsg, pRefused->sDetail);
        return false;
    }
    if (pDef->GetType() == kConfigOptionsValidationXMLType)
    {
        CheckRequiredXML(store, pDef, outcome);
        if (!outcome.bPassed)
            store.ProcessConfigError(pDef, outcome.sMsg, outcome.sDetail);
        return outcome.bPassed;
    }

    zelkString sValue;
    zelkString sSource;
    store.GetStringValue(sName, sValue, sSource);
    // Exclusions run just for a value that met its constraints. A value that broke one keeps its
    // constraint message and is not reset by an exclusion.
    CheckConstraints(pDef, sValue, outcome);
    if (outcome.bPassed)
        CheckExclusions(store, pDef, sValue, outcome);
    // The results of both report calls are left unused: they reflect the option's policy, whereas
    // the caller needs to know whether the checks passed. A failure under the policy "Warning"
    // therefore still returns false.
    if (outcome.bPassed)
        store.ProcessConfigResolution(pDef, sName, "Loaded successfully");
    else
        store.ProcessConfigError(pDef, outcome.sMsg, outcome.sDetail);
    return outcome.bPassed;
}

// The event id that the definition names; CONFIGURATION_STATUS for a name that is not one.
SystemEventIdEnum ConfigEventId(OptionsConfigDefType* pConfig)
{
    SystemEventIdEnum eventId(pConfig->GetValidationErrorEvent().c_str());
    if (eventId.Value() == SystemEventIdEnum::VALUE_UNKNOWN)
        eventId = SystemEventIdEnum::CONFIGURATION_STATUS;
    return eventId;
}

// Without a support object the event is dropped; the callers have written their capture line
// before they come here.
void RaiseConfigEvent(ConfigOptions& store, OptionsConfigDefType* pConfig, const zelkString& sInformation)
{
    SystemsManagementSupport* pSupport = store.GetSystemsManagementSupport();
    if (pSupport == nullptr)
        return;
    zelkString sData;
    // For the condition C and the option A this gives "<LaneEventData>C.A</LaneEventData>", the
    // same for an alert and for its resolution.
    sData.Format("<LaneEventData>%s.%s</LaneEventData>", pConfig->GetValidationErrorCondition().c_str(),
                 pConfig->GetName().c_str());
    pSupport->SystemEventExt(ConfigEventId(pConfig), sData.c_str(), sInformation.c_str(), kConfigEventSeverity);
}

} // namespace

// Walks to the end whatever the options yield, so that one call reports every failing option. The
// result is false when an option failed, when the store is not loaded or when the walk itself
// throws. The stored values can change on the way, because an exclusion conflict may reset an
// option.
bool ConfigOptions::ValidateContent(ConfigOptionValidator* pConfigValidator)
{
    try
    {
        // Held throughout, as every walk of the definitions by position.
        AutoLock<SyncMutex> lock(&m_storeLock);
        if (!IsLoaded())
            return false;
        ConfigurationDefinitionType* pDefs = GetDefinitions();
        // A loaded store without definitions has nothing to check and passes, unlike a store that
        // is not loaded.
        if (pDefs == nullptr)
            return true;

        bool bResult = true;
        const int nDefs = pDefs->GetConfigDefLength();
        for (int i = 0; i < nDefs; ++i)
        {
            OptionsConfigDefType* pDef = pDefs->GetConfigDef(i);
            if (pDef == nullptr)
                continue;
            // The validator takes the place of the built-in checks, including the report of a
            // value refused during the fill. Without a validator, an option with a custom command
            // goes through the built-in checks like the others.
            if (!pDef->GetCustomValidationCommand().empty() && pConfigValidator != nullptr)
            {
                try
                {
                    if (!pConfigValidator->ValidateOption(pDef))
                        bResult = false;
                }
                catch (...)
                {
                    ThreadCancel::PassOn();
                    // A validator that cannot answer has not passed the option.
                    OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "Unhandled Exception Processing Config Validation for %s",
                                    pDef->GetName().c_str());
                    bResult = false;
                }
                continue;
            }
            RefusedValue refused;
            CheckOutcome refusal;
            // Refusals were recorded by TakeStringValue during the fill. They have to be fetched
            // from there because the store now holds the default, which would show nothing of the
            // refused value.
            const bool bRefused = m_RefusedList.getValue(pDef->GetName(), refused, true);
            if (bRefused)
                refusal.Fail(refused.sMsg, refused.sDetail);
            // The null pointer selects the real checks; otherwise the recorded failure is reported
            // as it stands.
            if (!CheckAndReport(*this, pDef, bRefused ? &refusal : nullptr))
                bResult = false;
        }
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in ValidateContent!!!");
    }
    return false;
}

// Reports a failure as the option's policy demands. False is returned for "Error" alone; "Warning"
// and "SystemEvent" report and return true, and under any other policy the failure is passed over
// without a line.
bool ConfigOptions::ProcessConfigError(OptionsConfigDefType* pConfig, zelkString sErrorMsg, zelkString sExtDetail)
{
    if (pConfig == nullptr)
        return true;
    const zelkString sPolicy = pConfig->GetOnValidationFailed();
    const bool bError = sPolicy == "Error";
    if (!bError && sPolicy != "Warning" && sPolicy != kSystemEvent)
        return true;

    zelkString sText;
    sText.Format("Config Error [%s]: %s.  %s", pConfig->GetName().c_str(), sErrorMsg.c_str(), sExtDetail.c_str());
    if (bError)
    {
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "%s", sText.c_str());
        return false;
    }
    OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "%s", sText.c_str());
    // This policy adds an event to the warning line above and does not replace it.
    if (sPolicy == kSystemEvent)
    {
        zelkString sInformation;
        // The fields are separated by "~". With the error value BAD for option A the text begins
        // "ConditionValue=BAD~SystemAction=alert~TextData=Config Error [A]:".
        sInformation.Format("ConditionValue=%s~SystemAction=alert~TextData=%s",
                            pConfig->GetValidationErrorValue().c_str(), sText.c_str());
        RaiseConfigEvent(*this, pConfig, sInformation);
    }
    return true;
}

// The counterpart of the alert in ProcessConfigError, and silent under every policy but
// "SystemEvent". It is sent whenever such an option passes, whether or not an alert went out
// before.
bool ConfigOptions::ProcessConfigResolution(OptionsConfigDefType* pConfig, zelkString sMsg, zelkString sExtDetail)
{
    if (pConfig == nullptr || pConfig->GetOnValidationFailed() != kSystemEvent)
        return true;
    zelkString sText;
    // CheckAndReport passes the option's name as message, so option A gives "Config resolution
    // [A]: A.  Loaded successfully".
    sText.Format("Config resolution [%s]: %s.  %s", pConfig->GetName().c_str(), sMsg.c_str(), sExtDetail.c_str());
    OPTIONS_CAPTURE(CAPTURE_LEVEL_NORMAL, "%s", sText.c_str());
    zelkString sInformation;
    // ConditionValue is the fixed text OK here, where the alert carries the value from the
    // definition.
    sInformation.Format("ConditionValue=OK~SystemAction=resolution~TextData=%s", sText.c_str());
    RaiseConfigEvent(*this, pConfig, sInformation);
    return true;
}
