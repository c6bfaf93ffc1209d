#include "services/preference_store.h"

#include "core/logging.h"
#include "services/local_database_services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {
QSettings *makeSettings(QObject *parent = nullptr) {
    auto *settings = new QSettings(
#ifdef Q_OS_WIN
        QSettings::NativeFormat,
#else
        QSettings::IniFormat,
#endif
        QSettings::UserScope, QStringLiteral("Relavo"), QStringLiteral("Relavo"), parent);
    return settings;
}

// Writing the store's file costs 10-15 ms (it is replaced atomically and flushed to disk), too
// much for the UI thread in the middle of a capture. So writes land in memory at once (every
// QSettings of the process shares them), and the file is written a moment later on a worker
// thread; QSettings guards the shared state with its own lock. Sign-out and the end of the
// process write at once.
class DeferredWriter : public QObject {
  public:
    static constexpr int delayMs = 250;

    DeferredWriter() {
        m_timer.setSingleShot(true);
        m_timer.setInterval(delayMs);
        connect(&m_timer, &QTimer::timeout, this, [] {
            QThreadPool::globalInstance()->start([] {
                std::unique_ptr<QSettings> settings(makeSettings());
                settings->sync();
            });
        });
    }
    void schedule() { m_timer.start(); }
    void cancel() { m_timer.stop(); }

    // Swallows the store's own "write now" request, which would run on the UI thread.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::UpdateRequest) {
            schedule();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QTimer m_timer;
};

DeferredWriter &writer() {
    static DeferredWriter *instance = new DeferredWriter;
    return *instance;
}

// A store file that Qt cannot parse would be written over, unread, with the next change. It is
// the app's own copy and is rebuilt from the database row or the next sign-in, but whatever it
// held is kept aside under a name with the time, like a damaged database.
void setAsideUnreadableFile() {
    std::unique_ptr<QSettings> probe(makeSettings());
    if (probe->format() != QSettings::IniFormat) return; // the registry has no file to damage
    probe->allKeys();
    if (probe->status() != QSettings::FormatError) return;
    const QString path = probe->fileName();
    probe.reset();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (QDir().rename(path, target))
        qCWarning(lcDatabase).noquote()
            << QStringLiteral("the preference file %1 could not be read; it was moved to %2 and "
                              "a fresh one will be written")
                   .arg(path, target);
    else
        qCWarning(lcDatabase).noquote()
            << QStringLiteral("the preference file %1 could not be read and cannot be moved "
                              "aside; what can be read of it is used")
                   .arg(path);
}

QSettings &store() {
    static QSettings *settings = [] {
        setAsideUnreadableFile();
        QSettings *created = makeSettings();
        created->installEventFilter(&writer());
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { PreferenceStore::flush(); });
        return created;
    }();
    return *settings;
}
} // namespace

std::optional<QString> PreferenceStore::get(const QString &key) {
    const QVariant value = store().value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

void PreferenceStore::set(const QString &key, const QString &value) {
    store().setValue(key, value);
    writer().schedule();
}

void PreferenceStore::removeAll() {
    // Sign-out: the session must be gone from the disk before anything else happens.
    store().clear();
    if (!flush()) throw PreferenceError("the preference store cannot be written");
}

bool PreferenceStore::flush() {
    writer().cancel();
    // Wait for a write already under way, so nothing older lands after this one.
    QThreadPool::globalInstance()->waitForDone();
    // A store of its own answers for this write alone: the long-lived one keeps the first
    // error it ever met. Changes not yet on disk are shared by every store of the process and
    // stay pending when a write fails.
    std::unique_ptr<QSettings> settings(makeSettings());
    settings->sync();
    return settings->status() != QSettings::AccessError;
}

bool PreferenceStore::readSetting(AppSetting setting) {
    const QString key = settingKey(setting);
    std::optional<ModelLocalAuthValues> row;
    try {
        row = LocalDatabaseServices::getAuthValues();
    } catch (const DatabaseError &error) {
        // A locked or lost database leaves the preference to decide; start-up has said why.
        qCDebug(lcDatabase).noquote() << "setting read without the row:" << error.what();
    }
    if (get(key) == QStringLiteral("1")) return true;
    return row && row->value(key).toString() == QStringLiteral("1");
}

void PreferenceStore::writeSetting(AppSetting setting, bool on) {
    set(settingKey(setting), on ? QStringLiteral("1") : QStringLiteral("0"));
    // On disk before the caller writes the row: either store saying "1" turns a setting on, so
    // a "0" that waited here while the row already said "0" would be read back as on after a
    // crash. A switch is a user's click, not a hot path.
    if (!flush()) qCWarning(lcDatabase) << "a setting could not be written to the disk yet";
}
