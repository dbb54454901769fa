// The parameter builder of the client: one declared worker parameter resolved from its
// state-table data entry (a literal, a storage container or list, the current event, an
// option, the last trigger) and appended to the call's parameter list.
#include <cctype>
#include <cstdarg>
#include <memory>
#include <string_view>
#include <utility>

#include "CaptureSupport.h"
#include "DataEventPacket.h"
#include "ExtendableDataEntryType.h"
#include "OptionView.h"
#include "QuessaTrace.h"
#include "StateActionDataEntryType.h"
#include "StateActionParameterType.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "StorageListBase.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// The declared data types, read as their upper-cased text is compared.
enum class ParamKind
{
    String,
    Long,
    Integer,
    Boolean,
    Char,
    EventPacket,
    XmlData,
    TypedData,
    Other
};

// Whether strText upper-cased character by character (as zelkString::MakeUpper does) is
// szUpper, without making the upper-cased copy: each parameter of each call asks this.
bool EqualsUpper(const zelkString& strText, const char* szUpper)
{
    size_t i = 0;
    for (; i < strText.size(); ++i)
    {
        if (szUpper[i] == '\0' ||
            static_cast<char>(std::toupper(static_cast<unsigned char>(strText[i]))) != szUpper[i])
            return false;
    }
    return szUpper[i] == '\0';
}

ParamKind KindOf(const zelkString& strType)
{
    static const std::pair<std::string_view, ParamKind> kKinds[] = {
        {"STRING", ParamKind::String},           {"LONG", ParamKind::Long},
        {"INTEGER", ParamKind::Integer},         {"BOOLEAN", ParamKind::Boolean},
        {"CHAR", ParamKind::Char},               {"EVENTPACKET", ParamKind::EventPacket},
        {"XMLDATA", ParamKind::XmlData},         {"TYPEDDATA", ParamKind::TypedData}};
    // Tables mostly write the type in upper case: an exact match needs no case mapping, and
    // a type of another length is none of these.
    const std::string_view type(strType);
    for (const auto& kind : kKinds)
        if (type == kind.first)
            return kind.second;
    for (const auto& kind : kKinds)
        if (EqualsUpper(strType, kind.first.data()))
            return kind.second;
    return ParamKind::Other;
}

bool IsTextKind(ParamKind eKind)
{
    return eKind == ParamKind::String || eKind == ParamKind::Long || eKind == ParamKind::Integer ||
           eKind == ParamKind::Boolean || eKind == ParamKind::Char;
}

// strValue is taken: a text entry keeps it without another copy.
void AppendText(ParameterList* pList, ParamKind eKind, zelkString strValue, const char* szName, bool bDataList)
{
    switch (eKind)
    {
    case ParamKind::String:
        pList->Add(std::move(strValue), szName, bDataList);
        break;
    case ParamKind::Long:
        pList->Add(static_cast<long>(SupportFunc::GetLongValue(strValue)), szName, bDataList);
        break;
    case ParamKind::Integer:
        pList->Add(SupportFunc::GetIntValue(strValue), szName, bDataList);
        break;
    case ParamKind::Boolean:
        pList->Add(SupportFunc::GetBoolValue(strValue), szName, bDataList);
        break;
    default:
        pList->Add(SupportFunc::GetCharValue(strValue), szName, bDataList);
        break;
    }
}

// A view on the named configuration view of the option store, or null; owned by the caller.
std::unique_ptr<OptionView> OpenView(const zelkString& strView, bool& bCreated)
{
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    std::unique_ptr<OptionView> pView(pFactory != nullptr ? pFactory->GetNewOptionView() : nullptr);
    bCreated = pView != nullptr;
    if (pView == nullptr || strView.empty() || !pView->Initialize(strView, Torvik::GetSystemConfigOptions()))
        return nullptr;
    return pView;
}

} // namespace

void StateProcessingClient::TraceParameter(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, LPCTSTR szFormat,
                                           ...)
{
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    GetCaptureSupport()->CaptureExt(eLevel, 0, __FILE__, nLine, "(%s---%s) %s", m_StateEngine->GetCurrentState().c_str(),
                                    m_LastTrigger.c_str(), strText.c_str());
}

