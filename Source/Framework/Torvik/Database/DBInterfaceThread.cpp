#include "DBInterfaceThread.h"

#include <memory>
#include <vector>

#include "CaptureSupport.h"
#include "TorvikFactory.h"
#include "ValueLookupBase.h"

namespace
{

// The option text that is read: longer values are cut.
const size_t kMaxOptionListLength = 1023;

// A capture support of the test's own, carrying the thread class's names; null without
// the core factory.
std::unique_ptr<CaptureSupport> NewListCaptureSupport()
{
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    if (pFactory == nullptr)
        return nullptr;
    std::unique_ptr<CaptureSupport> pCapture(pFactory->CreateNewCaptureSupport(false));
    if (pCapture != nullptr)
    {
        pCapture->SetClassName("");
        pCapture->SetSubSystemName("DBInterfaceThread");
        pCapture->SetUniqueName("DBInterfaceThread");
    }
    return pCapture;
}

zelkString ReadOptionList(const zelkString& OptionName)
{
    zelkString strValue;
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    if (pOptions == nullptr)
        return strValue;
    zelkString strSource;
    pOptions->GetStringValue(OptionName, strValue, strSource);
    if (strValue.size() > kMaxOptionListLength)
        strValue.resize(kMaxOptionListLength);
    return strValue;
}

// The pieces between ";" separators, trimmed of spaces; pieces that trim to nothing are
// dropped, since the empty text would occur in every error text.
std::vector<zelkString> SplitOptionList(const zelkString& strList)
{
    std::vector<zelkString> pieces;
    size_t nStart = 0;
    while (nStart <= strList.size())
    {
        size_t nEnd = strList.find(';', nStart);
        if (nEnd == zelkString::npos)
            nEnd = strList.size();
        const size_t nFirst = strList.find_first_not_of(' ', nStart);
        if (nFirst != zelkString::npos && nFirst < nEnd)
        {
            const size_t nLast = strList.find_last_not_of(' ', nEnd - 1);
            pieces.push_back(zelkString(strList.substr(nFirst, nLast - nFirst + 1)));
        }
        nStart = nEnd + 1;
    }
    return pieces;
}

} // namespace

bool DBInterfaceThread::IsErrorFoundInOptionList(zelkString sError, zelkString OptionName)
{
    std::unique_ptr<CaptureSupport> pCapture;
    bool bFound = false;
    try
    {
        pCapture = NewListCaptureSupport();
        for (const zelkString& strPiece : SplitOptionList(ReadOptionList(OptionName)))
        {
            if (sError.find(strPiece) == zelkString::npos)
                continue;
            bFound = true;
            if (pCapture != nullptr)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, __FILE__, __LINE__,
                                     "[%s] IsErrorFoundInOptionList returning true because of SQL Error: %s",
                                     OptionName.c_str(), strPiece.c_str());
            break;
        }
    }
    catch (...)
    {
        if (pCapture != nullptr)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                 "[%s] Unknown Exception Processing SQL State Error ", OptionName.c_str());
    }
    return bFound;
}
