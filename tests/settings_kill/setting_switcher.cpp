// Switches Auto Copy off the way the settings screen does, says so, and waits to be killed.
// Started with "read", it prints what the stores say of the setting now (1 or 0).
#include "services/app_setting.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    LocalDatabaseServices::initDatabase();
    if (argc > 1 && QByteArray(argv[1]) == "read") {
        std::printf("%d\n", PreferenceStore::readSetting(AppSetting::AutoCopy) ? 1 : 0);
        return 0;
    }
    // On, as a signed-in user left it, in both stores and on disk.
    ModelLocalAuthValues row;
    for (const QString &column : ModelLocalAuthValues::columns())
        row.setValue(column, QStringLiteral("0"));
    row.dbAccessId = 1;
    row.isAutoCopy = QStringLiteral("1");
    LocalDatabaseServices::deleteAuthValue();
    LocalDatabaseServices::addAuthValues(row);
    PreferenceStore::writeSetting(AppSetting::AutoCopy, true);
    PreferenceStore::flush();

    // The user switches it off.
    PreferenceStore::writeSetting(AppSetting::AutoCopy, false);
    LocalDatabaseServices::updateAutoCopy(false);
    std::puts("switched");
    std::fflush(stdout);
    return app.exec();
}
