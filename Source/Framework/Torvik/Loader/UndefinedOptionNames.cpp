// FrameworkLoader: the option names of the lane's option files that no definition holds.
// The store keeps them as implicit options, which nothing checks; a misspelt name would
// otherwise leave the option it meant at its default without a word.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigOptions.h"
#include "FrameworkLoader.h"
#include "SupportFunc.h"
#include "Torvik.h"

namespace
{

// The edit distance of two names, case ignored.
size_t Distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
    {
        size_t nDiagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            const size_t nAbove = row[j];
            const bool bSame = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                               std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, nDiagonal + (bSame ? 0 : 1)});
            nDiagonal = nAbove;
        }
    }
    return row[b.size()];
}

} // namespace

std::string FrameworkLoader::OptionFilePath(const zelkString& strFile)
{
    return std::filesystem::path(SupportFunc::GetPlatformPath(strFile.c_str()).c_str()).lexically_normal().string();
}

std::vector<std::string> FrameworkLoader::OptionNamesInFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string strText = text.str();
    static const std::regex kConfig("<Config\\b[^>]*\\bName\\s*=\\s*[\"']([^\"']*)[\"']");
    std::vector<std::string> names;
    for (std::sregex_iterator it(strText.begin(), strText.end(), kConfig), end; it != end; ++it)
        names.push_back((*it)[1].str());
    return names;
}

std::string FrameworkLoader::NearestOptionName(const std::string& strName, const std::vector<std::string>& defined)
{
    // Close: a slip of a few letters, not a different word.
    const size_t nMost = std::max<size_t>(2, strName.size() / 4);
    std::string strNearest;
    size_t nBest = nMost + 1;
    for (const std::string& strDefined : defined)
    {
        const size_t n = Distance(strName, strDefined);
        if (n < nBest)
        {
            nBest = n;
            strNearest = strDefined;
        }
    }
    return strNearest;
}

void FrameworkLoader::ReportUndefinedOptionNames(const std::vector<zelkString>& files)
{
    ConfigOptions* pStore = dynamic_cast<ConfigOptions*>(Torvik::GetSystemConfigOptions());
    if (pStore == nullptr)
        return;
    const std::vector<zelkString> implicit = pStore->GetImplicitNames();
    if (implicit.empty())
        return;
    std::set<std::string> undefined;
    for (const zelkString& strName : implicit)
        undefined.insert(strName.c_str());
    std::vector<std::string> defined;
    for (const zelkString& strName : pStore->GetDefinedNames())
        defined.push_back(strName.c_str());
    std::set<std::string> told;
    for (const zelkString& strFile : files)
    {
        const std::string strPath = OptionFilePath(strFile);
        for (const std::string& strName : OptionNamesInFile(strPath))
        {
            if (undefined.count(strName) == 0 || !told.insert(strPath + "\n" + strName).second)
                continue;
            const std::string strNearest = NearestOptionName(strName, defined);
            const std::string strGuess = strNearest.empty() ? "" : " (did you mean " + strNearest + "?)";
            std::fprintf(stderr,
                         "Option %s in %s has no definition%s: it is kept as an implicit option, which nothing "
                         "checks.\n",
                         strName.c_str(), strPath.c_str(), strGuess.c_str());
        }
    }
}
