// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class CommParametersType;
class SerialParametersType;
class DataEventReader;
class DataTextWriter;

// The link parameters handed to the comm handler's creator: socket role, peer and port
// for a socket, port name or device descriptions and serial settings for a serial
// port, and the largest buffer.
class CommParametersType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit CommParametersType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    CommParametersType(bool bBuildFromScratch, const char* szContainerName);
    ~CommParametersType() override;

    // Copied by Clone; nothing else reads it.
    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }
    // The predicate that finds this object's element among its siblings: each attribute
    // as the element held it when last read or written back, else the current values.
    zelkString GetElementPredicate();
    // Forgets pData, a document about to be freed, here and in every entry below.
    void ReleaseDocumentReference(XMLDataWrapper* pData);

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                           int QueryPos, bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;
    // Writes the members' elements as DumpMergeContentsII makes them, the base's first;
    // DataTextWriter calls it for an object of exactly this class.
    static bool WriteMembersText(TypedDataContainer& object, DataTextWriter& writer);
    // Reads the members from the events of the element, as PopulateDataMembers reads them
    // from its node, the base's first; DataEventReader calls it at each step.
    static void ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader);

    virtual zelkString GetCommHandlerFactoryName();
    virtual void SetCommHandlerFactoryName(const char* szNew);

    virtual zelkString GetCommHandlerFactoryMethod();
    virtual void SetCommHandlerFactoryMethod(const char* szNew);

    virtual CommModeType GetMode();
    virtual void SetMode(const CommModeType& szNew);

    virtual zelkString GetFileName();
    virtual void SetFileName(const char* szNew);

    virtual zelkString GetHostName();
    virtual void SetHostName(const char* szNew);

    virtual int GetPort();
    virtual void SetPort(int nNew);

    virtual int GetNumConnections();
    virtual void SetNumConnections(int nNew);

    // The object keeps owning what GetSerialParameters returns; SetSerialParameters takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual SerialParametersType* GetSerialParameters();
    virtual void SetSerialParameters(SerialParametersType* szNew);

    virtual zelkString GetDeviceDescList();
    virtual void SetDeviceDescList(const char* szNew);

    virtual int GetMaxBufferSize();
    virtual void SetMaxBufferSize(int nNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_CommHandlerFactoryName;
    zelkString m_CommHandlerFactoryMethod;
    CommModeType m_Mode;
    zelkString m_FileName;
    zelkString m_HostName;
    int m_Port;
    int m_NumConnections;
    SerialParametersType* m_SerialParameters;
    zelkString m_DeviceDescList;
    int m_MaxBufferSize;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
