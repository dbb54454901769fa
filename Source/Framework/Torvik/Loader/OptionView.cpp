// OptionView: binding to a configuration view and the typed getters.
#include "OptionView.h"

#include <cstdio>

#include <xercesc/dom/DOMNode.hpp>

#include "ClassCreator.h"
#include "ConfigDefRootType.h"
#include "ConfigOptionType.h"
#include "ConfigOptions.h"
#include "ConfigOptionsCapture.h"
#include "ConfigTracker.h"
#include "ConfigViewType.h"
#include "ConfigurationDefinitionType.h"
#include "ConfigurationViewsType.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

OptionView::OptionView() : Torvik(false), m_pConfigDefRoot(nullptr), m_bValid(false), m_ConfigOptions(nullptr)
{
    GenerateClassName("OptionView");
}

OptionView::~OptionView()
{
}

bool OptionView::Initialize(const zelkString& sViewName, ValueLookupBase* pOptions)
{
    m_nBinds.fetch_add(1);
    m_bValid = false;
    try
    {
        ConfigOptions* pStore = dynamic_cast<ConfigOptions*>(pOptions);
        if (pStore == nullptr)
            return false;
        ConfigurationViewsType* pViews = pStore->GetConfigViews();
        if (pViews == nullptr || pViews->GetConfigView(sViewName) == nullptr)
            return false;

        m_ConfigOptions = pStore;
        m_sViewName = sViewName;
        m_bValid = true;
        StructuralConfigLoader* pConfig = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            "ConfigurationDefinition", "ConfigDefRootType", new ClassCreator<StructuralConfigLoader, ConfigDefRootType>());
        m_pConfigDefRoot = dynamic_cast<ConfigDefRootType*>(pConfig);
        if (m_pConfigDefRoot == nullptr || !m_pConfigDefRoot->Valid())
            m_bValid = false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in Initialize!!!");
    }
    return m_bValid;
}

bool OptionView::FindStoreName(const zelkString& sOptionName, zelkString& sStoreName)
{
    if (!m_bValid || m_ConfigOptions == nullptr)
        return false;
    ConfigurationViewsType* pViews = m_ConfigOptions->GetConfigViews();
    ConfigViewType* pView = pViews != nullptr ? pViews->GetConfigView(m_sViewName) : nullptr;
    ConfigOptionType* pOption = pView != nullptr ? pView->GetConfigOption(sOptionName) : nullptr;
    if (pOption == nullptr)
        return false;
    sStoreName = pOption->GetReferenceLookup();
    return true;
}

zelkString OptionView::GetOptionStr(const zelkString& sOptionName)
{
    zelkString sResult;
    try
    {
        zelkString sStoreName;
        if (!FindStoreName(sOptionName, sStoreName))
            return sResult;
        zelkString sSource;
        if (!m_ConfigOptions->GetStringValue(sStoreName, sResult, sSource))
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Option Value Not Found: %s!!!", sOptionName.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in GetOptionStr!!!");
    }
    return sResult;
}

int OptionView::GetOptionInt(const zelkString& sOptionName)
{
    try
    {
        const zelkString sText = GetOptionStr(sOptionName);
        return sText.empty() ? 0 : SupportFunc::GetIntValue(sText);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in GetOptionInt!!!");
    }
    return 0;
}

double OptionView::GetOptionDouble(const zelkString& sOptionName)
{
    try
    {
        const zelkString sText = GetOptionStr(sOptionName);
        return sText.empty() ? 0.0 : SupportFunc::GetDoubleValue(sText);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in GetOptionDouble!!!");
    }
    return 0.0;
}

bool OptionView::GetOptionBool(const zelkString& sOptionName)
{
    try
    {
        const zelkString sText = GetOptionStr(sOptionName);
        if (sText != "true" && sText != "True" && sText != "false" && sText != "False")
        {
            std::printf("**** Invalid Bool Value for Config Option '%s' value is '%s'\n", sOptionName.c_str(),
                        sText.c_str());
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_WARNING, "**** Invalid Bool Value for Config Option '%s' value is '%s'",
                           sOptionName.c_str(), sText.c_str());
        }
        return !sText.empty() && SupportFunc::GetBoolValue(sText);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in GetOptionBool!!!");
    }
    return false;
}

xercesc::DOMNode* OptionView::GetOptionXML(const zelkString& sOptionName)
{
    if (!m_bValid || m_ConfigOptions == nullptr)
        return nullptr;
    try
    {
        zelkString sStoreName;
        if (!FindStoreName(sOptionName, sStoreName))
            return nullptr;
        if (!m_ConfigOptions->IsValueXMLData(sStoreName))
        {
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Option Value Not Valid Type (XMLData): %s!!!",
                           sOptionName.c_str());
            return nullptr;
        }
        xercesc::DOMNode* pNode = nullptr;
        zelkString sSource;
        if (!m_ConfigOptions->GetXMLValue(sStoreName, pNode, sSource))
        {
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Option Value Not Found: %s", sOptionName.c_str());
            return nullptr;
        }
        return pNode;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in GetOptionXML!!!");
    }
    return nullptr;
}

zelkString OptionView::GetViewName()
{
    return m_sViewName;
}

OptionView::ChangeMark OptionView::GetChangeMark()
{
    ChangeMark mark;
    mark.nBinds = m_nBinds.load();
    if (m_bValid && m_ConfigOptions != nullptr)
        mark.nStoreChanges = m_ConfigOptions->GetChangeCount();
    return mark;
}

OptionsConfigDefType* OptionView::GetOptionProperties(const zelkString& sOptionName)
{
    if (m_pConfigDefRoot == nullptr || !m_pConfigDefRoot->Valid())
        return nullptr;
    zelkString sStoreName;
    if (!FindStoreName(sOptionName, sStoreName))
        return nullptr;
    ConfigurationDefinitionType* pDefs = m_pConfigDefRoot->GetConfigurationDefinition();
    return pDefs != nullptr ? pDefs->GetConfigDef(sStoreName) : nullptr;
}
