#include "widgets/locked_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

WidgetLockedTextField::WidgetLockedTextField(const QString &hintText, FieldValidator validator,
                                             bool obscure,
                                             std::function<void(const QString &)> onChanged,
                                             QWidget *parent)
    : QWidget(parent), m_validator(std::move(validator)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = FieldEdit::make(hintText, obscure, this);
    m_edit->setTextMargins(FieldEdit::textMargins(2, 2));
    setFocusProxy(m_edit);
    layout->addWidget(m_edit);
    m_error = FieldEdit::makeErrorLabel(this);
    layout->addWidget(m_error);
    if (onChanged) connect(m_edit, &QLineEdit::textChanged, this, std::move(onChanged));
}

bool WidgetLockedTextField::validate() {
    return FieldEdit::validate(m_validator, m_edit, m_error);
}

void WidgetLockedTextField::clearError() {
    m_error->clear();
    m_error->hide();
}

QString WidgetLockedTextField::errorText() const {
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}
