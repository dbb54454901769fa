// The write-all loop: short writes go on where they stopped, a signal's interruption is
// retried, and a failure says why, also for a write that wrote nothing.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "WriteAll.h"

// Each row scripts the results of successive writes, and the lambda plays them back in place of
// the system call. On every call it checks that the loop passes the bytes still left and the bytes
// already taken: in "short writes" those are 6 and 0, then 5 and 1, then 3 and 3.
TEST(WriteAll, ShortAndInterruptedWritesGoOnAndAFailureSaysWhy)
{
    // Each step: bytes written (-1 fails with the error).
    const struct
    {
        const char* szCase;
        std::vector<std::pair<ssize_t, int>> steps;
        bool bWritten;
        int nError;
    } cases[] = {
        {"one write", {{6, 0}}, true, 0},
        {"short writes", {{1, 0}, {2, 0}, {3, 0}}, true, 0},
        {"interrupted", {{-1, EINTR}, {4, 0}, {-1, EINTR}, {2, 0}}, true, 0},
        {"a write that fails", {{2, 0}, {-1, ENOSPC}}, false, ENOSPC},
        {"a write of nothing", {{3, 0}, {0, 0}}, false, EIO},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        std::string strWritten;
        size_t nStep = 0;
        // The lambda sets errno only for a negative step, so after this reset the EIO expected for
        // the write of nothing can only come from the loop itself.
        errno = 0;
        const bool bWritten = WriteAllWith("abcdef", 6, [&](const char* pFrom, size_t nLeft, size_t nDone) -> ssize_t {
            EXPECT_EQ(strWritten.size(), nDone);
            EXPECT_EQ(6u - nDone, nLeft);
            // at() throws once the script is used up, so a loop that writes too often fails here
            // instead of reading past the vector.
            const auto step = testCase.steps.at(nStep++);
            if (step.first < 0)
            {
                errno = step.second;
                return -1;
            }
            strWritten.append(pFrom, static_cast<size_t>(step.first));
            return step.first;
        });
        EXPECT_EQ(testCase.bWritten, bWritten);
        // Too few calls show here, such as giving up at an EINTR.
        EXPECT_EQ(testCase.steps.size(), nStep);
        if (bWritten)
            EXPECT_EQ("abcdef", strWritten);
        else
            EXPECT_EQ(testCase.nError, errno);
    }
}

TEST(WriteAll, TheDescriptorFormsWriteAppendWriteAtAnOffsetAndSendWithoutASignal)
{
    std::string strPath = ScratchRoot() + "/writeall-XXXXXX";
    const int fd = ::mkstemp(&strPath[0]);
    ASSERT_GE(fd, 0) << strPath << ": " << std::strerror(errno);
    ::unlink(strPath.c_str());
    ASSERT_TRUE(WriteAll(fd, "0123456789", 10));
    ASSERT_TRUE(WriteAllAt(fd, "ab", 2, 4));
    // The eleventh byte stays zero and ends the text for EXPECT_STREQ, as pread adds no
    // terminator.
    char text[11] = {};
    ASSERT_EQ(10, ::pread(fd, text, 10, 0));
    EXPECT_STREQ("0123ab6789", text);
    EXPECT_EQ(10, ::lseek(fd, 0, SEEK_CUR)); // pwrite leaves the position
    ::close(fd);

    int pair[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    ASSERT_TRUE(SendAll(pair[0], "xyz", 3));
    ASSERT_EQ(3, ::read(pair[1], text, sizeof(text)));
    ::close(pair[1]);
    errno = 0;
    // The peer is closed, and a plain write to such a socket would raise SIGPIPE, which by default
    // kills the process.
    EXPECT_FALSE(SendAll(pair[0], "xyz", 3)); // no SIGPIPE ends the test
    EXPECT_EQ(EPIPE, errno);
    ::close(pair[0]);
}
