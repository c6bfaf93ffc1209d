#pragma once

#include "models/api_data_response.h"
#include "models/model_clip_details.h"
#include "models/model_user_details.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <QCoro/QCoroTask>

// Copies taken automatically while the service could not take them. One belongs to each
// signed-in session. They wait here, in order,
// in a file beside the preference store (so that a restart loses none), and are uploaded as soon
// as the connection is back: the real-time channel connecting, any answer of the service, or a
// retry timer that backs off while nothing answers. The timer runs only while copies wait.
//
// A copy leaves only when the service has stored it or refused it for good. A copy whose answer
// was lost may be stored already: before it is sent again the service is asked for the clips of
// this PC with its text, and one numbered above every clip known before the lost attempt is
// that copy. Clip numbers only grow, and every older clip of this PC with the same text was
// either known then or numbered below one that was, so an older clip is never taken for it.
//
// The file holds clip texts, so its contents are encrypted like the stored session values, and
// no diagnostic line ever carries a text.
class ClipOutbox : public QObject {
    Q_OBJECT
  public:
    // Reads the copies kept by an earlier run.
    explicit ClipOutbox(QObject *parent = nullptr);

    // The oldest copies give way to new ones beyond this.
    static constexpr int capacity = 100;

    struct Entry {
        qint64 userId = 0;
        QString text;
        // When it was copied (ms since the epoch, unique within a run): uploads that fail
        // together may fail in any order, the outbox keeps the order of the copies.
        qint64 copiedAt = 0;
        // Set once an attempt's answer was lost: the newest clip number known before that
        // attempt. A stored copy of it is numbered above this.
        std::optional<qint64> sentAfter;
        // Not asked about before this time (ms since the epoch): the service may still be
        // working on the lost attempt. Kept in memory only; a restart is later anyway.
        qint64 askNotBefore = 0;
    };

    // A time for a copy taken now, later than any taken before in this run.
    static qint64 stamp();

    static QString filePath();
    // The upload clip of a copied text, for the given signed-in user.
    static ModelClipDetails copiedClip(const ModelUserDetails &user, QString text);

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Whether the text waits already, exactly as given.
    bool contains(const QString &text) const;

    // Keeps a copy of the signed-in user for later, in the order of copiedAt, and stores the
    // outbox at once. `sentAfter` as in Entry, for a copy whose first answer was lost.
    void enqueue(qint64 userId, const QString &text, qint64 copiedAt = stamp(),
                 std::optional<qint64> sentAfter = std::nullopt);
    // The newest clip number the application knows (its lists); 0 for none.
    void setNewestKnownClip(std::function<qint64()> newestKnown);
    // The newest clip number known now: the lists' and the answers to uploads of this run.
    qint64 newestKnownClip() const;
    // Notes the number of a clip the service has announced or answered with.
    void noteClip(qint64 id) { m_newestSeen = std::max(m_newestSeen, id); }
    // Forgets every waiting copy and removes the file (sign-out).
    void clear();
    // Reads the file again, as at start.
    void reload();

    // Starts a flush from the event loop unless one runs or nothing waits.
    void flushSoon();
    // Uploads the waiting copies in order, one at a time, until one finds no service.
    QCoro::Task<> flush();
    bool isFlushing() const { return m_flushing; }

  signals:
    // The service took a waiting copy.
    void delivered(const ModelClipDetails &clip, const APIDataResponse &response);
    // A flush delivered copies and left nothing waiting.
    void drained();
    void entriesChanged();
    // A full outbox gave up the oldest waiting copy, never sent.
    void dropped(const QString &text);

  private:
    void save();
    void scheduleRetry(int atLeastMs = 0);
    // The waiting entry for the same copy, or end(): a sign-out or an older copy may have
    // changed the list since it was read.
    QList<Entry>::iterator find(const Entry &entry);
    // Removes the entry sent.
    void forget(const Entry &sent);
    void remember(const Entry &changed);

    QList<Entry> m_entries;
    QTimer m_retry;
    int m_failedAttempts = 0;
    bool m_flushing = false;
    std::function<qint64()> m_newestKnown;
    qint64 m_newestSeen = 0;
};
