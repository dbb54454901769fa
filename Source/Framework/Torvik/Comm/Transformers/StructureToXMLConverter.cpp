// Byte records to XML documents and back, field by field, as the structure transform
// definition lays them out.
#include "StructureToXMLConverter.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CaptureSupport.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "DataStorageContainer.h"
#include "EnumIterationType.h"
#include "PresetDefaultListType.h"
#include "StructConditionListType.h"
#include "StructConditionType.h"
#include "StructDefaultType.h"
#include "StructureDataMapType.h"
#include "StructureDataMappingListType.h"
#include "StructureDataMappingType.h"
#include "StructureDataType.h"
#include "StructureEnumListType.h"
#include "StructureEnumType.h"
#include "StructurePacketDefType.h"
#include "StructureRefMapType.h"
#include "StructureReferenceMapType.h"
#include "StructureTransformDefType.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// Selects nothing: loading it releases the node list a field loaded.
const char kReleaseNodeList[] = "//BogusXPathToReleaseNodeList";

// How a plain field's elements are encoded (complex fields are laid out by their record).
enum class Kind
{
    Enum,
    CharBoolean,
    CharInteger,
    CharString,
    // A char field whose data type is neither String, boolean nor integer carries no value:
    // WriteElements leaves its bytes zero and AppendDataToXML makes no text from it. It only holds
    // its place so that later fields keep their offsets.
    CharOther,
    Long,
    Short,
    Boolean,
    Other
};

struct Layout
{
    Kind eKind;
    // The number of repeats, each of them nWidth bytes. A String is a single element as wide as
    // the field's size, so it maps to one XML node rather than one for each character.
    int nElements;
    int nWidth;
    // The byte boundary an element starts on, handed to Align. It equals nWidth or is 1, so once
    // the first element is aligned the rest follow without gaps.
    int nPack;
};

// Turns a plain field's definition into the numbers that WriteElements, PlainFieldFits and
// AppendDataToXML share. All three must work from this one layout: if one of them sized a field
// differently, writing, length checking and reading would drift apart from that field on. A size
// of zero or less counts as one.
Layout PlainLayout(StructureDataType* pField)
{
    const int nSize = pField->GetSize();
    const int n = nSize > 1 ? nSize : 1;
    const zelkString sType = pField->GetType();
    const zelkString sDataType = pField->GetDataType();
    // Tested ahead of the type names because an enum field's type holds the name of its
    // enumeration, which is what the enumeration lookups are given. Whatever that name is, the
    // value takes four bytes.
    if (pField->GetEnum())
        return {Kind::Enum, n, 4, 4};
    if (sType == "char")
    {
        // The size means a width here and a count below: a char field of size 10 is one ten-byte
        // text when its data type is String, but ten one-byte elements when it is integer or
        // boolean.
        if (sDataType == "String")
            return nSize > 1 ? Layout{Kind::CharString, 1, nSize, 1} : Layout{Kind::CharString, 1, 1, 1};
        const Kind eKind = sDataType == "boolean"   ? Kind::CharBoolean
                           : sDataType == "integer" ? Kind::CharInteger
                                                    : Kind::CharOther;
        return {eKind, n, 1, 1};
    }
    if (sType == "long")
        return {Kind::Long, n, 4, 4};
    if (sType == "short")
        return {Kind::Short, n, 2, 2};
    if (sType == "boolean")
        return {Kind::Boolean, n, 1, 1};
    return {Kind::Other, 1, 1, 1};
}

// Rounds an offset up to the next multiple of nPack: 5 with a pack of 4 has remainder 1 and gives
// 5 + 4 - 1 = 8, while 8 stays 8. A pack of 1 or less returns early, which also keeps zero out of
// the modulo. The sum is 64-bit so that an offset near INT_MAX does not overflow.
long long Align(long long nOffset, int nPack)
{
    if (nPack <= 1)
        return nOffset;
    const long long nRemainder = nOffset % nPack;
    return nRemainder > 0 ? nOffset + nPack - nRemainder : nOffset;
}

int ClampOffset(long long nOffset)
{
    // Only the upper end is limited, since the callers pass offsets that have grown from a start
    // of zero or more. A limited offset is still far too large for the record, so the length check
    // that follows refuses it instead of seeing a wrapped negative number.
    return static_cast<int>(std::min<long long>(nOffset, INT_MAX));
}

// Stores the lowest nBytes of the value, lowest byte first, whatever the byte order of the
// machine. Higher bits are dropped without notice; taking the value as unsigned keeps the shifts
// well defined for negative numbers too.
void PutLittleEndian(unsigned char* pElement, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        pElement[i] = static_cast<unsigned char>(nValue >> (8 * i));
}

// The result is not sign-extended. Callers cast it to the signed type of the field's width: bytes
// FE FF give 65534 here and become -2 only through the int16_t cast.
uint32_t GetLittleEndian(const unsigned char* pElement, int nBytes)
{
    uint32_t nValue = 0;
    for (int i = 0; i < nBytes; ++i)
        nValue |= static_cast<uint32_t>(pElement[i]) << (8 * i);
    return nValue;
}

// Cuts a DataElement at its last '/' into the parent path and the element name; false when
// a '[' or ']' comes before any '/' from the end, or there is no '/'.
bool SplitDataElement(const zelkString& sElement, zelkString& sParent, zelkString& sName)
{
    // Walks backwards, with the decrement inside the test so that an empty string ends at once
    // instead of wrapping the unsigned index. "Order/Item[2]/Name" splits into "Order/Item[2]" and
    // "Name", because the slash is met before the bracket; "Order/Item[2]" fails on its closing
    // bracket. "/Name" yields an empty parent and "Order/" an empty name, so callers test the
    // parts they use.
    for (size_t i = sElement.size(); i-- > 0;)
    {
        const char c = sElement[i];
        if (c == '[' || c == ']')
            return false;
        if (c == '/')
        {
            sParent = sElement.substr(0, i);
            sName = sElement.substr(i + 1);
            return true;
        }
    }
    return false;
}

