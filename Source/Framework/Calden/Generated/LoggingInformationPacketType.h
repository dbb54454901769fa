// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class LoggingInformationPacketType;
class SystemEventType;
class ItemInformationType;
class TransactionInformationType;
class DataEventReader;
class DataTextWriter;

// One logged report: its packet type, lane and time stamp and, as the report needs,
// a system event, one item's information and a transaction's information.
class LoggingInformationPacketType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit LoggingInformationPacketType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    LoggingInformationPacketType(bool bBuildFromScratch, const char* szContainerName);
    ~LoggingInformationPacketType() override;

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

    virtual LogInformationTypeDefintion GetPacketType();
    virtual void SetPacketType(const LogInformationTypeDefintion& szNew);

    virtual int GetLane();
    virtual void SetLane(int nNew);

    virtual zelkString GetTimeStamp();
    virtual void SetTimeStamp(const char* szNew);

    // The object keeps owning what GetSystemEvent returns; SetSystemEvent takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual SystemEventType* GetSystemEvent();
    virtual void SetSystemEvent(SystemEventType* szNew);

    // The object keeps owning what GetItemInformation returns; SetItemInformation takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ItemInformationType* GetItemInformation();
    virtual void SetItemInformation(ItemInformationType* szNew);

    // The object keeps owning what GetTransactionInformation returns; SetTransactionInformation takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual TransactionInformationType* GetTransactionInformation();
    virtual void SetTransactionInformation(TransactionInformationType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    LogInformationTypeDefintion m_PacketType;
    int m_Lane;
    zelkString m_TimeStamp;
    SystemEventType* m_SystemEvent;
    ItemInformationType* m_ItemInformation;
    TransactionInformationType* m_TransactionInformation;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
