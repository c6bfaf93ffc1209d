#include "platform/device_info.h"

#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {
// systemd's identifier, or the older D-Bus copy on systems without systemd.
QString readMachineId() {
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString id = QString::fromLatin1(file.readAll()).trimmed();
        if (!id.isEmpty()) return id;
    }
    return {};
}

// The login name of the user running the program, as the account database knows it; the
// environment only when the database has no entry (some containers).
QString readUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char *variable : {"LOGNAME", "USER"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) return name;
    }
    return {};
}
} // namespace

DeviceInfo DeviceInfo::read() {
    return DeviceInfo{readMachineId(), readUserName()};
}
