#pragma once

#include "widgets/custom_dialog.h"

#include <functional>

class QPushButton;

// The confirmation before something is removed for good (the account, all clips): white in both
// themes, a black heading and an optional text, "No" and a red "Yes". Clicking outside it,
// Escape and "No" close it; "Yes" runs the opener's action and leaves the closing to it.
class RemovalConfirmation : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, true};

    RemovalConfirmation(double widthFactor, const QString &title, const QString &text,
                        std::function<void()> onYes, QWidget *parent = nullptr);

    // Pushes a new confirmation onto the navigator of the window that shows `from`.
    static RemovalConfirmation *open(QWidget *from, double widthFactor, const QString &title,
                                     const QString &text, std::function<void()> onYes);

    QPushButton *noButton() const { return m_no; }
    QPushButton *yesButton() const { return m_yes; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QPushButton *m_no = nullptr;
    QPushButton *m_yes = nullptr;
};
