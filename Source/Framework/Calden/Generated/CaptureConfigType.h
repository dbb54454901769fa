// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "StructuralConfigLoader.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class CaptureConfigType;
class CaptureHandlerType;
class FilesListType;
class RulesListType;
class DataEventReader;
class DataTextWriter;

// The capture configuration document "CaptureConfig"; a child object is null while the
// document lacks its element. A feature's files and rules follow the base's.
class CaptureConfigType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit CaptureConfigType(bool bBuildFromScratch);
    ~CaptureConfigType() override;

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

    virtual int GetWriteBufferSize();
    virtual void SetWriteBufferSize(int nNew);

    virtual int GetFlushTimerDelay();
    virtual void SetFlushTimerDelay(int nNew);

    virtual int GetMaxTransactions();
    virtual void SetMaxTransactions(int nNew);

    virtual int GetDuplicateExtractTimeout();
    virtual void SetDuplicateExtractTimeout(int nNew);

    virtual bool GetExtractOnErrorOptional();
    virtual void SetExtractOnErrorOptional(bool bNew);

    virtual zelkString GetAlternateCaptureFileName();
    virtual void SetAlternateCaptureFileName(const char* szNew);

    virtual int GetBackupsKept();
    virtual void SetBackupsKept(int nNew);

    // The object keeps owning what GetCaptureHandler returns; SetCaptureHandler takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual CaptureHandlerType* GetCaptureHandler();
    virtual void SetCaptureHandler(CaptureHandlerType* szNew);

    // The object keeps owning what GetFiles returns; SetFiles takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual FilesListType* GetFiles();
    virtual void SetFiles(FilesListType* szNew);

    // The object keeps owning what GetRules returns; SetRules takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual RulesListType* GetRules();
    virtual void SetRules(RulesListType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    int m_WriteBufferSize;
    int m_FlushTimerDelay;
    int m_MaxTransactions;
    int m_DuplicateExtractTimeout;
    bool m_ExtractOnErrorOptional;
    zelkString m_AlternateCaptureFileName;
    int m_BackupsKept;
    CaptureHandlerType* m_CaptureHandler;
    FilesListType* m_Files;
    RulesListType* m_Rules;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
