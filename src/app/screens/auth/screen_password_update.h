/*
 * The new-password form in two steps: _submitForm checks the input and callResetPasswordAPI sends
 * what fillObject gathers.
 */
#pragma once

#include "models/change_password_request.h"
#include "screens/auth/account_page.h"

#include <QCoro/QCoroTask>

class AuthProvider;
class QPushButton;
class WidgetTextFormField;

// The new-password page, page 4: sets the password with the code verified on page 3.
class ScreenPasswordUpdate : public AccountPage {
    Q_OBJECT
  public:
    explicit ScreenPasswordUpdate(AuthProvider &auth, QWidget *parent = nullptr);

    WidgetTextFormField *passwordField() const { return m_password; }
    QPushButton *resetButton() const { return m_reset; }
    void focusFirstField() override;

    ChangePasswordRequest fillObject() const;
    QCoro::Task<> _submitForm();
    // Does not check the password itself; _submitForm does that before calling it.
    QCoro::Task<> callResetPasswordAPI();

  private:
    // Not owned; supplies the address and code for fillObject and must outlive the page.
    AuthProvider &m_auth;
    WidgetTextFormField *m_password = nullptr;
    QPushButton *m_reset = nullptr;
};
