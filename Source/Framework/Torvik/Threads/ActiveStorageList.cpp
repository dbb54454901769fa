#include "ActiveStorageList.h"

ActiveStorageList::ActiveStorageList(LPCTSTR szStorageName) : StorageListBase(szStorageName)
{
    GenerateClassName("ActiveStorageList");
}

bool ActiveStorageList::Initialize(LPCTSTR szInitStr)
{
    if (szInitStr == nullptr || *szInitStr == '\0')
        return true;
    return LoadEntriesFromFile(szInitStr);
}
