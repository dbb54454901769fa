// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class LoggingRulesListType;
class LoggingRuleType;
class DataEventReader;
class DataTextWriter;

// The logging rules, in order and without key; a feature appends.
class LoggingRulesListType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit LoggingRulesListType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    LoggingRulesListType(bool bBuildFromScratch, const char* szContainerName);
    ~LoggingRulesListType() override;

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

    // Entries in document order; the object owns them and every pointer it returns.
    // GetLoggingRule at the length appends an entry made from the base data template.
    virtual int GetLoggingRuleLength();
    virtual LoggingRuleType* GetLoggingRule(int Index);
    // Takes szNew (null allowed) and names it LoggingRule, the element it is written as.
    virtual void AddNewLoggingRule(LoggingRuleType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddLoggingRule(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearLoggingRule();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerVector m_LoggingRuleList;

private:
    // A new entry of LoggingRule, named for it and of the object's feature, as a read makes one.
    LoggingRuleType* NewLoggingRuleEntry();
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
