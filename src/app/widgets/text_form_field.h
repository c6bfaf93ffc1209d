#pragma once

#include "widgets/field_edit.h"

#include <QLineEdit>
#include <QWidget>

class QLabel;

// The single-line field of the account and profile pages: a light grey box with an optional
// icon before the text, an accent-green outline while focused. The line edit is the page's text
// controller; the field only draws it and runs the page's validator on request.
class WidgetTextFormField : public QWidget {
    Q_OBJECT
  public:
    WidgetTextFormField(const QString &iconPath, const QString &hintText, FieldValidator validator,
                        bool obscure = false, bool enabled = true, bool smallIcon = false,
                        QWidget *parent = nullptr);

    QLineEdit *controller() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    // Runs the validator (a form's validation) and shows its error under the field. True when
    // the field is valid.
    bool validate();
    QString errorText() const;

  private:
    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
    FieldValidator m_validator;
};
