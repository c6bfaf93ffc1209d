#pragma once

#include "widgets/field_edit.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>

class QLabel;

// The field of the unlock and lock-title prompts: the account field's look without an icon.
class WidgetLockedTextField : public QWidget {
    Q_OBJECT
  public:
    WidgetLockedTextField(const QString &hintText, FieldValidator validator, bool obscure,
                          std::function<void(const QString &)> onChanged,
                          QWidget *parent = nullptr);

    QLineEdit *controller() const { return m_edit; }
    bool validate();
    QString errorText() const;
    QLabel *errorLabel() const { return m_error; }
    // Hides a shown error (the prompt starts over).
    void clearError();

  private:
    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
    FieldValidator m_validator;
};