#define PARAM_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)
#define PARAM_STATE_TRACE(level, ...) QUESSA_TRACE(TraceParameter, level, __VA_ARGS__)

bool StateProcessingClient::BuildParameterList(StateActionParameterType* pParam, SimpleDataEntryType* pEntry,
                                               ParameterList* pList, bool bValidate, bool bDataList)
{
    if (pParam == nullptr || pList == nullptr)
        return false;
    try
    {
        // The declaration's texts are read where they are held; the name is copied before a
        // pre-processor (a worker) runs, as a worker may change the declaration.
        const zelkString& strDeclaredType = pParam->GetDataTypeRef();
        const ParamKind eKind = KindOf(strDeclaredType);
        const char* szName = pParam->GetNameRef().c_str();
        if (pEntry == nullptr)
        {
            if (IsTextKind(eKind))
                AppendText(pList, eKind, pParam->GetDefaultValue(), szName, bDataList);
            else if (eKind == ParamKind::EventPacket)
                pList->Add(static_cast<EventPacket*>(nullptr), szName, false, bDataList);
            else if (eKind == ParamKind::XmlData)
                pList->Add(static_cast<XMLDataWrapper*>(nullptr), szName, false, bDataList);
            else if (eKind == ParamKind::TypedData)
                pList->Add(static_cast<TypedDataContainer*>(nullptr), szName, false, bDataList);
            else
                return false;
            return true;
        }

        // "DATALIST" is none of the kinds above.
        if (eKind == ParamKind::Other && !bDataList && strDeclaredType == "DATALIST")
        {
            StateActionDataEntryType* pData = dynamic_cast<StateActionDataEntryType*>(pEntry);
            if (pData != nullptr)
                return m_StateEngine->BuildDataList(pList, pData->GetDataList(), bValidate);
        }

        // A literal text (no source type, nothing to pre-process) is the entry's value as it
        // stands: most items of a table pass only such values.
        const bool bNoSource = pEntry->GetSourceTypeRef().empty();
        if (bNoSource && IsTextKind(eKind) &&
            (pEntry->GetValueRef().empty() || !EqualsUpper(pEntry->GetPreProcessRef(), "YES")))
        {
            AppendText(pList, eKind, pEntry->GetValueRef(), szName, bDataList);
            return true;
        }

        // The name's copy, made only before a pre-processor runs.
        zelkString strHeldName;
        DataEntryFields fields;
        if (!bNoSource)
        {
            fields.SourceType = pEntry->GetSourceTypeRef();
            fields.SourceType.MakeUpper();
        }
        fields.Value = pEntry->GetValueRef();
        const bool bPreProcess = !fields.Value.empty() && EqualsUpper(pEntry->GetPreProcessRef(), "YES");
        // A literal (no source type, nothing to pre-process) reads nothing else of the entry.
        if (!fields.SourceType.empty() || bPreProcess)
        {
            fields.Source = pEntry->GetSource();
            fields.ExtraData = pEntry->GetExtraData();
            fields.ReadOnly = pEntry->GetReadOnly();
            fields.RootData = pEntry->GetRootData();
        }

        ExtendableDataEntryType* pExtendable = bPreProcess ? dynamic_cast<ExtendableDataEntryType*>(pEntry) : nullptr;
        if (pExtendable != nullptr)
        {
            strHeldName = szName;
            szName = strHeldName.c_str();
            VarInputType* pInputs = pExtendable->GetVarInput();
            int nNext = 1;
            bool bUsed = false;
            if (fields.Source.find('?') != zelkString::npos)
            {
                fields.Source = m_StateEngine->PreProcessXPathQuery(fields.Source, pInputs, nNext, 1, bValidate);
                PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Source Data Preprocess result: %s", fields.Source.c_str());
                nNext = 2;
                bUsed = true;
            }
            if (fields.ExtraData.find('?') != zelkString::npos)
            {
                fields.ExtraData = m_StateEngine->PreProcessXPathQuery(fields.ExtraData, pInputs, nNext, 1, bValidate);
                PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Extra Data Preprocess result: %s", fields.ExtraData.c_str());
                ++nNext;
                bUsed = true;
            }
            if (fields.Value.find('?') != zelkString::npos || !bUsed)
            {
                fields.Value = m_StateEngine->PreProcessXPathQuery(fields.Value, pInputs, nNext, -1, bValidate);
                PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Value Preprocess result: %s", fields.Value.c_str());
            }
        }

        ThreadBase* pHolder = fields.RootData ? GetRootThread() : this;
        auto list = [&]() { return ListOf(pHolder, fields.Source); };
        bool bResult = true;

        if (IsTextKind(eKind))
        {
            const zelkString& st = fields.SourceType;
            if (st.empty())
            {
            }
            else if (st == "DATASTORAGE" || st == "ACTIVELIST" || st == "ACTIVELISTXML")
            {
                if (bValidate)
                    fields.Value = "Validating";
                else if (st == "DATASTORAGE")
                {
                    if (fields.Value.empty())
                        PARAM_TRACE(CAPTURE_LEVEL_WARNING,
                                    "Cannot Extract data from Data Storage container with blank XPath!!!");
                    else
                        fields.Value = pHolder->GetContainerStringValue(fields.Source.c_str(), fields.Value.c_str());
                }
                else
                {
                    if (st == "ACTIVELISTXML")
                        PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Locating String Content in Active List: ExtraData=%s, Value=%s",
                                    fields.ExtraData.c_str(), fields.Value.c_str());
                    StorageListBase* pStorage = list();
                    if (pStorage == nullptr)
                    {
                        PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "Cannot Find List Container: %s", fields.Source.c_str());
                        fields.Value.clear();
                    }
                    else if (st == "ACTIVELIST")
                        fields.Value = pStorage->GetStringValue(fields.Value.c_str());
                    else
                        fields.Value = pStorage->GetXMLContentStr(fields.ExtraData.c_str(), fields.Value.c_str());
                }
            }
            else if (st == "EVENTPACKETXML")
            {
                XMLDataWrapper* pXML = m_ptrEventPacket != nullptr ? m_ptrEventPacket->GetContainedDataPtr() : nullptr;
                fields.Value = pXML != nullptr ? pXML->GetDataStr(fields.Value.c_str(), TRUE) : zelkString();
            }
            else if (st == "EVENTPACKETPROPERTY")
            {
                zelkString strFound;
                if (m_ptrEventPacket == nullptr)
                {
                    if (!bValidate)
                        PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "EventPacketProperty  Specified, but no event is present");
                }
                else
                {
                    ParameterList properties;
                    m_ptrEventPacket->GetPropertiesList(properties);
                    ParameterList::ParameterDataType* pItem = properties.ItemDataByName(fields.Value.c_str());
                    if (pItem != nullptr)
                        strFound = pItem->strValue;
                    else if (!bValidate)
                        PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "EventPacketProperty Not Found in Current Event: %s",
                                          fields.Value.c_str());
                }
                fields.Value = strFound;
            }
            else if (st == "OPTIONVALUE")
            {
                bool bCreated = false;
                std::unique_ptr<OptionView> pView = OpenView(fields.Source, bCreated);
                if (!bCreated && !bValidate)
                    PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "Option Specified, but View not found: %s - %s",
                                      fields.Source.c_str(), fields.Value.c_str());
                if (pView != nullptr)
                    fields.Value = pView->GetOptionStr(fields.Value);
            }
            else if (st == "STATETRIGGER")
                fields.Value = m_LastTrigger;
            else
            {
                PARAM_TRACE(CAPTURE_LEVEL_WARNING, "Unknown Source Type Specified in BuildParameterList: %s", st.c_str());
                bResult = false;
            }
            AppendText(pList, eKind, std::move(fields.Value), szName, bDataList);
            return bResult;
        }

        if (eKind == ParamKind::EventPacket)
        {
            if (fields.SourceType.empty())
                pList->Add(static_cast<EventPacket*>(nullptr), szName, false, bDataList);
            else if (fields.SourceType == "STATEEVENTPACKET")
                pList->Add(m_ptrEventPacket, szName, false, bDataList);
            else
            {
                PARAM_TRACE(CAPTURE_LEVEL_WARNING, "Unknown Source Type Specified in BuildParameterList: %s",
                            fields.SourceType.c_str());
                return false;
            }
            return true;
        }

        if (eKind == ParamKind::TypedData)
        {
            TypedDataContainer* pContainer = nullptr;
            if (fields.SourceType == "TYPEDDATAFACTORY")
                pContainer = GetTypedDataFromFactory(fields.Value);
            else if (fields.SourceType == "STATEEVENTPACKET")
            {
                DataEventPacket* pData = dynamic_cast<DataEventPacket*>(m_ptrEventPacket);
                if (pData != nullptr)
                    pContainer = pData->GetContainedData();
                else
                    PARAM_TRACE(CAPTURE_LEVEL_WARNING, "TYPEDDATA:STATEEVENTPACKET specified, but none available");
            }
            pList->Add(pContainer, szName, false, bDataList);
            return true;
        }

        if (eKind == ParamKind::XmlData)
            return BuildXMLParameter(fields, pHolder, pList, szName, bValidate, bDataList);
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PARAM_TRACE(CAPTURE_LEVEL_WARNING, "Unknown Exception in Build Parameter List");
        return false;
    }
}

