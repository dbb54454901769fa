// ConfigOptions: the process-wide option store. It holds the value of every option that
// the option-definition document ("ConfigurationDefinition", a ConfigDefRootType) declares,
// with the source of that value: the source the value lookup reported, "Default" for a
// definition's default, "Internal" for a value set here. An option defined with the type
// "XMLData" holds an XML document, every other option a text.
//
// Values are copied in from a value lookup (normally the loader's SimpleValueLookup) by
// Initialize, which also applies linked-option overrides and adds implicit options: names
// the lookup holds that no definition declares. The store may be read, set, released,
// reloaded and written out as an option-value document; start-up messages collected while
// it is filled reach capture later, through WriteStartupMessagesToCapture. ValidateContent
// checks the values against their definitions and reports each outcome by the option's
// policy, as capture lines and configuration events.
//
// Locking: each value map has its own lock. Beside them, the store lock makes a value and
// its source one step for readers and writers, and guards the definition list: a definition
// added at run time (SetStringValue of an undefined name, any thread) never meets a walk
// of the definitions by position. The store lock is never held across a request to the
// configuration tracker, whose loads read the store. Any thread may read and set values. A node handed out
// by GetXMLValue stays valid while the store lives: replaced, released and cleared XML
// values are retired and deleted only with the store. The start-up messages have no lock:
// they are added and written on the thread that runs the start-up. The change count is
// atomic and may be read without any lock.
#pragma once

#include <atomic>
#include <vector>

#include "SyncContainers.h"
#include "SyncTools.h"
#include "Torvik.h"
#include "ValueLookupBase.h"
#include "ZelkString.h"

class ConfigDefRootType;
class ConfigOptionValidator;
class ConfigurationDefinitionType;
class ConfigurationViewsType;
class DataStorageContainer;
class OptionsConfigDefType;
class ThreadBase;
class XMLDataWrapper;

class ConfigOptions : public Torvik, public ValueLookupBase
{
public:
    ConfigOptions();
    // Clears the values, then deletes the retired values and every definition document
    // the store owns.
    ~ConfigOptions() override;

