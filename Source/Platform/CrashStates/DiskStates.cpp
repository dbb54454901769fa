// The states a power loss may leave of the money files (DiskStates.h).
#include "DiskStates.h"

#include <sstream>

namespace CrashStates
{

namespace
{

std::string Unhex(const std::string& strHex)
{
    std::string strData;
    for (size_t n = 0; n + 1 < strHex.size(); n += 2)
        strData += static_cast<char>(std::stoi(strHex.substr(n, 2), nullptr, 16));
    return strData;
}

} // namespace

std::vector<FileOp> ReadFileOps(const std::string& strLog)
{
    std::vector<FileOp> ops;
    std::istringstream lines(strLog);
    for (std::string strLine; std::getline(lines, strLine);)
    {
        if (strLine.empty())
            continue;
        FileOp op;
        size_t nAt = 0;
        if (strLine[0] == 'X')
        {
            op.bTests = true;
            nAt = 1;
        }
        op.chKind = strLine[nAt];
        std::vector<std::string> words;
        for (size_t nStart = nAt + 2; nStart < strLine.size();)
        {
            size_t nEnd = strLine.find(' ', nStart);
            if (nEnd == std::string::npos)
                nEnd = strLine.size();
            words.push_back(strLine.substr(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
        if (!words.empty())
            op.strName = words[0];
        if (op.chKind == 'R' && words.size() > 1)
            op.strOther = words[1];
        if ((op.chKind == 'W' || op.chKind == 'T') && words.size() > 1)
            op.llAt = std::stoll(words[1]);
        if (op.chKind == 'W' && words.size() > 2)
            op.strData = Unhex(words[2]);
        ops.push_back(op);
    }
    return ops;
}

std::string ClassOf(const FileOp& op)
{
    if (op.strName.empty())
        return std::string(1, op.chKind);
    const size_t nTemporary = op.strName.find(".tmp.");
    return std::string(1, op.chKind) + " " + op.strName.substr(0, nTemporary) +
           (nTemporary != std::string::npos ? " (temporary)" : "");
}

std::vector<DiskState> StatesTheDiskMayHold(const std::vector<FileOp>& ops, const std::vector<std::string>& files,
                                            size_t nMostStates)
{
    struct Inode
    {
        std::vector<const FileOp*> changes;
        size_t nSynced = 0;
    };
    struct NameChange
    {
        char chKind;
        std::string strName;
        std::string strOther;
        size_t nInode;
    };
    std::vector<Inode> inodes;
    std::vector<NameChange> names;
    size_t nNamesLasting = 0;
    std::map<std::string, size_t> now;
    const auto lastAll = [&](size_t nInode) {
        inodes[nInode].nSynced = inodes[nInode].changes.size();
        nNamesLasting = names.size();
    };
    for (const FileOp& op : ops)
    {
        switch (op.chKind)
        {
        case 'O':
            inodes.emplace_back();
            now[op.strName] = inodes.size() - 1;
            names.push_back({'O', op.strName, "", inodes.size() - 1});
            break;
        case 'W':
        case 'T':
            if (now.count(op.strName) == 0)
            {
                // Written before the record began (never, in these runs): as if created then.
                inodes.emplace_back();
                now[op.strName] = inodes.size() - 1;
                names.push_back({'O', op.strName, "", inodes.size() - 1});
            }
            inodes[now[op.strName]].changes.push_back(&op);
            break;
        case 'S':
            if (now.count(op.strName) != 0)
                inodes[now[op.strName]].nSynced = inodes[now[op.strName]].changes.size();
            break;
        case 'R':
            if (now.count(op.strName) != 0)
            {
                names.push_back({'R', op.strName, op.strOther, now[op.strName]});
                now[op.strOther] = now[op.strName];
                now.erase(op.strName);
            }
            break;
        case 'U':
            if (now.count(op.strName) != 0)
            {
                names.push_back({'U', op.strName, "", now[op.strName]});
                now.erase(op.strName);
            }
            break;
        case 'D':
            nNamesLasting = names.size();
            break;
        default:
            break;
        }
        if (op.bTests && now.count(op.strName) != 0)
            lastAll(now[op.strName]);
        else if (op.bTests)
            nNamesLasting = names.size();
    }
    // The choices: how many of the name changes after the folder's last sync, and of each
    // file's writes after its last sync, the disk holds.
    std::vector<size_t> radix{names.size() - nNamesLasting + 1};
    std::vector<size_t> pending;
    for (size_t n = 0; n < inodes.size(); ++n)
    {
        if (inodes[n].changes.size() > inodes[n].nSynced)
        {
            pending.push_back(n);
            radix.push_back(inodes[n].changes.size() - inodes[n].nSynced + 1);
        }
    }
    size_t nCombinations = 1;
    for (size_t nChoices : radix)
        nCombinations *= nChoices;
    std::vector<DiskState> states;
    for (size_t nCombination = 0; nCombination < nCombinations; ++nCombination)
    {
        std::vector<size_t> choice;
        for (size_t n = 0, nLeft = nCombination; n < radix.size(); ++n, nLeft /= radix[n - 1])
            choice.push_back(nLeft % radix[n]);
        DiskState state;
        std::map<std::string, size_t> held;
        for (size_t n = 0; n < nNamesLasting + choice[0]; ++n)
        {
            const NameChange& change = names[n];
            if (change.chKind == 'O')
                held[change.strName] = change.nInode;
            else if (change.chKind == 'R')
            {
                held[change.strOther] = change.nInode;
                held.erase(change.strName);
            }
            else
                held.erase(change.strName);
        }
        if (choice[0] + 1 < radix[0])
            state.strLeftOut += std::to_string(radix[0] - 1 - choice[0]) + " name changes; ";
        for (const std::string& strMoney : files)
        {
            if (held.count(strMoney) == 0)
                continue;
            const size_t nInode = held[strMoney];
            size_t nKept = inodes[nInode].changes.size();
            for (size_t n = 0; n < pending.size(); ++n)
            {
                if (pending[n] == nInode)
                {
                    nKept = inodes[nInode].nSynced + choice[n + 1];
                    if (nKept < inodes[nInode].changes.size())
                        state.strLeftOut += std::to_string(inodes[nInode].changes.size() - nKept) + " writes of " + strMoney + "; ";
                }
            }
            std::string strContents;
            for (size_t n = 0; n < nKept; ++n)
            {
                const FileOp& change = *inodes[nInode].changes[n];
                if (change.chKind == 'T')
                    strContents.resize(static_cast<size_t>(change.llAt));
                else
                {
                    const size_t nAt = static_cast<size_t>(change.llAt);
                    if (strContents.size() < nAt + change.strData.size())
                        strContents.resize(nAt + change.strData.size());
                    strContents.replace(nAt, change.strData.size(), change.strData);
                }
            }
            state.files[strMoney] = strContents;
        }
        states.push_back(state);
    }
    // More than can be tried: an even sample, the first (nothing after the syncs) and the
    // last (everything) among them.
    if (states.size() > nMostStates)
    {
        std::vector<DiskState> sample;
        for (size_t n = 0; n < nMostStates; ++n)
            sample.push_back(states[n * (states.size() - 1) / (nMostStates - 1)]);
        states.swap(sample);
    }
    return states;
}

} // namespace CrashStates
