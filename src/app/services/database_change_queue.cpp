/*
 * Replays changes that met a locked database: add() queues them and arms a single-shot timer,
 * whose retry() calls runWaiting() and rearms it with a longer delay while the lock lasts.
 */
#include "services/database_change_queue.h"

#include "core/logging.h"
#include "services/local_database_services.h"

#include <algorithm>

namespace {
constexpr std::chrono::milliseconds firstDelay(50);
constexpr std::chrono::milliseconds longestDelay(1000);
} // namespace

DatabaseChangeQueue &DatabaseChangeQueue::instance() {
    // Lives as long as the process: a change may still wait when the application object goes.
    static auto *queue = new DatabaseChangeQueue;
    return *queue;
}

DatabaseChangeQueue::DatabaseChangeQueue() : m_delay(firstDelay) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &DatabaseChangeQueue::retry);
}

void DatabaseChangeQueue::add(Change change) {
    // Only the first waiting change starts the timer; later ones join behind it without resetting
    // a delay that has already grown.
    if (m_changes.empty()) {
        qCWarning(lcDatabase) << "the local database is locked by another program; changes "
                                 "wait and are tried again";
        m_delay = firstDelay;
        m_retry.start(m_delay);
    }
    m_changes.push_back(std::move(change));
}

bool DatabaseChangeQueue::runWaiting() {
    while (!m_changes.empty()) {
        try {
            // The change stays at the front while it runs, so one that finds the file locked keeps
            // its place.
            m_changes.front()();
        } catch (const DatabaseLocked &) {
            return false;
        } catch (const DatabaseError &error) {
            qCWarning(lcDatabase).noquote()
                << "a change that waited for the local database cannot be stored:" << error.what();
        }
        m_changes.pop_front();
        if (m_changes.empty()) {
            // Matters when runWaiting() is called from outside retry(), with the timer still
            // running.
            m_retry.stop();
            qCInfo(lcDatabase) << "the changes that waited for the local database are stored";
        }
    }
    return true;
}

void DatabaseChangeQueue::clear() {
    m_changes.clear();
    m_retry.stop();
}

void DatabaseChangeQueue::retry() {
    if (runWaiting()) return;
    // The waits run 50, 100, 200, 400, 800 and then 1000 ms, as 1600 is capped.
    m_delay = std::min(m_delay * 2, longestDelay);
    m_retry.start(m_delay);
}
