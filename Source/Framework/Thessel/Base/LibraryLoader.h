// Loads one shared library by the name a configuration gives and hands out the addresses
// of its exported symbols. Names in Windows style ("..\Lib\Utils.dll") are opened as
// "libUtils.so" through the dynamic linker's own search path: the directory part is
// always dropped.
//
// A loader has no lock of its own; its callers serialise its use. Looking symbols up in a
// loaded library may happen from several threads at once.
#pragma once

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "WinTypes.h"

namespace ZelkQuor
{

// An error record: a code and a text. Code 0 without text means no error.
template <typename CodeT, typename CharT>
class SystemErrorTemplate
{
public:
    SystemErrorTemplate() : m_id(0), m_msg(nullptr) {}
    virtual ~SystemErrorTemplate() {}

    CodeT m_id;
    // Not owned; lives as long as the object that handed the record out.
    const CharT* m_msg;
};

typedef SystemErrorTemplate<std::uint32_t, char> SystemError;

// True for carriage return, line feed, tab and the terminating NUL.
template <typename CharT>
bool isGarbage(CharT ch);

template <>
inline bool isGarbage<char>(char ch)
{
    return std::strchr("\r\n\t", ch) != nullptr;
}

template <>
inline bool isGarbage<wchar_t>(wchar_t ch)
{
    return std::wcschr(L"\r\n\t", ch) != nullptr;
}

class LibraryLoaderImpl;

class LibraryLoader
{
public:
    LibraryLoader();
    // Unloads the library it holds.
    virtual ~LibraryLoader();

    // Remembers name as the base module name (also when loading fails), unloads the
    // library held before and opens the mapped name with global, lazy binding.
    bool loadLibrary(LPCTSTR name);
    // The symbol's address, or null; it stays valid while the library is loaded. Any thread,
    // once the library is loaded.
    void* getExportSymbol(LPCTSTR name);
    // False only when the dynamic linker refused to close the library; the handle is
    // forgotten either way. True when nothing was loaded.
    bool unloadLibrary();

    // The last failure to load or unload: code 1 with the dynamic linker's text, or code 0
    // without text after a successful load or unload. The text is owned by the loader.
    const SystemError& getLastError() const;

    void SetBaseModuleName(LPCTSTR name);
    // The name exactly as given to loadLibrary; owned by the loader.
    LPCTSTR GetContainedModuleName() const;
    bool IsLoaded() const;

private:
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    LibraryLoaderImpl* m_impl;
};

} // namespace ZelkQuor
