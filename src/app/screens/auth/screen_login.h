/*
 * The sign-in form as a class: _submitForm takes its request from _getObject and puts the call
 * between two uses of setBusy, with the account data held in an AuthProvider outside the page.
 */
#pragma once

#include "models/model_auth_request.h"
#include "screens/auth/account_page.h"

#include <QCoro/QCoroTask>

#include <optional>

class AuthProvider;
class BusyButton;
class QPushButton;
class WidgetTextFormField;

// The sign-in page, page 0 of the account pager.
class ScreenLogin : public AccountPage {
    Q_OBJECT
  public:
    explicit ScreenLogin(AuthProvider &auth, QWidget *parent = nullptr);

    // Static, so it can be given to a field's constructor as a plain function.
    static std::optional<QString> validateEmail(const std::optional<QString> &text);
    static std::optional<QString> validatePassword(const std::optional<QString> &text);

    WidgetTextFormField *emailField() const { return m_email; }
    WidgetTextFormField *passwordField() const { return m_password; }
    BusyButton *loginButton() const { return m_login; }
    bool isBusy() const { return m_isLoading; }
    void focusFirstField() override;

    QCoro::Task<> _submitForm();

  private:
    ModelAuthRequest _getObject() const;
    void setBusy(bool busy);

    // Held by reference and not owned: it must outlive the page.
    AuthProvider &m_auth;
    WidgetTextFormField *m_email = nullptr;
    WidgetTextFormField *m_password = nullptr;
    BusyButton *m_login = nullptr;
    // Changed only through setBusy, which keeps it in step with the button; while it is true,
    // _submitForm returns at once.
    bool m_isLoading = false;
};

// The two-run wordmark "RELAVO": "REL" light in the accent green, "AVO" in grey.
class QLabel;
QLabel *makeWordmark(int pixelSize, const QString &family, QWidget *parent);
