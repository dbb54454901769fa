// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class TenderDataEntryType;
class DataEventReader;
class DataTextWriter;

// One tender of a logged transaction: its kind, the seven amounts, the assistant
// fields, and its index, held in the EntryIndex attribute.
class TenderDataEntryType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit TenderDataEntryType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    TenderDataEntryType(bool bBuildFromScratch, const char* szContainerName);
    ~TenderDataEntryType() override;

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

    virtual TenderTypeDefinition GetTenderType();
    virtual void SetTenderType(const TenderTypeDefinition& szNew);

    virtual double GetCurrentEntry_TenderAmount_Reported();
    virtual void SetCurrentEntry_TenderAmount_Reported(double dNew);

    virtual double GetCurrentEntry_Cash_Collected();
    virtual void SetCurrentEntry_Cash_Collected(double dNew);

    virtual double GetCurrentEntry_Cash_Dispense_Attempted();
    virtual void SetCurrentEntry_Cash_Dispense_Attempted(double dNew);

    virtual double GetCurrentEntry_Cash_Dispense_Actual();
    virtual void SetCurrentEntry_Cash_Dispense_Actual(double dNew);

    virtual double GetCurrentEntry_Cash_Dispense_Vouchered();
    virtual void SetCurrentEntry_Cash_Dispense_Vouchered(double dNew);

    virtual double GetCurrentEntry_CashBackAmount();
    virtual void SetCurrentEntry_CashBackAmount(double dNew);

    virtual double GetCurrentEntry_ChangeAmount();
    virtual void SetCurrentEntry_ChangeAmount(double dNew);

    virtual bool GetAssistantVoid();
    virtual void SetAssistantVoid(bool bNew);

    virtual zelkString GetAssistantId();
    virtual void SetAssistantId(const char* szNew);

    virtual int GetEntryIndex();
    virtual void SetEntryIndex(int nNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    TenderTypeDefinition m_TenderType;
    double m_CurrentEntry_TenderAmount_Reported;
    double m_CurrentEntry_Cash_Collected;
    double m_CurrentEntry_Cash_Dispense_Attempted;
    double m_CurrentEntry_Cash_Dispense_Actual;
    double m_CurrentEntry_Cash_Dispense_Vouchered;
    double m_CurrentEntry_CashBackAmount;
    double m_CurrentEntry_ChangeAmount;
    bool m_AssistantVoid;
    zelkString m_AssistantId;
    int m_EntryIndex;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
