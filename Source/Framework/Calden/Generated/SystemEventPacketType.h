// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class SystemEventPacketType;
class DataEventReader;
class DataTextWriter;

// A system event: its id, the lane type and ten texts about it.
class SystemEventPacketType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit SystemEventPacketType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    SystemEventPacketType(bool bBuildFromScratch, const char* szContainerName);
    ~SystemEventPacketType() override;

    // Copied by Clone; nothing else reads it.
    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }
    // The predicate that finds this object's element among its siblings: each attribute
    // as the element held it when last read or written back, else the current values.
    zelkString GetElementPredicate();
    // Forgets pData, a document about to be freed, here and in every entry below.
    void ReleaseDocumentReference(XMLDataWrapper* pData);

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                           int QueryPos, bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;
    // Writes the members' elements as DumpMergeContentsII makes them, the base's first;
    // DataTextWriter calls it for an object of exactly this class.
    static bool WriteMembersText(TypedDataContainer& object, DataTextWriter& writer);
    // Reads the members from the events of the element, as PopulateDataMembers reads them
    // from its node, the base's first; DataEventReader calls it at each step.
    static void ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader);

    virtual SystemEventIdEnum GetEventId();
    virtual void SetEventId(const SystemEventIdEnum& szNew);

    virtual LaneTypeEnum GetLaneType();
    virtual void SetLaneType(const LaneTypeEnum& szNew);

    virtual zelkString GetQuorTransactionID();
    virtual void SetQuorTransactionID(const char* szNew);

    virtual zelkString GetSaActivity();
    virtual void SetSaActivity(const char* szNew);

    virtual zelkString GetSaReferenceID();
    virtual void SetSaReferenceID(const char* szNew);

    virtual zelkString GetSystemHalted();
    virtual void SetSystemHalted(const char* szNew);

    virtual zelkString GetDBItemID();
    virtual void SetDBItemID(const char* szNew);

    virtual zelkString GetWeight();
    virtual void SetWeight(const char* szNew);

    virtual zelkString GetAgeEntered();
    virtual void SetAgeEntered(const char* szNew);

    virtual zelkString GetEventSpecificData();
    virtual void SetEventSpecificData(const char* szNew);

    virtual zelkString GetAdditionalInformation();
    virtual void SetAdditionalInformation(const char* szNew);

    virtual zelkString GetDebugContextData();
    virtual void SetDebugContextData(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    SystemEventIdEnum m_EventId;
    LaneTypeEnum m_LaneType;
    zelkString m_QuorTransactionID;
    zelkString m_SaActivity;
    zelkString m_SaReferenceID;
    zelkString m_SystemHalted;
    zelkString m_DBItemID;
    zelkString m_Weight;
    zelkString m_AgeEntered;
    zelkString m_EventSpecificData;
    zelkString m_AdditionalInformation;
    zelkString m_DebugContextData;
};
