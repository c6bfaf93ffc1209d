#pragma once

#include "widgets/custom_dialog.h"

#include <QString>

#include <optional>

class QHBoxLayout;

// A notice that the user must acknowledge: a warning sign, the message (at most five lines),
// and "Ok". Clicking outside closes it like "Ok".
class WarningPrompt : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, true};

    explicit WarningPrompt(const QString &message, QWidget *parent = nullptr);
    ClampedTextLabel *messageLabel() const { return m_message; }

  protected:
    void applyWindowWidth(int width) override;

  private:
    QHBoxLayout *m_row = nullptr;
    ClampedTextLabel *m_message = nullptr;
};

// Asks whether to quit instead of installing a forced update. "No" (or a click outside) goes
// back to the update prompt; "Yes" asks the navigator to end the program at once.
class ConfirmExitPrompt : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, true};

    explicit ConfirmExitPrompt(QWidget *parent = nullptr);
};

namespace Utils {
// Opens a warning prompt over the window that shows `from` and returns at once; every call opens
// one of its own. Without a message it reads "Something went wrong".
void callToDisplayWarningMessage(QWidget *from, std::optional<QString> message);
// Opens the confirm-exit prompt over the window that shows `from` and returns at once.
void callToDisplayConfirmExitMessage(QWidget *from);
} // namespace Utils
