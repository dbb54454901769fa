// What the cash machine knows of its books on disk: the mark of books that are not the lane's
// latest reads back as written, and the start's note the application is told is one short
// line, its paths from the lane tree and a parser's reason by where it stopped and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BooksOnDisk.h"

namespace
{

TEST(BooksOnDiskTest, TheMarkOfBooksNotTheLatestReadsBackAsWrittenAndNothingElseReadsAsOne)
{
    using Outcome = DataStorageContainer::LoadOutcome;
    for (const Outcome eOutcome : {Outcome::FROM_COPY, Outcome::LOST})
    {
        const std::string strMark = BooksOnDisk::WriteNotLatest(eOutcome);
        EXPECT_EQ(strMark, BooksOnDisk::ReadNotLatest(strMark));
    }
    EXPECT_EQ("CASH_DATA_FROM_COPY", BooksOnDisk::WriteNotLatest(Outcome::FROM_COPY));
    EXPECT_EQ("CASH_DATA_LOST", BooksOnDisk::WriteNotLatest(Outcome::LOST));
    // The latest books are not marked.
    EXPECT_EQ("", BooksOnDisk::WriteNotLatest(Outcome::READ));
    EXPECT_EQ("", BooksOnDisk::WriteNotLatest(Outcome::NEW));
    for (const char* szText : {"", "CASH_DATA_FROM_COPY ", "cash_data_lost", "READ"})
        EXPECT_EQ("", BooksOnDisk::ReadNotLatest(szText)) << szText;
}

TEST(BooksOnDiskTest, TheStartsNoteIsToldWithPathsFromTheLaneTreeAndEachReasonByItsFirstLine)
{
    const std::string strTree = std::filesystem::current_path().parent_path().string() + "/";
    struct Row
    {
        const char* szCase;
        std::string strNote;
        std::string strShort;
    };
    const std::vector<Row> rows = {
        {"the parser's reason",
         "storage container PersistedCashData: its file ..\\Config\\Lane\\PersistedCashData.xml does not read (XML "
         "Rules Fatal Error: Document - ../Config/Lane/PersistedCashData.xml -- " +
             strTree +
             "Config/Lane/PersistedCashData.xml(line 1:203): expected end of tag 'RequestedDispenseAmount'); read from "
             "its copy ..\\Config\\Lane\\PersistedCashData.copy.xml (the file is kept as "
             "..\\Config\\Lane\\PersistedCashData.xml.unreadable-20270101-031840-594)",
         "its file Config/Lane/PersistedCashData.xml does not read (line 1:203: expected end of tag "
         "'RequestedDispenseAmount'); read from its copy Config/Lane/PersistedCashData.copy.xml (the file is kept as "
         "Config/Lane/PersistedCashData.xml.unreadable-20270101-031840-594)"},
        {"a reason of several lines",
         "storage container PersistedCashData: its file ..\\Config\\Lane\\PersistedCashData.xml does not read (first "
         "line\nsecond line\nthird (with parentheses) line), and its copy does not read either; it starts empty",
         "its file Config/Lane/PersistedCashData.xml does not read (first line), and its copy does not read either; it "
         "starts empty"},
        {"a file gone",
         "storage container PersistedCashData: its file ..\\Config\\Lane\\PersistedCashData.xml is gone; read from its "
         "copy ..\\Config\\Lane\\PersistedCashData.copy.xml",
         "its file Config/Lane/PersistedCashData.xml is gone; read from its copy Config/Lane/PersistedCashData.copy.xml"},
        // A path outside the tree is left as it is.
        {"a path outside the tree", "storage container X: its file /elsewhere/X.xml is gone",
         "its file /elsewhere/X.xml is gone"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.strShort, BooksOnDisk::ShortLoadNote(row.strNote)) << row.szCase;
}

} // namespace
