// LibraryLoader: dlopen, dlsym and dlclose behind the Windows-style library names of the
// configuration documents.
#include "LibraryLoader.h"

#include <dlfcn.h>

#include "SupportFunc.h"
#include "ZelkString.h"

namespace ZelkQuor
{

class LibraryLoaderImpl
{
public:
    LibraryLoaderImpl() : m_libHandle(nullptr) {}

    // The file name the dynamic linker is asked for: the last path component, with
    // every ".dll" turned into ".so" and "lib" put in front when there was one.
    static zelkString MapLibraryName(LPCTSTR name)
    {
        zelkString strFile = SupportFunc::StripPathFromFilename(name);
        if (strFile.find(".dll") != zelkString::npos)
        {
            strFile.ReplaceStr(".dll", ".so");
            strFile.insert(0, "lib");
        }
        return SupportFunc::GetPlatformPath(strFile.c_str());
    }

    void ClearError()
    {
        m_strLastError.clear();
        m_lastError.m_id = 0;
        m_lastError.m_msg = nullptr;
    }

    void SetError(const char* szLinkerError)
    {
        m_strLastError = szLinkerError;
        m_lastError.m_id = 1;
        m_lastError.m_msg = m_strLastError.c_str();
    }

    bool Unload()
    {
        if (m_libHandle == nullptr)
            return true;
        dlerror();
        const int nResult = dlclose(m_libHandle);
        m_libHandle = nullptr;
        if (nResult != 0)
        {
            const char* szError = dlerror();
            Trace("Error in LibraryLoader::cleanup(): %s", szError != nullptr ? szError : "");
            SetError(szError != nullptr ? szError : "");
            return false;
        }
        ClearError();
        return true;
    }

    zelkString m_szBaseModuleName;
    SystemError m_lastError;
    // Backs m_lastError.m_msg.
    zelkString m_strLastError;
    void* m_libHandle;
};

LibraryLoader::LibraryLoader() : m_impl(new LibraryLoaderImpl())
{
}

LibraryLoader::~LibraryLoader()
{
    m_impl->Unload();
    delete m_impl;
}

bool LibraryLoader::loadLibrary(LPCTSTR name)
{
    m_impl->m_szBaseModuleName = name;
    const zelkString strFile = LibraryLoaderImpl::MapLibraryName(name);
    Trace("Loading shared library: '%s'", strFile.c_str());

    if (!m_impl->Unload())
        return false;

    dlerror();
    m_impl->m_libHandle = dlopen(strFile.c_str(), RTLD_GLOBAL | RTLD_LAZY);
    if (m_impl->m_libHandle == nullptr)
    {
        const char* szError = dlerror();
        Trace("Error in LibraryLoader::loadLibrary() with '%s': %s", strFile.c_str(),
              szError != nullptr ? szError : "");
        m_impl->SetError(szError != nullptr ? szError : "");
        return false;
    }
    m_impl->ClearError();
    return true;
}

void* LibraryLoader::getExportSymbol(LPCTSTR name)
{
    if (m_impl->m_libHandle == nullptr)
        return nullptr;
    dlerror();
    void* pSymbol = dlsym(m_impl->m_libHandle, name);
    if (pSymbol == nullptr)
    {
        const char* szError = dlerror();
        // The error record is left alone: lookups may run on several threads at once.
        Trace("Error in LibraryLoader::getExportSymbol() with '%s': %s", name, szError != nullptr ? szError : "");
    }
    return pSymbol;
}

bool LibraryLoader::unloadLibrary()
{
    return m_impl->Unload();
}

const SystemError& LibraryLoader::getLastError() const
{
    return m_impl->m_lastError;
}

void LibraryLoader::SetBaseModuleName(LPCTSTR name)
{
    m_impl->m_szBaseModuleName = name;
}

LPCTSTR LibraryLoader::GetContainedModuleName() const
{
    return m_impl->m_szBaseModuleName.c_str();
}

bool LibraryLoader::IsLoaded() const
{
    return m_impl->m_libHandle != nullptr;
}

} // namespace ZelkQuor
