// Feeds arbitrary packet XML, read by the packet reader, to a loaded state client: its
// trigger filter (property tests, XML content tests and "?" pre-processing of packet text)
// and its parameter builder with the packet's XML and properties as sources. Packets come
// from the host application and from peers.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "ConfigLoaderBase.h"
#include "EventPacket.h"
#include "ExceptionDefs.h"
#include "FuzzInput.h"
#include "ParameterList.h"
#include "StateActionDataEntryType.h"
#include "StateActionDataType.h"
#include "StateActionHandlerType.h"
#include "StateActionMapType.h"
#include "StateActionParameterType.h"
#include "StateActionParametersListType.h"
#include "StateDefinitionType.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "StateTableType.h"
#include "StateTriggersListType.h"
#include "StateActionListType.h"
#include "ActionItemType.h"
#include "StructuralConfigLoader.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

const char kTable[] =
    "<StateProcessingRoot><StateTable Name='FuzzTable' ActionMap='FuzzActions' InitialState='Idle' "
    "TriggerFilterName='FuzzFilters'><State Name='Idle'><StateTriggers><StateAction Trigger='FUZZ'>"
    "<ActionItem Index='1'><ActionRef>Params</ActionRef><ActionData>"
    "<Data Name='X' SourceType='EVENTPACKETXML'></Data>"
    "<Data Name='P' SourceType='EVENTPACKETPROPERTY'><Value>Code</Value></Data>"
    "<Data Name='Q' PreProcess='YES'><Value>//Item[Code='?']/Weight</Value><VarInput><InputSource>"
    "<PreProcessRef>Echo</PreProcessRef><PreProcessData><ProcessData Name='Text' SourceType='EVENTPACKETPROPERTY'>"
    "<Value>Code</Value></ProcessData></PreProcessData></InputSource></VarInput></Data>"
    "</ActionData></ActionItem></StateAction></StateTriggers></State></StateTable></StateProcessingRoot>";

const char kActions[] =
    "<StateActionDef><ActionMap><ActionHandler ActionID='Echo'><ClassName>Fuzz</ClassName><Method>Echo</Method>"
    "<Parameters><Parameter Name='Text'><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "</Parameters></ActionHandler><ActionHandler ActionID='Params'><ClassName>Fuzz</ClassName><Method>Params</Method>"
    "<Parameters><Parameter Name='X'><DataType>XMLDATA</DataType><DefaultValue></DefaultValue></Parameter>"
    "<Parameter Name='P'><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "<Parameter Name='Q'><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "</Parameters></ActionHandler></ActionMap></StateActionDef>";

const char kFilters[] =
    "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID='FUZZ'>"
    "<EventFilterTest Index='1'><FilterPropertyTest Name='Kind' MatchType='EQUALS-IGNORECASE'><Value>COUPON</Value>"
    "</FilterPropertyTest><FilterPropertyTest Name='Code' MatchType='NUMERICGT'><Value>0</Value></FilterPropertyTest>"
    "<TestFilter Index='1'><TestQuery>//Weight</TestQuery><TestExists>true</TestExists>"
    "<TriggerResponse>Weighed</TriggerResponse></TestFilter>"
    "<TestFilter Index='2'><TestQuery>//Code</TestQuery><TestValue PreProcess='YES'><Value>?x</Value><VarInput>"
    "<InputSource><PreProcessRef>Echo</PreProcessRef><PreProcessData><ProcessData Name='Text' "
    "SourceType='EVENTPACKETPROPERTY'><Value>Code</Value></ProcessData></PreProcessData></InputSource></VarInput>"
    "</TestValue><TriggerResponse>Coded</TriggerResponse></TestFilter></EventFilterTest>"
    "<EventFilterTest Index='2'><FilterPropertyTest Name='Kind' PreProcess='yes'><Value>?</Value><VarInput>"
    "<InputSource><PreProcessRef>Echo</PreProcessRef><PreProcessData><ProcessData Name='Text' "
    "SourceType='EVENTPACKETPROPERTY'><Value>SourceName</Value></ProcessData></PreProcessData></InputSource>"
    "</VarInput></FilterPropertyTest><TestFilter Index='1'><TriggerResponse>Echoed</TriggerResponse></TestFilter>"
    "</EventFilterTest></EventPacketFilter></TriggerFilters></StateTriggerFilterDef>";