    // Initialize with no definition document: the configuration tracker's is used.
    bool Initialize(zelkString strInitializeString, ValueLookupBase* pRefLookup) override;
    // Fills the empty store from pRefLookup against the definitions: pConfigDefRoot (which
    // the store then owns), or with null the tracker's "ConfigurationDefinition". False
    // when there is no valid definition document or it declares nothing.
    virtual bool Initialize(zelkString strInitializeString, ValueLookupBase* pRefLookup,
                            ConfigDefRootType* pConfigDefRoot);
    // The store cannot be overlaid: always false.
    bool Overlay(zelkString strOverlayString) override;
    // Empties the value lists and fills them again against the tracker's definitions.
    bool Reload(ValueLookupBase* pRefLookup) override;
    // The option files of the load list, in load order: a refused value of an option one of
    // them holds is named with the last such file (its value comes from there). Any thread.
    static void SetOptionFiles(const std::vector<zelkString>& files);
    zelkString GetLastError() override;
    // True when the option is defined with the type "XMLData".
    bool IsValueXMLData(const zelkString& sKeyName) override;
    // The value and source of a defined text option. On false the outputs are untouched.
    bool GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) override;
    // For a value refused when the store was filled, that value as its source wrote it;
    // GetStringValue's answer otherwise.
    bool GetWrittenStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) override;
    // The root node of a defined XML option's stored value, owned by the store.
    bool GetXMLValue(const zelkString& sKeyName, xercesc::DOMNode*& pResult, zelkString& sSource) override;
    // Names of the stored text values in byte order, then of the stored XML values.
    std::vector<zelkString> GetListOfOptionNames() override;
    // Stores the value with source "Internal"; an undefined name is defined on the spot as
    // a text option.
    bool SetStringValue(const zelkString& sKeyName, zelkString strValue) override;
    // Stores a copy of pValue (the caller's) with source "Internal" for a defined XML option.
    bool SetXMLValue(const zelkString& sKeyName, xercesc::DOMNode* pValue) override;
    // Checks every defined option: a custom validator decides alone for an option that
    // names a validation command; every other option gets the built-in range, length,
    // enumeration, required-value and exclusion checks, and each outcome is reported by
    // the option's policy (ProcessConfigError, ProcessConfigResolution). A value refused
    // when the store was filled is reported as its source gave it, not as the default that
    // stands. A failed exclusion test may reset the value (source "Internal"). False when
    // the store is not loaded or an option failed. pConfigValidator stays the caller's and
    // may be null.
    bool ValidateContent(ConfigOptionValidator* pConfigValidator) override;
    // The definition document's views, owned by it; null when no valid document is held.
    virtual ConfigurationViewsType* GetConfigViews();
    // Release the value of sKeyName, or with an empty name of every option of the kind,
    // when its definition allows release or bForce. True when at least one was released.
    bool ReleaseStringValue(const zelkString& sKeyName, bool bForce) override;
    bool ReleaseXMLValue(const zelkString& sKeyName, bool bForce) override;
    // Writes every option as an option-value document: text options, then XML options.
    virtual bool SaveContents(zelkString sPath);
    // Writes the start-up messages, as literal text, through pThread's capture support
    // (or the store's own) and empties the list.
    virtual void WriteStartupMessagesToCapture(ThreadBase* pThread);
    // Reports a failed check by the definition's OnValidationFailed: "Error" captures an
    // error line and returns false; "Warning" a warning line; "SystemEvent" a warning line
    // and an alert event. Any other policy reports nothing. True except for "Error".
    virtual bool ProcessConfigError(OptionsConfigDefType* pConfig, zelkString sErrorMsg, zelkString sExtDetail);
    // Reports a passed check: only the policy "SystemEvent" does, with a normal line and a
    // resolution event. Always true.
    virtual bool ProcessConfigResolution(OptionsConfigDefType* pConfig, zelkString sMsg, zelkString sExtDetail);
    // Add (bNew) or update the entries of the named options in an option-value document.
    // pData stays the caller's and must not be shared with another thread meanwhile.
    virtual void AppendStrOptionsToConfigDocument(DataStorageContainer* pData, std::vector<zelkString> vNames,
                                                  bool bNew);
    virtual void AppendXMLOptionsToConfigDocument(DataStorageContainer* pData, std::vector<zelkString> vNames,
                                                  bool bNew);
    zelkString GetInitializationStr() override;
    virtual void AddStartupMessage(const char* szFormatString, ...) __attribute__((format(printf, 2, 3)));
    // Empties the text and XML values; the sources stay.
    virtual void ClearStorageLists();
    // Moves at every set, release, clear, initialisation and reload of any value, under the
    // store lock: a reader that saw the count before reading a value may keep what it read
    // for as long as the count stands still.
    unsigned long GetChangeCount() const;
    // The value and source that the lookup gave for an option whose value was refused when
    // the store was filled (its default stands); false when none was refused, or the option
    // was set, released or cleared since.
    bool GetRefusedValue(const zelkString& sKeyName, zelkString& strValue, zelkString& strSource);
    // The names of the last fill that no definition held (kept as implicit options), and
    // the names the definitions hold.
    std::vector<zelkString> GetImplicitNames();
    std::vector<zelkString> GetDefinedNames();

