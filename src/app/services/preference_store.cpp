#include "services/preference_store.h"

#include "services/local_database_services.h"

#include <QCoreApplication>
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

QSettings &store() {
    static QSettings *settings = [] {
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
    flush();
}

void PreferenceStore::flush() {
    writer().cancel();
    store().sync();
    // Wait for a write already under way, so nothing older lands after this one.
    QThreadPool::globalInstance()->waitForDone();
}

bool PreferenceStore::readSetting(AppSetting setting) {
    const QString key = settingKey(setting);
    const auto row = LocalDatabaseServices::getAuthValues();
    if (get(key) == QStringLiteral("1")) return true;
    return row && row->value(key).toString() == QStringLiteral("1");
}

void PreferenceStore::writeSetting(AppSetting setting, bool on) {
    set(settingKey(setting), on ? QStringLiteral("1") : QStringLiteral("0"));
}
