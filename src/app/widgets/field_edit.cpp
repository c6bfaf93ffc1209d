#include "widgets/field_edit.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>

QLabel *FieldEdit::makeErrorLabel(QWidget *parent) {
    auto *error = new QLabel(parent);
    error->setObjectName(QStringLiteral("fieldError"));
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(10);
    error->setFont(font);
    error->setStyleSheet(QStringLiteral("color: #F44336; background: transparent;"));
    error->setWordWrap(true);
    error->hide();
    return error;
}

QLineEdit *FieldEdit::make(const QString &hintText, bool obscure, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    // The shared field look is the field's own sheet: a program-wide one would take every widget
    // through the style sheet engine.
    edit->setStyleSheet(QStringLiteral(
        "QLineEdit { background: #EEEEEE; color: black; border: 2px solid transparent; "
        "border-radius: 5px; padding: 0 10px; selection-background-color: #7ACB00; }"
        "QLineEdit:focus { border: 2px solid #7ACB00; }"
        "QLineEdit:disabled { color: #666666; }"));
    edit->setPlaceholderText(hintText);
    edit->setFixedHeight(height);
    edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    // No suggestions, no prediction: the typed text is the value.
    edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                              (obscure ? Qt::ImhSensitiveData | Qt::ImhHiddenText : Qt::ImhNone));
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(11);
    edit->setFont(font);
    return edit;
}

bool FieldEdit::validate(const FieldValidator &validator, QLineEdit *edit, QLabel *error) {
    const std::optional<QString> message =
        validator ? validator(edit->text()) : std::optional<QString>();
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
    return !message.has_value();
}
