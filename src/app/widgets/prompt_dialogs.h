#pragma once

#include "widgets/custom_dialog.h"

#include <QString>

#include <functional>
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
// back to the update prompt; "Yes" ends the process at once.
class ConfirmExitPrompt : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, true};

    explicit ConfirmExitPrompt(QWidget *parent = nullptr);
};

namespace Utils {
// Opens a warning prompt over the main window and returns at once; every call opens one of its
// own. Without a message it reads "Something went wrong".
void callToDisplayWarningMessage(std::optional<QString> message);
// Opens the confirm-exit prompt and returns at once.
void callToDisplayConfirmExitMessage();

// Ends the process at once with `exitCode`: nothing is saved, signed out or closed first.
void endProcess(int exitCode);
// Test-only: replaces what endProcess does; an empty function restores the real end.
void setEndProcessForTests(std::function<void(int)> handler);
} // namespace Utils
