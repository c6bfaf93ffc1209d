#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>

// Changes to the local database that found the file locked by another program. They are kept
// in the order they were made and tried again on a timer, so the window never waits for the
// lock; a change is dropped only when it fails for another reason, with a line saying so.
class DatabaseChangeQueue : public QObject {
  public:
    // Throws DatabaseLocked while the file is locked, any other DatabaseError when it fails.
    using Change = std::function<void()>;

    static DatabaseChangeQueue &instance();

    bool isEmpty() const { return m_changes.empty(); }
    void add(Change change);
    // Runs the changes in order until one finds the file locked; whether none is left.
    bool runWaiting();
    // Forgets every waiting change: a new database handle starts with none.
    void clear();

  private:
    DatabaseChangeQueue();
    void retry();

    std::deque<Change> m_changes;
    QTimer m_retry;
    std::chrono::milliseconds m_delay;
};
