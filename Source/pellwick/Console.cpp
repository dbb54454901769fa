#include "Console.h"

#include <cctype>
#include <cstdio>

#include "PellwickState.h"

namespace Pellwick
{

namespace
{
bool g_bConsoleEnded = false;
}

int ReadChar()
{
    std::fflush(stdout);
    const int nChar = std::getchar();
    if (nChar == EOF)
    {
        g_bConsoleEnded = true;
        return -1;
    }
    return nChar;
}

bool InputEnded()
{
    return g_bConsoleEnded;
}

int ReadLine(char* szBuffer, int nMax, bool* pbCut, bool* pbEnded)
{
    int nKept = 0;
    bool bCut = false;
    bool bAny = false;
    bool bEnded = false;
    for (;;)
    {
        const int nChar = ReadChar();
        if (nChar < 0)
        {
            bEnded = !bAny;
            break;
        }
        bAny = true;
        if (nChar == '\n')
            break;
        if (nKept < nMax)
            szBuffer[nKept++] = static_cast<char>(nChar);
        else
            bCut = true;
    }
    szBuffer[nKept] = '\0';
    if (pbCut != nullptr)
        *pbCut = bCut;
    if (pbEnded != nullptr)
        *pbEnded = bEnded;
    return nKept;
}

int gets(char* szBuffer, int nMax)
{
    return ReadLine(szBuffer, nMax, nullptr, nullptr);
}

int ReadKey()
{
    char szLine[2];
    bool bEnded = false;
    ReadLine(szLine, 1, nullptr, &bEnded);
    if (bEnded)
        return -1;
    return szLine[0] == '\0' ? '\n' : static_cast<unsigned char>(szLine[0]);
}

void WaitEnterKey()
{
    std::printf("\nPress enter key to continue");
    ReadChar();
    std::printf("\n");
}

void Cls()
{
    const int nLines = Gbl_CommandLineValid ? 1 : 24;
    for (int n = 0; n < nLines; ++n)
        std::printf("\n");
}

int StringCmp(const char* szFirst, const char* szSecond)
{
    for (int n = 0;; ++n)
    {
        if (szFirst[n] == '\0')
            return 0;
        if (std::toupper(static_cast<unsigned char>(szFirst[n])) !=
            std::toupper(static_cast<unsigned char>(szSecond[n])))
            return -1;
    }
}

int StringFind(const char* szPattern, const char* szText)
{
    for (int n = 0; szText[n] != '\0'; ++n)
    {
        if (StringCmp(szPattern, szText + n) == 0)
            return 1;
    }
    return 0;
}

int StringLen(const char* szText)
{
    int n = 0;
    while (szText[n] != '\0')
        ++n;
    return n;
}

} // namespace Pellwick
