#include "services/clip_outbox.h"

#include "core/logging.h"
#include "core/task_helpers.h"
#include "services/api_service.h"
#include "services/encryption_service.h"
#include "services/session_access.h"
#include "utils/device_string.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <nlohmann/json.hpp>

#include <algorithm>

using Json = nlohmann::ordered_json;

namespace {
constexpr int longestRetryMs = 5 * 60 * 1000;
} // namespace

ClipOutbox &ClipOutbox::instance() {
    static ClipOutbox *outbox = [] {
        auto *created = new ClipOutbox;
        created->setParent(QCoreApplication::instance());
        return created;
    }();
    return *outbox;
}

ClipOutbox::ClipOutbox() {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ClipOutbox::flushSoon);
    reload();
}

QString ClipOutbox::filePath() {
    // Beside the preference store's own file (on Windows, where the store is the registry, in
    // the folder an INI store would use).
    const QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Relavo"),
                        QStringLiteral("Relavo"));
    return QFileInfo(ini.fileName()).absolutePath() + QStringLiteral("/clip_outbox.dat");
}

ModelClipDetails ClipOutbox::copiedClip(const ModelUserDetails &user, QString text) {
    ModelClipDetails clip;
    clip.userId = user.id;
    clip.userEmail = user.email;
    clip.deviceId = Utils::getDeviceString();
    clip.contentType = QStringLiteral("text");
    clip.content = std::move(text);
    clip.deviceOS = QStringLiteral("Windows");
    clip.isEncrypted = false;
    clip.isFavourite = false;
    return clip;
}

bool ClipOutbox::contains(const QString &text) const {
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&text](const Entry &entry) { return entry.text == text; });
}

qint64 ClipOutbox::stamp() {
    static qint64 last = 0;
    last = std::max(QDateTime::currentMSecsSinceEpoch(), last + 1);
    return last;
}

void ClipOutbox::enqueue(qint64 userId, const QString &text, qint64 copiedAt) {
    const auto later =
        std::upper_bound(m_entries.begin(), m_entries.end(), copiedAt,
                         [](qint64 time, const Entry &entry) { return time < entry.copiedAt; });
    m_entries.insert(later, Entry{userId, text, copiedAt});
    if (m_entries.size() > capacity) {
        m_entries.removeFirst();
        qCWarning(lcSync) << "clip outbox full: the oldest waiting copy was dropped";
    }
    qCInfo(lcSync) << "copy kept for later upload," << m_entries.size() << "waiting";
    save();
    emit entriesChanged();
    if (!m_retry.isActive()) scheduleRetry();
}

void ClipOutbox::clear() {
    m_entries.clear();
    m_retry.stop();
    m_failedAttempts = 0;
    QFile::remove(filePath());
    emit entriesChanged();
}

void ClipOutbox::reload() {
    m_entries.clear();
    QFile file(filePath());
    if (file.open(QIODevice::ReadOnly)) {
        try {
            const QString plain = EncryptionService::decrypt(QString::fromLatin1(file.readAll()));
            const QByteArray utf8 = plain.toUtf8();
            const Json json = Json::parse(utf8.constBegin(), utf8.constEnd());
            for (const Json &item : json.at("entries")) {
                m_entries.append(Entry{item.at("userId").get<qint64>(),
                                       QString::fromStdString(item.at("text").get<std::string>()),
                                       item.at("copiedAt").get<qint64>()});
            }
        } catch (const std::exception &) {
            // Never the parser's message: it quotes the decrypted text.
            qCWarning(lcSync) << "clip outbox file unreadable; its copies are lost";
            m_entries.clear();
        }
    }
    emit entriesChanged();
}

void ClipOutbox::save() {
    if (m_entries.isEmpty()) {
        QFile::remove(filePath());
        return;
    }
    Json items = Json::array();
    for (const Entry &entry : std::as_const(m_entries))
        items.push_back({{"userId", entry.userId},
                         {"text", entry.text.toStdString()},
                         {"copiedAt", entry.copiedAt}});
    const QString plain = QString::fromStdString(Json{{"entries", items}}.dump());
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(EncryptionService::encrypt(plain).toLatin1()) < 0 || !file.commit())
        qCWarning(lcSync) << "clip outbox could not be stored:" << file.errorString();
}

void ClipOutbox::scheduleRetry() {
    const int delay = int(
        std::min<qint64>(qint64(m_firstRetryMs) << std::min(m_failedAttempts, 20), longestRetryMs));
    ++m_failedAttempts;
    m_retry.start(delay);
}

void ClipOutbox::flushSoon() {
    if (m_flushing || m_entries.isEmpty()) return;
    QMetaObject::invokeMethod(
        this, [this] { startDetached(flush(), QStringLiteral("ClipOutbox::flush")); },
        Qt::QueuedConnection);
}

QCoro::Task<> ClipOutbox::flush() {
    if (m_flushing) co_return;
    m_flushing = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_flushing};

    bool deliveredAny = false;
    while (!m_entries.isEmpty()) {
        const auto session = Session::current();
        if (!session || !session->user || !session->user->id) break;
        const Entry entry = m_entries.first();
        if (entry.userId != *session->user->id) {
            // Another account's copy: a sign-out that did not reach the file.
            qCWarning(lcSync) << "clip outbox: dropped a copy of another account";
            m_entries.removeFirst();
            save();
            emit entriesChanged();
            continue;
        }
        const ModelClipDetails clip = copiedClip(*session->user, entry.text);
        const APIService::ClipUpload upload = co_await APIService::uploadClip(clip, true);
        if (!upload.reached) {
            qCInfo(lcSync) << "clip outbox: service still unreachable," << m_entries.size()
                           << "waiting";
            scheduleRetry();
            co_return;
        }
        m_failedAttempts = 0;
        // Answered: the copy leaves the outbox whatever the answer (a refusal was shown).
        // During the wait a sign-out may have emptied the outbox, or an older copy may have
        // been put in front.
        const auto sent =
            std::find_if(m_entries.begin(), m_entries.end(), [&entry](const Entry &e) {
                return e.copiedAt == entry.copiedAt && e.userId == entry.userId &&
                       e.text == entry.text;
            });
        if (sent != m_entries.end()) {
            m_entries.erase(sent);
            save();
            emit entriesChanged();
        }
        if (upload.response.isSuccess()) {
            deliveredAny = true;
            emit delivered(clip, upload.response);
        } else
            qCInfo(lcSync) << "clip outbox: the service refused a waiting copy";
    }
    if (m_entries.isEmpty()) {
        m_retry.stop();
        m_failedAttempts = 0;
        if (deliveredAny) emit drained();
    }
}
