// Named XML documents ("models") kept in memory, so that containers can be loaded from or
// merged with a node of a model given by name and XPath. One list serves the process
// (TypedDataContainer::LoadModelList). Every extraction returns a new document that the
// caller owns; the list owns the stored ones. Any thread may call it.
#pragma once

#include <cstdint>

#include "SyncContainers.h"
#include "ZelkString.h"

class XMLDataWrapper;

class XMLModelList
{
public:
    XMLModelList();
    virtual ~XMLModelList();

    // Each load refuses a name already stored and stores nothing when it fails.
    virtual bool LoadModelFromFile(const char* szModelName, const char* szFileName);
    // Stores a copy; the caller keeps pDataPacket.
    virtual bool LoadModelFromPacket(const char* szModelName, XMLDataWrapper* pDataPacket);
    virtual bool LoadModelFromStream(const char* szModelName, const char* szStream);
    // A new document holding the whole model (empty XPath) or the selected node; null
    // when the model or the node is missing.
    virtual XMLDataWrapper* GetXMLFromModel(const char* szModelName, const char* szNodeXPath);
    // The same extraction from pModelSource, which stays the caller's.
    virtual XMLDataWrapper* GetXMLFromModel(XMLDataWrapper* pModelSource, const char* szNodeXPath);

protected:
    virtual void ClearModelList();
    virtual bool ModelExists(const char* szModelName);

public:
    virtual void SetLastError(int nErr, const char* szErrorFmt, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();

protected:
    ZelkQuor::SyncMap<zelkString, XMLDataWrapper*> m_ModelList;
    zelkString m_sLastError;
    std::int32_t m_nLastError;

private:
    XMLModelList(const XMLModelList&) = delete;
    XMLModelList& operator=(const XMLModelList&) = delete;
};
