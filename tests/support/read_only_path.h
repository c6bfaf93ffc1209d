#pragma once

#include <QString>

// Makes a file or folder unwritable for the program under test and for this process, and
// writable again when it goes. An ordinary user loses the write permission bits; root, whom
// those bits do not stop, gets the immutable attribute instead. `active()` is false when the
// file system offers neither, and the test should be skipped.
class ReadOnlyPath {
  public:
    explicit ReadOnlyPath(const QString &path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath &) = delete;
    ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

    bool active() const { return m_active; }
    // Writable again before the end of the scope.
    void release();

  private:
    QString m_path;
    bool m_active = false;
    bool m_immutable = false;
};
