// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class OptionsConfigDefType;
class ValidationDefType;
class LinkedOptionListType;
class ConstraintType;
class DataEventReader;
class DataTextWriter;

// The definition of one configuration option, "ConfigDef", keyed by its Name: value
// type, descriptions, defaults (as text, or as an XML document held in a CDATA
// section), behaviour flags, how a failed validation is reported, its constraints
// keyed by Type, its validation rules and its linked options.
class OptionsConfigDefType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit OptionsConfigDefType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    OptionsConfigDefType(bool bBuildFromScratch, const char* szContainerName);
    ~OptionsConfigDefType() override;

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

    virtual zelkString GetType();
    virtual void SetType(const char* szNew);

    virtual zelkString GetLongDescription();
    virtual void SetLongDescription(const char* szNew);

    virtual zelkString GetShortDescription();
    virtual void SetShortDescription(const char* szNew);

    virtual zelkString GetDefaultValue();
    virtual void SetDefaultValue(const char* szNew);

    // The text of the XMLDefaultValue CDATA section, markup included.
    virtual zelkString GetXMLDefaultValue();
    virtual void SetXMLDefaultValue(const char* szNew);

    virtual bool GetAllowReload();
    virtual void SetAllowReload(bool bNew);

    virtual bool GetAllowRelease();
    virtual void SetAllowRelease(bool bNew);

    virtual bool GetAllowSessionManagement();
    virtual void SetAllowSessionManagement(bool bNew);

    virtual bool GetMustBeSetInConfiguration();
    virtual void SetMustBeSetInConfiguration(bool bNew);

    virtual bool GetPreserveOnWarmStart();
    virtual void SetPreserveOnWarmStart(bool bNew);

    virtual zelkString GetCustomValidationCommand();
    virtual void SetCustomValidationCommand(const char* szNew);

    virtual zelkString GetOnValidationFailed();
    virtual void SetOnValidationFailed(const char* szNew);

    virtual zelkString GetValidationErrorEvent();
    virtual void SetValidationErrorEvent(const char* szNew);

    virtual zelkString GetValidationErrorCondition();
    virtual void SetValidationErrorCondition(const char* szNew);

    virtual zelkString GetValidationErrorValue();
    virtual void SetValidationErrorValue(const char* szNew);

    virtual zelkString GetValidationErrorData();
    virtual void SetValidationErrorData(const char* szNew);

    // The object keeps owning what GetValidationDef returns; SetValidationDef takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ValidationDefType* GetValidationDef();
    virtual void SetValidationDef(ValidationDefType* szNew);

    virtual zelkString GetReferenceLookup();
    virtual void SetReferenceLookup(const char* szNew);

    virtual bool GetRebootRequired();
    virtual void SetRebootRequired(bool bNew);

    virtual bool GetLocalUpdate();
    virtual void SetLocalUpdate(bool bNew);

    virtual bool GetHidden();
    virtual void SetHidden(bool bNew);

    virtual zelkString GetCategory();
    virtual void SetCategory(const char* szNew);

    // The object keeps owning what GetLinkedOptionList returns; SetLinkedOptionList takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual LinkedOptionListType* GetLinkedOptionList();
    virtual void SetLinkedOptionList(LinkedOptionListType* szNew);

    virtual zelkString GetTargetLevel();
    virtual void SetTargetLevel(const char* szNew);

    // Entries keyed by @Type; the object owns them and every pointer it returns.
    virtual int GetConstraintLength();
    virtual ConstraintType* GetConstraint(int Index);
    virtual ConstraintType* GetConstraint(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewConstraint(ConstraintType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    // The key is no longer found afterwards, also when another feature's entry holds it.
    virtual bool RemoveConstraint(const zelkString& sName, const zelkString& sFeatureId);

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddConstraint(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearConstraint();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_Type;
    zelkString m_LongDescription;
    zelkString m_ShortDescription;
    zelkString m_DefaultValue;
    zelkString m_XMLDefaultValue;
    bool m_AllowReload;
    bool m_AllowRelease;
    bool m_AllowSessionManagement;
    bool m_MustBeSetInConfiguration;
    bool m_PreserveOnWarmStart;
    zelkString m_CustomValidationCommand;
    zelkString m_OnValidationFailed;
    zelkString m_ValidationErrorEvent;
    zelkString m_ValidationErrorCondition;
    zelkString m_ValidationErrorValue;
    zelkString m_ValidationErrorData;
    ValidationDefType* m_ValidationDef;
    zelkString m_ReferenceLookup;
    bool m_RebootRequired;
    bool m_LocalUpdate;
    bool m_Hidden;
    zelkString m_Category;
    LinkedOptionListType* m_LinkedOptionList;
    zelkString m_TargetLevel;
    ContainerMap m_MapConstraintList;
    ContainerVector m_ConstraintList;
    zelkString m_Name;

private:
    // A new entry of Constraint, named for it and of the object's feature, as a read makes one.
    ConstraintType* NewConstraintEntry();
    // Files pEntry, read for Constraint, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepConstraintEntry(ConstraintType* pEntry, const zelkString& sName, bool bShared = true);
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
