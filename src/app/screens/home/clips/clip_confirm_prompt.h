#pragma once

#include "core/navigator.h"
#include "widgets/custom_dialog.h"

#include <QPointer>

#include <functional>

class QPushButton;

// A yes-or-no question about a clip ("Discard the unsaved note?"): "Cancel", a click outside or
// Escape closes it and changes nothing; the confirming button closes it and runs the action.
// However it closes, the keyboard goes back to the control that had it when the question opened.
class ClipConfirmPrompt : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, true};

    ClipConfirmPrompt(const QString &question, const QString &confirmText,
                      std::function<void()> onConfirm, QWidget *parent = nullptr);

    // Pushes a new prompt onto the navigator of the window that shows `from`; runs nothing when
    // there is none.
    static ClipConfirmPrompt *open(QWidget *from, const QString &question,
                                   const QString &confirmText, std::function<void()> onConfirm);
    // "Delete this clip?", asked the same way wherever a clip is deleted from.
    static ClipConfirmPrompt *askToDeleteClip(QWidget *from, std::function<void()> onDelete);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

  protected:
    void hideEvent(QHideEvent *event) override;

  private:
    std::function<void()> m_onConfirm;
    QPointer<QWidget> m_returnFocus;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};
