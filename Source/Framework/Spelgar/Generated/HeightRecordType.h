// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class HeightRecordType;
class DataEventReader;
class DataTextWriter;

// Up to three height ranges (ActiveHeights says how many are in use), the flat and long
// flags (other than 0: set) and the multi-break class ("NONE", "SHORT", "LONG").
class HeightRecordType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit HeightRecordType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    HeightRecordType(bool bBuildFromScratch, const char* szContainerName);
    ~HeightRecordType() override;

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

    virtual int GetActiveHeights();
    virtual void SetActiveHeights(int nNew);

    virtual int GetHeight1Min();
    virtual void SetHeight1Min(int nNew);

    virtual int GetHeight1Max();
    virtual void SetHeight1Max(int nNew);

    virtual int GetHeight2Min();
    virtual void SetHeight2Min(int nNew);

    virtual int GetHeight2Max();
    virtual void SetHeight2Max(int nNew);

    virtual int GetHeight3Min();
    virtual void SetHeight3Min(int nNew);

    virtual int GetHeight3Max();
    virtual void SetHeight3Max(int nNew);

    virtual int GetFlatItem();
    virtual void SetFlatItem(int nNew);

    virtual int GetLongItem();
    virtual void SetLongItem(int nNew);

    virtual MultiBreakDefinition GetMultiBreakItem();
    virtual void SetMultiBreakItem(const MultiBreakDefinition& szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    int m_ActiveHeights;
    int m_Height1Min;
    int m_Height1Max;
    int m_Height2Min;
    int m_Height2Max;
    int m_Height3Min;
    int m_Height3Max;
    int m_FlatItem;
    int m_LongItem;
    MultiBreakDefinition m_MultiBreakItem;
};
