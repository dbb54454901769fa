// Detail texts and recycler reports, arbitrary bytes, into the cash machine's cash activity
// report: the first byte picks the reader (dispense, reject, cash position, recycler
// report) and its flags, the rest is the text. The report is the lane's empty one, in
// memory, fresh for every input. Afterwards every entry of the report must name its
// denomination by a number: nothing of the text may become part of a query or an element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "FuzzInput.h"
#include "StateDeviceThread.h"
#include "XMLDataWrapper.h"

namespace
{

const char kEmptyReport[] =
    "<PersistedCashData><CashActivityReport><Total><DispenserDetailList><DispensedDetail type='Note'/>"
    "</DispenserDetailList><RejectDetailList><RejectDetail type='Note'/></RejectDetailList><CashPositionList>"
    "<CashPositionDetail type='Note'/></CashPositionList></Total><CurrentTransaction><DispenserDetailList>"
    "<DispensedDetail type='Note'/></DispenserDetailList><RejectDetailList><RejectDetail type='Note'/>"
    "</RejectDetailList></CurrentTransaction></CashActivityReport></PersistedCashData>";

// A cash thread that is never started; its persisted cash data is one document in memory.
class FuzzDetailThread : public StateDeviceThread
{
public:
    DataStorageContainer* GetContainer(LPCTSTR szName, bool) override
    {
        return std::string(szName) == "PersistedCashData" ? m_pStore : nullptr;
    }
    void SendMessageToSource(EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSource(const char*, EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { delete pPacket; }
    DataStorageContainer* m_pStore = nullptr;
};

struct FuzzDetailMachine
{
    FuzzDetailThread thread;
    std::unique_ptr<CashDeviceManager> pManager;
};

FuzzDetailMachine* MakeFuzzDetailMachine()
{
    FuzzDetailMachine* pMachine = new FuzzDetailMachine();
    pMachine->thread.m_pStore = FuzzInput::Engine()->GetNewDataStorageContainer("PersistedCashData", kEmptyReport, false);
    pMachine->pManager.reset(new CashDeviceManager(&pMachine->thread, "Fuzz", "Cash"));
    return pMachine;
}

// Every Denomination of the report is a whole number.
bool DenominationsAreNumbers(DataStorageContainer* pStore)
{
    std::unique_ptr<XMLDataWrapper> pCopy(pStore->Clone());
    if (pCopy == nullptr || !pCopy->LoadNodeList("//Entry/Denomination", TRUE))
        return true;
    for (int i = 0; i < pCopy->GetNodeListlength(); ++i)
    {
        const std::string strText = pCopy->GetListItemValue(i).c_str();
        size_t nStart = !strText.empty() && strText[0] == '-' ? 1 : 0;
        if (nStart == strText.size())
            return false;
        for (size_t j = nStart; j < strText.size(); ++j)
            if (strText[j] < '0' || strText[j] > '9')
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static FuzzDetailMachine* const s_pMachine = MakeFuzzDetailMachine();
    if (nSize == 0)
        return 0;
    s_pMachine->thread.m_pStore->LoadFromXML(kEmptyReport);
    const uint8_t nPick = pData[0];
    const zelkString sText(std::string(reinterpret_cast<const char*>(pData + 1), nSize - 1).c_str());
    const bool bTotal = (nPick & 4) != 0;
    const bool bTransaction = (nPick & 8) != 0;
    const char* const szType = (nPick & 16) != 0 ? "Coin" : "Note";
    CashDeviceManager& manager = *s_pMachine->pManager;
    switch (nPick & 3)
    {
    case 0:
        manager.UpdateDispenseDetail(szType, sText, bTotal, bTransaction);
        break;
    case 1:
        manager.UpdateRejectDetail(szType, sText, bTotal, bTransaction);
        break;
    case 2:
        manager.UpdateCashPositionDetail(zelkString(szType), sText);
        break;
    default:
        manager.SetRecyclerDetailXML("Total", "CashPositionList/CashPositionDetail", szType, sText);
        break;
    }
    if (!DenominationsAreNumbers(s_pMachine->thread.m_pStore))
        std::abort();
    return 0;
}
