// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class CommEntryType;
class CommTransformerType;
class CommEventTransformerListType;
class CommParametersType;
class DataEventReader;
class DataTextWriter;

// One comm link ("CommEntry"): the comm handler's creator and its parameters, the
// framing transformer and the event transformers; a child object is null while the
// entry lacks its element.
class CommEntryType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit CommEntryType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    CommEntryType(bool bBuildFromScratch, const char* szContainerName);
    ~CommEntryType() override;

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

    // The object keeps owning what GetBinaryTransformer returns; SetBinaryTransformer takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual CommTransformerType* GetBinaryTransformer();
    virtual void SetBinaryTransformer(CommTransformerType* szNew);

    // The object keeps owning what GetEventTransformerList returns; SetEventTransformerList takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual CommEventTransformerListType* GetEventTransformerList();
    virtual void SetEventTransformerList(CommEventTransformerListType* szNew);

    virtual zelkString GetCommHandlerFactoryName();
    virtual void SetCommHandlerFactoryName(const char* szNew);

    virtual zelkString GetCommHandlerFactoryMethod();
    virtual void SetCommHandlerFactoryMethod(const char* szNew);

    // The object keeps owning what GetParameters returns; SetParameters takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual CommParametersType* GetParameters();
    virtual void SetParameters(CommParametersType* szNew);

    virtual zelkString Getname();
    virtual void Setname(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    CommTransformerType* m_BinaryTransformer;
    CommEventTransformerListType* m_EventTransformerList;
    zelkString m_CommHandlerFactoryName;
    zelkString m_CommHandlerFactoryMethod;
    CommParametersType* m_Parameters;
    zelkString m_name;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
