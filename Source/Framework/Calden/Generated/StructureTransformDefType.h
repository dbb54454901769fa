// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "StructuralConfigLoader.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class StructureTransformDefType;
class StructureDataMapType;
class StructureEnumListType;
class StructureReferenceMapType;
class DataEventReader;
class DataTextWriter;

// The structure transform document: the bytes written for true and false texts, the
// records, the enumerations and the reference maps; a child object is null while the
// document lacks its element. Loaded once and only read afterwards.
class StructureTransformDefType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StructureTransformDefType(bool bBuildFromScratch);
    ~StructureTransformDefType() override;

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

    virtual zelkString GetCharBooleanTrue();
    virtual void SetCharBooleanTrue(const char* szNew);

    virtual zelkString GetCharBooleanFalse();
    virtual void SetCharBooleanFalse(const char* szNew);

    // The object keeps owning what GetStructureDataMap returns; SetStructureDataMap takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StructureDataMapType* GetStructureDataMap();
    virtual void SetStructureDataMap(StructureDataMapType* szNew);

    // The object keeps owning what GetStructureEnumList returns; SetStructureEnumList takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StructureEnumListType* GetStructureEnumList();
    virtual void SetStructureEnumList(StructureEnumListType* szNew);

    // The object keeps owning what GetStructureReferenceMap returns; SetStructureReferenceMap takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StructureReferenceMapType* GetStructureReferenceMap();
    virtual void SetStructureReferenceMap(StructureReferenceMapType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_CharBooleanTrue;
    zelkString m_CharBooleanFalse;
    StructureDataMapType* m_StructureDataMap;
    StructureEnumListType* m_StructureEnumList;
    StructureReferenceMapType* m_StructureReferenceMap;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
