// A capture-error handler for the capture thread's tests, made by name as the capture
// configuration names its handler. It answers the number that the error text begins
// with (bit 1: take an extract, bit 2: shut down) and appends the parameters it was given
// as one line "Name=value;..." to ..\Capture\CaptureHandlerCalls.txt.
#include <cstdlib>
#include <fstream>
#include <string>

#include "FactoryBase.h"
#include "ParameterList.h"
#include "SupportFunc.h"

namespace
{

class TestCaptureHandler : public CaptureHandlerBase
{
public:
    long HandleCaptureError(ParameterList& params) override
    {
        std::string strLine;
        for (unsigned int i = 0; i < params.size(); ++i)
        {
            ParameterList::ParameterDataType* pEntry = params.ItemData(i);
            const std::string strValue = pEntry->dcType == ParameterList::dcBool ? (pEntry->bValue ? "true" : "false")
                                                                                  : std::string(pEntry->strValue);
            strLine += std::string(pEntry->ElementName) + "=" + strValue + ";";
        }
        std::ofstream out(SupportFunc::GetPlatformPath("..\\Capture\\CaptureHandlerCalls.txt").c_str(), std::ios::app);
        out << strLine << '\n';
        ParameterList::ParameterDataType* pMessage = params.ItemDataByName("OutputMessage");
        return pMessage != nullptr ? std::atol(pMessage->strValue.c_str()) : 0;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) CaptureHandlerBase* CreateNewTestCaptureHandler()
{
    return new TestCaptureHandler();
}
