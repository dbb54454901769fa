// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class SerialParametersType;
class DataEventReader;
class DataTextWriter;

// The settings of a serial port and the port loader that applies them, with the start
// and end characters of its frames. Reading starts from even parity, one stop bit and
// no flow control; a new object holds the number 0 in all three.
class SerialParametersType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit SerialParametersType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    SerialParametersType(bool bBuildFromScratch, const char* szContainerName);
    ~SerialParametersType() override;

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

    virtual zelkString GetPortLoaderFactoryName();
    virtual void SetPortLoaderFactoryName(const char* szNew);

    virtual zelkString GetPortLoaderFactoryMethod();
    virtual void SetPortLoaderFactoryMethod(const char* szNew);

    virtual int GetBaudRate();
    virtual void SetBaudRate(int nNew);

    virtual int GetDataBits();
    virtual void SetDataBits(int nNew);

    virtual ParityType GetParity();
    virtual void SetParity(const ParityType& szNew);

    virtual StopBitsType GetStopBits();
    virtual void SetStopBits(const StopBitsType& szNew);

    virtual FlowControlType GetControl();
    virtual void SetControl(const FlowControlType& szNew);

    virtual zelkString GetStxchar();
    virtual void SetStxchar(const char* szNew);

    virtual zelkString GetEtxchar();
    virtual void SetEtxchar(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_PortLoaderFactoryName;
    zelkString m_PortLoaderFactoryMethod;
    int m_BaudRate;
    int m_DataBits;
    ParityType m_Parity;
    StopBitsType m_StopBits;
    FlowControlType m_Control;
    zelkString m_Stxchar;
    zelkString m_Etxchar;
};
