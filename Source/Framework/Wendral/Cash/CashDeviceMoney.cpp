// The money side of a cash device: its token and cassette maps, the acceptor enable
// command, tendering, the note and coin split of a dispense, the software low thresholds
// and the dispense, reject and cash-position detail lists.
#include "CashDevice.h"

#include <algorithm>
#include <cstdio>

#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "CassetteDefinitionType.h"
#include "CassetteMapType.h"
#include "CassetteType.h"
#include "DeviceControlPacket.h"
#include "StateProcessingEngine.h"
#include "ThreadCancel.h"
#include "TokenDefinitionType.h"
#include "TokenEntryType.h"
#include "TokenMapType.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"
#include "nls.h"

// Turns configured token and cassette maps into denomination lists, an enable byte, tender packets
// and a split of a payout between notes and coins. The map look-ups come first: FindTokenMap and
// GetCassetteConfig choose a map by type and currency, and the value, enable and split methods
// work on the map they return. Tenders are not booked here but posted as packets to the queue of
// m_ControllingSource. The coin value depends on the note value, which is worked out from the
// largest cassette value down. Three member lists of denomination counts share one update routine,
// while the low thresholds have a list of their own that CheckSoftwareLowThreshold compares with a
// current count.
#define MONEY_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// Null text becomes an empty string, so it can be compared with map fields and passed to a %s
// format, where a null pointer would be undefined behaviour.
const char* MoneyText(const char* szText)
{
    return szText != nullptr ? szText : "";
}

// Builds the key under which a token is looked up in its map: two upper-case hex digits after a
// lower-case 0x, so byte 10 gives "0x0A". The text in the configured map has to match this form.
zelkString TokenIdOf(unsigned char Token)
{
    char szId[8];
    std::snprintf(szId, sizeof(szId), "0x%02X", static_cast<unsigned int>(Token));
    return szId;
}

// Repeated selection over the enabled values: smallest first (bSmallest) or largest
// first, each value once; the largest-first form leaves out values of 0 and below.
std::vector<long> SelectDistinctValues(const std::vector<long>& vEnabled, bool bSmallest)
{
    std::vector<long> vResult;
    for (;;)
    {
        // The start value doubles as the end mark: a pass that finds nothing new leaves it
        // unchanged and the loop returns. With smallest first, values of 999999999 and above are
        // therefore left out, while 0 and negative values are kept. For 2000, 500, 2000, 100 the
        // result is 100, 500, 2000 smallest first and 2000, 500, 100 largest first.
        long lBest = bSmallest ? 999999999 : 0;
        for (long lValue : vEnabled)
        {
            if (std::find(vResult.begin(), vResult.end(), lValue) != vResult.end())
                continue;
            if (bSmallest ? lValue < lBest : lValue > lBest)
                lBest = lValue;
        }
        if (bSmallest ? lBest > 999999998 : lBest < 1)
            return vResult;
        vResult.push_back(lBest);
    }
}

// The detail-list update shared by the dispense, cash-position and reject lists: the
// entry of that denomination taken out and appended with the new counts.
struct DenomUpdate
{
    DenomDetailType before;
    DenomDetailType after;
};

// Returns the entry as it was and as it is now, so that callers can log both and tell whether a
// count changed. With 500 held at 3/1, adding 2/0 gives 5/1, while setting 2/0 gives 2/0.
DenomUpdate UpdateDenomList(std::vector<DenomDetailType>& vList, long denom, long cnt, long AltCnt, bool bSetNotAdd)
{
    // A denomination not yet in the list counts as 0/0 before the update, so adding to it and
    // setting it give the same entry.
    DenomUpdate update{{static_cast<int32_t>(denom), 0, 0}, {}};
    auto it = std::find_if(vList.begin(), vList.end(),
                           [denom](const DenomDetailType& entry) { return entry.denomination == denom; });
    if (it != vList.end())
    {
        // Copied before the erase, which invalidates the iterator; the addition below still needs
        // the old counts.
        update.before = *it;
        vList.erase(it);
    }
    update.after = bSetNotAdd ? DenomDetailType{static_cast<int32_t>(denom), static_cast<int32_t>(cnt),
                                                static_cast<int32_t>(AltCnt)}
                              : DenomDetailType{static_cast<int32_t>(denom),
                                                static_cast<int32_t>(update.before.count + cnt),
                                                static_cast<int32_t>(update.before.AltCount + AltCnt)};
    // The updated entry goes to the end, so the list runs in order of last update and not by
    // value. As the old entry was taken out first, updates made through here keep one entry per
    // denomination.
    vList.push_back(update.after);
    return update;
}

