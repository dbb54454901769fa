// The tests' scratch folders follow TMPDIR, with /tmp where it is unset or empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "ScratchFolder.h"

namespace
{

namespace fs = std::filesystem;

// TMPDIR as a case sets it (nullopt: unset), and as it was again afterwards.
class TmpdirAs
{
public:
    explicit TmpdirAs(const std::optional<std::string>& value)
    {
        // The old value is copied into a string before the environment changes, since setenv may
        // invalidate the pointer getenv gave. A TMPDIR that was unset leaves m_old empty, which is
        // not the same as one set to an empty text, and the destructor restores either.
        if (const char* szOld = std::getenv("TMPDIR"))
            m_old = szOld;
        if (value)
            ::setenv("TMPDIR", value->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ~TmpdirAs()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> m_old;
};

TEST(ScratchFolder, TheRootIsTmpdirAbsoluteOrTmpWhereItIsUnsetOrEmpty)
{
    // A relative TMPDIR is joined to the working folder: run from /work, "lane-scratch" must give
    // "/work/lane-scratch".
    const std::string strHere = fs::current_path().string();
    const struct
    {
        std::optional<std::string> tmpdir;
        std::string strRoot;
    } cases[] = {
        {std::nullopt, "/tmp"},
        {std::string(), "/tmp"},
        {std::string("/var/lane-scratch"), "/var/lane-scratch"},
        // Still the same folder after the test changes its working folder.
        {std::string("lane-scratch"), strHere + "/lane-scratch"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tmpdir ? "TMPDIR=\"" + *c.tmpdir + "\"" : std::string("TMPDIR unset"));
        // Lives for one pass of the loop, so TMPDIR is back before the next case saves it.
        TmpdirAs tmpdir(c.tmpdir);
        EXPECT_EQ(c.strRoot, ScratchRoot());
    }
}

TEST(ScratchFolder, EachIsANewEmptyFolderUnderTmpdirAndOneThatCannotBeMadeIsNamed)
{
    // Made under the run's own TMPDIR, before it is changed, so that removing this one folder at
    // the end removes both lane folders too.
    const std::string strRun = MakeScratchFolder("scratch-run-");
    {
        TmpdirAs tmpdir(strRun);
        const std::string strFirst = MakeScratchFolder("lane-");
        const std::string strSecond = MakeScratchFolder("lane-");
        EXPECT_NE(strFirst, strSecond);
        for (const std::string& strFolder : {strFirst, strSecond})
        {
            EXPECT_EQ(fs::path(strRun), fs::path(strFolder).parent_path());
            EXPECT_EQ(0u, fs::path(strFolder).filename().string().find("lane-")) << strFolder;
            EXPECT_TRUE(fs::is_directory(strFolder)) << strFolder;
            EXPECT_TRUE(fs::is_empty(strFolder)) << strFolder;
        }

        ::setenv("TMPDIR", (strRun + "/missing").c_str(), 1);
        try
        {
            // The parent folder does not exist, so mkdtemp fails with ENOENT. The message expected
            // below shows the six X's, as it is built from the untouched template.
            MakeScratchFolder("lane-");
            ADD_FAILURE() << "a folder was made under a TMPDIR that does not exist";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ("cannot make the scratch folder " + strRun + "/missing/lane-XXXXXX: No such file or directory",
                      std::string(error.what()));
        }
    }
    fs::remove_all(strRun);
}

} // namespace
