#include "DBStorageList.h"

#include "CaptureSupport.h"

DBStorageList::DBStorageList(LPCTSTR szStorageName) : StorageListBase(szStorageName)
{
    GenerateClassName("DBStorageList");
}

bool DBStorageList::Initialize(LPCTSTR szInitStr)
{
    m_strStorageType = szInitStr != nullptr ? szInitStr : "";
    GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, __FILE__, __LINE__,
                                    "Database storage list %s (type %s) is not available: no database interface",
                                    m_strStorageName.c_str(), m_strStorageType.c_str());
    return false;
}

zelkString DBStorageList::GetStorageType()
{
    return m_strStorageType;
}