StorageListBase* StateProcessingClient::ListOf(ThreadBase* pHolder, const zelkString& strName)
{
    return strName.empty() ? nullptr : pHolder->GetListContainer(strName.c_str(), true);
}

bool StateProcessingClient::BuildXMLParameter(const DataEntryFields& fields, ThreadBase* pHolder, ParameterList* pList,
                                              const char* szName, bool bValidate, bool bDataList)
{
    XMLDataWrapper* const pNull = nullptr;
    const zelkString& st = fields.SourceType;
    // Every document fetched here is a new object, so the list owns it whatever ReadOnly
    // says; ReadOnly only makes the copy read-only.
    const bool bOwned = true;
    if (st.empty())
    {
        pList->Add(pNull, szName, false, bDataList);
        return true;
    }
    if (st == "DATASTORAGE")
    {
        if (bValidate)
            pList->Add(pNull, szName, false, bDataList);
        else if (fields.Value.empty())
            PARAM_TRACE(CAPTURE_LEVEL_WARNING,
                        "Cannot Retrieve XML From Data Storage container with no XPath Specified: ParameterName = %s, "
                        "Container = %s",
                        szName, fields.Source.c_str());
        else
        {
            PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XML From Data StorageContainter Container: %s, XPath: %s",
                        fields.Source.c_str(), fields.Value.c_str());
            XMLDataWrapper* pXML =
                pHolder->GetContainerXMLValue(fields.Source.c_str(), fields.Value.c_str(), fields.ReadOnly);
            if (pXML == nullptr)
                PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "Container Retrieved was Null - Source = %s", fields.Value.c_str());
            pList->Add(pXML, szName, bOwned, bDataList);
        }
        return true;
    }
    if (st == "ACTIVELIST" || st == "ACTIVELISTSEARCH" || st == "ACTIVELISTXML")
    {
        if (fields.Value.empty() || bValidate)
        {
            pList->Add(pNull, szName, false, bDataList);
            return true;
        }
        if (fields.Source.empty())
        {
            PARAM_TRACE(CAPTURE_LEVEL_WARNING, "Cannot Retrieve XML From Active Storage List: ParameterName = %s, Container = %s",
                        szName, fields.Source.c_str());
            return true;
        }
        StorageListBase* pStorage = ListOf(pHolder, fields.Source);
        XMLDataWrapper* pXML = nullptr;
        if (st == "ACTIVELIST")
        {
            PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XML From Active Storage List: %s, XPath: %s", fields.Source.c_str(),
                        fields.Value.c_str());
            if (pStorage == nullptr)
                PARAM_TRACE(CAPTURE_LEVEL_WARNING, "List container not Found: %s!!!", fields.Source.c_str());
            else
            {
                pXML = pStorage->GetXMLValue(fields.Value.c_str(), "", fields.ReadOnly);
                if (pXML != nullptr && pXML->Loaded())
                    GetCaptureSupport()->DebugCaptureXMLContent(pXML, 0, __FILE__, __LINE__, "XML retrieved from %s: ",
                                                                fields.Value.c_str());
                else
                    PARAM_TRACE(CAPTURE_LEVEL_WARNING, "Invalid XML Retrieved from container: %s -- %s !!!",
                                fields.Source.c_str(), fields.Value.c_str());
            }
        }
        else if (st == "ACTIVELISTSEARCH")
        {
            PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XML From Active list using search: %s, XPath: %s",
                        fields.Source.c_str(), fields.Value.c_str());
            if (pStorage != nullptr)
                pXML = pStorage->GetXMLValue(fields.ExtraData.c_str(), fields.Value.c_str(), fields.ReadOnly);
        }
        else
        {
            PARAM_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XML From List StorageContainter Container: %s, XPath: %s",
                        fields.Source.c_str(), fields.Value.c_str());
            if (pStorage != nullptr)
                pXML = pStorage->GetXMLContentXML(fields.ExtraData.c_str(), fields.Value.c_str(), fields.ReadOnly);
            if (pXML == nullptr || !pXML->Loaded())
                PARAM_TRACE(CAPTURE_LEVEL_WARNING, "XMLContent Not Found!!! Container: %s, Key: %s, XPath: %s, ParameterName: %s!!!",
                            fields.Source.c_str(), fields.ExtraData.c_str(), fields.Value.c_str(), szName);
        }
        pList->Add(pXML, szName, bOwned && pXML != nullptr, bDataList);
        return true;
    }
    if (st == "EVENTPACKETXML")
    {
        XMLDataWrapper* pEventXML = m_ptrEventPacket != nullptr ? m_ptrEventPacket->GetContainedDataPtr() : nullptr;
        if (pEventXML == nullptr || !pEventXML->Loaded())
        {
            PARAM_TRACE(CAPTURE_LEVEL_WARNING, "EVENTPACKETXML specified, but none available");
            pList->Add(pNull, szName, false, bDataList);
            return true;
        }
        zelkString strExtra = fields.ExtraData;
        strExtra.MakeUpper();
        XMLDataWrapper* pXML = nullptr;
        if (!fields.Value.empty())
        {
            pXML = pEventXML->GetDataXML(fields.Value.c_str(), TRUE, false);
            if (pXML == nullptr && !bValidate)
                PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "Container Retrieved was Null - Source = EVENTPACKETXML - %s",
                                  fields.Value.c_str());
        }
        else if (strExtra == "TRANSFEROWNER")
        {
            PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "Transfering Ownership of Packet... - Source = EVENTPACKETXML");
            pXML = pEventXML;
            m_ptrEventPacket->ReleaseContainedData(false);
        }
        else
        {
            pXML = pEventXML->GetDataXML(TRUE, false);
            if (pXML == nullptr && !bValidate)
                PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "Container Retrieved was Null - Source = EVENTPACKETXML");
        }
        pList->Add(pXML, szName, pXML != nullptr, bDataList);
        return true;
    }
    if (st == "OPTIONVALUE")
    {
        bool bCreated = false;
        std::unique_ptr<OptionView> pView = OpenView(fields.Source, bCreated);
        if (!bCreated && !bValidate)
            PARAM_STATE_TRACE(CAPTURE_LEVEL_WARNING, "Option Specified, but View not found: %s - %s", fields.Source.c_str(),
                              fields.Value.c_str());
        if (pView != nullptr)
            pList->Add(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(pView->GetOptionXML(fields.Value)), szName,
                       true, bDataList);
        return true;
    }
    PARAM_TRACE(CAPTURE_LEVEL_WARNING, "Unknown Source Type Specified in BuildParameterList: %s", st.c_str());
    return false;
}