zelkString EmptyElement(const zelkString& sRoot)
{
    zelkString sText;
    sText.Format("<%s></%s>", sRoot.c_str(), sRoot.c_str());
    return sText;
}

// Accepts a null definition so that callers can pass the result of FetchDefinition straight in.
// Null means that the definition, its data map or the named structure is absent.
StructurePacketDefType* FindPacketDef(StructureTransformDefType* pDef, const zelkString& sName)
{
    StructureDataMapType* pDataMap = pDef != nullptr ? pDef->GetStructureDataMap() : nullptr;
    return pDataMap != nullptr ? pDataMap->GetStructurePacketDef(sName) : nullptr;
}

// The lookup for the XML to bytes direction; FindMapByPacket is its counterpart for the other. The
// first map with the root element wins, so with duplicates the order in the definition decides.
// Unlike its counterpart it does not test pDef, which the caller must have done.
StructureRefMapType* FindMapByRoot(StructureTransformDefType* pDef, const zelkString& sRoot)
{
    StructureReferenceMapType* pMaps = pDef->GetStructureReferenceMap();
    for (int i = 0; pMaps != nullptr && i < pMaps->GetReferenceMapLength(); ++i)
    {
        StructureRefMapType* pMap = pMaps->GetReferenceMap(i);
        if (pMap != nullptr && pMap->GetRootElement() == sRoot)
            return pMap;
    }
    return nullptr;
}

// One record through the object's capture support, when it has one.
void CaptureLine(CaptureSupport* pCapture, CaptureLevelType::ContainedValues eLevel, const char* szFormat,
                 va_list& args)
{
    if (pCapture == nullptr)
        return;
    // The message is formatted first and then passed on as an argument to "%s", so that a percent
    // sign that came in with a name or a value is not read as a format a second time. The argument
    // list is used up here; the caller only ends it.
    zelkString sText;
    sText.FormatWithArgumentList(szFormat, args);
    pCapture->CaptureExt(eLevel, 0, __FILE__, __LINE__, "%s", sText.c_str());
}

} // namespace

// One level of complex-field nesting, entered for the nested conversion and left with it.
class StructureToXMLConverter::NestingLevel
{
public:
    // Counting in the constructor and destructor brings the depth back on early returns and
    // exceptions too. That matters beyond the limit itself: both conversions take a depth of 0 as
    // the sign that they are the outermost call and reset shared state on it.
    explicit NestingLevel(StructureToXMLConverter& owner) : m_owner(owner) { ++m_owner.m_nDepth; }
    ~NestingLevel() { --m_owner.m_nDepth; }

    // True, after a warning naming sType, when the level lies beyond the fixed depth.
    bool TooDeep(const zelkString& sType)
    {
        // The level has already been counted, so the first nested record is tested as depth 1 and
        // depth MAX_NESTING_DEPTH is still allowed. The limit is what stops a structure that
        // contains itself, directly or through others.
        if (m_owner.m_nDepth <= MAX_NESTING_DEPTH)
            return false;
        m_owner.WarnTooDeep(sType);
        return true;
    }

private:
    StructureToXMLConverter& m_owner;
};

// Reads the two characters that stand for true and false in char fields once, while the layouts
// are looked up again on each conversion. Without a definition, or where its text is empty, Y and
// N remain; of a longer text only the first character counts.
StructureToXMLConverter::StructureToXMLConverter(zelkString StructureConfigName, zelkString AlternateXMLID)
    : Torvik(false),
      m_CharBooleanTrue('Y'),
      m_CharBooleanFalse('N'),
      m_STConfig(StructureConfigName),
      m_AlternateXMLID(AlternateXMLID),
      m_maxPackSize(0),
      m_nDepth(0),
      m_bTooDeep(false)
{
    GenerateClassName("StructureToXMLConverter");
    StructureTransformDefType* pDef = FetchDefinition(m_STConfig);
    if (pDef == nullptr)
        return;
    const zelkString sTrue = pDef->GetCharBooleanTrue();
    if (!sTrue.empty())
        m_CharBooleanTrue = sTrue[0];
    const zelkString sFalse = pDef->GetCharBooleanFalse();
    if (!sFalse.empty())
        m_CharBooleanFalse = sFalse[0];
}

StructureToXMLConverter::~StructureToXMLConverter()
{
}

// Looks the definition up by name on each use, and no member keeps the pointer. The cast gives
// null when the tracker has nothing under that name or holds a different type of configuration, so
// callers must be ready for null.
StructureTransformDefType* StructureToXMLConverter::FetchDefinition(const zelkString& szConfig)
{
    ConfigTracker* pTracker = ConfigTracker::GetConfigTracker();
    if (pTracker == nullptr)
        return nullptr;
    return dynamic_cast<StructureTransformDefType*>(pTracker->GetStructuralConfig(
        szConfig, "StructureTransformDefType", new ClassCreator<StructuralConfigLoader, StructureTransformDefType>()));
}

// Finds the map by the record's name, which is how bytes and nested fields are identified. The
// first match wins if several maps name the same structure.
StructureRefMapType* StructureToXMLConverter::FindMapByPacket(StructureTransformDefType* pDef,
                                                              const zelkString& sPacket)
{
    StructureReferenceMapType* pMaps = pDef != nullptr ? pDef->GetStructureReferenceMap() : nullptr;
    for (int i = 0; pMaps != nullptr && i < pMaps->GetReferenceMapLength(); ++i)
    {
        StructureRefMapType* pMap = pMaps->GetReferenceMap(i);
        if (pMap != nullptr && pMap->GetStructurePacket() == sPacket)
            return pMap;
    }
    return nullptr;
}

void StructureToXMLConverter::Warn(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    CaptureLine(GetCaptureSupport(), CaptureLevelType::CAPTURE_LEVEL_WARNING, szFormat, args);
    va_end(args);
}

// Besides warning, raises the flag that AppendComplexDataToXML reads to tell a refused record from
// one that merely gave no document. It stays up until the next outermost conversion clears it.
void StructureToXMLConverter::WarnTooDeep(const zelkString& sType)
{
    m_bTooDeep = true;
    Warn("StructureToXMLConverter: Structure nesting deeper than %d levels. Type=%s", MAX_NESTING_DEPTH,
         sType.c_str());
}