// Writes each entry as denomination:count, or denomination:count:AltCount, with a semicolon after
// each one, the last included: 500 held at 5/1 gives "500:5:1;". An empty list gives an empty
// string.
zelkString DenomListText(const std::vector<DenomDetailType>& vList, bool bWithAltCount)
{
    zelkString sText;
    char szEntry[64];
    for (const DenomDetailType& entry : vList)
    {
        if (bWithAltCount)
            std::snprintf(szEntry, sizeof(szEntry), "%d:%d:%d;", entry.denomination, entry.count, entry.AltCount);
        else
            std::snprintf(szEntry, sizeof(szEntry), "%d:%d;", entry.denomination, entry.count);
        sText += szEntry;
    }
    return sText;
}

} // namespace

zelkString CashDevice::CashOption(const char* szName)
{
    return m_Config.GetOptionStr(szName);
}

// ---- Maps ----

TokenMapType* CashDevice::FindTokenMap(const char* csMediaType, const char* csCurrency, bool bLogMissing)
{
    // The first map whose type and currency both match wins; null arguments are compared as empty
    // text. Returns null when there is no definition or no match, so callers must check. Those
    // that log the miss themselves, or treat it as a plain no, pass false for bLogMissing.
    TokenDefinitionType* pDefinition = m_CashDevices.GetTokenDefinition();
    if (pDefinition != nullptr)
    {
        for (int nIndex = 0; nIndex < pDefinition->GetTokenMapLength(); ++nIndex)
        {
            TokenMapType* pMap = pDefinition->GetTokenMap(nIndex);
            if (pMap != nullptr && pMap->GetType() == MoneyText(csMediaType) &&
                pMap->GetCurrency() == MoneyText(csCurrency))
                return pMap;
        }
    }
    if (bLogMissing)
        MONEY_LOG(2, "TokenMap Not Found: Type = %s, Currency = %s", MoneyText(csMediaType), MoneyText(csCurrency));
    return nullptr;
}

CassetteMapType* CashDevice::GetCassetteConfig(const char* szType)
{
    // A null or empty type means the device's own class. ValueOfCoinsToDispense relies on this by
    // passing "", while ValueOfBillsToDispense asks for "Note" whatever the device is.
    const zelkString sType = szType != nullptr && *szType != '\0' ? zelkString(szType) : CashDeviceClass();
    CassetteDefinitionType* pDefinition = m_CashDevices.GetCassetteDefinition();
    if (pDefinition == nullptr)
        return nullptr;
    const zelkString sCurrency = CashOption("CashDeviceCurrency");
    for (int nIndex = 0; nIndex < pDefinition->GetCassetteMapLength(); ++nIndex)
    {
        CassetteMapType* pMap = pDefinition->GetCassetteMap(nIndex);
        if (pMap != nullptr && pMap->GetType() == sType && pMap->GetCurrency() == sCurrency)
            return pMap;
    }
    return nullptr;
}

// Returns the enabled token values in ascending order, each once, or an empty list when the map is
// missing or reading it throws. The argument is ignored: the map is chosen by m_csCashDeviceClass
// and the configured currency.
std::vector<long> CashDevice::GetRevSortedAcceptorDenominationValue(const char*)
{
    std::vector<long> vEnabled;
    try
    {
        const zelkString sCurrency = CashOption("CashDeviceCurrency");
        TokenMapType* pMap = FindTokenMap(m_csCashDeviceClass.c_str(), sCurrency.c_str(), false);
        if (pMap == nullptr)
        {
            MONEY_LOG(2, "Invalid Token Map in GetRevSortedDenominationValue!!!");
            return {};
        }
        for (int nIndex = 0; nIndex < pMap->GetTokenLength(); ++nIndex)
        {
            TokenEntryType* pToken = pMap->GetToken(nIndex);
            if (pToken != nullptr && pToken->GetEnabled())
                vEnabled.push_back(pToken->GetValue());
        }
    }
    catch (...)
    {
        // The catch-all would end any exception that reaches it, so this call stands first, before
        // the handler logs and returns its default. The other catch-all handlers here keep the
        // same order.
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Exception building Sorted Token Value!!!");
        return {};
    }
    return SelectDistinctValues(vEnabled, true);
}

