// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StateActionParameterType;
class DataEventReader;
class DataTextWriter;

// One declared parameter ("Parameter"): its texts, data type and default value, read
// at every call.
class StateActionParameterType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StateActionParameterType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StateActionParameterType(bool bBuildFromScratch, const char* szContainerName);
    ~StateActionParameterType() override;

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

    // GetDoc past the end appends empty texts up to Index.
    virtual int GetDocLength();
    virtual zelkString GetDoc(int Index);
    virtual void AddNewDoc(const char* szNew);

    virtual zelkString GetDataType();
    virtual void SetDataType(const char* szNew);
    // The text as held (as GetDataType gives it), valid until it is set again.
    const zelkString& GetDataTypeRef() const { return m_DataType; }

    virtual zelkString GetDefaultValue();
    virtual void SetDefaultValue(const char* szNew);
    // The text as held (as GetDefaultValue gives it), valid until it is set again.
    const zelkString& GetDefaultValueRef() const { return m_DefaultValue; }

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);
    // The text as held (as GetName gives it), valid until it is set again.
    const zelkString& GetNameRef() const { return m_Name; }

protected:
    virtual bool AutoFillTypeInfo();

public:
    virtual void AddDoc(zelkString sNew);
    virtual void ClearDoc();

protected:
    bool m_bAutoFillTypeInfo;
    std::vector<zelkString> m_DocList;
    zelkString m_DataType;
    zelkString m_DefaultValue;
    zelkString m_Name;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
