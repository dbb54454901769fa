// The engine's worker calls: an action id through the action map to a worker function,
// data lists, and the "?" substitution of pre-processed texts.
#include <string>
#include <thread>
#include <utility>

#include "DataListDataEntryType.h"
#include "DataListType.h"
#include "KeptLookups.h"
#include "ParameterList.h"
#include "PreProcessDataEntryType.h"
#include "PreProcessDataType.h"
#include "QuessaTrace.h"
#include "StateActionDataEntryType.h"
#include "StateActionDataType.h"
#include "StateActionHandlerType.h"
#include "StateActionMapType.h"
#include "StateActionParameterType.h"
#include "StateActionParametersListType.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "ThreadCancel.h"
#include "VarInputSourceType.h"
#include "VarInputType.h"

#define ENGINE_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)

namespace
{

// The quote that encloses position nPos of an XPath text, or 0 outside a literal.
char EnclosingQuote(const zelkString& strText, size_t nPos)
{
    char chQuote = 0;
    for (size_t i = 0; i < nPos && i < strText.size(); ++i)
    {
        const char ch = strText[i];
        if (chQuote == 0 && (ch == '\'' || ch == '"'))
            chQuote = ch;
        else if (ch == chQuote)
            chQuote = 0;
    }
    return chQuote;
}

// An XPath expression with the value of strValue, no part of which can end a literal
// quoted with chQuote: the value's pieces between quotes, each quote given in the other one.
std::string LiteralPieces(const zelkString& strValue, char chQuote)
{
    const char chOther = chQuote == '\'' ? '"' : '\'';
    std::string strPieces;
    size_t nStart = 0;
    for (;;)
    {
        const size_t nQuote = strValue.find(chQuote, nStart);
        strPieces += ", ";
        strPieces += chQuote + strValue.substr(nStart, nQuote - nStart) + chQuote;
        if (nQuote == zelkString::npos)
            break;
        strPieces += std::string(", ") + chOther + chQuote + chOther;
        nStart = nQuote + 1;
    }
    return strPieces;
}

} // namespace

size_t StateProcessingEngine::FillPlace(zelkString& strText, size_t nPlace, const zelkString& strValue)
{
    const char chQuote = EnclosingQuote(strText, nPlace);
    const size_t nClose = chQuote != 0 ? strText.find(chQuote, nPlace + 1) : zelkString::npos;
    if (chQuote == 0 || nClose == zelkString::npos || strValue.find(chQuote) == zelkString::npos)
    {
        strText.replace(nPlace, 1, strValue);
        return nPlace + strValue.size();
    }
    const size_t nOpen = strText.rfind(chQuote, nPlace);
    const std::string strHead = strText.substr(nOpen + 1, nPlace - nOpen - 1);
    std::string strExpr = std::string("concat(") + chQuote + strHead + chQuote + LiteralPieces(strValue, chQuote) + ", " + chQuote;
    const size_t nNext = nOpen + strExpr.size();
    strExpr += strText.substr(nPlace + 1, nClose - nPlace - 1) + chQuote + ")";
    strText.replace(nOpen, nClose - nOpen + 1, strExpr);
    return nNext;
}

long StateProcessingEngine::CallFunc(LPCTSTR szFunctionName, StateActionDataType* FunctionParm, bool bValidate,
                                     CurrentActionItem* currentAction)
{
    long nResult = 0;
    try
    {
        StateActionMapType* pMap = m_ActionTable.GetActionMap();
        if (pMap == nullptr || m_pClient == nullptr)
        {
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "CallFunc [%s] failed !!!  Action map pointer is null!!!", szFunctionName);
            return 0;
        }
        StateActionHandlerType* pHandler = m_KeptHandlers.Find(pMap, szFunctionName, [&](StateActionMapType* pIn) {
            return pIn->GetActionHandler(zelkString(szFunctionName));
        });
        if (pHandler == nullptr)
        {
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Function handler Table Definition not found: %s",
                         GetCurrentState().c_str(), szFunctionName);
            return 0;
        }
        // The names are the handler's own until the call: a worker may remove its handler, so
        // the call and the trace after it read copies.
        const CallList callList(*this);
        callList.KeepNames(pHandler->GetClassNameRef(), pHandler->GetMethodRef());
        const zelkString& strClass = callList.ClassName();
        const zelkString& strMethod = callList.MethodName();
        ParameterList& params = callList.Get();
        {
            const PairingInUse pairing(*this, pHandler->GetParameters(), FunctionParm);
            if (pairing->pUndeclared != nullptr)
            {
                ENGINE_TRACE(CAPTURE_LEVEL_WARNING,
                             "[--- %s ---] Parameter in State Table not defined in Action Map Entry %s - %s",
                             GetCurrentState().c_str(), szFunctionName, pairing->pUndeclared->GetName().c_str());
                return 0;
            }
            for (const auto& pair : pairing->vPairs)
                m_pClient->BuildParameterList(pair.first, pair.second, &params, bValidate, false);
        }
        if (strClass.empty() || strMethod.empty())
        {
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] CallFunc - Cannot find Classname or Method: %s, %s",
                         GetCurrentState().c_str(), strClass.c_str(), strMethod.c_str());
            return 0;
        }
        if (!bValidate)
            m_pClient->ProcessBreakPoint(currentAction, pHandler, FunctionParm, &params, false);
        if (!bValidate && GetInterrupProcessingState())
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Processing Aborted due to breakpoint: %s - %s",
                         GetCurrentState().c_str(), strClass.c_str(), strMethod.c_str());
        else
        {
            if (currentAction != nullptr)
                LogStateAction(currentAction);
            nResult = m_pClient->Invoke(strClass, strMethod, &params, bValidate);
            if (!bValidate && currentAction != nullptr)
            {
                currentAction->FuncResponse = nResult;
                m_pClient->ProcessBreakPoint(currentAction, pHandler, FunctionParm, &params, true);
            }
        }
        ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "[--- %s ---] Processing Complete: %s - %s, %d", GetCurrentState().c_str(),
                     strClass.c_str(), strMethod.c_str(), static_cast<int>(nResult));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return nResult;
}

