// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StructureRefMapType;
class InterfaceSpecificPropertiesType;
class PresetDefaultListType;
class StructureDataMappingListType;
class DataEventReader;
class DataTextWriter;

// One binding, read from a "ReferenceMap" element: the XML root element it applies to,
// the record it fills, the properties its binary packets carry, the defaults of
// fields without a mapping and the mappings of fields to XML paths.
class StructureRefMapType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StructureRefMapType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StructureRefMapType(bool bBuildFromScratch, const char* szContainerName);
    ~StructureRefMapType() override;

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

    virtual zelkString GetRefType();
    virtual void SetRefType(const char* szNew);

    virtual zelkString GetRootElement();
    virtual void SetRootElement(const char* szNew);

    virtual zelkString GetStructurePacket();
    virtual void SetStructurePacket(const char* szNew);

    // The object keeps owning what GetInterfaceSpecificProperties returns; SetInterfaceSpecificProperties takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual InterfaceSpecificPropertiesType* GetInterfaceSpecificProperties();
    virtual void SetInterfaceSpecificProperties(InterfaceSpecificPropertiesType* szNew);

    // The object keeps owning what GetPresetDefaults returns; SetPresetDefaults takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual PresetDefaultListType* GetPresetDefaults();
    virtual void SetPresetDefaults(PresetDefaultListType* szNew);

    // The object keeps owning what GetDataMappingList returns; SetDataMappingList takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StructureDataMappingListType* GetDataMappingList();
    virtual void SetDataMappingList(StructureDataMappingListType* szNew);

    virtual zelkString GetIndex();
    virtual void SetIndex(const char* szNew);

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
    zelkString m_RefType;
    zelkString m_RootElement;
    zelkString m_StructurePacket;
    InterfaceSpecificPropertiesType* m_InterfaceSpecificProperties;
    PresetDefaultListType* m_PresetDefaults;
    StructureDataMappingListType* m_DataMappingList;
    zelkString m_Index;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
