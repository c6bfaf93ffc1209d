/*
 * Picks one of two ways to block writing by the effective user id, remembers which, and undoes the
 * same one on release. Undoing is armed only when the change succeeded, so a failed attempt leaves
 * nothing to restore.
 */
#include "support/read_only_path.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
bool setImmutable(const QString &path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The ioctl replaces the whole flag set, so the other flags are read first and kept.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

constexpr QFileDevice::Permissions writeBits = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                               QFileDevice::WriteGroup | QFileDevice::WriteOther;
} // namespace

ReadOnlyPath::ReadOnlyPath(const QString &path) : m_path(path) {
    if (::geteuid() == 0) {
        m_immutable = true;
        m_active = setImmutable(path, true);
    } else {
        m_active = QFile::setPermissions(path, QFile::permissions(path) & ~writeBits);
    }
}

ReadOnlyPath::~ReadOnlyPath() {
    release();
}

// Write permission comes back for the owner alone: mode 0664 became 0444 and ends as 0644.
void ReadOnlyPath::release() {
    if (!m_active) return;
    if (m_immutable)
        setImmutable(m_path, false);
    else
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner);
    m_active = false;
}
