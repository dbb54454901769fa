// An option store over a fixed table of text values, for tests of the classes that hold
// a ValueLookupBase. XML values are not kept. Like the real store it guards itself: a
// client thread may set values while the test reads them.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ValueLookupBase.h"

class TableValueLookup : public ValueLookupBase
{
public:
    zelkString GetLastError() override { return ""; }
    bool Initialize(zelkString sInit, ValueLookupBase*) override
    {
        m_sInit = sInit;
        return true;
    }
    bool Overlay(zelkString) override { return true; }
    bool Reload(ValueLookupBase*) override { return true; }
    std::vector<zelkString> GetListOfOptionNames() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<zelkString> names;
        for (const auto& entry : m_values)
            names.push_back(entry.first.c_str());
        return names;
    }
    bool IsValueXMLData(const zelkString&) override { return false; }
    bool GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::map<std::string, std::string>::const_iterator it = m_values.find(sKeyName);
        if (it == m_values.end())
            return false;
        strResult = it->second.c_str();
        strSource = "TableValueLookup";
        return true;
    }
    bool GetXMLValue(const zelkString&, xercesc::DOMNode*& pResult, zelkString&) override
    {
        pResult = nullptr;
        return false;
    }
    bool ReleaseStringValue(const zelkString& sKeyName, bool) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_values.erase(sKeyName) > 0;
    }
    bool ReleaseXMLValue(const zelkString&, bool) override { return false; }
    bool SetStringValue(const zelkString& sKeyName, zelkString sValue) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_values[sKeyName] = sValue;
        return true;
    }
    bool SetXMLValue(const zelkString&, xercesc::DOMNode*) override { return false; }
    zelkString GetInitializationStr() override { return m_sInit; }

    // Filled by the tests before any thread reads it.
    std::map<std::string, std::string> m_values;
    zelkString m_sInit;

private:
    std::mutex m_lock;
};
