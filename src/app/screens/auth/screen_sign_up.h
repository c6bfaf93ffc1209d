#pragma once

#include "models/model_auth_request.h"
#include "screens/auth/account_page.h"

#include <QCoro/QCoroTask>

#include <optional>

class AuthProvider;
class BusyButton;
class WavyTextLabel;
class WidgetTextFormField;

// The sign-up page, page 1 of the account pager.
class ScreenSignUp : public AccountPage {
    Q_OBJECT
  public:
    explicit ScreenSignUp(AuthProvider &auth, QWidget *parent = nullptr);

    static std::optional<QString> validateName(const std::optional<QString> &text);
    static std::optional<QString> validatePassword(const std::optional<QString> &text);
    // Not static, as it reads the password field to compare with.
    std::optional<QString> validateConfirmPassword(const std::optional<QString> &text) const;

    WidgetTextFormField *nameField() const { return m_name; }
    WidgetTextFormField *emailField() const { return m_email; }
    WidgetTextFormField *passwordField() const { return m_password; }
    WidgetTextFormField *confirmField() const { return m_confirm; }
    BusyButton *registerButton() const { return m_register; }
    WavyTextLabel *heading() const { return m_heading; }
    bool isBusy() const { return m_isLoading; }
    void focusFirstField() override;

    QCoro::Task<> _submitForm();
    // Sends without checking the fields or the busy flag; _submitForm() does both first.
    QCoro::Task<> CallSingUpApi();

  private:
    ModelAuthRequest _getObject() const;
    void setBusy(bool busy);

    AuthProvider &m_auth;
    WavyTextLabel *m_heading = nullptr;
    WidgetTextFormField *m_name = nullptr;
    WidgetTextFormField *m_email = nullptr;
    WidgetTextFormField *m_password = nullptr;
    WidgetTextFormField *m_confirm = nullptr;
    BusyButton *m_register = nullptr;
    // True from the start of a request to its answer; makes _submitForm() return at once.
    bool m_isLoading = false;
};