// Serves the three documents by name.
class FuzzConfigLoader : public ConfigLoaderBase
{
public:
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return Text(sConfigName) ? 1 : 0; }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override { return Text(sConfigName) ? 1 : 0; }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int nLocation, XMLDataWrapper* pOutput,
                             zelkString*) override
    {
        const char* szText = Text(sConfigName);
        return szText != nullptr && nLocation == 0 && pOutput != nullptr && pOutput->LoadFromXML(szText);
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    static const char* Text(const zelkString& sName)
    {
        static const std::map<std::string, const char*> s_texts = {
            {"FuzzTable", kTable}, {"FuzzActions", kActions}, {"FuzzFilters", kFilters}};
        auto it = s_texts.find(sName);
        return it != s_texts.end() ? it->second : nullptr;
    }
};

// A client whose pre-processor "Echo" gives back its "Text", so packet text fills the "?".
class FuzzClient : public StateProcessingClient
{
public:
    zelkString InvokePreProcessor(zelkString, zelkString, ParameterList* pIn, bool) override
    {
        ParameterList::ParameterDataType* pText = pIn != nullptr ? pIn->ItemDataByName("Text") : nullptr;
        return pText != nullptr && pText->dcType == ParameterList::dcString ? pText->strValue : zelkString();
    }
    long Invoke(zelkString, zelkString, ParameterList*, bool) override { return 1; }
};

FuzzClient* LoadedClient()
{
    static FuzzClient* const s_pClient = [] {
        FuzzInput::Engine();
        StructuralConfigLoader::SetConfigLoader(new FuzzConfigLoader());
        FuzzClient* pClient = new FuzzClient();
        pClient->GetStateEnginePtr()->LoadTables("FuzzTable", "Fuzz", true);
        return pClient;
    }();
    return s_pClient;
}

// The parameters of the table's one action, built from the current event.
void BuildParameters(FuzzClient* pClient)
{
    StateProcessingEngine* pEngine = pClient->GetStateEnginePtr();
    StateActionHandlerType* pHandler = pEngine->GetActionTable()->GetActionMap()->GetActionHandler("Params");
    StateActionDataType* pData = pEngine->GetStateTable()
                                     ->GetStateTable()
                                     ->GetState("Idle")
                                     ->GetStateTriggers()
                                     ->GetStateAction("FUZZ")
                                     ->GetActionItem(0)
                                     ->GetActionData();
    ParameterList params;
    StateActionParametersListType* pDeclared = pHandler->GetParameters();
    for (int i = 0; i < pDeclared->GetParameterLength(); ++i)
    {
        StateActionParameterType* pParam = pDeclared->GetParameter(i);
        pClient->BuildParameterList(pParam, pData->GetData(pParam->GetName()), &params, false, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzClient* pClient = LoadedClient();
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    XMLDataWrapper* pDocument = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strText.c_str(), false);
    if (pDocument == nullptr)
        return 0;
    if (pDocument->Loaded())
    {
        EventPacket* pEvent = ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket();
        bool bRead = true;
        try
        {
            pEvent->LoadEventPacket(pDocument);
        }
        catch (const BaseException&)
        {
            bRead = false;
        }
        if (bRead)
        {
            pClient->SetTriggerEvent(pEvent);
            pClient->TriggerFilter(pEvent);
            BuildParameters(pClient);
            pClient->SetTriggerEvent(nullptr);
        }
        delete pEvent;
    }
    delete pDocument;
    return 0;
}