protected:
    // The definitions of a loaded store, or null.
    ConfigurationDefinitionType* GetDefinitions();
    // The definition of the name, or null.
    OptionsConfigDefType* GetDefinition(const zelkString& sKeyName);
    std::vector<zelkString> DefinitionNames(bool bImplicit);
    bool IsLoaded();
    // The definition of a name for the readers: null, with the warning captured, when the
    // store is not loaded or the name is not defined. Under m_storeLock.
    OptionsConfigDefType* FindDefinedOption(const zelkString& sKeyName);
    // The definitions for the writers; bLoaded false, with the warning captured, when the
    // store is not loaded. Under m_storeLock.
    ConfigurationDefinitionType* GetDefinitionsToChange(bool& bLoaded);
    // Stores a text value and its source "Internal" in one step; see SetStringValue.
    bool StoreInternalString(const zelkString& sName, const zelkString& strValue, const zelkString& sKeyName);
    // Moves the change count; called under m_storeLock by every step that changes values.
    void MarkChanged();
    // Takes the XML value of the name out of the list and keeps it until destruction.
    bool RetireXMLValue(const zelkString& sName);
    // The tracker's "ConfigurationDefinition", or null. Asked for before the store lock is
    // taken: the tracker loads it outside its own lock, and the load reads option values.
    ConfigDefRootType* TrackedDefinitions();
    // Initialize once the definitions are known, under the store lock; bOwned: the store
    // owns pNewRoot from now on.
    bool Fill(const zelkString& strInitializeString, ValueLookupBase* pRefLookup, ConfigDefRootType* pNewRoot,
              bool bOwned);
    // The three phases of Initialize.
    void InitializeValues(ConfigurationDefinitionType* pDefs, ValueLookupBase* pRefLookup,
                          ZelkQuor::SyncMap<zelkString, bool>& knownNames);
    void ApplyLinkedOverrides(ConfigurationDefinitionType* pDefs);
    void AddImplicitOptions(ConfigurationDefinitionType* pDefs, ValueLookupBase* pRefLookup,
                            ZelkQuor::SyncMap<zelkString, bool>& knownNames);
    // The lookup's value of a text option, or its default when the lookup has none or the
    // value cannot stand (then refused: named in the start-up messages and on standard
    // error, and kept for validation).
    void TakeStringValue(OptionsConfigDefType* pDef, const zelkString& sLookupName, ValueLookupBase* pRefLookup,
                         zelkString& strValue, zelkString& strSource);

    // A value refused when the store was filled, as its source gave it, with validation's
    // report of the refusal.
    struct RefusedValue
    {
        zelkString sValue;
        // sValue with the blanks its source wrote around it.
        zelkString sWritten;
        zelkString sSource;
        zelkString sMsg;
        zelkString sDetail;
    };

    ConfigDefRootType* m_pConfigDefRoot;
    bool m_bDeleteConfigDef;
    zelkString m_InitString;
    ZelkQuor::SyncMap<zelkString, zelkString> m_SourceList;
    ZelkQuor::SyncMap<zelkString, zelkString> m_StringList;
    ZelkQuor::SyncMap<zelkString, XMLDataWrapper*> m_XMLList;
    std::vector<zelkString> m_startupMessageList;
    // Option name to the value refused for it; dropped when the option is set or released.
    ZelkQuor::SyncMap<zelkString, RefusedValue> m_RefusedList;
    std::vector<zelkString> m_implicitNames;

    // Makes a value and its source one step, and guards the definition list (see above).
    // Recursive; taken before any map lock, never after one.
    ZelkQuor::SyncMutex m_storeLock;
    // XML values taken out of m_XMLList, deleted at destruction; under m_storeLock.
    std::vector<XMLDataWrapper*> m_retiredXML;
    // Owned definition documents that a later Initialize replaced, deleted at destruction.
    std::vector<ConfigDefRootType*> m_retiredConfigDefs;
    std::atomic<unsigned long> m_nChangeCount{0};

private:
    ConfigOptions(const ConfigOptions&) = delete;
    ConfigOptions& operator=(const ConfigOptions&) = delete;

    // The shared steps of ReleaseStringValue and ReleaseXMLValue.
    bool ReleaseValues(const zelkString& sKeyName, bool bForce, bool bXML);
    // The XML or text half of the append operations.
    void AppendOptionsToConfigDocument(DataStorageContainer* pData, const std::vector<zelkString>& vNames, bool bNew,
                                       bool bXML);
};
