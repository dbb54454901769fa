// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class CaptureFileConfigType;
class DataEventReader;
class DataTextWriter;

// One capture output file: its name, path mask, roll-over limits and XML framing.
class CaptureFileConfigType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit CaptureFileConfigType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    CaptureFileConfigType(bool bBuildFromScratch, const char* szContainerName);
    ~CaptureFileConfigType() override;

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

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);

    virtual zelkString GetOutput();
    virtual void SetOutput(const char* szNew);

    virtual int GetMaxLines();
    virtual void SetMaxLines(int nNew);

    virtual int GetMaxFilesPerTransaction();
    virtual void SetMaxFilesPerTransaction(int nNew);

    virtual int GetTransactionsOnDisk();
    virtual void SetTransactionsOnDisk(int nNew);

    virtual bool GetXmlOutputFormat();
    virtual void SetXmlOutputFormat(bool bNew);

    virtual zelkString GetRootElement();
    virtual void SetRootElement(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_Name;
    zelkString m_Output;
    int m_MaxLines;
    int m_MaxFilesPerTransaction;
    int m_TransactionsOnDisk;
    bool m_XmlOutputFormat;
    zelkString m_RootElement;
};
