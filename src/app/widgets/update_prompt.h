#pragma once

#include "models/rv_update.h"
#include "widgets/custom_dialog.h"

#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroTask>

class QLabel;
class QPushButton;
class QTextBrowser;

// The prompt that offers a newer version. Its 30-second countdown only matters for a critical
// update: at 0 the download page opens by itself, once, unless "Update" already opened it.
// A critical update cannot be dismissed; a patch can be skipped.
class UpdatePrompt : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, false};
    static constexpr int countdownStart = 30;

    // `windowWidth` is the main window's width when the prompt opens; the prompt keeps it.
    explicit UpdatePrompt(const RVUpdate &update, int windowWidth, QWidget *parent = nullptr);

    bool isCritical() const { return m_critical; }
    int countdown() const { return m_countdown; }
    // The one-second timer that drives the countdown; started with the prompt.
    QTimer &timer() { return m_timer; }
    // One second of the countdown (what the timer runs), callable directly.
    void tick();

    QSize sizeHint() const override;

    // The page a newer version is downloaded from.
    static QString downloadPage();

  private:
    // The content follows every countdown value put here.
    void pushCountdown(int value);
    void rebuild();
    void onUpdate();

    bool m_critical = false;
    int m_countdown = countdownStart;
    int m_latest = countdownStart;
    bool m_autoOpen = true;
    int m_openedWindowWidth = 0;
    QTimer m_timer;
    ClampedTextLabel *m_countdownLine = nullptr;
};

namespace Utils {
// Shows the update prompt over the current route of `navigator` and returns once it is shown.
QCoro::Task<> callToDisplayUpdate(Navigator *navigator, RVUpdate update);
// The version check, then the prompt when a newer version exists. A fault is reported to the
// service and shown to nobody.
QCoro::Task<> callCheckUpdates(QPointer<QWidget> from);
} // namespace Utils
