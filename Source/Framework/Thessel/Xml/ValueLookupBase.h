// The interface of an option store: option values by name, as text or as XML, with the
// source each value came from. Containers and document wrappers hold one to resolve
// values of the form "RefLookup=<key>"; they never own or delete it. The stores
// themselves live in the framework core library.
#pragma once

#include <vector>

#include "ZelkString.h"

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class ConfigOptionValidator;

class ValueLookupBase
{
public:
    ValueLookupBase() {}
    virtual ~ValueLookupBase() {}

    virtual zelkString GetLastError() = 0;
    // Builds the store from what sInit names; pRefLookup resolves references inside it.
    virtual bool Initialize(zelkString sInit, ValueLookupBase* pRefLookup) = 0;
    // Lays the values that sOverlay names over the loaded ones.
    virtual bool Overlay(zelkString sOverlay) = 0;
    // Builds the store again from its initialisation string.
    virtual bool Reload(ValueLookupBase* pRefLookup) = 0;
    // The base accepts everything without looking.
    virtual bool ValidateContent(ConfigOptionValidator* pValidator);
    virtual std::vector<zelkString> GetListOfOptionNames() = 0;
    virtual bool IsValueXMLData(const zelkString& sKeyName) = 0;
    // True when sKeyName is known: strResult then holds its value and strSource the name
    // of the source that supplied it. Thread: as the implementation allows.
    virtual bool GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) = 0;
    // The same value as its source wrote it, for messages that name it: a store that trims
    // the blanks around what GetStringValue gives keeps them here. The base gives
    // GetStringValue's answer.
    virtual bool GetWrittenStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource);
    virtual bool GetXMLValue(const zelkString& sKeyName, xercesc::DOMNode*& pResult, zelkString& strSource) = 0;
    virtual bool ReleaseStringValue(const zelkString& sKeyName, bool bForce) = 0;
    virtual bool ReleaseXMLValue(const zelkString& sKeyName, bool bForce) = 0;
    virtual bool SetStringValue(const zelkString& sKeyName, zelkString sValue) = 0;
    virtual bool SetXMLValue(const zelkString& sKeyName, xercesc::DOMNode* pValue) = 0;
    virtual zelkString GetInitializationStr() = 0;
};
