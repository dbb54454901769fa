// The engine's worker calls: an action id through the action map to a worker function,
// data lists, and the "?" substitution of pre-processed texts.
#include <string>

#include "DataListDataEntryType.h"
#include "DataListType.h"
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
        StateActionHandlerType* pHandler = pMap->GetActionHandler(zelkString(szFunctionName));
        if (pHandler == nullptr)
        {
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Function handler Table Definition not found: %s",
                         GetCurrentState().c_str(), szFunctionName);
            return 0;
        }
        const zelkString strClass = pHandler->GetClassName();
        const zelkString strMethod = pHandler->GetMethod();
        ParameterList params;
        StateActionParametersListType* pParams = pHandler->GetParameters();
        if (FunctionParm != nullptr && pParams != nullptr)
        {
            for (int i = 0; i < FunctionParm->GetDataLength(); ++i)
            {
                StateActionDataEntryType* pEntry = FunctionParm->GetData(i);
                if (pEntry != nullptr && pParams->GetParameter(pEntry->GetName()) == nullptr)
                {
                    ENGINE_TRACE(CAPTURE_LEVEL_WARNING,
                                 "[--- %s ---] Parameter in State Table not defined in Action Map Entry %s - %s",
                                 GetCurrentState().c_str(), szFunctionName, pEntry->GetName().c_str());
                    return 0;
                }
            }
        }
        if (pParams != nullptr)
        {
            for (int i = 0; i < pParams->GetParameterLength(); ++i)
            {
                StateActionParameterType* pParam = pParams->GetParameter(i);
                if (pParam == nullptr)
                    continue;
                StateActionDataEntryType* pEntry =
                    FunctionParm != nullptr ? FunctionParm->GetData(pParam->GetName()) : nullptr;
                m_pClient->BuildParameterList(pParam, pEntry, &params, bValidate, false);
            }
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
    }
    return nResult;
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
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Unknown Exception in PreProcessXPathQuery", GetCurrentState().c_str());
        return zelkString();
    }
}
