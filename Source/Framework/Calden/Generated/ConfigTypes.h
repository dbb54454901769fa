// The classes of the configuration documents that shape the framework: the configuration
// catalogue ("TarviaConfig") with its load sources, the thread load tree ("LoadConfig"),
// the factory map ("FactoryConfig") and the device configuration ("DeviceConfig").
//
// Each class reads one element type into typed members, writes them back into the
// document it was read from, dumps them into another document, merges feature documents
// into them by the merge attributes of their keyed entries, copies and resets itself.
// An object owns its list entries and child objects; the pointers its getters return stay
// its own. Only the key map of a keyed list has a lock: a tree is built and merged by one
// thread and may then be read by several at once.
//
// Generated from Descriptions/ConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "StructuralConfigLoader.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class LoadConfigType;
class ThreadChildListType;
class ChildThreadType;
class DataStorageContainerType;
class TarviaConfigType;
class ConfigDefType;
class ConfigDefDescriptionType;
class LoadSourceType;
class SourceLocationType;
class FactoryConfigType;
class FactoryType;
class DeviceConfigType;
class DeviceEntryType;
class DataEventReader;
class DataTextWriter;

// The thread load tree "LoadConfig": one entry per parent thread, keyed by the parent's
// unique name; "FrameworkLoader" lists the root threads.
class LoadConfigType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit LoadConfigType(bool bBuildFromScratch);
    ~LoadConfigType() override;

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

    // Entries keyed by @UniqueName; the object owns them and every pointer it returns.
    virtual int GetThreadChildListLength();
    virtual ThreadChildListType* GetThreadChildList(int Index);
    virtual ThreadChildListType* GetThreadChildList(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewThreadChildList(ThreadChildListType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    virtual bool RemoveThreadChildList(const zelkString& sName, const zelkString& sFeatureId);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddThreadChildList(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearThreadChildList();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapThreadChildListList;
    ContainerVector m_ThreadChildListList;

private:
    // A new entry of ThreadChildList, named for it and of the object's feature, as a read makes one.
    ThreadChildListType* NewThreadChildListEntry();
    // Files pEntry, read for ThreadChildList, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepThreadChildListEntry(ThreadChildListType* pEntry, const zelkString& sName, bool bShared = true);
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};

// The child threads and data storage containers of the thread named UniqueName.
class ThreadChildListType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ThreadChildListType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ThreadChildListType(bool bBuildFromScratch, const char* szContainerName);
    ~ThreadChildListType() override;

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

    // Entries keyed by @UniqueName; the object owns them and every pointer it returns.
    virtual int GetChildThreadLength();
    virtual ChildThreadType* GetChildThread(int Index);
    virtual ChildThreadType* GetChildThread(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewChildThread(ChildThreadType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    virtual bool RemoveChildThread(const zelkString& sName, const zelkString& sFeatureId);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetDataStorageContainer at the length appends an entry made from the base data template.
    virtual int GetDataStorageContainerLength();
    virtual DataStorageContainerType* GetDataStorageContainer(int Index);
    // Takes szNew (null allowed) and names it DataStorageContainer, the element it is written as.
    virtual void AddNewDataStorageContainer(DataStorageContainerType* szNew);

    virtual zelkString GetUniqueName();
    virtual void SetUniqueName(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddChildThread(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearChildThread();
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddDataStorageContainer(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearDataStorageContainer();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapChildThreadList;
    ContainerVector m_ChildThreadList;
    ContainerVector m_DataStorageContainerList;
    zelkString m_UniqueName;

private:
    // A new entry of ChildThread, named for it and of the object's feature, as a read makes one.
    ChildThreadType* NewChildThreadEntry();
    // Files pEntry, read for ChildThread, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepChildThreadEntry(ChildThreadType* pEntry, const zelkString& sName, bool bShared = true);
    // A new entry of DataStorageContainer, named for it and of the object's feature, as a read makes one.
    DataStorageContainerType* NewDataStorageContainerEntry();
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};

// One child thread: the library and exported creator that make it, its initialise
// text, subsystem and priority, and the option condition under which it exists.
class ChildThreadType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ChildThreadType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ChildThreadType(bool bBuildFromScratch, const char* szContainerName);
    ~ChildThreadType() override;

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

    virtual zelkString GetLibraryPath();
    virtual void SetLibraryPath(const char* szNew);

    virtual zelkString GetLibraryPathDebug();
    virtual void SetLibraryPathDebug(const char* szNew);

    virtual zelkString GetComponentClassFactory();
    virtual void SetComponentClassFactory(const char* szNew);

    virtual zelkString GetInitializeString();
    virtual void SetInitializeString(const char* szNew);

    virtual zelkString GetSubSystemName();
    virtual void SetSubSystemName(const char* szNew);

    virtual ThreadPriorityType GetThreadPriority();
    virtual void SetThreadPriority(const ThreadPriorityType& szNew);

    virtual zelkString GetUniqueName();
    virtual void SetUniqueName(const char* szNew);

    virtual zelkString GetConfigValue();
    virtual void SetConfigValue(const char* szNew);

    virtual zelkString GetConfigLogic();
    virtual void SetConfigLogic(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_LibraryPath;
    zelkString m_LibraryPathDebug;
    zelkString m_ComponentClassFactory;
    zelkString m_InitializeString;
    zelkString m_SubSystemName;
    ThreadPriorityType m_ThreadPriority;
    zelkString m_UniqueName;
    zelkString m_ConfigValue;
    zelkString m_ConfigLogic;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};

// One storage container of a thread: its name, the paths it loads from and how it is
// kept. ReadOnly is the container's own setting, not the read-only flag of this object.
class DataStorageContainerType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit DataStorageContainerType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    DataStorageContainerType(bool bBuildFromScratch, const char* szContainerName);
    ~DataStorageContainerType() override;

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

    virtual zelkString GetStorageName();
    virtual void SetStorageName(const char* szNew);

    virtual bool GetListContainer();
    virtual void SetListContainer(bool bNew);

    virtual bool GetDBListContainer();
    virtual void SetDBListContainer(bool bNew);

    virtual zelkString GetInitializeListContainer();
    virtual void SetInitializeListContainer(const char* szNew);

    virtual bool GetReadOnly();
    virtual void SetReadOnly(bool bNew);

    // GetLoadPath at the length appends an empty text.
    virtual int GetLoadPathLength();
    virtual zelkString GetLoadPath(int Index);
    virtual void AddNewLoadPath(const char* szNew);

    virtual PersistenceModelEnum GetPersistenceModel();
    virtual void SetPersistenceModel(const PersistenceModelEnum& szNew);

    virtual zelkString GetAltLoadPath();
    virtual void SetAltLoadPath(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    virtual void AddLoadPath(zelkString sNew);
    virtual void ClearLoadPath();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_StorageName;
    bool m_ListContainer;
    bool m_DBListContainer;
    zelkString m_InitializeListContainer;
    bool m_ReadOnly;
    std::vector<zelkString> m_LoadPathList;
    PersistenceModelEnum m_PersistenceModel;
    zelkString m_AltLoadPath;
};

// The configuration catalogue "TarviaConfig": one entry per structural configuration,
// keyed by its name.
class TarviaConfigType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit TarviaConfigType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    TarviaConfigType(bool bBuildFromScratch, const char* szContainerName);
    ~TarviaConfigType() override;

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

    // Entries keyed by @Name; the object owns them and every pointer it returns.
    virtual int GetConfigLength();
    virtual ConfigDefType* GetConfig(int Index);
    virtual ConfigDefType* GetConfig(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewConfig(ConfigDefType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    virtual bool RemoveConfig(const zelkString& sName, const zelkString& sFeatureId);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddConfig(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearConfig();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapConfigList;
    ContainerVector m_ConfigList;

private:
    // A new entry of Config, named for it and of the object's feature, as a read makes one.
    ConfigDefType* NewConfigEntry();
    // Files pEntry, read for Config, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepConfigEntry(ConfigDefType* pEntry, const zelkString& sName, bool bShared = true);
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};

// One structural configuration: its type, description and the load sources whose
// documents make it up, loaded in list order.
class ConfigDefType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ConfigDefType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ConfigDefType(bool bBuildFromScratch, const char* szContainerName);
    ~ConfigDefType() override;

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

    virtual zelkString GetConfigType();
    virtual void SetConfigType(const char* szNew);

    // The object keeps owning what GetDescription returns; SetDescription takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ConfigDefDescriptionType* GetDescription();
    virtual void SetDescription(ConfigDefDescriptionType* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetLoadSource at the length appends an entry made from the base data template.
    virtual int GetLoadSourceLength();
    virtual LoadSourceType* GetLoadSource(int Index);
    // Takes szNew (null allowed) and names it LoadSource, the element it is written as.
    virtual void AddNewLoadSource(LoadSourceType* szNew);

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddLoadSource(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearLoadSource();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_ConfigType;
    ConfigDefDescriptionType* m_Description;
    ContainerVector m_LoadSourceList;
    zelkString m_Name;

private:
    // A new entry of LoadSource, named for it and of the object's feature, as a read makes one.
    LoadSourceType* NewLoadSourceEntry();
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};

// The free-text lines that describe a configuration.
class ConfigDefDescriptionType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ConfigDefDescriptionType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ConfigDefDescriptionType(bool bBuildFromScratch, const char* szContainerName);
    ~ConfigDefDescriptionType() override;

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

    // GetDoc at the length appends an empty text.
    virtual int GetDocLength();
    virtual zelkString GetDoc(int Index);
    virtual void AddNewDoc(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    virtual void AddDoc(zelkString sNew);
    virtual void ClearDoc();

protected:
    bool m_bAutoFillTypeInfo;
    std::vector<zelkString> m_DocList;
};

// One load source of a configuration: the documents its SourceLocations list.
class LoadSourceType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit LoadSourceType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    LoadSourceType(bool bBuildFromScratch, const char* szContainerName);
    ~LoadSourceType() override;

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

    virtual zelkString GetSourceType();
    virtual void SetSourceType(const char* szNew);

    // The object keeps owning what GetSourceLocations returns; SetSourceLocations takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual SourceLocationType* GetSourceLocations();
    virtual void SetSourceLocations(SourceLocationType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_SourceType;
    SourceLocationType* m_SourceLocations;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};

// The paths of the documents of one load source, in load order.
class SourceLocationType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit SourceLocationType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    SourceLocationType(bool bBuildFromScratch, const char* szContainerName);
    ~SourceLocationType() override;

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

    // GetSrcPath at the length appends an empty text.
    virtual int GetSrcPathLength();
    virtual zelkString GetSrcPath(int Index);
    virtual void AddNewSrcPath(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    virtual void AddSrcPath(zelkString sNew);
    virtual void ClearSrcPath();

protected:
    bool m_bAutoFillTypeInfo;
    std::vector<zelkString> m_SrcPathList;
};

// The factory map "FactoryConfig": the library and exported creator of each factory,
// keyed by the factory's name.
class FactoryConfigType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit FactoryConfigType(bool bBuildFromScratch);
    ~FactoryConfigType() override;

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

    // Entries keyed by @name; the object owns them and every pointer it returns.
    virtual int GetFactoryLength();
    virtual FactoryType* GetFactory(int Index);
    virtual FactoryType* GetFactory(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewFactory(FactoryType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    virtual bool RemoveFactory(const zelkString& sName, const zelkString& sFeatureId);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddFactory(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearFactory();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapFactoryList;
    ContainerVector m_FactoryList;

private:
    // A new entry of Factory, named for it and of the object's feature, as a read makes one.
    FactoryType* NewFactoryEntry();
    // Files pEntry, read for Factory, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepFactoryEntry(FactoryType* pEntry, const zelkString& sName, bool bShared = true);
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};

// One factory: the library that holds it and the name of the function that creates it.
class FactoryType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit FactoryType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    FactoryType(bool bBuildFromScratch, const char* szContainerName);
    ~FactoryType() override;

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

    virtual zelkString GetLibraryPath();
    virtual void SetLibraryPath(const char* szNew);

    virtual zelkString GetLibraryPathDebug();
    virtual void SetLibraryPathDebug(const char* szNew);

    virtual zelkString GetComponentClassFactory();
    virtual void SetComponentClassFactory(const char* szNew);

    virtual zelkString Getname();
    virtual void Setname(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_LibraryPath;
    zelkString m_LibraryPathDebug;
    zelkString m_ComponentClassFactory;
    zelkString m_name;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};

// The device configuration "DeviceConfig": how each device is made, keyed by the
// device name that a device thread's initialise string gives.
class DeviceConfigType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit DeviceConfigType(bool bBuildFromScratch);
    ~DeviceConfigType() override;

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

    // Entries keyed by @name; the object owns them and every pointer it returns.
    virtual int GetDeviceEntryLength();
    virtual DeviceEntryType* GetDeviceEntry(int Index);
    virtual DeviceEntryType* GetDeviceEntry(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewDeviceEntry(DeviceEntryType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    virtual bool RemoveDeviceEntry(const zelkString& sName, const zelkString& sFeatureId);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddDeviceEntry(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearDeviceEntry();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapDeviceEntryList;
    ContainerVector m_DeviceEntryList;

private:
    // A new entry of DeviceEntry, named for it and of the object's feature, as a read makes one.
    DeviceEntryType* NewDeviceEntryEntry();
    // Files pEntry, read for DeviceEntry, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepDeviceEntryEntry(DeviceEntryType* pEntry, const zelkString& sName, bool bShared = true);
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};

// One device: the devices factory, its creator method for the device and the
// device's initialise text.
class DeviceEntryType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit DeviceEntryType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    DeviceEntryType(bool bBuildFromScratch, const char* szContainerName);
    ~DeviceEntryType() override;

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

    virtual zelkString GetFactoryName();
    virtual void SetFactoryName(const char* szNew);

    virtual zelkString GetFactoryMethod();
    virtual void SetFactoryMethod(const char* szNew);

    virtual zelkString GetInitializeString();
    virtual void SetInitializeString(const char* szNew);

    virtual zelkString Getname();
    virtual void Setname(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_FactoryName;
    zelkString m_FactoryMethod;
    zelkString m_InitializeString;
    zelkString m_name;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
