// The states a power loss may leave of the money files (DiskStates.h).
#include "DiskStates.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

namespace CrashStates
{

namespace
{

int Nibble(char ch)
{
    return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
}

std::string Unhex(const std::string& strHex)
{
    std::string strData(strHex.size() / 2, '\0');
    for (size_t n = 0; n < strData.size(); ++n)
        strData[n] = static_cast<char>(Nibble(strHex[2 * n]) << 4 | Nibble(strHex[2 * n + 1]));
    return strData;
}

// The last component of a folder's path as the log gives it (a folder named from the test's
// root stays as it is).
std::string FolderLabel(const std::string& strFolder)
{
    if (strFolder.empty() || strFolder[0] != '/')
        return strFolder;
    return strFolder.substr(strFolder.rfind('/') + 1);
}

// A file's changes after its last sync that the disk may hold: so many whole, and the next
// one (a write) torn, its first bytes kept, or its extent as zeros.
struct Kept
{
    size_t nWhole = 0;
    size_t nTorn = 0; // bytes of the next write kept (0: none)
    bool bZeros = false;
};

// What a disk writes at once: a power loss may cut a write at its boundaries.
const size_t SECTOR = 512;

// The mixed-radix digits of nIndex.
std::vector<size_t> Digits(unsigned long long ullIndex, const std::vector<size_t>& radix)
{
    std::vector<size_t> digits;
    for (size_t nChoices : radix)
    {
        digits.push_back(static_cast<size_t>(ullIndex % nChoices));
        ullIndex /= nChoices;
    }
    return digits;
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
        // A folder's sync and its failure name the folder; a creation, rename and removal
        // name it last.
        const size_t nFolderAt = op.chKind == 'D' || op.chKind == 'F' ? 0 : op.chKind == 'R' ? 2 : op.chKind == 'O' || op.chKind == 'U' ? 1 : words.size();
        if (nFolderAt < words.size())
            op.strFolder = words[nFolderAt];
        if (!words.empty() && op.chKind != 'D' && op.chKind != 'F')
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
        return std::string(1, op.chKind) + (op.strFolder.empty() ? "" : " " + FolderLabel(op.strFolder));
    const size_t nTemporary = op.strName.find(".tmp.");
    return std::string(1, op.chKind) + " " + op.strName.substr(0, nTemporary) +
           (nTemporary != std::string::npos ? " (temporary)" : "");
}

std::vector<DiskState> StatesTheDiskMayHold(const std::vector<FileOp>& ops, const std::vector<std::string>& files,
                                            size_t nMostStates, const Kinds& kinds)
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
    // Each folder's name changes in their order, and how many of them last (its last sync's).
    struct Folder
    {
        std::vector<NameChange> names;
        size_t nLasting = 0;
    };
    std::vector<Inode> inodes;
    std::map<std::string, Folder> folders;
    // Each change of a name, by its folder and its place there, in their order.
    std::vector<std::pair<std::string, size_t>> order;
    std::map<std::string, size_t> now;
    std::map<std::string, std::string> folderOf;
    const auto allLast = [&] {
        for (auto& folder : folders)
            folder.second.nLasting = folder.second.names.size();
    };
    const auto changeName = [&](const std::string& strFolder, NameChange change) {
        Folder& folder = folders[strFolder];
        order.emplace_back(strFolder, folder.names.size());
        folder.names.push_back(std::move(change));
    };
    for (const FileOp& op : ops)
    {
        switch (op.chKind)
        {
        case 'O':
            inodes.emplace_back();
            now[op.strName] = inodes.size() - 1;
            folderOf[op.strName] = op.strFolder;
            changeName(op.strFolder, {'O', op.strName, "", inodes.size() - 1});
            break;
        case 'W':
        case 'T':
            if (now.count(op.strName) == 0)
            {
                // Written before the record began: there before it, its name lasting.
                inodes.emplace_back();
                now[op.strName] = inodes.size() - 1;
                changeName(folderOf[op.strName], {'O', op.strName, "", inodes.size() - 1});
                folders[folderOf[op.strName]].nLasting = folders[folderOf[op.strName]].names.size();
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
                changeName(op.strFolder, {'R', op.strName, op.strOther, now[op.strName]});
                now[op.strOther] = now[op.strName];
                folderOf[op.strOther] = op.strFolder;
                now.erase(op.strName);
            }
            break;
        case 'U':
            if (now.count(op.strName) != 0)
            {
                changeName(op.strFolder, {'U', op.strName, "", now[op.strName]});
                now.erase(op.strName);
            }
            break;
        case 'D':
            // A record without the folder's name is of a program with one folder.
            if (op.strFolder.empty())
                allLast();
            else
                folders[op.strFolder].nLasting = folders[op.strFolder].names.size();
            break;
        default:
            break;
        }
        if (op.bTests && now.count(op.strName) != 0)
            inodes[now[op.strName]].nSynced = inodes[now[op.strName]].changes.size();
        if (op.bTests)
            allLast();
    }
    // The choices: how many of each folder's name changes after its last sync, and of each
    // file's changes after its last sync, the disk holds. Only the files that some choice of
    // the names leaves under a money file's name count.
    std::vector<std::string> unsynced;
    std::vector<size_t> radix;
    for (const auto& folder : folders)
    {
        if (folder.second.names.size() > folder.second.nLasting)
        {
            unsynced.push_back(folder.first);
            radix.push_back(folder.second.names.size() - folder.second.nLasting + 1);
        }
    }
    const size_t nNameDigits = radix.size();
    // The names held when the changes of names held are those isHeld(folder, its place there)
    // says.
    const auto heldWhere = [&](const auto& isHeld) {
        std::map<std::string, size_t> held;
        for (const auto& change : order)
        {
            if (!isHeld(change.first, change.second))
                continue;
            const NameChange& name = folders.at(change.first).names[change.second];
            if (name.chKind == 'O')
                held[name.strName] = name.nInode;
            else if (name.chKind == 'R')
            {
                held[name.strOther] = name.nInode;
                held.erase(name.strName);
            }
            else
                held.erase(name.strName);
        }
        return held;
    };
    // The names each choice of the name changes holds: of each folder's changes after its last
    // sync, as many first ones as its digit says.
    const auto heldBy = [&](const std::vector<size_t>& digits) {
        return heldWhere([&](const std::string& strFolder, size_t nPlace) {
            const auto unsyncedAt = std::find(unsynced.begin(), unsynced.end(), strFolder);
            return nPlace < folders.at(strFolder).nLasting +
                                (unsyncedAt == unsynced.end() ? 0 : digits[static_cast<size_t>(unsyncedAt - unsynced.begin())]);
        });
    };
    std::set<size_t> named;
    {
        unsigned long long ullNameChoices = 1;
        for (size_t nChoices : radix)
            ullNameChoices *= nChoices;
        for (unsigned long long ull = 0; ull < ullNameChoices; ++ull)
        {
            const std::map<std::string, size_t> held = heldBy(Digits(ull, radix));
            for (const std::string& strMoney : files)
                if (held.count(strMoney) != 0)
                    named.insert(held.at(strMoney));
        }
    }
    std::vector<size_t> pending;
    std::vector<std::vector<Kept>> keepable;
    for (size_t nInode : named)
    {
        const Inode& inode = inodes[nInode];
        if (inode.changes.size() <= inode.nSynced)
            continue;
        std::vector<Kept> choices;
        for (size_t nWhole = inode.nSynced; nWhole <= inode.changes.size(); ++nWhole)
        {
            choices.push_back({nWhole, 0, false});
            if (!kinds.bHalves || nWhole == inode.changes.size() || inode.changes[nWhole]->chKind != 'W')
                continue;
            // Torn: the first half of what it writes up to its last byte that is not zero (the
            // zeros kept beyond a record are no part of it).
            const std::string& strData = inode.changes[nWhole]->strData;
            const size_t nLastByte = strData.find_last_not_of('\0');
            const size_t nTorn = nLastByte == std::string::npos ? 0 : (nLastByte + 1) / 2;
            if (nTorn > 0)
                choices.push_back({nWhole, nTorn, false});
        }
        pending.push_back(nInode);
        radix.push_back(choices.size());
        keepable.push_back(std::move(choices));
    }
    // The files the names held hold, each pending file's changes kept as its Kept says.
    const auto build = [&](const std::map<std::string, size_t>& held, const std::vector<Kept>& keptOfPending,
                           const std::string& strNamesLeftOut) {
        DiskState state;
        state.strLeftOut = strNamesLeftOut;
        for (const std::string& strMoney : files)
        {
            if (held.count(strMoney) == 0)
                continue;
            const size_t nInode = held.at(strMoney);
            const Inode& inode = inodes[nInode];
            Kept kept{inode.changes.size(), 0, false};
            const auto pendingAt = std::find(pending.begin(), pending.end(), nInode);
            if (pendingAt != pending.end())
            {
                kept = keptOfPending[static_cast<size_t>(pendingAt - pending.begin())];
                if (kept.nWhole < inode.changes.size())
                    state.strLeftOut += std::to_string(inode.changes.size() - kept.nWhole) + " writes of " + strMoney +
                                        (kept.bZeros       ? " (the first's bytes as zeros)"
                                         : kept.nTorn > 0 ? " (the first cut after " + std::to_string(kept.nTorn) + " bytes)"
                                                          : "") +
                                        "; ";
            }
            const bool bPart = kept.nTorn > 0 || kept.bZeros;
            std::string strContents;
            for (size_t n = 0; n < kept.nWhole + (bPart ? 1 : 0); ++n)
            {
                const FileOp& change = *inode.changes[n];
                if (change.chKind == 'T')
                    strContents.resize(static_cast<size_t>(change.llAt));
                else
                {
                    const size_t nAt = static_cast<size_t>(change.llAt);
                    const size_t nSize = n < kept.nWhole || kept.bZeros ? change.strData.size() : kept.nTorn;
                    if (strContents.size() < nAt + nSize)
                        strContents.resize(nAt + nSize);
                    // Its extent as zeros: what it wrote past the file's end reads as zeros, what
                    // it wrote over holds what it held (a block in place is never lost so).
                    if (n < kept.nWhole || !kept.bZeros)
                        strContents.replace(nAt, nSize, change.strData, 0, nSize);
                }
            }
            state.files[strMoney] = strContents;
        }
        return state;
    };
    // So many that they cannot all be made: an even sample of them.
    const unsigned long long ullMost = 1ULL << 40;
    unsigned long long ullCombinations = 1;
    for (size_t nChoices : radix)
        ullCombinations = std::min(ullMost, ullCombinations * nChoices);
    std::vector<unsigned long long> indexes;
    const unsigned long long ullMade = std::min<unsigned long long>(ullCombinations, 1ULL << 16);
    for (unsigned long long ull = 0; ull < ullMade; ++ull)
        indexes.push_back(ullMade == ullCombinations ? ull : ull * (ullCombinations - 1) / (ullMade - 1));
    std::vector<DiskState> states;
    std::set<std::map<std::string, std::string>> made;
    for (unsigned long long ullIndex : indexes)
    {
        const std::vector<size_t> digits = Digits(ullIndex, radix);
        std::string strNamesLeftOut;
        for (size_t n = 0; n < nNameDigits; ++n)
        {
            if (digits[n] + 1 < radix[n])
                strNamesLeftOut += std::to_string(radix[n] - 1 - digits[n]) + " name changes of " + FolderLabel(unsynced[n]) + "; ";
        }
        std::vector<Kept> kept;
        for (size_t n = 0; n < pending.size(); ++n)
            kept.push_back(keepable[n][digits[nNameDigits + n]]);
        // The same files by other choices (a name change of a file no money file is named
        // by, a write of a file no choice holds) are one state.
        DiskState state = build(heldBy(digits), kept, strNamesLeftOut);
        if (made.insert(state.files).second)
            states.push_back(std::move(state));
    }
    // More than can be tried: an even sample, the first (nothing after the syncs) and the
    // last (everything) among them.
    const auto sampled = [nMostStates](std::vector<DiskState>& all) {
        if (all.size() <= nMostStates)
            return;
        std::vector<DiskState> sample;
        for (size_t n = 0; n < nMostStates; ++n)
            sample.push_back(all[n * (all.size() - 1) / (nMostStates - 1)]);
        all.swap(sample);
    };
    sampled(states);
    // The states beside those, each change after the syncs kept but one: a file's write torn
    // at a sector or after a line end, or its extent past the file's end zeros (its later
    // writes not kept), and a
    // folder's name change left out alone (leaving out its last is a first part already).
    std::vector<DiskState> beside;
    const auto besides = [&](DiskState state) {
        if (made.insert(state.files).second)
            beside.push_back(std::move(state));
    };
    std::vector<Kept> allKept;
    for (size_t nInode : pending)
        allKept.push_back({inodes[nInode].changes.size(), 0, false});
    const std::map<std::string, size_t> allHeld = heldWhere([](const std::string&, size_t) { return true; });
    for (size_t n = 0; n < pending.size() && (kinds.bCuts || kinds.bZeros); ++n)
    {
        const Inode& inode = inodes[pending[n]];
        for (size_t nWrite = inode.nSynced; nWrite < inode.changes.size(); ++nWrite)
        {
            const FileOp& write = *inode.changes[nWrite];
            if (write.chKind != 'W' || write.strData.empty())
                continue;
            std::vector<Kept> kept = allKept;
            std::set<size_t> cuts;
            for (size_t nAt = 0; kinds.bCuts && nAt + 1 < write.strData.size(); ++nAt)
            {
                if (write.strData[nAt] == '\n' || (static_cast<size_t>(write.llAt) + nAt + 1) % SECTOR == 0)
                    cuts.insert(nAt + 1);
            }
            for (size_t nCut : cuts)
            {
                kept[n] = {nWrite, nCut, false};
                besides(build(allHeld, kept, ""));
            }
            if (kinds.bZeros)
            {
                kept[n] = {nWrite, 0, true};
                besides(build(allHeld, kept, ""));
            }
        }
    }
    for (size_t nFolder = 0; nFolder < unsynced.size() && kinds.bNamesAlone; ++nFolder)
    {
        const Folder& folder = folders.at(unsynced[nFolder]);
        for (size_t nPlace = folder.nLasting; nPlace + 1 < folder.names.size(); ++nPlace)
        {
            const std::map<std::string, size_t> held = heldWhere([&](const std::string& strFolder, size_t nAt) {
                return strFolder != unsynced[nFolder] || nAt != nPlace;
            });
            besides(build(held, allKept,
                          "the name change " + std::to_string(nPlace - folder.nLasting + 1) + " of " +
                              std::to_string(folder.names.size() - folder.nLasting) + " of " + FolderLabel(unsynced[nFolder]) +
                              "; "));
        }
    }
    sampled(beside);
    states.insert(states.end(), std::make_move_iterator(beside.begin()), std::make_move_iterator(beside.end()));
    return states;
}

bool ReadKinds(const std::string& strList, Kinds& kinds)
{
    kinds = Kinds();
    for (size_t nStart = 0; nStart <= strList.size();)
    {
        size_t nEnd = strList.find(',', nStart);
        if (nEnd == std::string::npos)
            nEnd = strList.size();
        const std::string strWord = strList.substr(nStart, nEnd - nStart);
        if (strWord == "halves")
            kinds.bHalves = true;
        else if (strWord == "cuts")
            kinds.bCuts = true;
        else if (strWord == "zeros")
            kinds.bZeros = true;
        else if (strWord == "names-alone")
            kinds.bNamesAlone = true;
        else if (strWord != "whole")
            return false;
        nStart = nEnd + 1;
    }
    return true;
}

} // namespace CrashStates
