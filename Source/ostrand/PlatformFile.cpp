#include "PlatformFile.h"

#include <cstdlib>

#include "SupportFunc.h"
#include "SyncTools.h"

FILE* OpenPlatformFile(const char* szPath, const char* szMode)
{
    const zelkString strLocalPath = SupportFunc::GetPlatformPath(szPath);
    const zelkStringToMultiByte szLocalPath(strLocalPath);
    return std::fopen(szLocalPath.GetReadOnlyBuffer(), szMode);
}

void RemovePlatformFile(const char* szPath)
{
    const zelkString strLocalPath = SupportFunc::GetPlatformPath(szPath);
    const zelkStringToMultiByte szLocalPath(strLocalPath);
    std::remove(szLocalPath.GetReadOnlyBuffer());
}

namespace
{

double TestTimeScale()
{
    const zelkString strScale = SupportFunc::GetEnvironmentVariable("OSTRAND_TEST_TIME_SCALE");
    if (strScale.empty())
        return 1.0;
    char* pEnd = nullptr;
    const double dScale = std::strtod(strScale.c_str(), &pEnd);
    if (pEnd == strScale.c_str() || *pEnd != '\0' || !(dScale >= 0.0 && dScale <= 1.0))
        return 1.0;
    return dScale;
}

} // namespace

void OstrandSleep(unsigned long nMilliseconds)
{
    static const double s_dScale = TestTimeScale();
    if (s_dScale < 1.0 && nMilliseconds != 0xFFFFFFFFul)
        nMilliseconds = static_cast<unsigned long>(nMilliseconds * s_dScale);
    ZelkQuor::LinuxThreadTools::LinuxSleep(nMilliseconds);
}