namespace
{

// Collects the values as configured, duplicates included, and leaves sorting and removing repeats
// to SelectDistinctValues. The map must not be null; both callers check it first.
std::vector<long> EnabledCassetteValues(CassetteMapType* pMap)
{
    std::vector<long> vEnabled;
    for (int nIndex = 0; nIndex < pMap->GetCassetteLength(); ++nIndex)
    {
        CassetteType* pCassette = pMap->GetCassette(nIndex);
        if (pCassette != nullptr && pCassette->GetEnabled())
            vEnabled.push_back(pCassette->GetValue());
    }
    return vEnabled;
}

} // namespace

// The ascending counterpart of GetSortedCassetteValue, used for the denomination list. A missing
// map and an exception both give an empty list, so a caller can't tell them from a map with no
// enabled cassette, except by the log.
std::vector<long> CashDevice::GetRevSortedDispenserDenominationValue(const char* szConfig)
{
    try
    {
        CassetteMapType* pMap = GetCassetteConfig(szConfig);
        if (pMap == nullptr)
        {
            MONEY_LOG(2, "Invalid Cassette Map in GetRevSortedDenominationValue!!!");
            return {};
        }
        return SelectDistinctValues(EnabledCassetteValues(pMap), true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Exception building Sorted Cassette Value!!!");
    }
    return {};
}

// Gives the enabled cassette values largest first and without values of 0 and below.
// ValueOfBillsToDispense needs this order, because it takes as many as it can of each value before
// going on to the next.
std::vector<long> CashDevice::GetSortedCassetteValue(const char* szConfig)
{
    try
    {
        CassetteMapType* pMap = GetCassetteConfig(szConfig);
        if (pMap == nullptr)
        {
            MONEY_LOG(2, "Invalid Cassette Map in GetSortedCassetteValue!!!");
            return {};
        }
        return SelectDistinctValues(EnabledCassetteValues(pMap), false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Exception building Sorted Cassette Value!!!");
    }
    return {};
}

// Loads a new root element into pData, named from the device class and its role, and adds one
// Denomination element per value in ascending order. pData must not be null; if the root can't be
// loaded, nothing is added.
void CashDevice::GetDenominationList(XMLDataWrapper* pData)
{
    const zelkString sMedia = CashDeviceClass();
    if (pData == nullptr)
    {
        MONEY_LOG(2, "%s dispenser cannot load denomination list: pData is null", m_csCashDeviceClass.c_str());
        return;
    }
    try
    {
        std::vector<long> vValues;
        const char* szKind = "UnknownDenominations";
        const char* szDetailPath = "UnknownDetailList/UnknownDetail";
        // Only a pure acceptor lists token values. A device that both accepts and dispenses is
        // listed as a dispenser, and one that does neither gets its cassette values under the
        // Unknown names.
        if (m_IsAcceptor && !m_IsDispenser)
        {
            vValues = GetRevSortedAcceptorDenominationValue(sMedia.c_str());
            szKind = "AcceptorDenominations";
            szDetailPath = "CollectedDetailList/CollectedDetail";
        }
        else
        {
            vValues = GetRevSortedDispenserDenominationValue(sMedia.c_str());
            if (m_IsDispenser)
            {
                szKind = "DispenserDenominations";
                szDetailPath = "DispenserDetailList/DispensedDetail";
            }
        }
        zelkString sRoot;
        sRoot.Format("<%s%s ContainerType='%s'></%s%s>", sMedia.c_str(), szKind, GetContainerTypeLabel().c_str(),
                     sMedia.c_str(), szKind);
        if (!pData->LoadFromXML(sRoot.c_str()))
        {
            MONEY_LOG(2, "%s dispenser cannot load denomination list: %s", sMedia.c_str(),
                      pData->GetLastError().c_str());
            return;
        }
        // Fetched after the load, as the root belongs to the document just built from sRoot.
        xercesc::DOMNode* pRoot = pData->RetrieveNode("/*", TRUE, false);
        for (long lValue : vValues)
        {
            // The text is made from the parsed number, never from configuration text.
            const zelkString sValue = SupportFunc::GetStrValue(static_cast<LONG>(lValue));
            pData->AppendDataToRawNode(pRoot, "Denomination", sValue.c_str(), true);
            // A device that doesn't maintain its own cash position has each denomination entered
            // in its parent's cash detail with "0" counts. Without a parent this step is skipped
            // and only the list is filled.
            if (!m_MaintainsCashPosition && m_Parent != nullptr)
            {
                MONEY_LOG(4, "%s denomination %ld: making sure the cash report holds it", sMedia.c_str(), lValue);
                m_Parent->SetCashDetailXML("Total", szDetailPath, sMedia, sValue, "0", "0", 1);
            }
        }
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->DebugCaptureXMLContent(pData, 0, __FILE__, __LINE__, "%s", "Denomination List: ");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Unhandled exception in GetDenominationList");
    }
}

bool CashDevice::ValidatateCurrencyMap(const char*, const char*)
{
    return true;
}

// ---- Tokens ----

bool CashDevice::GetTokenValue(unsigned char Token, const char* csMediaType, const char* csDefaultCurrency,
                               int& nValue, zelkString& sDisplay)
{
    // Set before any look-up, so that a missing map or token returns false with the value at 0 and
    // the display at "Unknown" rather than with what the caller had in them.
    nValue = 0;
    sDisplay = "Unknown";
    try
    {
        TokenMapType* pMap = FindTokenMap(csMediaType, csDefaultCurrency);
        if (pMap == nullptr)
            return false;
        const zelkString sId = TokenIdOf(Token);
        TokenEntryType* pToken = pMap->GetToken(sId);
        if (pToken == nullptr)
        {
            MONEY_LOG(2, "Token Entry Not Found: Type = %s, Currency = %s, Token = %s", MoneyText(csMediaType),
                      MoneyText(csDefaultCurrency), sId.c_str());
            return false;
        }
        // A disabled token only raises a warning event; its value and display are still returned
        // with true. A caller that must turn such tokens away has to ask IsTokenEnabled as well.
        if (!pToken->GetEnabled())
        {
            // Both the client and its engine may be absent; the event is then logged with an empty
            // state rather than lost.
            StateProcessingEngine* pEngine =
                StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
            const zelkString sState = pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
            LogCashDeviceEvent(DEVICE_EVENT_WARNING,
                               "%s - Disabled Token Received at lane: Currency=%s, Type = %s, TokenId = %s",
                               sState.c_str(), MoneyText(csDefaultCurrency), MoneyText(csMediaType), sId.c_str());
        }
        nValue = pToken->GetValue();
        sDisplay = pToken->GetDisplay();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Unknown Error retrieving token value: Type = %s, Currency = %s, Token = %c",
                  MoneyText(csMediaType), MoneyText(csDefaultCurrency), Token);
    }
    return false;
}

bool CashDevice::IsTokenEnabled(unsigned char Token)
{
    // The temporary currency text lives until the end of this full expression, which covers the
    // whole FindTokenMap call. A missing map or an unknown token counts as not enabled, and
    // neither is logged.
    TokenMapType* pMap = FindTokenMap(m_csCashDeviceClass.c_str(), CashOption("CashDeviceCurrency").c_str(), false);
    TokenEntryType* pToken = pMap != nullptr ? pMap->GetToken(TokenIdOf(Token)) : nullptr;
    return pToken != nullptr && pToken->GetEnabled();
}

bool CashDevice::GetTokenValue(unsigned char Token, int& nValue, zelkString& sDisplay)
{
    const zelkString sCurrency = CashOption("CashDeviceCurrency");
    return GetTokenValue(Token, m_csCashDeviceClass.c_str(), sCurrency.c_str(), nValue, sDisplay);
}

// The reverse of GetTokenValue: from an amount to the display text. If several enabled tokens have
// the same value, the first in map order wins; with no match or after an exception the result is
// empty.
zelkString CashDevice::FindTenderDisplaybyAmount(long Amount)
{
    zelkString sResult;
    try
    {
        const zelkString sCurrency = CashOption("CashDeviceCurrency");
        TokenMapType* pMap = FindTokenMap(m_csCashDeviceClass.c_str(), sCurrency.c_str());
        // The null check sits in the loop condition, so a missing map skips the loop and still
        // reaches the warning below.
        for (int nIndex = 0; pMap != nullptr && nIndex < pMap->GetTokenLength(); ++nIndex)
        {
            TokenEntryType* pToken = pMap->GetToken(nIndex);
            if (pToken != nullptr && pToken->GetEnabled() && pToken->GetValue() == Amount)
            {
                sResult = pToken->GetDisplay();
                break;
            }
        }
        if (sResult.empty())
            MONEY_LOG(2, "Warning Unable to find token type by amount: %ld", Amount);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Exception finding Display by Amount!!!");
        sResult.clear();
    }
    return sResult;
}

unsigned char CashDevice::GetDeviceEnableCommand(const char* csMediaType)
{
    // This bit is set in every result, even when the map is missing or no token is enabled.
    // Enabled tokens add their bits to it: commands of 0x01 and 0x04 turn 0x80 into 0x85. After an
    // exception, the bits gathered so far are returned.
    unsigned char ucCommand = 0x80;
    const zelkString sCurrency = CashOption("CashDeviceCurrency");
    try
    {
        TokenMapType* pMap = FindTokenMap(csMediaType, sCurrency.c_str());
        if (pMap == nullptr)
            return ucCommand;
        for (int nIndex = 0; nIndex < pMap->GetTokenLength(); ++nIndex)
        {
            TokenEntryType* pToken = pMap->GetToken(nIndex);
            if (pToken == nullptr)
            {
                MONEY_LOG(2, "Token Entry Not Found: Type = %s, Currency = %s, TokenIndex = %d", MoneyText(csMediaType),
                          sCurrency.c_str(), nIndex);
                continue;
            }
            if (!pToken->GetEnabled())
                continue;
            const zelkString sCommand = pToken->GetEnableCommand();
            BYTE bCommand = 0;
            // Only a command of two characters that converts to exactly one byte counts; otherwise
            // the token adds no bits. Because the bytes are joined with OR, tokens that share a
            // bit don't disturb each other.
            if (sCommand.length() == 2 && m_supportFunc.EncodeBinaryData(sCommand, &bCommand, 1, false) == 1)
                ucCommand |= bCommand;
            MONEY_LOG(2, "%s %s Enabled!!!", MoneyText(csMediaType), pToken->GetDisplay().c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Exception building the enable command: Type = %s, Currency = %s", MoneyText(csMediaType),
                  sCurrency.c_str());
    }
    return ucCommand;
}

// ---- Tendering ----

void CashDevice::TenderWithToken(long Amount, const zelkString& sDisplay)
{
    // The empty note id makes TenderIdentifiedNote leave the id property out of the packet.
    TenderIdentifiedNote(Amount, sDisplay, zelkString());
}

void CashDevice::TenderIdentifiedNote(long Amount, const zelkString& sDisplay, const zelkString& sNoteId)
{
    MONEY_LOG(2, "%s Token Tendered: Amount = %ld, Display = %s", CashDeviceClass().c_str(), Amount,
              sDisplay.c_str());
    // Without a controlling source there is no queue to post to, so the tender ends here with a
    // level 1 log line that keeps the amount.
    if (m_ControllingSource == nullptr)
    {
        MONEY_LOG(1, "%s tender of %ld not posted: the device has no thread", CashDeviceClass().c_str(), Amount);
        return;
    }
    const zelkString sName = GetLogicalName();
    std::vector<std::pair<const char*, zelkString>> vProperties = {
        {"DeviceClassType", CashDeviceClass()},
        {"LogicalName", sName},
        {"TargetDeviceClass", Torvik::GetShortClassName(GetClassName().c_str())},
        {"DeviceMedia", CashDeviceClass()},
        {"Amount", SupportFunc::GetStrValue(static_cast<LONG>(Amount))},
        {"Display", sDisplay}};
    // The property is present only when there is an id, so a reader of the packet can tell an
    // identified note by the property being there.
    if (!sNoteId.empty())
        vProperties.emplace_back(kTenderNoteIdProperty, sNoteId);
    // Judged as it is reported: the status that brought it may end the start's check before
    // the tender is booked.
    if (TakesBeforeStartDisable())
        vProperties.emplace_back(TenderBook::kTakenBeforeStartDisableProperty, "true");
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor", sName,
                   "CashCollected", vProperties);
}

void CashDevice::OwnMoneyReportBooking(EventPacket*) {}

void CashDevice::OwnMoneyReportBooked(EventPacket*, bool) {}

// Reports one amount for several accepted items, so the packet has neither a display text nor a
// note id and goes out as "MultipleCashCollected". The check for a controlling source and the mark
// for money taken before the start's disable are the same as for a single tender.
void CashDevice::MultipleTenderWithAmount(long Amount)
{
    MONEY_LOG(2, "[%s] Multiple Tenders Accepted: Amount = %ld", CashDeviceClass().c_str(), Amount);
    if (m_ControllingSource == nullptr)
    {
        MONEY_LOG(1, "%s tender of %ld not posted: the device has no thread", CashDeviceClass().c_str(), Amount);
        return;
    }
    const zelkString sName = GetLogicalName();
    std::vector<std::pair<const char*, zelkString>> vProperties = {
        {"DeviceClassType", CashDeviceClass()},
        {"LogicalName", sName},
        {"TargetDeviceClass", Torvik::GetShortClassName(GetClassName().c_str())},
        {"DeviceMedia", CashDeviceClass()},
        {"Amount", SupportFunc::GetStrValue(static_cast<LONG>(Amount))}};
    if (TakesBeforeStartDisable())
        vProperties.emplace_back(TenderBook::kTakenBeforeStartDisableProperty, "true");
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor", sName,
                   "MultipleCashCollected", vProperties);
}

