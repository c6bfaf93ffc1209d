/*
 * The reset form: _submitForm checks and stores the address, and CallResendVerificationCodeAPI
 * makes the request and moves on.
 */
#pragma once

#include "screens/auth/account_page.h"

#include <QCoro/QCoroTask>

class AuthProvider;
class BusyButton;
class WidgetTextFormField;

// The reset page, page 2: asks the service to mail a reset code to the address.
class ScreenResetPassword : public AccountPage {
    Q_OBJECT
  public:
    explicit ScreenResetPassword(AuthProvider &auth, QWidget *parent = nullptr);

    WidgetTextFormField *emailField() const { return m_email; }
    BusyButton *submitButton() const { return m_submit; }
    bool isBusy() const { return m_isLoading; }
    void focusFirstField() override;

    QCoro::Task<> _submitForm();
    // Sets the busy state but does not test it; the guard against a second request is in
    // _submitForm.
    QCoro::Task<> CallResendVerificationCodeAPI();

  private:
    void setBusy(bool busy);

    // Not owned; must outlive the page.
    AuthProvider &m_auth;
    WidgetTextFormField *m_email = nullptr;
    BusyButton *m_submit = nullptr;
    bool m_isLoading = false;
};
