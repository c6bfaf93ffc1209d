#pragma once

#include "services/auth_service.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AuthProvider;
class QPushButton;
class WidgetTextFormField;

// "Profile": the signed-in address, the display name with its change, and the way to remove the
// account (a yes/no confirmation, then the mailed code on OtpScreenView).
class ScreenProfileView : public QWidget {
    Q_OBJECT
  public:
    explicit ScreenProfileView(AuthProvider &auth, QWidget *parent = nullptr);

    WidgetTextFormField *emailField() const { return m_email; }
    WidgetTextFormField *nameField() const { return m_name; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *deleteButton() const { return m_delete; }
    bool isSaving() const { return m_saving; }

    // The profile form's address check, with the texts shown under the field.
    static std::optional<QString> validateEmail(const std::optional<QString> &text);
    static std::optional<QString> validateName(const std::optional<QString> &text);

    // Reads the stored name into the name field; a missing or unreadable one leaves it empty.
    void getUserNameFromSharedPreferences();
    // "Submit": validates the form and, when valid, starts changeName.
    void submit();
    // Stores the typed name on the service, then refreshes the stored copy of it.
    QCoro::Task<> changeName();
    // "Delete": opens the removal confirmation; its "Yes" mails a code and opens the code page.
    void openRemovalConfirmation();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    AuthProvider &m_auth;
    WidgetTextFormField *m_email = nullptr;
    WidgetTextFormField *m_name = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_saving = false;
    AuthService m_authService;
};