StateProcessingEngine::CallList::CallList(StateProcessingEngine& engine) : m_engine(engine)
{
    // A list of a pass's calls keeps its room for the next call at its depth; a call on
    // another thread has a list of its own.
    if (m_engine.m_PassThread.load() != std::this_thread::get_id())
    {
        m_pOwn.reset(new CallRoom{std::unique_ptr<ParameterList>(new ParameterList()), zelkString(), zelkString()});
        m_pRoom = m_pOwn.get();
        return;
    }
    if (m_engine.m_nCallDepth == m_engine.m_CallLists.size())
        m_engine.m_CallLists.emplace_back(
            new CallRoom{std::unique_ptr<ParameterList>(new ParameterList()), zelkString(), zelkString()});
    m_pRoom = m_engine.m_CallLists[m_engine.m_nCallDepth++].get();
}

StateProcessingEngine::CallList::~CallList()
{
    if (m_pOwn != nullptr)
        return;
    // Everything the call's list owns goes now, as with a list of the call's own.
    m_pRoom->pList->Clear();
    --m_engine.m_nCallDepth;
}

void StateProcessingEngine::CallList::KeepNames(const zelkString& strClass, const zelkString& strMethod) const
{
    if (m_pRoom->strClass != strClass)
        m_pRoom->strClass = strClass;
    if (m_pRoom->strMethod != strMethod)
        m_pRoom->strMethod = strMethod;
}

void StateProcessingEngine::PairData(DataPairing& pairing, StateActionParametersListType* pParams,
                                     StateActionDataType* pData)
{
    pairing.bKept = false;
    pairing.pParams = pParams;
    pairing.nParamsMark = pParams != nullptr ? pParams->GetChangeMark() : 0;
    pairing.pData = pData;
    pairing.nDataMark = pData != nullptr ? pData->GetChangeMark() : 0;
    pairing.pUndeclared = nullptr;
    pairing.vPairs.clear();
    // Every data entry must be declared; a call with one that is not builds nothing.
    for (int i = 0; pData != nullptr && pParams != nullptr && i < pData->GetDataLength(); ++i)
    {
        StateActionDataEntryType* pEntry = pData->GetData(i);
        if (pEntry != nullptr && pParams->GetParameter(pEntry->GetName()) == nullptr)
        {
            pairing.pUndeclared = pEntry;
            break;
        }
    }
    for (int i = 0; pairing.pUndeclared == nullptr && pParams != nullptr && i < pParams->GetParameterLength(); ++i)
    {
        StateActionParameterType* pParam = pParams->GetParameter(i);
        if (pParam != nullptr)
            pairing.vPairs.emplace_back(pParam, pData != nullptr ? pData->GetData(pParam->GetName()) : nullptr);
    }
    // What was found while a list changed is not kept.
    pairing.bKept = (pParams == nullptr || pParams->GetChangeMark() == pairing.nParamsMark) &&
                    (pData == nullptr || pData->GetChangeMark() == pairing.nDataMark);
}