void StructureToXMLConverter::WarnDoesNotFit(const zelkString& sName, long long nOffset, int BufferSize)
{
    Warn("StructureToXMLConverter: Structure does not fit the buffer. Name=%s, Offset=%lld, BufferSize=%d",
         sName.c_str(), nOffset, BufferSize);
}

void StructureToXMLConverter::Debug(const char* szFormat, ...)
{
    // Every conversion records one; skip the formatting while debug capture is off.
    if (!CaptureSupport::GetEnableDebugCapture())
        return;
    va_list args;
    va_start(args, szFormat);
    CaptureLine(GetCaptureSupport(), CaptureLevelType::CAPTURE_LEVEL_DEBUG, szFormat, args);
    va_end(args);
}

// ---- Lookups ----

int StructureToXMLConverter::GetEnumerationValue(zelkString sType, zelkString sValue)
{
    // Zero is returned for an unknown list, an unknown value and a failed lookup as well as for an
    // entry that really is 0. Only the warning tells these apart, and an unknown name therefore
    // goes out as 0.
    try
    {
        StructureTransformDefType* pDef = FetchDefinition(m_STConfig);
        StructureEnumListType* pList = pDef != nullptr ? pDef->GetStructureEnumList() : nullptr;
        StructureEnumType* pEnum = pList != nullptr ? pList->GetStructureEnum(sType) : nullptr;
        if (pEnum == nullptr)
        {
            Warn("GetEnumerationValue: Enumeration List not found. Name=%s", sType.c_str());
            return 0;
        }
        EnumIterationType* pIteration = pEnum->GetEnumIteration(sValue);
        if (pIteration != nullptr)
            return pIteration->GetValue();
        Warn("GetEnumerationValue: Enumeration Value not found. Name=%s, Value=%s", sType.c_str(), sValue.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Warn("%s", "GetEnumerationValue: Unknown Exception");
    }
    return 0;
}

// Yields an empty text when no iteration has the value, and gives no warning for that case.
// AppendDataToXML then creates no node, so an unknown number on the wire shows up as a missing
// element.
zelkString StructureToXMLConverter::GetEnumerationStringValue(zelkString sType, int nValue)
{
    zelkString sResult;
    try
    {
        StructureTransformDefType* pDef = FetchDefinition(m_STConfig);
        StructureEnumListType* pList = pDef != nullptr ? pDef->GetStructureEnumList() : nullptr;
        StructureEnumType* pEnum = pList != nullptr ? pList->GetStructureEnum(sType) : nullptr;
        if (pEnum == nullptr)
        {
            Warn("GetEnumerationStringValue: Enumeration List not found. Name=%s", sType.c_str());
            return sResult;
        }
        // The last iteration with the value decides.
        for (int i = 0; i < pEnum->GetEnumIterationLength(); ++i)
        {
            EnumIterationType* pIteration = pEnum->GetEnumIteration(i);
            if (pIteration == nullptr || pIteration->GetValue() != nValue)
                continue;
            // A reference id, where one is set, takes precedence over the iteration's own id as
            // the text placed in the XML.
            const zelkString sRefId = pIteration->GetRefId();
            sResult = sRefId.empty() ? pIteration->GetId() : sRefId;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Warn("%s", "GetEnumerationStringValue: Unknown Exception");
    }
    return sResult;
}

// The first mapping for the field wins. Null is an ordinary answer, also for a null list: it is
// what makes ConvertXMLToBinary look for a preset default.
StructureDataMappingType* StructureToXMLConverter::GetDataMappingFromStructureElement(
    StructureDataMappingListType* pMapList, zelkString StructureElement)
{
    for (int i = 0; pMapList != nullptr && i < pMapList->GetDataMapLength(); ++i)
    {
        StructureDataMappingType* pMap = pMapList->GetDataMap(i);
        if (pMap != nullptr && pMap->GetStructureElement() == StructureElement)
            return pMap;
    }
    return nullptr;
}

StructDefaultType* StructureToXMLConverter::GetDefaultDefFromStructureElement(PresetDefaultListType* pDefaultList,
                                                                              zelkString StructureElement)
{
    for (int i = 0; pDefaultList != nullptr && i < pDefaultList->GetDefaultValueLength(); ++i)
    {
        StructDefaultType* pDefault = pDefaultList->GetDefaultValue(i);
        if (pDefault != nullptr && pDefault->GetStructureElement() == StructureElement)
            return pDefault;
    }
    return nullptr;
}

// Measures from the definition alone, without any data. A null definition has length 0, and -1
// means the nesting limit was passed, so the result must be tested before it is used as a step.
int StructureToXMLConverter::GetStructureLen(StructurePacketDefType* pPacketDef)
{
    return StructureLength(pPacketDef, 0);
}

// Follows the same alignment steps as the conversions. For char[5], long, short the length goes 5,
// then 8 + 4 = 12, then 14. The end is not padded, because a nested record is not padded either;
// only an outermost record written from offset 0 gets that, and would come to 16.
int StructureToXMLConverter::StructureLength(StructurePacketDefType* pPacketDef, int nDepth)
{
    if (pPacketDef == nullptr)
        return 0;
    if (nDepth > MAX_NESTING_DEPTH)
    {
        WarnTooDeep(pPacketDef->GetName());
        return -1;
    }
    long long nLength = 0;
    for (int i = 0; i < pPacketDef->GetStructureDataLength(); ++i)
    {
        StructureDataType* pField = pPacketDef->GetStructureData(i);
        if (pField == nullptr)
            continue;
        const long long n = pField->GetSize() > 1 ? pField->GetSize() : 1;
        const zelkString sType = pField->GetType();
        long long nWidth = 0;
        int nPack = 1;
        if (pField->GetComplex())
        {
            // A nested record is aligned to its largest member rather than to its own size. One
            // made of a char and a long starts on a multiple of 4 although it is 8 bytes long.
            nPack = LargestElement(sType, nDepth + 1);
            StructurePacketDefType* pNested = FindPacketDef(FetchDefinition(m_STConfig), sType);
            nWidth = pNested != nullptr ? StructureLength(pNested, nDepth + 1) : 1;
            if (nPack < 0 || nWidth < 0)
                return -1;
        }
        else if (pField->GetEnum() || sType == "long")
        {
            nWidth = 4;
            nPack = 4;
        }
        else if (sType == "short")
        {
            nWidth = 2;
            nPack = 2;
        }
        else
        {
            nLength = std::min<long long>(nLength + n, INT_MAX);
            continue;
        }
        // Width and count can each reach INT_MAX. Their product, near 4.6e18, still fits in 64
        // bits, and cutting the sum back after each field keeps the next step from overflowing.
        nLength = std::min<long long>(Align(nLength, nPack) + nWidth * n, INT_MAX);
    }
    return static_cast<int>(nLength);
}

// The callers use the result as an alignment, so the -1 for excessive nesting becomes the neutral
// 1. The refusal is not lost: the flag set by WarnTooDeep stays up.
int StructureToXMLConverter::GetLargestElementDataSize(zelkString sType)
{
    const int nLargest = LargestElement(sType, 0);
    return nLargest < 0 ? 1 : nLargest;
}

// Searches nested structures as well, so a long buried two levels down aligns the whole outer
// record to 4. A name without a structure gives 1. The depth is passed as an argument because this
// walks definitions, not data, and must not disturb m_nDepth.
int StructureToXMLConverter::LargestElement(const zelkString& sType, int nDepth)
{
    if (nDepth > MAX_NESTING_DEPTH)
    {
        WarnTooDeep(sType);
        return -1;
    }
    int nLargest = 1;
    try
    {
        StructurePacketDefType* pPacketDef = FindPacketDef(FetchDefinition(m_STConfig), sType);
        for (int i = 0; pPacketDef != nullptr && i < pPacketDef->GetStructureDataLength(); ++i)
        {
            StructureDataType* pField = pPacketDef->GetStructureData(i);
            if (pField == nullptr)
                continue;
            const zelkString sFieldType = pField->GetType();
            int nSize = 0;
            if (pField->GetComplex())
                nSize = LargestElement(sFieldType, nDepth + 1);
            else if (pField->GetEnum() || sFieldType == "long")
                nSize = 4;
            else if (sFieldType == "short")
                nSize = 2;
            else if (sFieldType == "char")
                nSize = 1;
            if (nSize < 0)
                return -1;
            // Types that set no size leave nSize at 0 and so cannot lower the result, which starts
            // at 1.
            nLargest = std::max(nLargest, nSize);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return nLargest;
}

// ---- XML to bytes ----

int StructureToXMLConverter::ConvertXMLToBinary(XMLDataWrapper* pXML, unsigned char* pResult, int BufferSize,
                                                int nCurrentOffset)
{
    // Nested records come through this same method, so the flag is cleared only at depth 0.
    // Clearing it further down would wipe out a refusal already noted during this conversion.
    if (m_nDepth == 0)
        m_bTooDeep = false;
    if (pResult == nullptr || BufferSize < 0 || nCurrentOffset < 0 || nCurrentOffset > BufferSize)
    {
        Warn("ConvertXMLToBinary: Invalid Buffer Provided. BufferSize=%d, Offset=%d", BufferSize, nCurrentOffset);
        return -1;
    }
    // Only the outermost record starts at the caller's offset 0; a nested one may start
    // there too and must neither clear nor pad.
    const bool bTopLevel = m_nDepth == 0 && nCurrentOffset == 0;
    // The result is the absolute offset after the record, not a byte count; the two agree only
    // when starting at 0. Missing XML, configuration or reference map hands back the starting
    // offset, which leaves the buffer position unchanged, while -1 means the record was refused
    // and the buffer's contents must not be used.
    long long nResult = nCurrentOffset;
    if (bTopLevel)
    {
        // Starts a new record: the pack size grows as fields are written, nested ones included,
        // and decides the padding at the end. Clearing the buffer gives alignment gaps a fixed
        // content of zero, since the field writers skip over those bytes.
        m_maxPackSize = 1;
        std::memset(pResult, 0, static_cast<size_t>(BufferSize));
    }
    try
    {
        if (pXML == nullptr || !pXML->Loaded())
        {
            Warn("%s", "ConvertXMLToBinary: Invalid XML Provided.");
            return nCurrentOffset;
        }
        StructureTransformDefType* pDef = FetchDefinition(m_STConfig);
        if (pDef == nullptr || !pDef->Valid())
        {
            Warn("%s", "ConvertXMLToBinary: Invalid Config!!!");
            return nCurrentOffset;
        }
        // With an alternate id set, the text found at that path picks the reference map in place
        // of the root element's name. This holds for nested records too, where the path is looked
        // up in the nested document.
        const zelkString sId =
            m_AlternateXMLID.empty() ? pXML->GetRootElementName() : pXML->GetDataStr(m_AlternateXMLID.c_str(), TRUE);
        Debug("ConvertXMLToBinary: Converting %s", sId.c_str());
        if (sId.empty() || pDef->GetStructureReferenceMap() == nullptr)
            return nCurrentOffset;
        StructureRefMapType* pMap = FindMapByRoot(pDef, sId);
        if (pMap == nullptr)
        {
            Warn("ConvertXMLToBinary: Cannot find Reference map for Conversion. ID=%s", sId.c_str());
            return nCurrentOffset;
        }
        StructurePacketDefType* pPacketDef = FindPacketDef(pDef, pMap->GetStructurePacket());
        if (pPacketDef == nullptr)
        {
            Warn("ConvertXMLToBinary: Cannot find PacketDef for Conversion. ID=%s, PacketDef=%s", sId.c_str(),
                 pMap->GetStructurePacket().c_str());
            return -1;
        }
        // The structure's field order fixes the wire order; mappings are merely looked up by field
        // name, so their own order is irrelevant. A plain field without a mapping or preset still
        // takes its bytes, filled from its default.
        for (int i = 0; i < pPacketDef->GetStructureDataLength(); ++i)
        {
            StructureDataType* pField = pPacketDef->GetStructureData(i);
            if (pField == nullptr)
                continue;
            // The narrowing loses nothing: the start was checked against BufferSize, and an
            // accepted field ends within it.
            const int nOffset = static_cast<int>(nResult);
            StructureDataMappingType* pDataMap =
                GetDataMappingFromStructureElement(pMap->GetDataMappingList(), pField->GetName());
            // A mapping beats a preset default: the preset list is consulted only when the field
            // has no mapping at all, not when its mapped node is missing or empty.
            StructDefaultType* pDefault =
                pDataMap == nullptr ? GetDefaultDefFromStructureElement(pMap->GetPresetDefaults(), pField->GetName())
                                    : nullptr;
            int nNext;
            if (pDefault != nullptr)
                nNext = AppendDefaultDataToStructure(pField, pXML, pDefault, pResult, BufferSize, nOffset);
            else if (pField->GetComplex())
                nNext = AppendComplexDataToStructure(pField, pXML, pDataMap, pResult, BufferSize, nOffset);
            else
                nNext = AppendDataToStructure(pField, pXML, pDataMap, pResult, BufferSize, nOffset);
            // A field without a query loads no list, yet the text lookup in AppendDataToStructure
            // reads whichever list is active. Without this release, such a field would take its
            // values from the field before it.
            pXML->LoadNodeList(kReleaseNodeList, TRUE);
            if (nNext < 0)
                return -1;
            nResult = nNext;
        }
        // Pads the whole record to its strictest alignment: fields ending at 14 with a largest
        // pack of 4 give 16.
        if (bTopLevel)
            nResult = Align(nResult, m_maxPackSize);
        // Fields are checked as they are written, but the padding above is not. With a 15-byte
        // buffer, fields ending at 14 fit while the padded length of 16 does not, and the record
        // is refused.
        if (nResult > BufferSize)
        {
            WarnDoesNotFit(sId, nResult, BufferSize);
            return -1;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Warn("%s", "UnHandled Exception in ConvertXMLToBinary");
    }
    return static_cast<int>(nResult);
}

int StructureToXMLConverter::AppendDataToStructure(StructureDataType* pCurrent, XMLDataWrapper* pXML,
                                                   StructureDataMappingType* pDataMap, unsigned char* pResult,
                                                   int BufferSize, int nCurrentOffset)
{
    if (pCurrent == nullptr)
        return nCurrentOffset;
    const zelkString sQuery = pDataMap != nullptr ? pDataMap->GetDataElement() : zelkString();
    if (!sQuery.empty() && pXML != nullptr && pXML->Loaded())
        pXML->LoadNodeList(sQuery.c_str(), TRUE);
    const zelkString sDefault = pCurrent->GetDefault();
    // Supplies the text for element i. Both a missing node and an empty one fall back to the
    // field's default: a field of size 3 whose query finds two nodes gets its default in the third
    // element.
    auto textOf = [&](int i) {
        zelkString sText;
        if (pXML != nullptr && pXML->NodeListActive() && i < pXML->GetNodeListlength())
            sText = pXML->GetListItemValue(i);
        return sText.empty() ? sDefault : sText;
    };
    return WriteElements(pCurrent, textOf, false, pResult, BufferSize, nCurrentOffset);
}

int StructureToXMLConverter::AppendDefaultDataToStructure(StructureDataType* pCurrent, XMLDataWrapper* pXML,
                                                          StructDefaultType* pDefault, unsigned char* pResult,
                                                          int BufferSize, int nCurrentOffset)
{
    if (pCurrent == nullptr)
        return nCurrentOffset;
    // Remains in force only when no choice applies. Once a choice is taken its text is final, even
    // when empty, with no second fallback to this default.
    zelkString sValue = pCurrent->GetDefault();
    const int nValues = pDefault != nullptr ? pDefault->GetConditionalValueLength() : 0;
    for (int i = 0; i < nValues && pXML != nullptr && pXML->Loaded(); ++i)
    {
        StructConditionListType* pChoice = pDefault->GetConditionalValue(i);
        if (pChoice == nullptr)
            continue;
        // All conditions of a choice must hold, and the first such choice ends the search. A
        // choice without conditions therefore applies at once and hides those after it.
        bool bHolds = true;
        for (int c = 0; bHolds && c < pChoice->GetConditionLength(); ++c)
        {
            StructConditionType* pCondition = pChoice->GetCondition(c);
            if (pCondition == nullptr)
                continue;
            const zelkString sQuery = pCondition->GetQuery();
            // A condition marked as an existence test asks only whether the node is there and
            // ignores the condition's value; otherwise the node's text must equal that value
            // exactly.
            bHolds = SupportFunc::GetBoolValue(pCondition->GetExists())
                         ? pXML->NodeExists(sQuery.c_str(), TRUE)
                         : pXML->GetSingleValue(sQuery.c_str(), TRUE) == pCondition->GetValue();
        }
        if (!bHolds)
            continue;
        const zelkString sReturnQuery = pChoice->GetReturnQuery();
        sValue = sReturnQuery.empty() ? pChoice->GetReturnValue() : pXML->GetSingleValue(sReturnQuery.c_str(), TRUE);
        break;
    }
    // One value fills all elements of the field. The terminator is forced, so a text from this
    // path ends in zero even when the code page is Native.
    return WriteElements(pCurrent, [&](int) { return sValue; }, true, pResult, BufferSize, nCurrentOffset);
}

// The common writer for mapped and preset fields; they differ only in where the text comes from
// and in the terminator. It returns the offset after the last element, or -1 as soon as one does
// not fit, in which case earlier elements have already been written.
int StructureToXMLConverter::WriteElements(StructureDataType* pCurrent, const std::function<zelkString(int)>& textOf,
                                           bool bForceTerminator, unsigned char* pResult, int BufferSize,
                                           int nCurrentOffset)
{
    const Layout layout = PlainLayout(pCurrent);
    m_maxPackSize = std::max(m_maxPackSize, layout.nPack);
    const bool bNative = pCurrent->GetCodePage() == "Native";
    const zelkString sDataType = pCurrent->GetDataType();
    long long nOffset = nCurrentOffset;
    std::vector<unsigned char> element;
    for (int i = 0; i < layout.nElements; ++i)
    {
        const long long nStart = Align(nOffset, layout.nPack);
        // Tests the aligned start, not the incoming offset. A long at offset 5 in a 10-byte buffer
        // starts at 8 and would end at 12, so it is refused although 5 + 4 would have fitted.
        if (nStart < 0 || nStart + layout.nWidth > BufferSize)
        {
            WarnDoesNotFit(pCurrent->GetName(), nStart, BufferSize);
            return -1;
        }
        // Refilled with zeros on each pass, so a short text is padded with zeros, a kind that sets
        // nothing is sent as zeros, and no bytes remain from the element before.
        element.assign(static_cast<size_t>(layout.nWidth) + 1, 0);
        const zelkString sText = textOf(i);
        switch (layout.eKind)
        {
        // The data type decides what the XML holds: a number is stored as it stands, while a name
        // goes through the enumeration. With any other data type the four bytes stay zero.
        case Kind::Enum:
            if (sDataType == "integer")
                PutLittleEndian(element.data(), static_cast<uint32_t>(SupportFunc::GetLongValue(sText)), 4);
            else if (sDataType == "String")
                PutLittleEndian(element.data(),
                                static_cast<uint32_t>(GetEnumerationValue(pCurrent->GetType(), sText)), 4);
            break;
        case Kind::CharBoolean:
            element[0] = static_cast<unsigned char>(SupportFunc::GetBoolValue(sText) ? m_CharBooleanTrue
                                                                                     : m_CharBooleanFalse);
            break;
        case Kind::CharInteger:
            element[0] = static_cast<unsigned char>(SupportFunc::GetLongValue(sText));
            break;
        case Kind::CharString:
            std::memcpy(element.data(), sText.data(), std::min<size_t>(sText.size(), layout.nWidth));
            // In a field of width 5, "HELLO" is stored as HELL and a zero, unless the code page is
            // Native and the text is a mapped one; then all five characters are kept and nothing
            // ends the text within the field.
            if (bForceTerminator || !bNative)
                element[layout.nWidth - 1] = 0;
            break;
        case Kind::Long:
            PutLittleEndian(element.data(), static_cast<uint32_t>(SupportFunc::GetLongValue(sText)), 4);
            break;
        // Only the low 16 bits are stored: the value 70000 is 0x11170 in hexadecimal, goes out as
        // bytes 70 11 and reads back as 4464.
        case Kind::Short:
            PutLittleEndian(element.data(), static_cast<uint32_t>(SupportFunc::GetLongValue(sText)), 2);
            break;
        case Kind::Boolean:
            if (sDataType == "boolean")
                element[0] = SupportFunc::GetBoolValue(sText) ? 1 : 0;
            break;
        case Kind::CharOther:
        case Kind::Other:
            break;
        }
        std::memcpy(pResult + nStart, element.data(), static_cast<size_t>(layout.nWidth));
        nOffset = nStart + layout.nWidth;
    }
    return static_cast<int>(nOffset);
}

int StructureToXMLConverter::AppendComplexDataToStructure(StructureDataType* pCurrent, XMLDataWrapper* pXML,
                                                          StructureDataMappingType* pDataMap, unsigned char* pResult,
                                                          int BufferSize, int nCurrentOffset)
{
    const zelkString sQuery = pDataMap != nullptr ? pDataMap->GetDataElement() : zelkString();
    if (pCurrent == nullptr || sQuery.empty())
    {
        Warn("%s", "AppendComplexDataToStructure: Invalid Data Map Entry");
        return nCurrentOffset;
    }
    long long nOffset = nCurrentOffset;
    try
    {
        const zelkString sType = pCurrent->GetType();
        StructureRefMapType* pMap = FindMapByPacket(FetchDefinition(m_STConfig), sType);
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pMap == nullptr || pFactory == nullptr)
        {
            Warn("%s", "AppendComplexDataToStructure: Cannot find Reference Map");
            return nCurrentOffset;
        }
        const int n = pCurrent->GetSize() > 1 ? pCurrent->GetSize() : 1;
        const int nAlign = GetLargestElementDataSize(sType);
        // The list stays loaded across the loop. Nested conversions load their lists on pElement,
        // a wrapper of its own, and so do not replace this one.
        pXML->LoadNodeList(sQuery.c_str(), TRUE);
        for (int j = 0; j < n; ++j)
        {
            XMLDataWrapper* pElement = nullptr;
            if (pXML->NodeListActive() && j < pXML->GetNodeListlength() && pXML->SetActiveNodeFromListItem(j))
            {
                pElement = pFactory->GetNewXMLDataWrapper(pXML->GetRawDOM("", FALSE));
            }
            else
            {
                // A missing repeat is written from an empty document so that its fields get their
                // defaults and the fixed number of slots is filled. With size 3 and two nodes
                // found, the third record is made this way.
                const zelkString sEmpty = EmptyElement(pMap->GetRootElement());
                Debug("Append Complex Data to structure with generated XML: name = %s, Data = %s",
                      pCurrent->GetName().c_str(), sEmpty.c_str());
                pElement = pFactory->GetNewXMLDataWrapper(sEmpty.c_str(), false);
            }
            // Must happen before the nested call, which starts writing exactly where it is told
            // and does not align itself. A record whose largest member is a long moves from offset
            // 5 to 8.
            nOffset = Align(nOffset, nAlign);
            int nNext = -1;
            if (nOffset > BufferSize)
            {
                WarnDoesNotFit(pCurrent->GetName(), nOffset, BufferSize);
            }
            else
            {
                // The level lives only for this block, so the depth is back to its former value
                // before the next repeat. Repeats are siblings and must not add up towards the
                // limit.
                NestingLevel level(*this);
                if (!level.TooDeep(sType))
                    nNext = ConvertXMLToBinary(pElement, pResult, BufferSize, static_cast<int>(nOffset));
            }
            // The wrapper belongs to this loop and is released before the result is tested, so
            // that the early return does not leak it.
            delete pElement;
            if (nNext < 0)
                return -1;
            nOffset = nNext;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Warn("%s", "Unhandled Exception in AppendComplexDataToStructure!!!");
    }
    return static_cast<int>(nOffset);
}

// ---- Bytes to XML ----

XMLDataWrapper* StructureToXMLConverter::ConvertBinaryToXML(zelkString Identifier, unsigned char* pSrc, int nLen,
                                                            int nCurrentOffset)
{
    // Both signs of a refusal are cleared for the outermost record only. A nested call that
    // cleared them would hide from its callers why an inner record failed.
    if (m_nDepth == 0)
    {
        m_bTooDeep = false;
        m_sRefusal.clear();
    }
    if (pSrc == nullptr || nLen <= 0 || nCurrentOffset < 0)
    {
        Warn("ConvertBinaryToXML: Invalid Data Provided. Length=%d, Offset=%d", nLen, nCurrentOffset);
        return nullptr;
    }
    DataStorageContainer* pContainer = nullptr;
    try
    {
        StructureTransformDefType* pDef = FetchDefinition(m_STConfig);
        if (pDef == nullptr || !pDef->Valid() || pDef->GetStructureReferenceMap() == nullptr)
        {
            Warn("%s", "ConvertBinaryToXML: Invalid Config!!!");
            return nullptr;
        }
        if (Identifier.empty())
        {
            Warn("%s", "ConvertBinaryToXML: Invalid Identifier Provided");
            return nullptr;
        }
        // Here the identifier names the structure, not a root element. The map found supplies the
        // root element of the new document as well as the field mappings.
        StructureRefMapType* pMap = FindMapByPacket(pDef, Identifier);
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pMap == nullptr || pFactory == nullptr)
        {
            Warn("ConvertBinaryToXML: Cannot find Reference map for Conversion. ID=%s", Identifier.c_str());
            return nullptr;
        }
        pContainer =
            pFactory->GetNewDataStorageContainer("Temp", EmptyElement(pMap->GetRootElement()).c_str(), false);
        StructurePacketDefType* pPacketDef = FindPacketDef(pDef, pMap->GetStructurePacket());
        int nOffset = nCurrentOffset;
        for (int i = 0; pContainer != nullptr && pPacketDef != nullptr && i < pPacketDef->GetStructureDataLength(); ++i)
        {
            StructureDataType* pField = pPacketDef->GetStructureData(i);
            if (pField == nullptr)
                continue;
            // A record cut short would read as plausible values of the wrong fields.
            if (!pField->GetComplex() && !PlainFieldFits(pPacketDef->GetName(), pField, nOffset, nLen))
            {
                delete pContainer;
                return nullptr;
            }
            // Unlike the way out, reading does not consult preset defaults: a plain field without
            // a mapping is stepped over by its length and adds nothing to the document.
            StructureDataMappingType* pDataMap =
                GetDataMappingFromStructureElement(pMap->GetDataMappingList(), pField->GetName());
            // The last argument differs by branch. A complex field gets the whole length, because
            // the nested conversion compares absolute offsets with it; a plain field gets just the
            // bytes remaining from nOffset.
            nOffset = pField->GetComplex()
                          ? AppendComplexDataToXML(pField, pContainer, pDataMap, pSrc, nOffset, nLen)
                          : AppendDataToXML(pField, pContainer, pDataMap, pSrc, nOffset, nLen - nOffset);
            // A nested refusal discards the whole document, so the caller gets null and not a
            // record filled in up to the bad field.
            if (nOffset < 0)
            {
                delete pContainer;
                return nullptr;
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Warn("%s", "ConvertBinaryToXML: Unhandled Exception");
    }
    return pContainer;
}

// Set when a record is shorter than its definition and emptied at the start of the next outermost
// conversion from bytes. It stays empty for other causes of a null result, such as a missing map
// or too deep nesting.
zelkString StructureToXMLConverter::GetLastRefusal() const
{
    return m_sRefusal;
}

// Decides before reading whether all of a plain field's elements lie within the data. A long of
// size 2 at offset 6 starts at 8 and needs 16 bytes, so with 12 it is refused. Complex fields are
// not tested here; their own plain fields come through this check in the nested conversion.
bool StructureToXMLConverter::PlainFieldFits(const zelkString& sRecord, StructureDataType* pField, int nOffset,
                                             int nLen)
{
    // Every element width is a multiple of its pack size: only the first one is aligned.
    const Layout layout = PlainLayout(pField);
    const long long nStart = layout.eKind == Kind::Boolean ? nOffset : Align(nOffset, layout.nPack);
    const long long nEnd = nStart + static_cast<long long>(layout.nElements) * layout.nWidth;
    if (nOffset >= 0 && nEnd <= nLen)
        return true;
    m_sRefusal.Format("Record shorter than its definition. Structure=%s, Field=%s, Needed=%lld, Length=%d",
                      sRecord.c_str(), pField->GetName().c_str(), nEnd, nLen);
    Warn("ConvertBinaryToXML: %s", m_sRefusal.c_str());
    return false;
}

int StructureToXMLConverter::AppendDataToXML(StructureDataType* pCurrent, DataStorageContainer* pXML,
                                             StructureDataMappingType* pDataMap, unsigned char* pSrc,
                                             int nCurrentOffset, int nSpaceLeft)
{
    if (pCurrent == nullptr)
        return nCurrentOffset;
    const Layout layout = PlainLayout(pCurrent);
    if (layout.eKind == Kind::Boolean)
        return ClampOffset(static_cast<long long>(nCurrentOffset) + layout.nElements);
    const zelkString sElement = pDataMap != nullptr ? pDataMap->GetDataElement() : zelkString();
    const zelkString sDataType = pCurrent->GetDataType();
    // Turns the remaining space back into an absolute end, since the elements are aligned from the
    // start of the data and not from the start of the field.
    const long long nEnd = static_cast<long long>(nCurrentOffset) + nSpaceLeft;
    long long nOffset = nCurrentOffset;
    std::vector<unsigned char> element;
    for (int i = 0; i < layout.nElements; ++i)
    {
        const long long nStart = Align(nOffset, layout.nPack);
        if (nStart < 0 || nStart + layout.nWidth > nEnd)
            break;
        element.assign(static_cast<size_t>(layout.nWidth) + 1, 0);
        std::memcpy(element.data(), pSrc + nStart, static_cast<size_t>(layout.nWidth));
        nOffset = nStart + layout.nWidth;

        zelkString sText;
        switch (layout.eKind)
        {
        case Kind::Enum:
        {
            // The cast restores the sign, so an enumeration value of -1, sent as four FF bytes, is
            // looked up as -1 and not as 4294967295.
            const int32_t nValue = static_cast<int32_t>(GetLittleEndian(element.data(), 4));
            if (sDataType == "integer")
                sText = SupportFunc::GetStrValue(static_cast<LONG>(nValue));
            else if (sDataType == "String")
                sText = GetEnumerationStringValue(pCurrent->GetType(), nValue);
            break;
        }
        case Kind::CharBoolean:
            // Any byte other than the configured true character reads as false, a zero byte
            // included. The comparison is exact, so a lower-case y is false while the character is
            // Y.
            sText = element[0] == static_cast<unsigned char>(m_CharBooleanTrue) ? "true" : "false";
            break;
        case Kind::CharInteger:
            // The byte is taken as signed whatever the platform's char is: 200 is sent as C8 and
            // reads back as -56.
            sText = SupportFunc::GetStrValue(static_cast<LONG>(static_cast<signed char>(element[0])));
            break;
        case Kind::CharString:
            // The zero after the field's bytes ends a text that fills it.
            sText = zelkString(reinterpret_cast<const char*>(element.data()));
            break;
        case Kind::Long:
            sText = SupportFunc::GetStrValue(static_cast<LONG>(static_cast<int32_t>(GetLittleEndian(element.data(), 4))));
            break;
        case Kind::Short:
            sText = SupportFunc::GetStrValue(static_cast<LONG>(static_cast<int16_t>(GetLittleEndian(element.data(), 2))));
            break;
        case Kind::CharOther:
        case Kind::Boolean:
        case Kind::Other:
            break;
        }
        // The offset has already moved past the element, so skipping it does not shift what
        // follows. An empty text leaves no node behind, and the document can hold fewer nodes than
        // the field has elements.
        if (sText.empty() || sElement.empty())
            continue;
        // The first element fills the node at the mapped path, creating it if needed. Later ones
        // must be appended under its parent, since setting the same path again would address the
        // node just written.
        if (i == 0)
        {
            if (pXML->NodeExists(sElement.c_str(), TRUE) || pXML->CreateDataContentNode(sElement.c_str()))
                pXML->SetDataStr(sElement.c_str(), sText.c_str(), TRUE);
            continue;
        }
        zelkString sParent;
        zelkString sName;
        // Appending needs a parent and a plain name. For a path that ends in an index, or has no
        // slash, the split fails and only the first element reaches the document.
        if (SplitDataElement(sElement, sParent, sName) && !sParent.empty() && !sName.empty())
            pXML->AppendStrDataContent(sParent.c_str(), sName.c_str(), sText.c_str());
    }
    return static_cast<int>(nOffset);
}

// The nSpaceLeft received here is the full length of the data, not what remains after
// nCurrentOffset, and is passed on unchanged as the nested conversion's length.
int StructureToXMLConverter::AppendComplexDataToXML(StructureDataType* pCurrent, DataStorageContainer* pXML,
                                                    StructureDataMappingType* pDataMap, unsigned char* pSrc,
                                                    int nCurrentOffset, int nSpaceLeft)
{
    const zelkString sElement = pDataMap != nullptr ? pDataMap->GetDataElement() : zelkString();
    if (pCurrent == nullptr || sElement.empty())
    {
        Warn("%s", "AppendComplexDataToXML: Invalid Data Map Entry");
        return nCurrentOffset;
    }
    const zelkString sType = pCurrent->GetType();
    StructurePacketDefType* pPacketDef = FindPacketDef(FetchDefinition(m_STConfig), sType);
    if (pPacketDef == nullptr)
    {
        Warn("%s", "AppendComplexDataToXML: Cannot find PacketDef");
        return nCurrentOffset;
    }
    // The nested conversion returns a document and not an offset, so the step from one repeat to
    // the next has to come from the definition.
    const int nNested = GetStructureLen(pPacketDef);
    if (nNested < 0)
        return -1;
    const int n = pCurrent->GetSize() > 1 ? pCurrent->GetSize() : 1;
    const int nAlign = GetLargestElementDataSize(sType);
    long long nOffset = nCurrentOffset;
    for (int j = 0; j < n; ++j)
    {
        nOffset = Align(nOffset, nAlign);
        XMLDataWrapper* pNested = nullptr;
        {
            NestingLevel level(*this);
            if (level.TooDeep(sType))
                return -1;
            pNested = ConvertBinaryToXML(sType, pSrc, nSpaceLeft, ClampOffset(nOffset));
        }
        // Null has two meanings. After a refusal the whole record is given up; without one, for
        // instance when no reference map names the structure, the repeat is left out and the
        // offset still moves past its bytes.
        if (pNested == nullptr && (m_bTooDeep || !m_sRefusal.empty()))
            return -1;
        if (pNested != nullptr)
        {
            // The first repeat is placed at the mapped path and later ones under its parent. Only
            // the parent is tested, because the element name from the split is not used: the
            // nested document brings its own root element.
            zelkString sParent;
            zelkString sName;
            if (j == 0)
                pXML->SetXMLDataContent(sElement.c_str(), pNested, true);
            else if (SplitDataElement(sElement, sParent, sName) && !sParent.empty())
                pXML->AppendXMLDataContent(sParent.c_str(), pNested);
            delete pNested;
        }
        // Held at INT_MAX so that a large size cannot carry the offset past the int range; the
        // final cast then keeps its value.
        nOffset = std::min<long long>(nOffset + nNested, INT_MAX);
    }
    return static_cast<int>(nOffset);
}
