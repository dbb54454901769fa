// StructureToXMLConverter: turns an XML document into a fixed-layout byte record and back,
// as a structure transform definition ("StructureTransformDef", fetched by name through the
// configuration tracker) describes them. Layouts are those of the 32-bit lane whatever the
// host: "long" is 4 bytes and "short" 2, little-endian, each element aligned to its own size
// from the start of the caller's buffer.
//
// The definition is fetched again on every call and never kept: it belongs to the tracker.
// A converter keeps only its names and the state of the conversion under way, so it serves
// one conversion at a time, on its owner's thread. No operation throws.
#pragma once

#include <functional>

#include "Torvik.h"
#include "ZelkString.h"

class DataStorageContainer;
class PresetDefaultListType;
class StructDefaultType;
class StructureDataMappingListType;
class StructureDataMappingType;
class StructureDataType;
class StructurePacketDefType;
class StructureRefMapType;
class StructureTransformDefType;
class XMLDataWrapper;

class StructureToXMLConverter : public Torvik
{
public:
    // Complex fields nest no deeper than this; a definition that nests itself fails there.
    static const int MAX_NESTING_DEPTH = 32;

    // StructureConfigName names the definition; AlternateXMLID, when not empty, is the XPath
    // whose text identifies a document instead of its root element's name.
    StructureToXMLConverter(zelkString StructureConfigName, zelkString AlternateXMLID);
    ~StructureToXMLConverter() override;

    // Writes the record pXML describes into the BufferSize bytes at pResult from
    // nCurrentOffset (pXML and pResult stay the caller's). Offset 0 starts a record: the
    // buffer is cleared and the result is padded to the record's largest element. Returns
    // the offset past the record (at offset 0, its length); nCurrentOffset when nothing
    // could be converted; -1 when the definition names a missing record, the record does
    // not fit in BufferSize bytes, or it nests itself.
    virtual int ConvertXMLToBinary(XMLDataWrapper* pXML, unsigned char* pResult, int BufferSize, int nCurrentOffset);
    // Reads the record Identifier names at nCurrentOffset of the nLen bytes at pSrc (the
    // caller's). Returns a new document that the caller owns and deletes; null when nothing
    // could be converted.
    virtual XMLDataWrapper* ConvertBinaryToXML(zelkString Identifier, unsigned char* pSrc, int nLen,
                                               int nCurrentOffset);
    // The Value of the iteration with Id sValue in the enumeration sType; 0 when none.
    virtual int GetEnumerationValue(zelkString sType, zelkString sValue);
    // The RefId (or Id) of the last iteration of sType whose Value is nValue; empty when none.
    virtual zelkString GetEnumerationStringValue(zelkString sType, int nValue);
    // Why the last ConvertBinaryToXML refused bytes shorter than their record (the
    // structure, the field and both lengths); empty when it did not.
    zelkString GetLastRefusal() const;

    // The definition named szConfig, shared through the configuration tracker, which owns
    // it; null when it cannot be had. Any thread.
    static StructureTransformDefType* FetchDefinition(const zelkString& szConfig);

protected:
    // The first entry of the list for the field name; null when none. Not owned.
    virtual StructureDataMappingType* GetDataMappingFromStructureElement(StructureDataMappingListType* pMapList,
                                                                         zelkString StructureElement);
    virtual StructDefaultType* GetDefaultDefFromStructureElement(PresetDefaultListType* pDefaultList,
                                                                 zelkString StructureElement);
    // One field each; every writer returns the offset after the field, or -1 when the field
    // would reach BufferSize.
    virtual int AppendDataToStructure(StructureDataType* pCurrent, XMLDataWrapper* pXML,
                                      StructureDataMappingType* pDataMap, unsigned char* pResult, int BufferSize,
                                      int nCurrentOffset);
    virtual int AppendDataToXML(StructureDataType* pCurrent, DataStorageContainer* pXML,
                                StructureDataMappingType* pDataMap, unsigned char* pSrc, int nCurrentOffset,
                                int nSpaceLeft);
    virtual int AppendComplexDataToStructure(StructureDataType* pCurrent, XMLDataWrapper* pXML,
                                             StructureDataMappingType* pDataMap, unsigned char* pResult,
                                             int BufferSize, int nCurrentOffset);
    // nSpaceLeft is the length of the whole source. -1 when the nesting is too deep.
    virtual int AppendComplexDataToXML(StructureDataType* pCurrent, DataStorageContainer* pXML,
                                       StructureDataMappingType* pDataMap, unsigned char* pSrc, int nCurrentOffset,
                                       int nSpaceLeft);
    virtual int AppendDefaultDataToStructure(StructureDataType* pCurrent, XMLDataWrapper* pXML,
                                             StructDefaultType* pDefault, unsigned char* pResult, int BufferSize,
                                             int nCurrentOffset);
    // The offset past the last field of a record laid from 0; 0 for null, -1 when it nests
    // itself.
    virtual int GetStructureLen(StructurePacketDefType* pPacketDef);
    // The largest pack size among the fields of the record sType, nested ones included; 1
    // when there is no such record.
    virtual int GetLargestElementDataSize(zelkString sType);

    char m_CharBooleanTrue;
    char m_CharBooleanFalse;
    zelkString m_STConfig;
    zelkString m_AlternateXMLID;
    int m_maxPackSize;

private:
    StructureToXMLConverter(const StructureToXMLConverter&) = delete;
    StructureToXMLConverter& operator=(const StructureToXMLConverter&) = delete;

    // The depth of the complex field being converted (0 outside any), and whether a
    // conversion went deeper than MAX_NESTING_DEPTH; both live for one conversion.
    class NestingLevel;
    int m_nDepth;
    bool m_bTooDeep;
    // Set when a field lay past the bytes given; the whole conversion is refused.
    zelkString m_sRefusal;

    int StructureLength(StructurePacketDefType* pPacketDef, int nDepth);
    int LargestElement(const zelkString& sType, int nDepth);
    // False, after a warning, when the plain field pField read from nOffset would end past
    // the nLen bytes of the record sRecord.
    bool PlainFieldFits(const zelkString& sRecord, StructureDataType* pField, int nOffset, int nLen);
    // The one-field steps the two directions share.
    // Writes every element of a plain field with the text textOf gives for its index; -1
    // when an element would reach BufferSize.
    int WriteElements(StructureDataType* pCurrent, const std::function<zelkString(int)>& textOf,
                      bool bForceTerminator, unsigned char* pResult, int BufferSize, int nCurrentOffset);
    void Warn(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
    void WarnTooDeep(const zelkString& sType);
    void WarnDoesNotFit(const zelkString& sName, long long nOffset, int BufferSize);
    void Debug(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
    // The first reference map whose StructurePacket is sPacket; null when none. Not owned.
    static StructureRefMapType* FindMapByPacket(StructureTransformDefType* pDef, const zelkString& sPacket);
};
