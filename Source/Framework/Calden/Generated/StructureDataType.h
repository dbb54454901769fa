// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StructureDataType;
class DataEventReader;
class DataTextWriter;

// One field of a record: its binary type (or the record or enumeration it names), its
// count or text length, the form of its XML value, its default text and code page.
// Its element is found by all three attributes; its record finds it by Name alone.
class StructureDataType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StructureDataType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StructureDataType(bool bBuildFromScratch, const char* szContainerName);
    ~StructureDataType() override;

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

    virtual zelkString GetType();
    virtual void SetType(const char* szNew);

    virtual int GetSize();
    virtual void SetSize(int nNew);

    virtual zelkString GetDataType();
    virtual void SetDataType(const char* szNew);

    virtual zelkString GetDefault();
    virtual void SetDefault(const char* szNew);

    virtual zelkString GetCodePage();
    virtual void SetCodePage(const char* szNew);

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);

    virtual bool GetComplex();
    virtual void SetComplex(bool bNew);

    virtual bool GetEnum();
    virtual void SetEnum(bool bNew);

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
    zelkString m_Type;
    int m_Size;
    zelkString m_DataType;
    zelkString m_Default;
    zelkString m_CodePage;
    zelkString m_Name;
    bool m_Complex;
    bool m_Enum;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
