#include "widgets/custom_action_dialog.h"

#include "utils/styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A deep red reads well on white, a lighter one on the dark dialog.
QColor errorColor() {
    // The dialog's background colour decides which red is used, so no separate theme flag is
    // needed.
    return Styles::getDialogBackgroundColor() == Qt::white ? QColor(0xD3, 0x2F, 0x2F)
                                                           : QColor(0xEF, 0x53, 0x50);
}

QString fieldStyle(bool hasError) {
    const QColor focus = hasError ? errorColor() : Styles::accentGreen;
    // The idle border has the field's own background colour, so it is invisible but keeps its 2
    // pixels; the text does not shift when focus or an error colours it.
    const QColor idle = hasError ? errorColor() : QColor(0xEE, 0xEE, 0xEE);
    return QStringLiteral("QLineEdit { background: #EEEEEE; color: black; border: 2px solid %1;"
                          " border-radius: 4px; padding: 10px; selection-background-color: %2; }"
                          "QLineEdit:focus { border-color: %3; }")
        .arg(idle.name(), Styles::accentGreen.name(), focus.name());
}
} // namespace

// A null buffer is replaced by a private one, so the rest of the class can dereference it without
// checks. Text already in the buffer becomes the field's starting text.
CustomActionDialog::CustomActionDialog(const QString &titleText, const QString &hintText,
                                       SubmitAction submitAction,
                                       std::shared_ptr<QString> titleBuffer,
                                       ChangeAction changeAction, QWidget *parent)
    : DialogFrame(0.5, parent), m_submitAction(std::move(submitAction)),
      m_titleBuffer(titleBuffer ? std::move(titleBuffer) : std::make_shared<QString>()),
      m_changeAction(std::move(changeAction)) {
    setObjectName(QStringLiteral("titlePrompt"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(0);
    layout->addWidget(makeDialogHeading(titleText, this));
    layout->addSpacing(18);

    m_field = new QLineEdit(*m_titleBuffer, this);
    m_field->setObjectName(QStringLiteral("titleField"));
    m_field->setPlaceholderText(hintText);
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(11);
    m_field->setFont(font);
    // A title is free text: no completion or prediction of any kind.
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_field->setStyleSheet(fieldStyle(false));
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0xA8, 0xA8, 0xA8));
    m_field->setPalette(palette);
    layout->addWidget(m_field);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("titleError"));
    // Plain text keeps the label from interpreting a message as markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(dialogFont(12));
    m_error->setStyleSheet(QStringLiteral("color: %1; background: transparent; padding-top: 6px;")
                               .arg(errorColor().name()));
    // A hidden widget takes no room in the layout, so the dialog grows only when an error appears.
    m_error->hide();
    layout->addWidget(m_error);
    layout->addSpacing(22);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto *cancelButton = makeDialogButton(QStringLiteral("Cancel"), DialogButtonRole::Cancel, this);
    auto *submitButton =
        makeDialogButton(QStringLiteral("Submit"), DialogButtonRole::Confirm, this);
    buttons->addWidget(cancelButton);
    buttons->addWidget(submitButton);
    layout->addLayout(buttons);
    // Giving focus to the dialog puts the caret in the field.
    setFocusProxy(m_field);

    // textEdited fires for the user's edits only, not for setText(). The buffer is written before
    // the callback, so a callback that reads the buffer sees the new text.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        *m_titleBuffer = text;
        if (m_changeAction) m_changeAction(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &CustomActionDialog::submit);
    connect(cancelButton, &QPushButton::clicked, this, &CustomActionDialog::cancel);
    connect(submitButton, &QPushButton::clicked, this, &CustomActionDialog::submit);
}

std::optional<QString> CustomActionDialog::validateTitle(const std::optional<QString> &text) {
    // Only a missing or empty text fails: "" gives the error, " " passes.
    if (!text || text->isEmpty()) return QStringLiteral("Please enter title for this clip!");
    return std::nullopt;
}

// Sets text, visibility and border together, so that an empty optional fully removes an earlier
// error.
void CustomActionDialog::showError(const std::optional<QString> &error) {
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_field->setStyleSheet(fieldStyle(error.has_value()));
}

void CustomActionDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same path as the Cancel button, so the shared buffer is emptied here
        // too.
        cancel();
        return;
    }
    DialogFrame::keyPressEvent(event);
}

void CustomActionDialog::cancel() {
    m_titleBuffer->clear();
    if (Navigator *navigator = Navigator::of(this)) navigator->pop();
}

void CustomActionDialog::submit() {
    const std::optional<QString> error = validateTitle(m_field->text());
    showError(error);
    if (error) {
        m_field->setFocus();
        return;
    }
    // The dialog goes first; the action may well open the next route.
    const SubmitAction action = m_submitAction;
    if (Navigator *navigator = Navigator::of(this)) navigator->pop();
    if (action) action();
}
