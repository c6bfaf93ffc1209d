#pragma once

#include "models/api_data_response.h"
#include "models/model_clip_details.h"
#include "models/model_user_details.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QCoro/QCoroTask>

// Copies taken automatically while the service could not be reached. They wait here, in order,
// in a file beside the preference store (so that a restart loses none), and are uploaded as soon
// as the connection is back: the real-time channel connecting, any answer of the service, or a
// retry timer that backs off while nothing answers. The timer runs only while copies wait.
//
// The file holds clip texts, so its contents are encrypted like the stored session values, and
// no diagnostic line ever carries a text.
class ClipOutbox : public QObject {
    Q_OBJECT
  public:
    static ClipOutbox &instance();

    // The oldest copies give way to new ones beyond this.
    static constexpr int capacity = 100;

    struct Entry {
        qint64 userId = 0;
        QString text;
        // When it was copied (ms since the epoch, unique within a run): uploads that fail
        // together may fail in any order, the outbox keeps the order of the copies.
        qint64 copiedAt = 0;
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
    // outbox at once.
    void enqueue(qint64 userId, const QString &text, qint64 copiedAt = stamp());
    // Forgets every waiting copy and removes the file (sign-out).
    void clear();
    // Reads the file again, as at start.
    void reload();

    // Starts a flush from the event loop unless one runs or nothing waits.
    void flushSoon();
    // Uploads the waiting copies in order, one at a time, until one finds no service.
    QCoro::Task<> flush();
    bool isFlushing() const { return m_flushing; }

    // Test-only: the first retry delay (it doubles after each failed attempt).
    void setRetryDelayForTests(int milliseconds) { m_firstRetryMs = milliseconds; }

  signals:
    // The service took a waiting copy.
    void delivered(const ModelClipDetails &clip, const APIDataResponse &response);
    // A flush delivered copies and left nothing waiting.
    void drained();
    void entriesChanged();

  private:
    ClipOutbox();
    void save();
    void scheduleRetry();

    QList<Entry> m_entries;
    QTimer m_retry;
    int m_firstRetryMs = 2000;
    int m_failedAttempts = 0;
    bool m_flushing = false;
};
