// The kind of a folder entry, from the folder listing or, where it does not tell, the system.
#include "platform/DirEntries.h"

#include <fcntl.h>

namespace DirEntries {

EntryKind Entry::Kind() const {
    if (m_known)
        return m_kind;
    m_known = true;
    switch (m_entry.d_type) {
    case DT_DIR:
        return m_kind = EntryKind::Folder;
    case DT_REG:
        return m_kind = EntryKind::File;
    case DT_LNK:
        if (m_links == Links::AsEntries)
            return m_kind = EntryKind::Other;
        break;
    case DT_UNKNOWN:
        break;
    default:
        return m_kind = EntryKind::Other;
    }
    // The file system does not say, or a link to be followed.
    const int flags = m_links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(m_dirFd, m_entry.d_name, &m_stat, flags) != 0)
        return m_kind = EntryKind::Gone;
    m_examined = true;
    const mode_t mode = m_stat.st_mode;
    return m_kind = S_ISDIR(mode) ? EntryKind::Folder : S_ISREG(mode) ? EntryKind::File : EntryKind::Other;
}

}  // namespace DirEntries
