// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class AudioLookupType;
class AudioPathSearchOrderType;
class AudioFunctionType;
class AudioExpandPhraseType;
class DataEventReader;
class DataTextWriter;

// What is played for one audio key: its phrase expansions when it has any, else its
// first function, else its file, searched along the global search orders (its own
// PathSearchOrder is kept but not searched). A read entry without Priority is "low".
class AudioLookupType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit AudioLookupType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    AudioLookupType(bool bBuildFromScratch, const char* szContainerName);
    ~AudioLookupType() override;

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

    // The object keeps owning what GetPathSearchOrder returns; SetPathSearchOrder takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual AudioPathSearchOrderType* GetPathSearchOrder();
    virtual void SetPathSearchOrder(AudioPathSearchOrderType* szNew);

    virtual zelkString GetFileName();
    virtual void SetFileName(const char* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetFunction at the length appends an entry made from the base data template.
    virtual int GetFunctionLength();
    virtual AudioFunctionType* GetFunction(int Index);
    // Takes szNew (null allowed) and names it Function, the element it is written as.
    virtual void AddNewFunction(AudioFunctionType* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetExpandPhrase at the length appends an entry made from the base data template.
    virtual int GetExpandPhraseLength();
    virtual AudioExpandPhraseType* GetExpandPhrase(int Index);
    // Takes szNew (null allowed) and names it ExpandPhrase, the element it is written as.
    virtual void AddNewExpandPhrase(AudioExpandPhraseType* szNew);

    virtual AudioPriorityEnum GetPriority();
    virtual void SetPriority(const AudioPriorityEnum& szNew);

    virtual bool GetAllowAbort();
    virtual void SetAllowAbort(bool bNew);

    virtual bool GetAllowQueueing();
    virtual void SetAllowQueueing(bool bNew);

    virtual zelkString Getkey();
    virtual void Setkey(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddFunction(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearFunction();
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddExpandPhrase(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearExpandPhrase();

protected:
    bool m_bAutoFillTypeInfo;
    AudioPathSearchOrderType* m_PathSearchOrder;
    zelkString m_FileName;
    ContainerVector m_FunctionList;
    ContainerVector m_ExpandPhraseList;
    AudioPriorityEnum m_Priority;
    bool m_AllowAbort;
    bool m_AllowQueueing;
    zelkString m_key;

private:
    // A new entry of Function, named for it and of the object's feature, as a read makes one.
    AudioFunctionType* NewFunctionEntry();
    // A new entry of ExpandPhrase, named for it and of the object's feature, as a read makes one.
    AudioExpandPhraseType* NewExpandPhraseEntry();
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
