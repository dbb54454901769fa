// ActiveStorageList: the in-memory list container. An empty initialise text gives an
// empty list; any other text names an XML file (as PersistContents writes it) whose
// entries are loaded. Refreshing rebuilds the entries' documents.
#pragma once

#include "StorageListBase.h"

class ActiveStorageList : public StorageListBase
{
public:
    explicit ActiveStorageList(LPCTSTR szStorageName);

    bool Initialize(LPCTSTR szInitStr) override;
};
