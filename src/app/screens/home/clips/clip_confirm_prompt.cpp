#include "screens/home/clips/clip_confirm_prompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ClipConfirmPrompt::ClipConfirmPrompt(const QString &question, const QString &confirmText,
                                     std::function<void()> onConfirm, QWidget *parent)
    : DialogFrame(0.4, parent), m_onConfirm(std::move(onConfirm)) {
    setObjectName(QStringLiteral("clipConfirmPrompt"));
    setAccessibleName(question);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(22);
    layout->addWidget(makeDialogHeading(question, this));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_cancel = makeDialogButton(QStringLiteral("Cancel"), DialogButtonRole::Cancel, this);
    m_confirm = makeDialogButton(confirmText, DialogButtonRole::Destructive, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    // The safe answer has the keyboard: Enter right away keeps the note.
    setFocusProxy(m_cancel);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this)) navigator->pop();
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The prompt goes away with the pop; the action may open routes of its own.
        std::function<void()> action = m_onConfirm;
        if (Navigator *navigator = Navigator::of(this)) navigator->pop();
        if (action) action();
    });
}

ClipConfirmPrompt *ClipConfirmPrompt::open(QWidget *from, const QString &question,
                                           const QString &confirmText,
                                           std::function<void()> onConfirm) {
    Navigator *navigator = Navigator::of(from);
    if (!navigator) return nullptr;
    auto *prompt = new ClipConfirmPrompt(question, confirmText, std::move(onConfirm));
    prompt->m_returnFocus = QApplication::focusWidget();
    navigator->push(prompt, routeOptions);
    return prompt;
}

ClipConfirmPrompt *ClipConfirmPrompt::askToDeleteClip(QWidget *from,
                                                      std::function<void()> onDelete) {
    return open(from, QStringLiteral("Delete this clip?"), QStringLiteral("Delete"),
                std::move(onDelete));
}

void ClipConfirmPrompt::hideEvent(QHideEvent *event) {
    DialogFrame::hideEvent(event);
    // Hidden by its route's removal, not by a minimised window. Left alone, the keyboard would
    // move on to the first control of the window: the navigation's "Add", where Space or Enter
    // uploads the clipboard.
    if (event->spontaneous()) return;
    if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
}
