// CaptureSupport: names, switches and the capture call.
#include "CaptureSupport.h"

#include <cstdarg>

#include "SyncTools.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

std::atomic<bool> CaptureSupport::m_bEnableDebugCapture(false);
std::atomic<bool> CaptureSupport::m_bEnableNormalCapture(true);

namespace
{

// The source file name without its directory ("\" or "/" separated); a name that ends
// in a separator is kept whole.
zelkString StripSourceDirectory(LPCTSTR szCaptureSourceFileName)
{
    const zelkString strOriginal(szCaptureSourceFileName);
    zelkString strPath(strOriginal);
    for (char& ch : strPath)
    {
        if (ch == '/')
            ch = '\\';
    }
    const size_t nSlash = strPath.rfind('\\');
    if (nSlash == zelkString::npos || nSlash + 1 == strPath.size())
        return strOriginal;
    return zelkString(strPath.substr(nSlash + 1));
}

} // namespace

CaptureSupport::CaptureSupport(bool bMakeThreadSafe) : m_pThreadGuard(nullptr)
{
    if (bMakeThreadSafe)
        m_pThreadGuard = new ZelkQuor::SyncMutex();
}

CaptureSupport::~CaptureSupport()
{
    delete m_pThreadGuard;
}

void CaptureSupport::CaptureExt(CaptureLevelType::ContainedValues eCaptureLevel, int /*nAdditionalParams*/,
                                LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine,
                                LPCTSTR szFormatString, ...)
{
    if (eCaptureLevel == CaptureLevelType::CAPTURE_LEVEL_DEBUG && !m_bEnableDebugCapture)
        return;
    if (eCaptureLevel == CaptureLevelType::CAPTURE_LEVEL_NORMAL && !m_bEnableNormalCapture)
        return;

    va_list args;
    va_start(args, szFormatString);
    WriteFormatted(eCaptureLevel, szCaptureSourceFileName, uiCaptureSourceFileLine, nullptr, szFormatString, args);
    va_end(args);
}

void CaptureSupport::DebugCaptureXMLContent(XMLDataWrapper* pXML, int /*nAdditionalParams*/,
                                            LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine,
                                            LPCTSTR szFormatString, ...)
{
    if (!m_bEnableDebugCapture)
        return;

    va_list args;
    va_start(args, szFormatString);
    WriteFormatted(CaptureLevelType::CAPTURE_LEVEL_DEBUG, szCaptureSourceFileName, uiCaptureSourceFileLine, pXML,
                   szFormatString, args);
    va_end(args);
}

void CaptureSupport::WriteFormatted(CaptureLevelType::ContainedValues eCaptureLevel, LPCTSTR szCaptureSourceFileName,
                                    unsigned int uiCaptureSourceFileLine, XMLDataWrapper* pXML,
                                    LPCTSTR szFormatString, va_list& args)
{
    try
    {
        zelkString strText;
        strText.FormatWithArgumentList(szFormatString, args);
        if (pXML != nullptr)
            strText += pXML->GetContainedXML(TRUE, false);
        WriteLine(eCaptureLevel, szCaptureSourceFileName, uiCaptureSourceFileLine, strText);
    }
    catch (...)
    {
        try
        {
            WriteLine(eCaptureLevel, szCaptureSourceFileName, uiCaptureSourceFileLine,
                      zelkString("(CAPTURE FORMATTING NOT VALID): ") + zelkString(szFormatString));
        }
        catch (...)
        {
        }
    }
}

void CaptureSupport::WriteLine(CaptureLevelType::ContainedValues eCaptureLevel, LPCTSTR szCaptureSourceFileName,
                               unsigned int uiCaptureSourceFileLine, const zelkString& strText)
{
    const zelkString strLevel = CaptureLevelType(static_cast<int>(eCaptureLevel)).StringOf();
    const zelkString strFile = StripSourceDirectory(szCaptureSourceFileName);
    const zelkString strClass = Torvik::GetShortClassName(GetClassName().c_str());
    const zelkString strSubSystem = GetSubSystemName();
    const zelkString strUnique = GetUniqueName();
    Trace("Capture Thread not running :: %s %s [ %s(%u), %s, %s ] %s", strLevel.c_str(), strClass.c_str(),
          strFile.c_str(), uiCaptureSourceFileLine, strSubSystem.c_str(), strUnique.c_str(), strText.c_str());
}

void CaptureSupport::SetSubSystemName(LPCTSTR szSubSystemName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strSubSystemName = szSubSystemName;
}

void CaptureSupport::SetClassName(LPCTSTR szClassName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strClassName = szClassName;
}

void CaptureSupport::SetUniqueName(LPCTSTR szUniqueName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strUniqueName = szUniqueName;
}

zelkString CaptureSupport::GetSubSystemName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strSubSystemName;
}

zelkString CaptureSupport::GetClassName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strClassName;
}

zelkString CaptureSupport::GetUniqueName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strUniqueName;
}

void CaptureSupport::SetEnableDebugCapture(bool bEnable)
{
    m_bEnableDebugCapture = bEnable;
}

bool CaptureSupport::GetEnableDebugCapture()
{
    return m_bEnableDebugCapture;
}

void CaptureSupport::SetEnableNormalCapture(bool bEnable)
{
    m_bEnableNormalCapture = bEnable;
}

bool CaptureSupport::GetEnableNormalCapture()
{
    return m_bEnableNormalCapture;
}
