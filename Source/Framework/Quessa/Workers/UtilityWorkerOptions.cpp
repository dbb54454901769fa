// The process, environment, file, option, translation and container-dump functions of the
// utility worker: console processes through the framework loader, run-time option values
// in the process-wide option store, application settings in INI files, and the storage
// containers of the client's whole thread tree.
#include <unistd.h>

#include <memory>

#include "CaptureSupport.h"
#include "ConfigOptions.h"
#include "FrameworkLoader.h"
#include "OptionView.h"
#include "StateProcessingClient.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "UtilityWorkerBase.h"
#include "ValueLookupBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

namespace
{

const char kPersonalizations[] = "PersonalizationsConfig";
const char kDefaultPersonalizationsFile[] = "..\\Capture\\capture_PersonalizationsConfig.xml";

// The format with its one "%s" filled with szName; empty for a format that is no name
// format, as the threads refuse for their own dumps.
zelkString NamedFile(const zelkString& strFormat, const char* szName)
{
    zelkString strFile;
    if (SupportFunc::IsNameFormat(strFormat))
        strFile.Format(strFormat.c_str(), szName);
    return strFile;
}

} // namespace

// ---- Console processes ----

bool UtilityWorkerBase::ConsoleProcessNamed(ParameterList* pIn, zelkString& strName, zelkString& strTitle)
{
    strName = Text(pIn, "ProcessName");
    strTitle = Text(pIn, "ProcessConsoleTitle");
    if (!strName.empty() && !strTitle.empty())
        return true;
    WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Process Name and Console Title must be given!");
    return false;
}

long UtilityWorkerBase::StopConsoleProcess(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        zelkString strName;
        zelkString strTitle;
        if (!ConsoleProcessNamed(pIn, strName, strTitle))
            return 0;
        if (FrameworkLoader* pLoader = FrameworkLoader::GetFrameworkLoader())
            pLoader->StopConsoleProcessByTitle(strTitle, strName, Number(pIn, "Timeout"));
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "StopConsoleProcess Stopped Process: %s   Console Title: %s", strName.c_str(),
                     strTitle.c_str());
        return 1;
    };
    return DeclaredWorker("StopConsoleProcess",
                          {{"ProcessName", ParameterList::dcString},
                           {"ProcessConsoleTitle", ParameterList::dcString},
                           {"Timeout", ParameterList::dcLong}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in StopConsoleProcess", run);
}

long UtilityWorkerBase::CheckIfProcessAlive(ParameterList* pIn, bool /*bValidate: asked in both modes*/)
{
    try
    {
        const zelkString strName = Text(pIn, "ProcessName");
        if (strName.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Process Name must be given!");
            return 0;
        }
        // Without a loader nothing can say the process is gone: the stub's answer.
        FrameworkLoader* pLoader = FrameworkLoader::GetFrameworkLoader();
        const long nResult = pLoader != nullptr && pLoader->CheckConsoleProcess(strName) == -1 ? -1 : 1;
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Check if process running %s", strName.c_str());
        return nResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in CheckIfProcessAlive");
        return 0;
    }
}

// ---- Environment and files ----

zelkString UtilityWorkerBase::GetEnvVariable(ParameterList* pIn, bool /*bValidate: read in both modes*/)
{
    zelkString strResult;
    try
    {
        const zelkString strName = Text(pIn, "VariableName");
        if (strName.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Environment variable must be given");
            return strResult;
        }
        strResult = SupportFunc::GetEnvironmentVariable(strName);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Environment variable %s: %s", strName.c_str(), strResult.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetEnvVariable");
    }
    return strResult;
}