StateProcessingEngine::PairingInUse::PairingInUse(StateProcessingEngine& engine, StateActionParametersListType* pParams,
                                                  StateActionDataType* pData)
{
    const unsigned long nParamsMark = pParams != nullptr ? pParams->GetChangeMark() : 0;
    const unsigned long nDataMark = pData != nullptr ? pData->GetChangeMark() : 0;
    for (DataPairing& kept : engine.m_Pairings)
    {
        if (kept.bKept && kept.pParams == pParams && kept.nParamsMark == nParamsMark && kept.pData == pData &&
            kept.nDataMark == nDataMark)
        {
            m_pPairing = &kept;
            ++kept.nInUse;
            return;
        }
    }
    // A slot that no call running below this one reads; none free (calls nested that deep):
    // a pairing of this call's own.
    for (size_t i = 0; i < kPairings && m_pPairing == nullptr; ++i)
    {
        DataPairing& slot = engine.m_Pairings[engine.m_nNextPairing];
        engine.m_nNextPairing = (engine.m_nNextPairing + 1) % kPairings;
        if (slot.nInUse == 0)
            m_pPairing = &slot;
    }
    if (m_pPairing == nullptr)
    {
        m_pOwn.reset(new DataPairing());
        m_pPairing = m_pOwn.get();
    }
    ++m_pPairing->nInUse;
    engine.PairData(*m_pPairing, pParams, pData);
}

StateProcessingEngine::PairingInUse::~PairingInUse()
{
    --m_pPairing->nInUse;
}

bool StateProcessingEngine::BuildDataList(ParameterList* pList, DataListType* pDataList, bool bValidate)
{
    try
    {
        bool bProcessed = false;
        const int nItems = pDataList != nullptr ? pDataList->GetDataListItemLength() : 0;
        for (int i = 0; i < nItems; ++i)
        {
            DataListDataEntryType* pItem = pDataList->GetDataListItem(i);
            if (pItem == nullptr || m_pClient == nullptr)
                continue;
            StateActionParameterType param(true);
            param.SetDataType(pItem->GetDataType().empty() ? "STRING" : pItem->GetDataType().c_str());
            param.SetName(pItem->GetName().c_str());
            m_pClient->BuildParameterList(&param, pItem, pList, bValidate, true);
            bProcessed = true;
        }
        if (bProcessed)
            return true;
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] DataList Specified, but no content found.",
                     GetCurrentState().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Unknown Exception in BuildDataList", GetCurrentState().c_str());
    }
    return false;
}

zelkString StateProcessingEngine::PreProcessXPathQuery(zelkString szFormatString, VarInputType* pInputList,
                                                       int StartingIndex, int ProcessCount, bool bValidate)
{
    try
    {
        StateActionMapType* pMap = m_ActionTable.GetActionMap();
        if (pMap == nullptr || m_pClient == nullptr)
        {
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "PreProcessXPathQuery failed - invalid action map pointer");
            return zelkString();
        }
        zelkString strText = szFormatString;
        bool bProcessed = false;
        size_t nSearchFrom = 0;
        if (pInputList != nullptr)
        {
            int nUsed = 0;
            for (int nPos = StartingIndex - 1;
                 nPos < pInputList->GetInputSourceLength() && (ProcessCount < 0 || nUsed < ProcessCount); ++nPos)
            {
                VarInputSourceType* pSource = nPos >= 0 ? pInputList->GetInputSource(nPos) : nullptr;
                if (pSource == nullptr)
                    continue;
                StateActionHandlerType* pHandler = pMap->GetActionHandler(pSource->GetPreProcessRef());
                if (pHandler == nullptr)
                    ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Action Handler Not Found for PreProcessor: %s",
                                 GetCurrentState().c_str(), pSource->GetPreProcessRef().c_str());
                else
                {
                    ParameterList params;
                    const zelkString strClass = pHandler->GetClassName();
                    const zelkString strMethod = pHandler->GetMethod();
                    StateActionParametersListType* pParams = pHandler->GetParameters();
                    PreProcessDataType* pData = pSource->GetPreProcessData();
                    for (int i = 0; pParams != nullptr && i < pParams->GetParameterLength(); ++i)
                    {
                        StateActionParameterType* pParam = pParams->GetParameter(i);
                        if (pParam == nullptr)
                            continue;
                        m_pClient->BuildParameterList(
                            pParam, pData != nullptr ? pData->GetProcessData(pParam->GetName()) : nullptr, &params,
                            false, false);
                    }
                    if (!strClass.empty() && !strMethod.empty())
                    {
                        const zelkString strValue = m_pClient->InvokePreProcessor(strClass, strMethod, &params, bValidate);
                        const size_t nPlace = strText.find('?', nSearchFrom);
                        if (nPlace != zelkString::npos)
                            nSearchFrom = FillPlace(strText, nPlace, strValue);
                        else
                            nSearchFrom = strText.size();
                        bProcessed = true;
                    }
                }
                ++nUsed;
            }
        }
        if (!bProcessed)
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] PreProcessor Specified, but no operation performed: %s",
                         GetCurrentState().c_str(), szFormatString.c_str());
        return strText;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Unknown Exception in PreProcessXPathQuery", GetCurrentState().c_str());
        return zelkString();
    }
}
