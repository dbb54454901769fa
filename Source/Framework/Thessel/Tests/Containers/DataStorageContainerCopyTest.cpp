// The automatic save of a container that keeps money records: a copy of the last good
// generation beside its file, and a folder sync that fails counted as a failed save. The
// folder's sync is made to fail by this program's own fsync, which passes every other call
// (and every call of another thread) to the library's.
#include "DataStorageContainer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "XMLWrapperTestFixture.h"

namespace
{

// Set on a thread: the sync of a folder fails there with EIO.
thread_local bool t_bFolderSyncFails = false;

} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat info = {};
    if (t_bFolderSyncFails && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace
{

typedef std::unique_ptr<DataStorageContainer> StorageContainer;

class DataStorageContainerCopyTest : public XMLWrapperTestFixture
{
protected:
    void TearDown() override
    {
        t_bFolderSyncFails = false;
        XMLWrapperTestFixture::TearDown();
    }

    // A container loaded from a new file holding szXML, saving itself there and keeping its
    // copy beside it.
    StorageContainer Persisted(const char* szXML)
    {
        m_file = TempFolder() / "Cash.xml";
        m_copy = TempFolder() / "Cash.copy.xml";
        WriteFile(m_file, szXML);
        StorageContainer p(Factory().GetNewDataStorageContainer(false, "Cash"));
        EXPECT_TRUE(p->Load(m_file.c_str())) << p->GetLastError();
        p->SetCopyFile(m_copy.c_str());
        p->SetAutoPersist(true);
        return p;
    }

    static std::string Saved(XMLDataWrapper& wrapper) { return wrapper.GetBinaryXML(TRUE, true); }

    std::filesystem::path m_file;
    std::filesystem::path m_copy;
};

} // namespace

// Each save writes the file and then its copy; a copy that cannot be written keeps the
// generation it held, and the save counts by the file.
TEST_F(DataStorageContainerCopyTest, EachSaveWritesTheFileAndThenItsCopy)
{
    StorageContainer p = Persisted("<Cash><Owed>0</Owed></Cash>");
    ASSERT_TRUE(p->SetStrDataContent("//Cash/Owed", "925")) << p->GetLastError();
    EXPECT_EQ(Saved(*p), ReadFile(m_file));
    EXPECT_EQ(Saved(*p), ReadFile(m_copy));

    p->BeginGroup();
    p->SetStrDataContent("//Cash/Owed", "0");
    p->SetStrDataContent("//Cash/Paid", "925");
    ASSERT_TRUE(p->EndGroup()) << p->GetLastError();
    EXPECT_EQ(Saved(*p), ReadFile(m_copy));

    // The copy's place taken by a folder: the file is saved, the copy is not.
    const std::string strBefore = Saved(*p);
    std::filesystem::remove(m_copy);
    std::filesystem::create_directory(m_copy);
    EXPECT_TRUE(p->SetStrDataContent("//Cash/Paid", "1000")) << p->GetLastError();
    EXPECT_EQ(Saved(*p), ReadFile(m_file));
    EXPECT_EQ("", std::string(p->GetLastError()));
}

// Mended: a folder whose sync failed was taken for saved, so a dispense waiting on its payout's
// save could go with the save undone by a power loss. Now the save fails; a group's document
// is taken back, and its file with it.
TEST_F(DataStorageContainerCopyTest, AFolderSyncThatFailsIsAFailedSave)
{
    const char* const szOld = "<Cash><Owed>0</Owed></Cash>";
    StorageContainer p = Persisted(szOld);
    const std::string strOld = Saved(*p);

    t_bFolderSyncFails = true;
    p->BeginGroup();
    p->SetStrDataContent("//Cash/Owed", "925");
    EXPECT_FALSE(p->EndGroup());
    EXPECT_NE(std::string::npos, std::string(p->GetLastError()).find("Input/output error")) << p->GetLastError();
    EXPECT_EQ(strOld, Saved(*p)) << "the group is taken back";
    EXPECT_EQ(strOld, ReadFile(m_file)) << "the file holds what the lane holds";
    EXPECT_FALSE(std::filesystem::exists(m_copy)) << "no copy of a save that failed";

    // A change of its own: refused as not saved, kept in memory.
    EXPECT_FALSE(p->SetStrDataContent("//Cash/Owed", "10"));
    EXPECT_EQ("10", std::string(p->GetStrDataContent("//Cash/Owed")));

    // Other writers of the same library keep the sync as a best effort.
    const std::filesystem::path other = TempFolder() / "Other.xml";
    EXPECT_TRUE(p->SaveContents(other.c_str()));

    t_bFolderSyncFails = false;
    EXPECT_TRUE(p->SetStrDataContent("//Cash/Owed", "20")) << p->GetLastError();
    EXPECT_EQ(Saved(*p), ReadFile(m_file));
    EXPECT_EQ(Saved(*p), ReadFile(m_copy));

    // A save that fails leaves the copy at the generation it held (what was told unsaved is
    // never read from it), and no temporary file behind.
    const std::string strKept = Saved(*p);
    t_bFolderSyncFails = true;
    p->BeginGroup();
    p->SetStrDataContent("//Cash/Owed", "30");
    EXPECT_FALSE(p->EndGroup());
    EXPECT_EQ(strKept, ReadFile(m_file));
    EXPECT_EQ(strKept, ReadFile(m_copy));
    for (const auto& entry : std::filesystem::directory_iterator(TempFolder()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp.")) << entry.path();
}

// A save on the deferral's writer thread leaves its copy behind: the copy is the very text
// saved, written when the writer gets to it (or when the container goes); saves on other
// threads write theirs at once, and the copy never goes back to an older generation.
TEST_F(DataStorageContainerCopyTest, ASaveOnItsWriterThreadLeavesItsCopyForLater)
{
    StorageContainer p = Persisted("<Cash><Owed>0</Owed></Cash>");
    CopyDeferral deferral;
    deferral.writer.store(std::this_thread::get_id());
    p->SetCopyDeferral(&deferral);
    const auto saveElsewhere = [&p](const char* szOwed) {
        std::thread other([&p, szOwed] { EXPECT_TRUE(p->SetStrDataContent("//Cash/Owed", szOwed)); });
        other.join();
    };

    ASSERT_TRUE(p->SetStrDataContent("//Cash/Owed", "925")) << p->GetLastError();
    p->BeginGroup();
    p->SetStrDataContent("//Cash/Paid", "925");
    ASSERT_TRUE(p->EndGroup()) << p->GetLastError();
    const std::string strSecond = Saved(*p);
    EXPECT_EQ(strSecond, ReadFile(m_file)) << "the file is saved at once";
    EXPECT_FALSE(std::filesystem::exists(m_copy)) << "the copy waits";
    EXPECT_TRUE(deferral.bBehind.load());
    p->WriteCopyBehind();
    EXPECT_EQ(strSecond, ReadFile(m_copy));

    saveElsewhere("930");
    EXPECT_EQ(Saved(*p), ReadFile(m_copy)) << "another thread's save writes its copy";

    // Left behind, then overtaken by another thread's save: the older one is not written.
    ASSERT_TRUE(p->SetStrDataContent("//Cash/Owed", "940"));
    saveElsewhere("950");
    const std::string strNewest = Saved(*p);
    p->WriteCopyBehind();
    EXPECT_EQ(strNewest, ReadFile(m_copy));

    // A failed save leaves the copy of the last good one to be written, and it is.
    ASSERT_TRUE(p->SetStrDataContent("//Cash/Owed", "960"));
    const std::string strGood = Saved(*p);
    t_bFolderSyncFails = true;
    EXPECT_FALSE(p->SetStrDataContent("//Cash/Owed", "970"));
    t_bFolderSyncFails = false;
    p->WriteCopyBehind();
    EXPECT_EQ(strGood, ReadFile(m_copy));

    // The container going writes what it left behind.
    ASSERT_TRUE(p->SetStrDataContent("//Cash/Owed", "980"));
    const std::string strLast = Saved(*p);
    p.reset();
    EXPECT_EQ(strLast, ReadFile(m_copy));
}
