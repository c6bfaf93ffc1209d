#include "services/clip_outbox.h"

#include "core/build_settings.h"
#include "core/logging.h"
#include "core/task_helpers.h"
#include "services/api_service.h"
#include "services/encryption_service.h"
#include "services/request_pipeline.h"
#include "services/session_access.h"
#include "utils/device_string.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>

#include <nlohmann/json.hpp>

#include <algorithm>

using Json = nlohmann::ordered_json;

namespace {
// Caps the growing delay in scheduleRetry(), though a longer minimum passed by its caller still
// wins.
constexpr int longestRetryMs = 5 * 60 * 1000;

// After an answer was lost, the service is given as long again as the client waited for it
// before it is asked whether the copy arrived.
int lostAnswerWaitMs() {
    return int(RequestPipeline::transferTimeoutNow().count());
}
} // namespace

ClipOutbox::ClipOutbox(QObject *parent) : QObject(parent) {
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
    // Compares the text alone, whichever account or time an entry belongs to.
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&text](const Entry &entry) { return entry.text == text; });
}

qint64 ClipOutbox::stamp() {
    static qint64 last = 0;
    // Strictly rising even if the clock stands still or is set back: two calls in millisecond 1000
    // give 1000 and 1001.
    last = std::max(QDateTime::currentMSecsSinceEpoch(), last + 1);
    return last;
}

void ClipOutbox::enqueue(qint64 userId, const QString &text, qint64 copiedAt,
                         std::optional<qint64> sentAfter) {
    // Keeps the list sorted by copy time, with equal times in order of arrival. With entries at
    // 10, 20 and 30, a new 20 goes just before 30. The search relies on the list being sorted
    // already.
    const auto later =
        std::upper_bound(m_entries.begin(), m_entries.end(), copiedAt,
                         [](qint64 time, const Entry &entry) { return time < entry.copiedAt; });
    Entry entry{userId, text, copiedAt, sentAfter};
    if (sentAfter) entry.askNotBefore = QDateTime::currentMSecsSinceEpoch() + lostAnswerWaitMs();
    m_entries.insert(later, entry);
    if (m_entries.size() > capacity) {
        // The entry dropped can be the one just inserted, if its copy time is the earliest.
        const Entry oldest = m_entries.takeFirst();
        qCWarning(lcSync) << "clip outbox full: the oldest waiting copy was dropped";
        emit dropped(oldest.text);
    }
    qCInfo(lcSync) << "copy kept for later upload," << m_entries.size() << "waiting";
    save();
    emit entriesChanged();
    // A running timer is left alone, so a steady stream of copies cannot keep pushing the next
    // attempt back.
    if (!m_retry.isActive()) scheduleRetry(sentAfter ? lostAnswerWaitMs() : 0);
}

void ClipOutbox::clear() {
    // A flush may be awaiting an answer at this moment; its later forget() or remember() finds no
    // entry and does nothing.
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
                Entry entry{item.at("userId").get<qint64>(),
                            QString::fromStdString(item.at("text").get<std::string>()),
                            item.at("copiedAt").get<qint64>(), std::nullopt};
                if (item.contains("sentAfter"))
                    entry.sentAfter = item.at("sentAfter").get<qint64>();
                m_entries.append(std::move(entry));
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
    for (const Entry &entry : std::as_const(m_entries)) {
        // askNotBefore is not written: the waiting time lasts only for this run, while sentAfter
        // survives a restart and still forces the lookup.
        Json item{{"userId", entry.userId},
                  {"text", entry.text.toStdString()},
                  {"copiedAt", entry.copiedAt}};
        if (entry.sentAfter) item["sentAfter"] = *entry.sentAfter;
        items.push_back(std::move(item));
    }
    const QString plain = QString::fromStdString(Json{{"entries", items}}.dump());
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    // QSaveFile replaces the old file only on commit(), so a failed write leaves the previous list
    // intact.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(EncryptionService::encrypt(plain).toLatin1()) < 0 || !file.commit())
        qCWarning(lcSync) << "clip outbox could not be stored:" << file.errorString();
}

void ClipOutbox::scheduleRetry(int atLeastMs) {
    const int delay = int(std::min<qint64>(qint64(BuildSettings::current().outboxFirstRetry.count())
                                               << std::min(m_failedAttempts, 20),
                                           longestRetryMs));
    ++m_failedAttempts;
    m_retry.start(std::max(delay, atLeastMs));
}

void ClipOutbox::setNewestKnownClip(std::function<qint64()> newestKnown) {
    m_newestKnown = std::move(newestKnown);
}

qint64 ClipOutbox::newestKnownClip() const {
    // 0 stands for "nothing known", which makes flush() ask the service before it uploads.
    return std::max(m_newestKnown ? m_newestKnown() : 0, m_newestSeen);
}

