// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <memory>
#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class CaptureConfigSubRuleType;
class DataEventReader;
class DataTextWriter;

// One sub-rule: the filters a record's source must pass, the capture levels it takes,
// and the file that receives it.
class CaptureConfigSubRuleType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit CaptureConfigSubRuleType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    CaptureConfigSubRuleType(bool bBuildFromScratch, const char* szContainerName);
    ~CaptureConfigSubRuleType() override;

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

    virtual zelkString GetIsKindOf();
    virtual void SetIsKindOf(const char* szNew);

    virtual zelkString GetIsExactKindOf();
    virtual void SetIsExactKindOf(const char* szNew);

    virtual zelkString GetSubSystem();
    virtual void SetSubSystem(const char* szNew);

    virtual zelkString GetUniqueName();
    virtual void SetUniqueName(const char* szNew);

    // The object owns the values; GetCaptureLevel at the length appends an unset value.
    virtual int GetCaptureLevelLength();
    virtual CaptureLevelType* GetCaptureLevel(int Index);
    virtual void AddNewCaptureLevel(CaptureLevelType* szNew);

    virtual bool GetAddTrace();
    virtual void SetAddTrace(bool bNew);

    virtual bool GetShowErrorMessageBox();
    virtual void SetShowErrorMessageBox(bool bNew);

    virtual zelkString GetOutput();
    virtual void SetOutput(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Appends the value named by sNew, exactly; another text gives the unset value.
    virtual void AddCaptureLevel(const zelkString& sNew);
    virtual void ClearCaptureLevel();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_IsKindOf;
    zelkString m_IsExactKindOf;
    zelkString m_SubSystem;
    zelkString m_UniqueName;
    std::vector<std::unique_ptr<CaptureLevelType>> m_CaptureLevelList;
    bool m_AddTrace;
    bool m_ShowErrorMessageBox;
    zelkString m_Output;
};
