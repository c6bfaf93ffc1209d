#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

enum class ToastKind { Success, Error };

struct Toast {
    QString message;
    ToastKind kind = ToastKind::Success;
    friend bool operator==(const Toast &, const Toast &) = default;
};

// The main window's toast queue: toasts are shown one at a time in the order posted, each for
// three seconds or until its close icon is clicked. The bar at the bottom of the window draws
// whatever is current; tests read the queue directly.
class DesktopToast : public QObject {
    Q_OBJECT
  public:
    static constexpr int displayTimeMs = 3000;
    static constexpr int historyLimit = 50;

    static DesktopToast &queue();

    // Success toast.
    static void show(const QString &message);
    // Error toast.
    static void showErrorMessage(const QString &message);

    void post(const Toast &toast);
    std::optional<Toast> current() const { return m_current; }
    const QList<Toast> &pending() const { return m_pending; }
    // The last historyLimit toasts shown, oldest first.
    const QList<Toast> &shownHistory() const { return m_history; }
    // The close icon, or the end of the display time: the next toast follows.
    void dismissCurrent();
    // Test-only: forget everything.
    void clear();

  signals:
    void currentChanged();

  private:
    DesktopToast();
    void showNext();

    std::optional<Toast> m_current;
    QList<Toast> m_pending;
    QList<Toast> m_history;
    QTimer m_timer;
};
