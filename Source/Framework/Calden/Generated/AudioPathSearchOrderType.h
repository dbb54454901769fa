// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class AudioPathSearchOrderType;
class DataEventReader;
class DataTextWriter;

// The folders tried in order ("%LANGUAGE%" stands for the language), each found by
// its Index.
class AudioPathSearchOrderType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit AudioPathSearchOrderType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    AudioPathSearchOrderType(bool bBuildFromScratch, const char* szContainerName);
    ~AudioPathSearchOrderType() override;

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

    // Texts keyed by their @Index; "" for a position or key that has none.
    virtual int GetPathLength();
    virtual zelkString GetPath(int Index);
    virtual zelkString GetPath(const zelkString& sName);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Takes pData under sName; false, adding nothing, when the key is held.
    virtual bool AddPath(const zelkString& pData, const zelkString& sName);
    virtual void ClearPath();

protected:
    bool m_bAutoFillTypeInfo;
    SimpleMap m_MapPathList;
    SimpleVector m_PathList;
};
