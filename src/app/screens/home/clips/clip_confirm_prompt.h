#pragma once

#include "core/navigator.h"
#include "widgets/custom_dialog.h"

#include <functional>

class QPushButton;

// A yes-or-no question about a clip ("Discard the unsaved note?"): "Cancel", a click outside or
// Escape closes it and changes nothing; the confirming button closes it and runs the action.
class ClipConfirmPrompt : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, true};

    ClipConfirmPrompt(const QString &question, const QString &confirmText,
                      std::function<void()> onConfirm, QWidget *parent = nullptr);

    // Pushes a new prompt onto the application navigator; runs nothing when there is none.
    static ClipConfirmPrompt *open(const QString &question, const QString &confirmText,
                                   std::function<void()> onConfirm);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

  private:
    std::function<void()> m_onConfirm;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};
