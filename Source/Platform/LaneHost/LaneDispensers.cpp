/*
 * Finds the classes that count as dispensers in a lane's configuration folder by reading its XML
 * files in two stages. The device entries are read first, and each is judged by the ending of its
 * factory method's name. Then the classes in the other files are looked up by the entry they refer
 * to, and the names of those that match go into the caller's set. One parser serves all the files
 * in turn, and the first file that cannot be read or parsed ends the search with a reason.
 */
#include "LaneDispensers.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include "XMLParserGuard.h"
#include "XercesScope.h"

XERCES_CPP_NAMESPACE_USE

namespace LaneHostApplication
{

namespace
{

const char* const kLane = "Lane";
const char* const kDeviceConfig = "DeviceConfig.xml";

std::string Utf8(const XMLCh* pText)
{
    if (pText == nullptr)
        return std::string();
    // The transcoder owns the UTF-8 buffer and frees it on return, so the bytes are copied out by
    // length.
    TranscodeToStr utf8(pText, "UTF-8");
    return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

std::basic_string<XMLCh> Wide(const char* szText)
{
    // transcode allocates the text from Xerces, so it goes back through XMLString::release once
    // the returned string has its own copy.
    XMLCh* pText = XMLString::transcode(szText);
    const std::basic_string<XMLCh> strText(pText);
    XMLString::release(&pText);
    return strText;
}

std::string Trimmed(const std::string& strText)
{
    const size_t nFirst = strText.find_first_not_of(" \t\r\n");
    if (nFirst == std::string::npos)
        return std::string();
    // For "  ab \n" the first kept position is 2 and the last is 3, so 3 - 2 + 1 = 2 characters
    // remain.
    return strText.substr(nFirst, strText.find_last_not_of(" \t\r\n") - nFirst + 1);
}

// The text of the first child element szTag of pElement, trimmed; empty without one.
std::string ChildText(const DOMElement* pElement, const char* szTag)
{
    const std::basic_string<XMLCh> strTag = Wide(szTag);
    // Only direct children are looked at, and the first with the tag decides, even when its text
    // is empty.
    for (const DOMElement* pChild = pElement->getFirstElementChild(); pChild != nullptr;
         pChild = pChild->getNextElementSibling())
        if (XMLString::equals(pChild->getTagName(), strTag.c_str()))
            return Trimmed(Utf8(pChild->getTextContent()));
    return std::string();
}

// The elements szTag anywhere below pBelow (in the whole of pDocument without one), in
// document order.
std::vector<const DOMElement*> ElementsOf(const DOMDocument* pDocument, const DOMElement* pBelow, const char* szTag)
{
    const std::basic_string<XMLCh> strTag = Wide(szTag);
    // The document owns this list, so it is not freed here. The pointers copied from it are valid
    // only as long as the document is.
    DOMNodeList* pList = pBelow != nullptr ? pBelow->getElementsByTagName(strTag.c_str())
                                           : pDocument->getElementsByTagName(strTag.c_str());
    std::vector<const DOMElement*> elements;
    for (XMLSize_t n = 0; n < pList->getLength(); ++n)
        elements.push_back(static_cast<const DOMElement*>(pList->item(n)));
    return elements;
}

bool MakesADispenser(const std::string& strMethod)
{
    for (const char* szEnd : {"Dispenser", "Recycler", "NoteHandler"})
    {
        const std::string strEnd = szEnd;
        // The name must be longer than the ending, so a bare "Recycler" does not count.
        // "CreateNoteRecycler" has 18 characters and the ending 8, so the comparison starts at
        // position 10. Case matters.
        if (strMethod.size() > strEnd.size() && strMethod.compare(strMethod.size() - strEnd.size(), strEnd.size(), strEnd) == 0)
            return true;
    }
    return false;
}

// The whole of the file strPath; false with why when it cannot be read.
bool ReadFile(const std::string& strPath, std::string& strBytes, std::string& strWhy)
{
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr)
    {
        // Kept at once, since building the message could change errno.
        const int nError = errno;
        strWhy = std::string(nError == ENOENT ? "not there" : "cannot be opened") + " (" + std::strerror(nError) + ")";
        return false;
    }
    char aBuffer[8192];
    size_t nRead = 0;
    // fread gives 0 both at the end of the file and on an error; ferror below tells the two apart.
    // Bytes are appended, so the caller passes an empty string.
    while ((nRead = std::fread(aBuffer, 1, sizeof aBuffer, pFile)) > 0)
        strBytes.append(aBuffer, nRead);
    const bool bFailed = std::ferror(pFile) != 0;
    const int nError = errno;
    std::fclose(pFile);
    if (bFailed)
        strWhy = std::string("cannot be read (") + std::strerror(nError) + ")";
    return !bFailed;
}

// One file of the folder parsed, as the lane's own parser would take it: no document type
// declaration, nothing fetched from outside.
class ParsedFile
{
public:
    ParsedFile()
    {
        m_parser.setValidationScheme(XercesDOMParser::Val_Never);
        // Without namespace processing, tags are matched exactly as written, any prefix included.
        m_parser.setDoNamespaces(false);
        m_parser.setLoadExternalDTD(false);
        m_parser.setDisableDefaultEntityResolution(true);
        // The parser keeps only a pointer to the handler, so m_errors is declared before it and is
        // destroyed after it.
        m_parser.setErrorHandler(&m_errors);
    }
    ParsedFile(const ParsedFile&) = delete;
    ParsedFile& operator=(const ParsedFile&) = delete;

