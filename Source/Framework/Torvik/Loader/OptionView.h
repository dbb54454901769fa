// OptionView: typed read access to the options that one named configuration view of the
// option-definition document lists. The view knows each option by the name its
// configuration view gives it; the option's ReferenceLookup names it in the option store
// and among the definitions. A view reads the store at every call and never writes it.
//
// Lifetime: a view holds the option store and the configuration tracker's definition
// document ("ConfigurationDefinition") without owning either. It must not outlive the
// tracker's documents (torn down with the framework) nor the store it was bound to.
//
// Locking: none of its own. A bound view only reads its members, so the thread of its
// owner (or several threads) may call the getters; the store locks its own lists. Bind
// with Initialize before the view is shared.
#pragma once

#include <atomic>

#include <xercesc/util/XercesDefs.hpp>

#include "Torvik.h"
#include "ZelkString.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class ConfigDefRootType;
class ConfigOptions;
class OptionsConfigDefType;
class ValueLookupBase;

class OptionView : public Torvik
{
public:
    // An unbound view: every getter gives its empty result.
    OptionView();
    ~OptionView() override;

    // Binds the view to the configuration view sViewName of the store pOptions, which must
    // be a ConfigOptions (normally Torvik::GetSystemConfigOptions()). False, leaving the
    // view unbound, for another kind of lookup, an unknown view name or a definition
    // document that does not load. May be called again to rebind.
    virtual bool Initialize(const zelkString& sViewName, ValueLookupBase* pOptions);
    // The option's text; empty when the view does not list it or the store has no value.
    virtual zelkString GetOptionStr(const zelkString& sOptionName);
    // The text read as a decimal integer (leading digits, clamped); 0 for an empty text.
    virtual int GetOptionInt(const zelkString& sOptionName);
    // The text read as a number in the environment's locale; 0.0 for an empty text.
    virtual double GetOptionDouble(const zelkString& sOptionName);
    // True for a text beginning with T, Y or 1. A text other than "true", "True", "false"
    // or "False" is still read so, after a warning on standard output and capture.
    virtual bool GetOptionBool(const zelkString& sOptionName);
    // The root node of the option's XML value, owned by the store; null for a text option.
    virtual xercesc::DOMNode* GetOptionXML(const zelkString& sOptionName);
    virtual zelkString GetViewName();
    // What a caller compares to learn whether a getter may now answer otherwise: it moves at
    // each bind of the view and at each change of its store's values. While it stands
    // still, what was read through the view may be kept.
    struct ChangeMark
    {
        unsigned long nBinds = 0;
        unsigned long nStoreChanges = 0;
        bool operator==(const ChangeMark& other) const
        {
            return nBinds == other.nBinds && nStoreChanges == other.nStoreChanges;
        }
        bool operator!=(const ChangeMark& other) const { return !(*this == other); }
    };
    ChangeMark GetChangeMark();
    // The option's definition in the tracker's document; null when not available.
    // Exceptions pass to the caller.
    virtual OptionsConfigDefType* GetOptionProperties(const zelkString& sOptionName);

protected:
    // The store name (ReferenceLookup) of an option the bound view lists; false otherwise.
    bool FindStoreName(const zelkString& sOptionName, zelkString& sStoreName);

    // Not owned: the tracker's document.
    ConfigDefRootType* m_pConfigDefRoot;
    bool m_bValid;
    // Not owned.
    ConfigOptions* m_ConfigOptions;
    zelkString m_sViewName;
    std::atomic<unsigned long> m_nBinds{0};

private:
    OptionView(const OptionView&) = delete;
    OptionView& operator=(const OptionView&) = delete;
};
