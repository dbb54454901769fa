// crashstates: the states a power loss may leave of a program's money files, for the
// crash-state tests written as scripts (DiskStates.h).
//
//   crashstates declare <log> <root> <file>...  adds to the record, as the test's own
//       operations (lasting at once), each file given (a path under the root) that is there:
//       it was there before the record began, as it is now
//   crashstates states <log> <most> <kinds> <folder> <name>...  writes each distinct
//       state the disk may hold of the files named into <folder>/<n>/ (a file the state does
//       not hold is not there), with what it left out in <folder>/<n>.left-out, at most
//       <most> of the first parts and <most> more beside them; <kinds> is "whole" or a comma
//       list of "halves", "cuts", "zeros" and "names-alone" (DiskStates.h); prints how many operations the record holds, how many states there
//       are and, last, the kind of the last operation recorded ("-" for none)
//
// Exit 2 for arguments that do not read, 1 for a file that cannot be read or written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "DiskStates.h"

namespace
{

const char kUsage[] = "usage: crashstates declare <log> <root> <file>...\n"
                      "       crashstates states <log> <most> whole|<kind>[,<kind>]... <folder> <name>...\n"
                      "         kinds: halves, cuts, zeros, names-alone\n";

bool ReadWhole(const std::string& strPath, std::string& strText)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    strText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const std::string& strPath, const std::string& strText)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out << strText;
    out.close();
    return static_cast<bool>(out);
}

std::string Hex(const std::string& strData)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string strHex;
    strHex.reserve(strData.size() * 2);
    for (unsigned char ch : strData)
    {
        strHex += kDigits[ch >> 4];
        strHex += kDigits[ch & 15];
    }
    return strHex;
}

int Declare(const std::string& strLog, const std::string& strRoot, const std::vector<std::string>& files)
{
    std::string strLines;
    for (const std::string& strFile : files)
    {
        std::string strContents;
        if (!ReadWhole(strRoot + "/" + strFile, strContents))
            continue;
        const size_t nSlash = strFile.rfind('/');
        const std::string strName = nSlash == std::string::npos ? strFile : strFile.substr(nSlash + 1);
        const std::string strFolder = nSlash == std::string::npos ? "." : strFile.substr(0, nSlash);
        strLines += "XO " + strName + " " + strFolder + "\n";
        if (!strContents.empty())
            strLines += "XW " + strName + " 0 " + Hex(strContents) + "\n";
    }
    std::ofstream out(strLog, std::ios::binary | std::ios::app);
    out << strLines;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "crashstates: cannot write %s\n", strLog.c_str());
        return 1;
    }
    return 0;
}

int States(const std::string& strLog, size_t nMost, const CrashStates::Kinds& kinds, const std::string& strFolder,
           const std::vector<std::string>& names)
{
    std::string strText;
    if (!ReadWhole(strLog, strText))
    {
        std::fprintf(stderr, "crashstates: cannot read %s\n", strLog.c_str());
        return 1;
    }
    const std::vector<CrashStates::FileOp> ops = CrashStates::ReadFileOps(strText);
    const std::vector<CrashStates::DiskState> states = CrashStates::StatesTheDiskMayHold(ops, names, nMost, kinds);
    size_t nOperations = 0;
    std::string strLast = "-";
    for (const CrashStates::FileOp& op : ops)
    {
        if (op.bTests)
            continue;
        ++nOperations;
        strLast = CrashStates::ClassOf(op);
    }
    for (size_t n = 0; n < states.size(); ++n)
    {
        const std::string strState = strFolder + "/" + std::to_string(n);
        if (::mkdir(strState.c_str(), 0755) != 0 && errno != EEXIST)
        {
            std::fprintf(stderr, "crashstates: cannot make %s (%s)\n", strState.c_str(), std::strerror(errno));
            return 1;
        }
        bool bWritten = WriteWhole(strState + ".left-out", states[n].strLeftOut.empty() ? "nothing\n" : states[n].strLeftOut + "\n");
        for (const auto& file : states[n].files)
            bWritten = WriteWhole(strState + "/" + file.first, file.second) && bWritten;
        if (!bWritten)
        {
            std::fprintf(stderr, "crashstates: cannot write the state %s\n", strState.c_str());
            return 1;
        }
    }
    std::printf("%zu %zu %s\n", nOperations, states.size(), strLast.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "declare")
        return Declare(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    char* pEnd = nullptr;
    const unsigned long ulMost = args.size() >= 6 ? std::strtoul(args[2].c_str(), &pEnd, 10) : 0;
    CrashStates::Kinds kinds;
    if (args.size() >= 6 && args[0] == "states" && pEnd != nullptr && *pEnd == '\0' && ulMost >= 2 &&
        CrashStates::ReadKinds(args[3], kinds))
        return States(args[1], ulMost, kinds, args[4], std::vector<std::string>(args.begin() + 5, args.end()));
    std::fputs(kUsage, stderr);
    return 2;
}
