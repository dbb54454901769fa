// For the programs that turn scans into item identifiers outside a lane tree (the scanner
// fuzz target and benchmark): the repository's configuration files read by absolute path,
// and its base data template ("SchemaTransform") registered through a transformer
// configuration in a temporary file, before the XML engine starts.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DocumentManager.h"

namespace RepositoryConfig
{

// The text of strConfigDir/strName; empty when it cannot be read.
inline std::string ReadFile(const std::string& strConfigDir, const std::string& strName)
{
    std::ifstream in(strConfigDir + "/" + strName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary transformer configuration's path, which the caller removes when the engine
// is gone; empty when none could be written.
// With bDeviceTemplate the device control packets' "DeviceTemplate" is registered too.
inline std::string RegisterBaseTemplate(const std::string& strConfigDir, bool bDeviceTemplate = false)
{
    char szPath[] = "/tmp/LaneBaseTemplateXXXXXX";
    const int nFile = mkstemp(szPath);
    if (nFile < 0)
        return std::string();
    const std::string strTemplates = strConfigDir + "/Templates/";
    std::string strLine = "SchemaTransform:" + strTemplates + "SchemaTypes.xml:" + strTemplates +
                          "SchemaTransform.xsl~DataPrefix;ComplexType;\n";
    if (bDeviceTemplate)
        strLine += "DeviceTemplate:" + strTemplates + "DeviceTemplate.xsl:" + strTemplates +
                   "DeviceTemplate.xsl~RootElement;XMLType;\n";
    const bool bWritten = write(nFile, strLine.c_str(), strLine.size()) == static_cast<ssize_t>(strLine.size());
    close(nFile);
    if (!bWritten)
    {
        std::remove(szPath);
        return std::string();
    }
    DocumentManager::AppendTransformerConfigPath(szPath);
    return szPath;
}

} // namespace RepositoryConfig