    // The document of strPath; null with why when it cannot be read or does not parse.
    const DOMDocument* Parse(const std::string& strPath, std::string& strWhy)
    {
        // The input source reads straight from these bytes, so they must last until parse returns.
        std::string strBytes;
        if (!ReadFile(strPath, strBytes, strWhy))
            return nullptr;
        try
        {
            MemBufInputSource source(reinterpret_cast<const XMLByte*>(strBytes.data()), strBytes.size(),
                                     strPath.c_str());
            m_parser.parse(source);
        }
        catch (const SAXParseException& error)
        {
            strWhy = "no well-formed XML: line " + std::to_string(error.getLineNumber()) + ", column " +
                     std::to_string(error.getColumnNumber()) + ": " + Utf8(error.getMessage());
            return nullptr;
        }
        catch (const XMLException& error)
        {
            strWhy = "no well-formed XML: " + Utf8(error.getMessage());
            return nullptr;
        }
        catch (const DOMException& error)
        {
            strWhy = "no well-formed XML: " + Utf8(error.getMessage());
            return nullptr;
        }
        const DOMDocument* pDocument = m_parser.getDocument();
        if (pDocument == nullptr || pDocument->getDocumentElement() == nullptr)
        {
            strWhy = "no well-formed XML: it holds no element";
            return nullptr;
        }
        // The parser still owns the document: the caller must not release it, nor use it once this
        // object is gone.
        return pDocument;
    }

private:
    // Throws on every error and fatal error.
    HandlerBase m_errors;
    zelkGuardedDOMParser m_parser;
};

// The XML files of the folder strFolder, by name; false with why when it cannot be read.
bool XmlFilesOf(const std::string& strFolder, std::vector<std::string>& names, std::string& strWhy)
{
    DIR* pFolder = ::opendir(strFolder.c_str());
    if (pFolder == nullptr)
    {
        const int nError = errno;
        strWhy = std::string(nError == ENOENT ? "not there" : "cannot be opened") + " (" + std::strerror(nError) + ")";
        return false;
    }
    while (const dirent* pFile = ::readdir(pFolder))
    {
        // Copied because the next readdir may overwrite the entry.
        const std::string strName = pFile->d_name;
        if (strName.size() > 4 && strName.compare(strName.size() - 4, 4, ".xml") == 0)
            names.push_back(strName);
    }
    ::closedir(pFolder);
    // readdir promises no order; sorting makes the file named in an error the same on each run.
    std::sort(names.begin(), names.end());
    return true;
}

} // namespace

// All or nothing: on false the set is empty and strWhy names the folder or file, as in
// "Lane/DeviceConfig.xml: not there".
bool LaneDispensers(const std::string& strConfig, std::set<std::string>& dispensers, std::string& strWhy)
{
    dispensers.clear();
    const std::string strLane = strConfig + "/" + kLane;
    std::vector<std::string> files;
    if (!XmlFilesOf(strLane, files, strWhy))
    {
        strWhy = std::string(kLane) + ": " + strWhy;
        return false;
    }
    // The device entries first: the classes are judged by them.
    if (std::find(files.begin(), files.end(), kDeviceConfig) == files.end())
    {
        strWhy = std::string(kLane) + "/" + kDeviceConfig + ": not there";
        return false;
    }
    files.erase(std::find(files.begin(), files.end(), kDeviceConfig));
    files.insert(files.begin(), kDeviceConfig);

    // Declared before the parser so that it outlives it: Xerces must stay initialised as long as a
    // parser exists.
    XercesScope platform;
    ParsedFile parsed;
    // Device entry -> whether a dispenser's creator makes it.
    std::map<std::string, bool> entries;
    for (const std::string& strName : files)
    {
        std::string strFileWhy;
        const DOMDocument* pDocument = parsed.Parse(strLane + "/" + strName, strFileWhy);
        if (pDocument == nullptr)
        {
            strWhy = std::string(kLane) + "/" + strName + ": " + strFileWhy;
            // Drops the classes gathered from earlier files, so a partial set is never returned.
            dispensers.clear();
            return false;
        }
        if (strName == kDeviceConfig)
        {
            const std::basic_string<XMLCh> strNameAttribute = Wide("name");
            for (const DOMElement* pEntry : ElementsOf(pDocument, nullptr, "DeviceEntry"))
            {
                const std::string strEntry = Utf8(pEntry->getAttribute(strNameAttribute.c_str()));
                // An entry without a name cannot be referred to and is skipped. One without a
                // factory method is kept as no dispenser, and for a repeated name the last entry
                // stands.
                if (!strEntry.empty())
                    entries[strEntry] = MakesADispenser(ChildText(pEntry, "FactoryMethod"));
            }
            continue;
        }
        for (const DOMElement* pFactory : ElementsOf(pDocument, nullptr, "ClassFactory"))
            for (const DOMElement* pClass : ElementsOf(pDocument, pFactory, "Class"))
            {
                const auto entry = entries.find(ChildText(pClass, "ClassFactoryName"));
                const std::string strClass = ChildText(pClass, "ClassName");
                // A class whose entry is unknown is passed over without an error. The set absorbs
                // a class met twice, as happens when one factory element lies inside another.
                if (entry != entries.end() && entry->second && !strClass.empty())
                    dispensers.insert(strClass);
            }
    }
    return true;
}

} // namespace LaneHostApplication
