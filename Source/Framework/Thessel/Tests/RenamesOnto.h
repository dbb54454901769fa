// Counts the files renamed onto one name of a folder, from the watch's construction on: the
// replacements a writer that renames a complete copy into place made of that file.
#pragma once

#include <string>

#include <sys/inotify.h>
#include <unistd.h>

class RenamesOnto
{
public:
    RenamesOnto(const std::string& strFolder, const std::string& strName)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_strName(strName)
    {
        // Unread events that are alike are merged into one; each rename's move away from a
        // name of its own comes between two moves onto the name, so none is merged.
        m_bWatching = m_fd != -1 && ::inotify_add_watch(m_fd, strFolder.c_str(), IN_MOVED_FROM | IN_MOVED_TO) != -1;
    }
    ~RenamesOnto()
    {
        if (m_fd != -1)
            ::close(m_fd);
    }
    RenamesOnto(const RenamesOnto&) = delete;
    RenamesOnto& operator=(const RenamesOnto&) = delete;

    bool Watching() const { return m_bWatching; }

    // The renames so far; -1 when events were lost. The renames are done when it is called.
    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t nRead;
        while ((nRead = ::read(m_fd, buffer, sizeof(buffer))) > 0)
        {
            for (const char* p = buffer; p < buffer + nRead;)
            {
                const inotify_event* pEvent = reinterpret_cast<const inotify_event*>(p);
                if (pEvent->mask & IN_Q_OVERFLOW)
                    m_bLost = true;
                else if ((pEvent->mask & IN_MOVED_TO) && pEvent->len > 0 && m_strName == pEvent->name)
                    ++m_nRenames;
                p += sizeof(inotify_event) + pEvent->len;
            }
        }
        return m_bLost ? -1 : m_nRenames;
    }

private:
    int m_fd;
    std::string m_strName;
    bool m_bWatching = false;
    bool m_bLost = false;
    int m_nRenames = 0;
};
