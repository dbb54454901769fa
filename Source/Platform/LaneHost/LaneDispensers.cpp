#include "LaneDispensers.h"

#include <dirent.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace LaneHostApplication
{

namespace
{

// The text of each element <strTag ...>...</strTag> of strText, in order (its opening tag's
// attributes first).
std::vector<std::string> ElementsOf(const std::string& strText, const std::string& strTag)
{
    std::vector<std::string> elements;
    const std::string strClose = "</" + strTag + ">";
    size_t nAt = 0;
    while ((nAt = strText.find("<" + strTag, nAt)) != std::string::npos)
    {
        const size_t nOpenEnd = strText.find('>', nAt);
        if (nOpenEnd == std::string::npos)
            break;
        // <Class> is not <ClassName>: the tag ends at a blank or '>'.
        const char cAfter = strText[nAt + 1 + strTag.size()];
        if (cAfter != '>' && cAfter != ' ' && cAfter != '\t' && cAfter != '\r' && cAfter != '\n')
        {
            nAt = nOpenEnd;
            continue;
        }
        const size_t nEnd = strText.find(strClose, nOpenEnd);
        if (nEnd == std::string::npos)
            break;
        elements.push_back(strText.substr(nAt + 1 + strTag.size(), nEnd - nAt - 1 - strTag.size()));
        nAt = nEnd + strClose.size();
    }
    return elements;
}

std::string FileText(const std::string& strPath)
{
    std::ifstream file(strPath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text between "<strTag>" and "</strTag>" in strElement, trimmed; empty when absent.
std::string ChildText(const std::string& strElement, const std::string& strTag)
{
    const std::vector<std::string> children = ElementsOf(strElement, strTag);
    if (children.empty())
        return std::string();
    // Past its opening tag's attributes.
    const std::string strText = children.front().substr(children.front().find('>') + 1);
    const size_t nFirst = strText.find_first_not_of(" \t\r\n");
    const size_t nLast = strText.find_last_not_of(" \t\r\n");
    return nFirst == std::string::npos ? std::string() : strText.substr(nFirst, nLast - nFirst + 1);
}

bool MakesADispenser(const std::string& strMethod)
{
    for (const char* szEnd : {"Dispenser", "Recycler", "NoteHandler"})
    {
        const std::string strEnd = szEnd;
        if (strMethod.size() > strEnd.size() && strMethod.compare(strMethod.size() - strEnd.size(), strEnd.size(), strEnd) == 0)
            return true;
    }
    return false;
}

} // namespace

std::set<std::string> LaneDispensers(const std::string& strConfig)
{
    const std::string strLane = strConfig + "/Lane";
    // Device entry -> whether a dispenser's creator makes it.
    std::map<std::string, bool> entries;
    for (const std::string& strEntry : ElementsOf(FileText(strLane + "/DeviceConfig.xml"), "DeviceEntry"))
    {
        const size_t nName = strEntry.find("name=\"");
        const size_t nEnd = nName == std::string::npos ? std::string::npos : strEntry.find('"', nName + 6);
        if (nEnd != std::string::npos)
            entries[strEntry.substr(nName + 6, nEnd - nName - 6)] = MakesADispenser(ChildText(strEntry, "FactoryMethod"));
    }
    std::set<std::string> dispensers;
    DIR* pFolder = ::opendir(strLane.c_str());
    if (pFolder == nullptr)
        return dispensers;
    while (const dirent* pFile = ::readdir(pFolder))
    {
        const std::string strName = pFile->d_name;
        if (strName.size() < 4 || strName.compare(strName.size() - 4, 4, ".xml") != 0)
            continue;
        for (const std::string& strFactory : ElementsOf(FileText(strLane + "/" + strName), "ClassFactory"))
            for (const std::string& strClass : ElementsOf(strFactory, "Class"))
            {
                const auto entry = entries.find(ChildText(strClass, "ClassFactoryName"));
                if (entry != entries.end() && entry->second)
                    dispensers.insert(ChildText(strClass, "ClassName"));
            }
    }
    ::closedir(pFolder);
    return dispensers;
}

} // namespace LaneHostApplication
