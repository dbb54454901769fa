// ThreadBase: the thread's storage containers.
//
// Not there yet: a thread loads no containers, every lookup finds nothing, every change
// fails and nothing is registered, so the registries stay empty.
#include "ThreadBase.h"

#include "DataStorageContainer.h"

bool ThreadBase::ClearContainerValue(LPCTSTR /*szName*/, LPCTSTR /*xPath*/)
{
    return false;
}

zelkString ThreadBase::GetContainerStringValue(LPCTSTR /*szName*/, LPCTSTR /*xPath*/)
{
    return zelkString();
}

XMLDataWrapper* ThreadBase::GetContainerXMLValue(LPCTSTR /*szName*/, LPCTSTR /*xPath*/, bool /*bReadOnly*/)
{
    return nullptr;
}

DataStorageContainer* ThreadBase::GetContainer(LPCTSTR /*szName*/, bool /*bCreate*/)
{
    return nullptr;
}

bool ThreadBase::SetContainerStringValue(LPCTSTR /*szName*/, LPCTSTR /*xPath*/, LPCTSTR /*szData*/)
{
    return false;
}

bool ThreadBase::SetContainerXMLValue(LPCTSTR /*szName*/, LPCTSTR /*xPath*/, XMLDataWrapper* /*pData*/,
                                      bool /*bAssumeTargetName*/)
{
    return false;
}

zelkString ThreadBase::GetContainerLastError(LPCTSTR /*szName*/)
{
    return zelkString();
}

bool ThreadBase::CheckContainerNodeExists(LPCTSTR /*szName*/, LPCTSTR /*xPath*/)
{
    return false;
}

bool ThreadBase::AppendContainerXMLValue(LPCTSTR /*szName*/, LPCTSTR /*xPath*/, XMLDataWrapper* /*pData*/)
{
    return false;
}

bool ThreadBase::AppendContainerStringValue(LPCTSTR /*szName*/, LPCTSTR /*xPath*/, LPCTSTR /*szNodeName*/,
                                            LPCTSTR /*szData*/)
{
    return false;
}

void ThreadBase::GetContainerNameList(std::vector<zelkString>& /*vNameList*/)
{
}

bool ThreadBase::CheckContainerValidListType(LPCTSTR /*szName*/)
{
    return false;
}

void ThreadBase::RefreshContainers()
{
}

StorageListBase* ThreadBase::GetListContainer(LPCTSTR /*StorageName*/, bool /*bAutoCreate*/)
{
    return nullptr;
}

bool ThreadBase::DumpContainers(LPCTSTR /*szFormat*/)
{
    return true;
}

void ThreadBase::ResetReadOnlyStorageContainer(LPCTSTR /*szName*/)
{
}

bool ThreadBase::RemoveListContainer(LPCTSTR /*StorageName*/)
{
    return false;
}

bool ThreadBase::RemoveContainer(LPCTSTR /*szName*/)
{
    return false;
}

DataStorageContainer* ThreadBase::AddNewContainer(LPCTSTR /*szName*/, LPCTSTR /*szPath*/, bool /*bAutoPersist*/,
                                                  LPCTSTR /*szAltBackup*/)
{
    return nullptr;
}

// The list containers' class comes with the storage lists; until then none is registered.
void ThreadBase::ClearContainerList()
{
    m_DataStorageList.clearMap(true);
    m_ReadOnlyStorageList.clearMap(true);
}

void ThreadBase::AddReadOnlyContainer(LPCTSTR /*szName*/)
{
}

StorageListBase* ThreadBase::AddListContainer(LPCTSTR /*StorageName*/, LPCTSTR /*szInitStr*/,
                                              bool /*bDBListContainer*/)
{
    return nullptr;
}

void ThreadBase::LoadDataStorageContainers()
{
}
