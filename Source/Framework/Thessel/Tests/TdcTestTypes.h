// Three small data classes written by hand in the shape every generated data class has, so
// that the container base, the feature merge, the configuration loader and the data packets
// can be tested on real documents:
//
//   <TestRoot Name="...">                          TestRootType (a document root)
//     <Entry Key="k" Group="g">                    TestEntryType, keyed list by @Key
//       <Name>..</Name><Enabled>..</Enabled><Tag>..</Tag>...
//     </Entry>
//     <Extra Key=".." Group="..">..</Extra>        TestEntryType named "Extra", list without key
//     <OptionSet><Option Index="1">7</Option>...   TestOptionSetType, simple values keyed by @Index
//   </TestRoot>
//
// Objects are made with new; the creator owns them until it hands them to a parent. A
// parent owns its list entries and its child object. One thread uses a tree at a time, apart
// from the key maps, which lock themselves.
#pragma once

#include <vector>

#include "StructuralConfigLoader.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class TestEntryType : public TypedDataContainer
{
public:
    // Element "Entry"; an entry of the unkeyed list is renamed "Extra" by its parent.
    explicit TestEntryType(bool bBuildFromScratch);
    ~TestEntryType() override;

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput, int QueryPos,
                           bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;

    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);
    virtual bool GetEnabled();
    virtual void SetEnabled(bool bNew);
    virtual int GetTagLength();
    // A copy of the value; at the length one empty value is appended first; "" beyond.
    virtual zelkString GetTag(int Index);
    virtual void AddNewTag(const char* szNew);
    virtual zelkString GetKey();
    virtual void SetKey(const char* szNew);
    virtual zelkString GetGroup();
    virtual void SetGroup(const char* szNew);

    // For an object that a merge read from a feature document, which is freed when the
    // merge ends: the object keeps its members and drops its link to that document.
    void DetachFromMergeSource()
    {
        if (m_bChildContainer)
            m_ContainedData = nullptr;
    }

protected:
    virtual bool AutoFillTypeInfo();

public:
    virtual void AddTag(zelkString sNew);
    virtual void ClearTag();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_Name;
    bool m_Enabled;
    std::vector<zelkString> m_TagList;
    zelkString m_Key;
    zelkString m_Group;
};

class TestOptionSetType : public TypedDataContainer
{
public:
    // Element "OptionSet".
    explicit TestOptionSetType(bool bBuildFromScratch);
    ~TestOptionSetType() override;

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput, int QueryPos,
                           bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;

    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }

    virtual int GetOptionLength();
    // Owned by the object; null outside the list.
    virtual SimpleDataContainer* GetOption(int Index);
    virtual SimpleDataContainer* GetOption(const zelkString& sName);
    // Takes ownership of szNew and maps sName to it (the caller adds no key twice).
    virtual void AddNewOption(SimpleDataContainer* szNew, const zelkString& sName);

    // For an object that a merge read from a feature document, which is freed when the
    // merge ends: the object keeps its members and drops its link to that document.
    void DetachFromMergeSource()
    {
        if (m_bChildContainer)
            m_ContainedData = nullptr;
    }

protected:
    virtual bool AutoFillTypeInfo();

public:
    // A new dcLong element keyed sName holding sValue; a key already present is refused
    // with the duplicate error.
    virtual void AddOption(const zelkString& sName, const zelkString& sValue);
    virtual void ClearOption();

protected:
    bool m_bAutoFillTypeInfo;
    SimpleMap m_MapOptionList;
    SimpleVector m_OptionList;
};

class TestRootType : public StructuralConfigLoader
{
public:
    // Element "TestRoot".
    explicit TestRootType(bool bBuildFromScratch);
    ~TestRootType() override;

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput, int QueryPos,
                           bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;

    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }

    // Keyed list "Entry" by @Key. The entries stay owned by the object.
    virtual int GetEntryLength();
    virtual TestEntryType* GetEntry(int Index);
    virtual TestEntryType* GetEntry(const zelkString& sName);
    // Takes ownership of szNew; replaces any mapping of sName (the caller adds no key twice).
    virtual void AddNewEntry(TestEntryType* szNew, const zelkString& sName);
    // Deletes the first entry with that key and that FeatureID.
    virtual void RemoveEntry(const zelkString& sName, const zelkString& sFeatureId);

    // List "Extra" without key. GetExtra at the length appends one template-made entry.
    virtual int GetExtraLength();
    virtual TestEntryType* GetExtra(int Index);
    virtual void AddNewExtra(TestEntryType* szNew);

    // Child object "OptionSet", owned; SetOptionSet deletes the one held before.
    virtual TestOptionSetType* GetOptionSet();
    virtual void SetOptionSet(TestOptionSetType* pNew);

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads one entry from spNode of pData (the active node with a null spNode).
    virtual void AddEntry(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    // Deletes every entry exactly once and empties the map and the list.
    virtual void ClearEntry();
    virtual void AddExtra(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearExtra();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapEntryList;
    ContainerVector m_EntryList;
    ContainerVector m_ExtraList;
    TestOptionSetType* m_OptionSet;
    zelkString m_Name;
};