namespace {
bool sameEntry(const ClipOutbox::Entry &a, const ClipOutbox::Entry &b) {
    // sentAfter and askNotBefore are left out on purpose of identity: remember() must find an
    // entry whose values for them have just changed.
    return a.copiedAt == b.copiedAt && a.userId == b.userId && a.text == b.text;
}
} // namespace

QList<ClipOutbox::Entry>::iterator ClipOutbox::find(const Entry &entry) {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&entry](const Entry &e) { return sameEntry(e, entry); });
}

void ClipOutbox::forget(const Entry &sent) {
    const auto found = find(sent);
    if (found == m_entries.end()) return;
    m_entries.erase(found);
    save();
    emit entriesChanged();
}

void ClipOutbox::remember(const Entry &changed) {
    const auto found = find(changed);
    // The entry may have been cleared or pushed out by the capacity limit while its upload was
    // awaited.
    if (found == m_entries.end()) return;
    *found = changed;
    // No entriesChanged here, since neither the texts nor their number have changed.
    save();
}

void ClipOutbox::flushSoon() {
    // Nothing is lost by returning during a flush, because its loop looks at the list again after
    // each entry.
    if (m_flushing || m_entries.isEmpty()) return;
    QMetaObject::invokeMethod(
        this, [this] { startDetached(flush(), QStringLiteral("ClipOutbox::flush")); },
        Qt::QueuedConnection);
}

QCoro::Task<> ClipOutbox::flush() {
    if (m_flushing) co_return;
    m_flushing = true;
    // The session that owns the outbox may end while a request is out: nothing of it is
    // touched after that.
    const QPointer<ClipOutbox> self = this;
    struct Done {
        const QPointer<ClipOutbox> &outbox;
        ~Done() {
            if (outbox) outbox->m_flushing = false;
        }
    } done{self};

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
        if (const qint64 wait = entry.askNotBefore - QDateTime::currentMSecsSinceEpoch();
            wait > 0) {
            m_retry.start(int(wait));
            co_return;
        }
        const ModelClipDetails clip = copiedClip(*session->user, entry.text);

        // The newest clip number known before this attempt. When nothing is known yet, or an
        // earlier attempt's answer was lost, the service is asked for this PC's clips with the
        // text first.
        qint64 before = newestKnownClip();
        if (entry.sentAfter || before == 0) {
            const APIService::CopyLookup lookup =
                co_await APIService::findCopiesOfThisPc(entry.text);
            if (!self) co_return;
            if (!lookup.answered) {
                qCInfo(lcSync) << "clip outbox: the service cannot be asked yet,"
                               << m_entries.size() << "waiting";
                scheduleRetry();
                co_return;
            }
            const auto stored = std::find_if(lookup.clips.cbegin(), lookup.clips.cend(),
                                             [&entry](const ModelClipDetails &c) {
                                                 return entry.sentAfter && *c.id > *entry.sentAfter;
                                             });
            if (stored != lookup.clips.cend()) {
                qCInfo(lcSync) << "clip outbox: a copy whose answer was lost is stored already";
                m_failedAttempts = 0;
                forget(entry);
                noteClip(*stored->id);
                deliveredAny = true;
                APIDataResponse found;
                found.status = APIDataResponse::successStatus;
                emit delivered(*stored, found);
                continue;
            }
            for (const ModelClipDetails &older : lookup.clips)
                before = std::max(before, *older.id);
        }

        const APIService::ClipUpload upload = co_await APIService::uploadClip(clip, true);
        if (!self) co_return;
        switch (upload.outcome()) {
        case APIService::ClipUpload::Outcome::NotTaken:
            qCInfo(lcSync) << "clip outbox: not taken yet (HTTP" << upload.status << "),"
                           << m_entries.size() << "waiting";
            scheduleRetry();
            co_return;
        case APIService::ClipUpload::Outcome::Unknown:
            // Asked about before it is sent again, once the service has had time to finish
            // what it may still be doing with it.
            qCInfo(lcSync) << "clip outbox: the answer was lost," << m_entries.size() << "waiting";
            {
                Entry changed = entry;
                if (!changed.sentAfter) changed.sentAfter = before;
                changed.askNotBefore = QDateTime::currentMSecsSinceEpoch() + lostAnswerWaitMs();
                remember(changed);
            }
            scheduleRetry(lostAnswerWaitMs());
            co_return;
        case APIService::ClipUpload::Outcome::Refused:
            m_failedAttempts = 0;
            forget(entry);
            qCInfo(lcSync) << "clip outbox: the service refused a waiting copy";
            break;
        case APIService::ClipUpload::Outcome::Taken:
            m_failedAttempts = 0;
            forget(entry);
            if (const auto stored = APIService::storedClipOf(upload.response)) noteClip(*stored);
            deliveredAny = true;
            emit delivered(clip, upload.response);
            break;
        }
    }
    if (m_entries.isEmpty()) {
        m_retry.stop();
        m_failedAttempts = 0;
        if (deliveredAny) emit drained();
    }
}
