// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "AbstractMethodDefType.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class StateActionHandlerType;
class StateActionParametersListType;
class DataEventReader;
class DataTextWriter;

// The method one action id calls ("ActionHandler"), whether it pre-processes a value,
// the parameters it declares and its texts.
class StateActionHandlerType : public AbstractMethodDefType
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StateActionHandlerType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StateActionHandlerType(bool bBuildFromScratch, const char* szContainerName);
    ~StateActionHandlerType() override;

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

    // The object keeps owning what GetParameters returns; SetParameters takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StateActionParametersListType* GetParameters();
    virtual void SetParameters(StateActionParametersListType* szNew);

    virtual zelkString GetActionID();
    virtual void SetActionID(const char* szNew);

    virtual bool GetPreProcessor();
    virtual void SetPreProcessor(bool bNew);

protected:
    bool AutoFillTypeInfo() override;

public:
    virtual void AddDoc(zelkString sNew);
    virtual void ClearDoc();

protected:
    bool m_bAutoFillTypeInfo;
    std::vector<zelkString> m_DocList;
    StateActionParametersListType* m_Parameters;
    zelkString m_ActionID;
    bool m_PreProcessor;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
