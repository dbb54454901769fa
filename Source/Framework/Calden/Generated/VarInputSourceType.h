// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class VarInputSourceType;
class PreProcessDataType;
class DataEventReader;
class DataTextWriter;

// One input: the pre-processor to call, the data of its parameters and its texts.
class VarInputSourceType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit VarInputSourceType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    VarInputSourceType(bool bBuildFromScratch, const char* szContainerName);
    ~VarInputSourceType() override;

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

    // Texts keyed by their position as read ("1", "2", ...); "" for a position or key that has none.
    virtual int GetDocLength();
    virtual zelkString GetDoc(int Index);
    virtual zelkString GetDoc(const zelkString& sName);

    virtual zelkString GetPreProcessRef();
    virtual void SetPreProcessRef(const char* szNew);

    // The object keeps owning what GetPreProcessData returns; SetPreProcessData takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual PreProcessDataType* GetPreProcessData();
    virtual void SetPreProcessData(PreProcessDataType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Takes pData under sName; false, adding nothing, when the key is held.
    virtual bool AddDoc(const zelkString& pData, const zelkString& sName);
    virtual void ClearDoc();

protected:
    bool m_bAutoFillTypeInfo;
    SimpleMap m_MapDocList;
    SimpleVector m_DocList;
    zelkString m_PreProcessRef;
    PreProcessDataType* m_PreProcessData;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