long UtilityWorkerBase::DeleteFile(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strPath = SupportFunc::GetPlatformPath(Text(pIn, "FileName").c_str());
        // A file that was not there is no failure of the table's step: only the trace shows it.
        if (::unlink(strPath.c_str()) != 0)
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Error deleting file or file did not exist!");
        else
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "File %s successfully deleted", strPath.c_str());
        return 1;
    };
    return DeclaredWorker("DeleteFile", {{"FileName", ParameterList::dcString}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unknown Exception in DeleteFile", run);
}

long UtilityWorkerBase::WriteAppSetting(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        return SupportFunc::SetConfigDataValue(Text(pIn, "TargetFile"), Text(pIn, "Application"),
                                               Text(pIn, "KeyName"), Text(pIn, "Value"))
                   ? 1
                   : 0;
    };
    return DeclaredWorker("WriteAppSetting",
                          {{"TargetFile", ParameterList::dcString},
                           {"Application", ParameterList::dcString},
                           {"KeyName", ParameterList::dcString},
                           {"Value", ParameterList::dcString}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in WriteAppSetting", run);
}

// ---- Options ----

zelkString UtilityWorkerBase::GetOptionValue(ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    try
    {
        if (!PreProcessorLookUp("GetOptionValue",
                                {{"ViewName", ParameterList::dcString}, {"OptionName", ParameterList::dcString}}, pIn,
                                true) ||
            bValidate)
            return strResult;
        const zelkString strOption = Text(pIn, "OptionName");
        TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
        std::unique_ptr<OptionView> pView(pFactory != nullptr ? pFactory->GetNewOptionView() : nullptr);
        if (pView && pView->Initialize(Text(pIn, "ViewName"), Torvik::GetSystemConfigOptions()))
            strResult = pView->GetOptionStr(strOption);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "GetOption (%s) returning --%s--", strOption.c_str(), strResult.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetOptionValue");
    }
    return strResult;
}

long UtilityWorkerBase::UpdateRuntimeOptionString(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strName = Text(pIn, "OptionName");
        const zelkString strValue = Text(pIn, "OptionValue");
        ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
        if (pStore != nullptr && pStore->SetStringValue(strName, strValue))
        {
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Option Value Updated Name= %s, New Value = %s", strName.c_str(),
                         strValue.c_str());
            return 1;
        }
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Updating Option Value Name= %s, New Value = %s", strName.c_str(),
                     strValue.c_str());
        return 0;
    };
    return DeclaredWorker("UpdateRuntimeOptionString",
                          {{"OptionName", ParameterList::dcString}, {"OptionValue", ParameterList::dcString}}, pIn,
                          bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in UpdateRuntimeOptionString", run);
}

long UtilityWorkerBase::UpdateRuntimeOptionXML(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strName = Text(pIn, "OptionName");
        XMLDataWrapper* pValue = Xml(pIn, "OptionValue");
        ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
        // The root stays the caller's document, freed after the call: the store keeps a
        // copy of its own, and its answer is the result.
        xercesc::DOMNode* pRoot = IsLoaded(pValue) ? pValue->GetRawDOM(TRUE, false) : nullptr;
        if (pStore != nullptr && pRoot != nullptr && pStore->SetXMLValue(strName, pRoot))
        {
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Option Value Updated with XML Data Name= %s", strName.c_str());
            return 1;
        }
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Updating Option Value Name= %s", strName.c_str());
        return 0;
    };
    return DeclaredWorker("UpdateRuntimeOptionXML",
                          {{"OptionName", ParameterList::dcString}, {"OptionValue", ParameterList::dcXMLDataPtr}}, pIn,
                          bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in UpdateRuntimeOptionXML", run);
}

long UtilityWorkerBase::ReleaseOptionValue(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
        if (pStore == nullptr)
            return 0;
        const zelkString strName = Text(pIn, "OptionName");
        const bool bReleased = Flag(pIn, "XMLDataType") ? pStore->ReleaseXMLValue(strName, false)
                                                         : pStore->ReleaseStringValue(strName, false);
        return bReleased ? 1 : 0;
    };
    return DeclaredWorker("ReleaseOptionValue",
                          {{"OptionName", ParameterList::dcString}, {"XMLDataType", ParameterList::dcBool}}, pIn,
                          bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in ReleaseOptionValue", run);
}

// ---- Translation ----

