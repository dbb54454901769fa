/*
 * Turns item records, motion events and lane options into plain inputs for the rule functions of
 * FullLaneValidation and hands their answers back in the handler's own return types. The weight,
 * height and item checks first collect the item's fields through FactsOf, and the weight check
 * ends in the base class once the full-lane preparation agrees. Options are fetched from the
 * handler's configuration at each call, and a missing handler or configuration counts as an option
 * that is off or zero.
 */
#include "FullLaneItemHandlerSupport.h"

#include "CaptureSupport.h"
#include "FullLaneItemHandler.h"
#include "OptionView.h"

FullLaneItemHandlerSupport::FullLaneItemHandlerSupport()
{
    GenerateClassName("FullLaneItemHandlerSupport");
}

FullLaneItemHandlerSupport::FullLaneItemHandlerSupport(const char* SubSystem) : ItemHandlerSupport(SubSystem)
{
    GenerateClassName("FullLaneItemHandlerSupport");
}

FullLaneItemHandlerSupport::~FullLaneItemHandlerSupport() = default;

// The returned sink captures this object, so it must not outlive it. The capture support is looked
// up again for each message, and without one the text is dropped. Messages carry the file and line
// of this lambda, not of the rule that wrote them.
FullLaneValidation::TraceSink FullLaneItemHandlerSupport::Tracer()
{
    return [this](int nLevel, const std::string& sText) {
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, __LINE__, "%s",
                                 sText.c_str());
    };
}

// Item must not be null. The current state is passed as a pointer into the item, while the
// override flag and the two verdicts are copied, so facts gathered before such a change are stale.
FullLaneValidation::ItemFacts FullLaneItemHandlerSupport::FactsOf(ItemMotionBaseStr* Item)
{
    FullLaneValidation::ItemFacts facts;
    facts.pCurrentState = &Item->CurrentState;
    facts.bOverride = Item->Override;
    facts.sRequestID = Item->RequestID.c_str();
    facts.pSec = Item->SecPtr;
    facts.pLog = Item->ItemLog;
    facts.pValidation = Item->ValidationDataPtr;
    // Only the full lane's own item record has these two verdicts. For another record type the
    // cast gives null and the defaults of ItemFacts stay.
    if (auto* pFull = dynamic_cast<FullLaneItemHandler::ItemMotionStr*>(Item))
    {
        facts.nValidHeight = pFull->ValidHeight;
        facts.nValidWeight = pFull->ValidWeight;
    }
    return facts;
}

int FullLaneItemHandlerSupport::ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event,
                                               int RequiredEventMask)
{
    FullLaneValidation::ItemFacts facts = FactsOf(Item);
    const FullLaneValidation::EventFacts event{static_cast<int>(Event->Motion), Event->EventData};
    OptionView* pConfig = m_pIHPtr != nullptr ? m_pIHPtr->GetConfig() : nullptr;
    const bool bAllowZero = pConfig != nullptr && pConfig->GetOptionBool("AllowZeroWgtForNewItem");
    // Passed as a function so that the option is read only if the rule asks for it.
    auto tolerance = [pConfig] { return pConfig != nullptr ? pConfig->GetOptionInt("NewItemZeroWgtTolerance") : 0; };
    if (!FullLaneValidation::PrepareWeightCheck(facts, event, RequiredEventMask, bAllowZero, tolerance, Tracer()))
        return NOT_VALIDATED;
    // The qualified name calls the base class check directly; an unqualified call would come back
    // here without end.
    return ItemHandlerSupport::ValidateWeight(Item, Event, RequiredEventMask);
}

int FullLaneItemHandlerSupport::ValidateItem(ItemMotionBaseStr* Item, SecurityRecordType* /*SecPtr*/)
{
    return FullLaneValidation::ValidateItem(FactsOf(Item));
}

bool FullLaneItemHandlerSupport::IsItemFlat(ItemMotionBaseStr* Item)
{
    return FullLaneValidation::IsItemFlat(Item->SecPtr);
}

FullLaneItemHandlerSupport::ValidationState FullLaneItemHandlerSupport::ValidateHeight(ItemMotionBaseStr* Item,
                                                                                       MotionControlEventStr* Event,
                                                                                       int RequiredEventMask)
{
    FullLaneValidation::ItemFacts facts = FactsOf(Item);
    const FullLaneValidation::EventFacts event{static_cast<int>(Event->Motion), Event->EventData};
    // The item's ValidHeight went in as a copy, so this method does not update it; the caller gets
    // the verdict as the return value.
    return static_cast<ValidationState>(FullLaneValidation::ValidateHeight(facts, event, RequiredEventMask, Tracer()));
}

FullLaneItemHandlerSupport::ValidationState FullLaneItemHandlerSupport::ForceValidateHeight(ItemMotionBaseStr* Item)
{
    // No event or mask goes in, so the check can be asked for outside the handling of a motion.
    FullLaneValidation::ItemFacts facts = FactsOf(Item);
    return static_cast<ValidationState>(FullLaneValidation::ForceValidateHeight(facts, Tracer()));
}

bool FullLaneItemHandlerSupport::GetLongItemDetected(SecurityRecordType* SecPtr)
{
    OptionView* pConfig = m_pIHPtr != nullptr ? m_pIHPtr->GetConfig() : nullptr;
    return FullLaneValidation::GetLongItemDetected(
        SecPtr, [pConfig] { return pConfig != nullptr && pConfig->GetOptionBool("TreatNewItemsAsLong"); }, Tracer());
}

MultiBreakDefinition FullLaneItemHandlerSupport::GetMultiBreakType(SecurityRecordType* SecPtr)
{
    return FullLaneValidation::GetMultiBreakType(SecPtr, Tracer());
}

bool FullLaneItemHandlerSupport::MatchHeightData(int nCheckHeightMin, int nCheckHeightMax, int nMeasuredHeight,
                                                 int& nMatchedHeightMin, int& nMatchedHeightMax, bool& bMatchOnZero)
{
    return FullLaneValidation::MatchHeightData(nCheckHeightMin, nCheckHeightMax, nMeasuredHeight, nMatchedHeightMin,
                                               nMatchedHeightMax, bMatchOnZero);
}
