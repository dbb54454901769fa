// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class ConstraintType;
class ChoiceConstraintType;
class ReferenceListConstraintType;
class ConfigSchemaDefType;
class XMLDataListDefType;
class DataEventReader;
class DataTextWriter;

// One constraint on an option's values, keyed by its Type ("Numeric", "Length",
// "Enumeration", ...): bounds kept as text, the permitted choices, the reference-list
// constraints and at most one schema and one XML data list definition.
class ConstraintType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ConstraintType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ConstraintType(bool bBuildFromScratch, const char* szContainerName);
    ~ConstraintType() override;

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

    virtual zelkString GetMinValue();
    virtual void SetMinValue(const char* szNew);

    virtual zelkString GetMaxValue();
    virtual void SetMaxValue(const char* szNew);

    virtual zelkString GetMinLength();
    virtual void SetMinLength(const char* szNew);

    virtual zelkString GetMaxLength();
    virtual void SetMaxLength(const char* szNew);

    virtual zelkString GetSystemValue();
    virtual void SetSystemValue(const char* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetChoice at the length appends an entry made from the base data template.
    virtual int GetChoiceLength();
    virtual ChoiceConstraintType* GetChoice(int Index);
    // Takes szNew (null allowed) and names it Choice, the element it is written as.
    virtual void AddNewChoice(ChoiceConstraintType* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetReferenceListConstraint at the length appends an entry made from the base data template.
    virtual int GetReferenceListConstraintLength();
    virtual ReferenceListConstraintType* GetReferenceListConstraint(int Index);
    // Takes szNew (null allowed) and names it ReferenceListConstraint, the element it is written as.
    virtual void AddNewReferenceListConstraint(ReferenceListConstraintType* szNew);

    // The object keeps owning what GetSchemaDef returns; SetSchemaDef takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ConfigSchemaDefType* GetSchemaDef();
    virtual void SetSchemaDef(ConfigSchemaDefType* szNew);

    // The object keeps owning what GetXMLDataListDef returns; SetXMLDataListDef takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual XMLDataListDefType* GetXMLDataListDef();
    virtual void SetXMLDataListDef(XMLDataListDefType* szNew);

    virtual zelkString GetType();
    virtual void SetType(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddChoice(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearChoice();
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddReferenceListConstraint(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearReferenceListConstraint();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_MinValue;
    zelkString m_MaxValue;
    zelkString m_MinLength;
    zelkString m_MaxLength;
    zelkString m_SystemValue;
    ContainerVector m_ChoiceList;
    ContainerVector m_ReferenceListConstraintList;
    ConfigSchemaDefType* m_SchemaDef;
    XMLDataListDefType* m_XMLDataListDef;
    zelkString m_Type;

private:
    // A new entry of Choice, named for it and of the object's feature, as a read makes one.
    ChoiceConstraintType* NewChoiceEntry();
    // A new entry of ReferenceListConstraint, named for it and of the object's feature, as a read makes one.
    ReferenceListConstraintType* NewReferenceListConstraintEntry();
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
