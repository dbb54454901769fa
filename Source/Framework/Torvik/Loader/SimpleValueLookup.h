// SimpleValueLookup: the raw option values of the lane, one option-value document
// ("BehavioralConfigValues" with one "Config" entry per option) answered by option name as
// text with its source, or as an XML node. Further documents are laid over the first one
// entry by entry: an overlay entry replaces the whole entry of the same attributes, so for
// each option the last file that names it wins.
//
// An entry's "RefLookup" child names another option whose value stands for the entry's;
// the reference lookup (this object unless another one is given) answers it, and the
// entry's own "Value" is the fallback. A chain that comes back to a name it is already
// resolving takes that name as not found, so a cycle ends at an entry's own value.
//
// Locking: none of its own. A lookup selects the entry as the wrapper's active node and
// reads relative to it, so two lookups on one object must not run at the same time. The
// loader fills and reads it on its own thread during start-up.
#pragma once

#include <vector>

#include "ValueLookupBase.h"
#include "ZelkString.h"

class FullFunctionXMLDataWrapper;

class SimpleValueLookup : public ValueLookupBase
{
public:
    SimpleValueLookup();
    // Deletes the document; the reference lookup is not touched.
    ~SimpleValueLookup() override;

    // The wrapper's last error, or "No valid xml pointer" without a document.
    zelkString GetLastError() override;
    // Loads the option file (an empty document when the file is missing) and installs it.
    // False, with the previous state kept, when the file does not load.
    bool Initialize(zelkString strInitializeString, ValueLookupBase* pRefLookup) override;
    // Merges an option file into the document and records it for Reload.
    bool Overlay(zelkString strOverlayString) override;
    // Loads the last initialisation file again, then replays the recorded overlays.
    bool Reload(ValueLookupBase* pRefLookup) override;
    // Every entry's name in document order, duplicates included.
    std::vector<zelkString> GetListOfOptionNames() override;
    bool IsValueXMLData(const zelkString& sKeyName) override;
    bool GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) override;
    // The entry's value with the blanks around it that GetStringValue trims.
    bool GetWrittenStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) override;
    // The node belongs to the document and stays valid while the document is unchanged.
    // Any failure inside is thrown as a BaseException.
    bool GetXMLValue(const zelkString& sKeyName, xercesc::DOMNode*& pResult, zelkString& sSource) override;
    // The document is never changed through the lookup interface: these report false.
    bool ReleaseStringValue(const zelkString& sKeyName, bool bForce) override;
    bool ReleaseXMLValue(const zelkString& sKeyName, bool bForce) override;
    bool SetStringValue(const zelkString& sKeyName, zelkString strValue) override;
    bool SetXMLValue(const zelkString& sKeyName, xercesc::DOMNode* pValue) override;
    zelkString GetInitializationStr() override;

    // Adopts pData (also when it is null or not loaded); true when it is loaded.
    virtual bool Initialize(FullFunctionXMLDataWrapper* pData, ValueLookupBase* pRefLookup);
    // Merges the loaded pData into the document and then deletes it; not recorded for Reload.
    // pData is taken over on every path: also when either document is missing.
    virtual bool Overlay(FullFunctionXMLDataWrapper* pData);
    // The document, still owned by this object; null before Initialize.
    virtual FullFunctionXMLDataWrapper* GetSourceXML();

protected:
    zelkString m_FileSource;
    // Why the last Initialize from a file failed; GetLastError gives it while no document
    // is held.
    zelkString m_strLoadError;
    std::vector<zelkString> m_OverlayList;
    // Not owned: the lookup given to Initialize, or this object.
    ValueLookupBase* m_ValueRef;
    // Owned.
    FullFunctionXMLDataWrapper* m_pXML;

private:
    SimpleValueLookup(const SimpleValueLookup&) = delete;
    SimpleValueLookup& operator=(const SimpleValueLookup&) = delete;

    // What one entry holds, read in one go before any reference is followed: following a
    // reference selects other entries.
    struct Entry
    {
        bool bHasValue = false;
        zelkString strValue;
        // The value before the document's trimming.
        zelkString strWritten;
        bool bHasSource = false;
        zelkString strSource;
        bool bHasRefLookup = false;
        zelkString strRefLookup;
        xercesc::DOMNode* pValueNode = nullptr;
    };

    bool DocumentLoaded();
    // Selects the first entry of that name and reads it; false when there is none.
    bool FindEntry(const zelkString& sKeyName, Entry& entry);
    // The reference lookup's answer for the entry: its RefLookup name, else (for a separate
    // lookup) the same name. False when there is nothing to ask or no answer.
    bool AskReference(const zelkString& sKeyName, const Entry* pEntry, bool bWritten, zelkString& strResult,
                      zelkString& strSource);
    // GetStringValue, or with bWritten GetWrittenStringValue.
    bool LookupString(const zelkString& sKeyName, bool bWritten, zelkString& strResult, zelkString& strSource);
    bool AskReferenceXML(const zelkString& sKeyName, const Entry* pEntry, xercesc::DOMNode*& pResult,
                         zelkString& sSource);
    // The XML value node of the name, in the order of the lookups; bInnerValue takes an
    // inner "Value" element of the entry's own value. True when something answered.
    bool LookupXMLNode(const zelkString& sKeyName, bool bInnerValue, xercesc::DOMNode*& pResult, zelkString& sSource);
    // The name whose value the reference lookup is asked for; false when none is asked.
    bool ReferenceName(const zelkString& sKeyName, const Entry* pEntry, zelkString& sName);
};