// ---- Note and coin split ----

unsigned int CashDevice::ValueOfBillsToDispense(unsigned int DispenseAmount)
{
    unsigned int nTotal = 0;
    // With no parent the note value is 0, which leaves the whole amount to ValueOfCoinsToDispense.
    if (m_Parent == nullptr)
    {
        MONEY_LOG(2, "ValueOfBillsToDispense needs the cash machine; no notes counted");
        return 0;
    }
    try
    {
        const std::vector<long>& vOverride = m_Parent->GetOverrideBillDenominations();
        const bool bOverride = !vOverride.empty();
        // The parent's override list, when not empty, replaces the cassette values entirely and is
        // used in its own order; it isn't sorted here. The values are copied, so the loop doesn't
        // depend on the parent's list staying unchanged.
        const std::vector<long> vValues = bOverride ? vOverride : GetSortedCassetteValue("Note");
        unsigned int nRest = DispenseAmount;
        for (size_t nIndex = 0; nIndex < vValues.size(); ++nIndex)
        {
            const long lValue = vValues[nIndex];
            // Skipping these prevents a division by zero and a negative value turning into a huge
            // unsigned one. Cassette values have already lost them in SelectDistinctValues, so
            // only an override list can bring one here.
            if (lValue <= 0)
            {
                MONEY_LOG(2, bOverride ? "Override Bill returned with incorrect value: index = %d"
                                       : "Bill returned with incorrect value: index = %d",
                          static_cast<int>(nIndex));
                continue;
            }
            const unsigned int nValue = static_cast<unsigned int>(lValue);
            // Takes as many of this value as fit and passes the rest on. For 3780 with 2000, 1000
            // and 500, one of each is taken, the rest goes 1780, 780, 280, and the total is 3500.
            // The number of notes in the cassettes plays no part in this sum.
            const unsigned int nCount = nRest / nValue;
            if (nCount >= 1)
            {
                nTotal += nValue * nCount;
                nRest %= nValue;
                MONEY_LOG(4,
                          bOverride ? "Calculating Value of Bills to Dispense: Override Value = %d, Cnt=%d, acc total "
                                      "= %d, rem total = %d"
                                    : "Calculating Value of Bills to Dispense: Value = %d, Cnt=%d, acc total = %d, "
                                      "rem total = %d",
                          nValue, nCount, nTotal, nRest);
            }
            else
            {
                MONEY_LOG(4,
                          bOverride ? "Bills of Override value (%d) not included in next Dispense: rem total = %d"
                                    : "Bills of value (%d) not included in next Dispense: rem total = %d",
                          nValue, nRest);
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MONEY_LOG(2, "Exception in Calculating ValueOfBillsToDispense");
    }
    // After an exception this is the total of the values handled so far, not 0.
    return nTotal;
}

// The result is at least 1, also for a null map, so callers can divide by it without a check. The
// configured hardware family decides which of the map's two factors is read.
long CashDevice::CoinDispenseFactor(CassetteMapType* pMap)
{
    if (pMap == nullptr)
        return 1;
    long lFactor = CashOption("LaneHardwareFamily") == "vantrel" ? pMap->GetDirectFactor() : pMap->GetFactor();
    if (lFactor < 1)
    {
        MONEY_LOG(4, "Coin Cassette factor is less than or equal to 0, resetting to 1");
        lFactor = 1;
    }
    return lFactor;
}

unsigned int CashDevice::ValueOfCoinsToDispense(unsigned int DispenseAmount)
{
    // The unsigned subtraction can't wrap, because the note value is built only from parts that
    // fit into DispenseAmount.
    const unsigned int nCoinAmount = DispenseAmount - ValueOfBillsToDispense(DispenseAmount);
    CassetteMapType* pMap = GetCassetteConfig("");
    if (pMap == nullptr)
        return nCoinAmount;
    const long lFactor = CoinDispenseFactor(pMap);
    // Whole-number division, so a remainder is dropped: 280 with a factor of 5 gives 56, and so
    // does 283. Without a cassette map the amount has already been returned undivided above.
    const unsigned int nResult = nCoinAmount / static_cast<unsigned int>(lFactor);
    MONEY_LOG(4, "Adjusting %s currency value from %d to %d...", pMap->GetCurrency().c_str(), nCoinAmount, nResult);
    return nResult;
}

zelkString CashDevice::GetFormattedCurrencyString(long nValue, bool bIncludeSymbol)
{
    // nValue counts hundredths, so 1250 is formatted as 12.50. Dividing by 100.0 rather than 100
    // keeps the fraction.
    const double dAmount = nValue / 100.0;
    return bIncludeSymbol ? m_nls->ToCurrencyString(dAmount, 2, true) : m_nls->ToNumberString(dAmount, 2, true);
}

// ---- Software low thresholds ----

void CashDevice::AddSoftwareLowThreshold(long denom, long count)
{
    // A new threshold replaces the one held for the denomination and is not added to it: 20
    // followed by 30 leaves 30. The erase keeps one entry per denomination, which
    // CheckSoftwareLowThreshold counts on when it uses the first match.
    auto it = std::find_if(m_LowThresholdList.begin(), m_LowThresholdList.end(),
                           [denom](const DenomDetailType& entry) { return entry.denomination == denom; });
    if (it != m_LowThresholdList.end())
        m_LowThresholdList.erase(it);
    MONEY_LOG(4, "Updating Low Threshold count: denom = %ld, cnt = %ld", denom, count);
    m_LowThresholdList.push_back({static_cast<int32_t>(denom), static_cast<int32_t>(count), 0});
}

void CashDevice::SetSoftwareLowThreshold(long denom, long cnt)
{
    AddSoftwareLowThreshold(denom, cnt);
}

bool CashDevice::CheckSoftwareLowThreshold(long denomination, long curCount)
{
    auto it = std::find_if(m_LowThresholdList.begin(), m_LowThresholdList.end(),
                           [denomination](const DenomDetailType& entry) { return entry.denomination == denomination; });
    // Low means strictly below the threshold: with 20 set, a count of 20 isn't low and 19 is. A
    // denomination without a threshold is never low.
    const bool bLow = it != m_LowThresholdList.end() && curCount < it->count;
    MONEY_LOG(4, "CheckSoftwareLowThreshold(): d:%ld, c:%ld Low=%s", denomination, curCount, bLow ? "TRUE" : "FALSE");
    return bLow;
}

bool CashDevice::ISSoftwareThresholdEnabled()
{
    // Looks at the sum and not at whether the list has entries, so thresholds that are all 0 count
    // as switched off.
    long lSum = 0;
    for (const DenomDetailType& entry : m_LowThresholdList)
        lSum += entry.count;
    return lSum > 0;
}

// ---- Detail lists ----

int CashDevice::AddDispenseDetail(long denom, long cnt, long AltCnt, bool bSetNotAdd)
{
    // Returns 1 when either count differs from before, otherwise 0. Adding 0/0 or setting the same
    // counts gives 0, although the entry still moves to the end of the list, or is created if it
    // was missing.
    const DenomUpdate update = UpdateDenomList(m_DispenseDetailList, denom, cnt, AltCnt, bSetNotAdd);
    MONEY_LOG(4, "AddDispenseDetail: denom = %ld, cnt = %ld/%d, AltCnt = %ld/%d, bSetNotAdd = %s", denom, cnt,
              update.before.count, AltCnt, update.before.AltCount, bSetNotAdd ? "true" : "false");
    if (bSetNotAdd)
        MONEY_LOG(4, "Setting Local Dispense count: denom = %ld, cnt = %d, old = %d", denom, update.after.count,
                  update.before.count);
    else
        MONEY_LOG(4, "Updating Local Dispense count: denom = %ld, cnt = %d", denom, update.after.count);
    return update.after.count != update.before.count || update.after.AltCount != update.before.AltCount ? 1 : 0;
}

int CashDevice::UpdateCashPositionDetail(long denom, long cnt, long AltCnt, bool bSetNotAdd)
{
    // Follows the same rules as AddDispenseDetail on the separate cash-position list, with the
    // same 1 for changed and 0 for unchanged.
    const DenomUpdate update = UpdateDenomList(m_CashPositionList, denom, cnt, AltCnt, bSetNotAdd);
    MONEY_LOG(4, "UpdateCashPositionDetail: denom = %ld, cnt = %ld/%d, AltCnt = %ld/%d, bSetNotAdd = %s", denom, cnt,
              update.before.count, AltCnt, update.before.AltCount, bSetNotAdd ? "true" : "false");
    if (bSetNotAdd)
        MONEY_LOG(4, "Setting Cash Position count: denom = %ld, cnt = %d, old = %d", denom, update.after.count,
                  update.before.count);
    else
        MONEY_LOG(4, "Updating Cash Position count: denom = %ld, cnt = %d", denom, update.after.count);
    return update.after.count != update.before.count || update.after.AltCount != update.before.AltCount ? 1 : 0;
}

void CashDevice::AddRejectDetail(long denom, long cnt, long AltCnt, bool bSetNotAdd)
{
    MONEY_LOG(4, "AddRejectDetail(): denom = %ld, cnt = %ld, AltCnt = %ld, bSetNotAdd = %d", denom, cnt, AltCnt,
              bSetNotAdd ? 1 : 0);
    // The before and after counts are dropped, as this method doesn't report whether anything
    // changed.
    UpdateDenomList(m_RejectDetailList, denom, cnt, AltCnt, bSetNotAdd);
}

void CashDevice::ClearDispenseDetail()
{
    // Entries are removed rather than set to 0, so the text form becomes empty and the next added
    // count starts again from 0.
    m_DispenseDetailList.clear();
    MONEY_LOG(4, "ClearDispenseDetail() - m_DispenseDetailList = cleared()");
}

void CashDevice::ClearCashPositionDetail()
{
    m_CashPositionList.clear();
    MONEY_LOG(4, "ClearCashPositionDetail() - m_CashPositionList = cleared()");
}

void CashDevice::ClearRejectDetail()
{
    m_RejectDetailList.clear();
    MONEY_LOG(4, "ClearRejectDetail() - Called");
}

zelkString CashDevice::GetDispensedDetail()
{
    // Entries have three fields and come in order of last update: 500 set to 5/1 and then 2000 set
    // to 3/0 gives "500:5:1;2000:3:0;".
    const zelkString sText = DenomListText(m_DispenseDetailList, true);
    MONEY_LOG(4, "GetDispensedDetail(): ( m_DispenseDetailList ) = '%s'", sText.c_str());
    return sText;
}

zelkString CashDevice::GetCashPositionDetail()
{
    const zelkString sText = DenomListText(m_CashPositionList, true);
    MONEY_LOG(4, "GetCashPositionDetail(): ( m_CashPositionList ) = '%s'", sText.c_str());
    return sText;
}

zelkString CashDevice::GetRejectDetail()
{
    // Reject entries are written with two fields, as in "500:2;". The alternate count is kept in
    // the list but doesn't appear in this text, so a parser for the other two lists doesn't fit
    // it.
    const zelkString sText = DenomListText(m_RejectDetailList, false);
    MONEY_LOG(4, "GetRejectDetail(): Result ( m_RejectDetailList ) = %s", sText.c_str());
    return sText;
}

#undef MONEY_LOG