zelkString UtilityWorkerBase::GetTranslatedText(ParameterList* pIn, bool bValidate)
{
    struct Required
    {
        const char* szName;
        ParameterList::ParameterDataEnum eKind;
        const char* szMissing;
    };
    static const Required kRequired[] = {
        {"LanguageCode", ParameterList::dcString, "(GetTranslatedText) Parameter Missing or invalid: LanguageCode "},
        {"TextKey", ParameterList::dcString, "(GetTranslatedText) Parameter Missing or invalid: TextKey "},
        {"AllowBlank", ParameterList::dcBool, "(GetTranslatedText) Parameter Missing or invalid: pAllowBlank "},
    };
    zelkString strResult;
    try
    {
        for (const Required& required : kRequired)
        {
            if (Entry(pIn, required.szName, required.eKind, true) == nullptr)
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s", required.szMissing);
                return strResult;
            }
        }
        if (bValidate)
            return strResult;
        const zelkString strKey = Text(pIn, "TextKey");
        if (m_bEnableNLSSupport)
            strResult = m_LangTranslate.TranslateTextKey(Text(pIn, "LanguageCode"), strKey, Flag(pIn, "AllowBlank"));
        else
            strResult.Format("Language Support Not Enabled: %s", strKey.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetTranslatedText: resulting Return= %s",
                     strResult.c_str());
    }
    return strResult;
}

// ---- Storage containers of the whole tree ----

long UtilityWorkerBase::DumpAllThreadContainers(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        StateProcessingClient* pClient = StateProcessingClientPtr();
        ThreadBase* pParent = pClient != nullptr ? pClient->GetParent() : nullptr;
        if (pParent == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "DumpAllThreadContainers: Parent cannot be found!!!");
            return 0;
        }
        const zelkString strFormat = Text(pIn, "FormatString");
        DumpPersonalizations(strFormat);
        return LocalDumpAllThreadContainers(pParent, strFormat) ? 1 : 0;
    };
    return DeclaredWorker("DumpAllThreadContainers", {{"FormatString", ParameterList::dcString}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in DumpAllThreadContainers",
                          run);
}

long UtilityWorkerBase::RefreshAllThreadContainers(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        StateProcessingClient* pClient = StateProcessingClientPtr();
        ThreadBase* pRoot = pClient != nullptr ? pClient->GetRootThread() : nullptr;
        if (pRoot == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "RefreshAllThreadContainers: Root cannot be found!!!");
            return 0;
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        std::unique_ptr<EventPacket> pPacket(
            pFactory != nullptr ? pFactory->GetNewEventPacket(ThreadBase::REFRESH_CONTAINERS_EVENT, ClientName().c_str())
                                : nullptr);
        if (!pPacket)
            return 0;
        // The capture and systems-management threads may stand outside the client's tree.
        (void)CaptureSupport::PostToCaptureThread(pPacket->ClonePacket(), false);
        // Through the validator, as its support posts: it may be ending meanwhile, and then
        // it has nothing left to refresh.
        if (SystemsManagementSupport::GetSystemsManagementThread() != nullptr)
            (void)SystemsManagementSupport::PostToSystemsManagementThread(pPacket->ClonePacket(), false);
        // Each thread refreshes on its own loop; the tree takes the packet over.
        pRoot->PostMessageToAllThreadsInTree(pPacket.release(), false, "");
        return 1;
    };
    return DeclaredWorker("RefreshAllThreadContainers", {}, pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in RefreshAllThreadContainers", run);
}

bool UtilityWorkerBase::LocalDumpAllThreadContainers(ThreadBase* pThread, const zelkString& strFormat)
{
    try
    {
        if (pThread == nullptr)
            return false;
        bool bResult = pThread->DumpContainers(strFormat.c_str());
        for (ThreadBase* pChild : pThread->GetListOfChildThreads(""))
            bResult = LocalDumpAllThreadContainers(pChild, strFormat);
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in LocalDumpAllThreadContainers");
        return false;
    }
}

bool UtilityWorkerBase::LocalRefreshAllThreadContainers(ThreadBase* pThread)
{
    try
    {
        if (pThread == nullptr)
            return false;
        pThread->RefreshContainers();
        bool bResult = true;
        for (ThreadBase* pChild : pThread->GetListOfChildThreads(""))
            bResult = LocalRefreshAllThreadContainers(pChild);
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in LocalRefreshAllThreadContainers");
        return false;
    }
}

void UtilityWorkerBase::DumpPersonalizations(const zelkString& strFormat)
{
    try
    {
        const zelkString strFile =
            strFormat.empty() ? zelkString(kDefaultPersonalizationsFile) : NamedFile(strFormat, kPersonalizations);
        ConfigOptions* pStore = dynamic_cast<ConfigOptions*>(Torvik::GetSystemConfigOptions());
        if (pStore != nullptr && !strFile.empty())
            pStore->SaveContents(strFile);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // A dump that fails leaves the option values unwritten; the container dump goes on.
    }
}
