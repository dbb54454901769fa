// DBStorageList: the list container kept in the database; its initialise text names the
// storage type there. Until the database interface is in the core, initialising fails, so
// a thread never takes an in-memory list for a persistent one.
#pragma once

#include "StorageListBase.h"

class DBStorageList : public StorageListBase
{
public:
    explicit DBStorageList(LPCTSTR szStorageName);

    bool Initialize(LPCTSTR szInitStr) override;
    // The storage type named by the last Initialize.
    zelkString GetStorageType();

private:
    zelkString m_strStorageType;
};
