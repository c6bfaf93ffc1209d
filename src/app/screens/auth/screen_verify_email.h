#pragma once

#include "screens/auth/account_page.h"

#include <QCoro/QCoroTask>

#include <array>

class AuthProvider;
class BusyButton;
class QLabel;
class QPushButton;
class WidgetDigitBox;

// The e-mail verification page (pages 3 and 5): four code boxes for the code the service mailed
// to the address the previous page kept.
class ScreenVerifyEmail : public AccountPage {
    Q_OBJECT
  public:
    // `continueToNewPassword`: a verified code leads to the new-password page, else to sign-in.
    ScreenVerifyEmail(AuthProvider &auth, bool continueToNewPassword, QWidget *parent = nullptr);

    bool continuesToNewPassword() const { return m_continue; }
    QString email() const { return m_email; }
    // 1 when the latest move came from the reset page, else 0.
    int getMode() const;
    QString GetFourDigits() const;
    WidgetDigitBox *box(int index) const { return m_boxes[index]; }
    BusyButton *submitButton() const { return m_submit; }
    QPushButton *resendLink() const { return m_resend; }
    QPushButton *backArrow() const { return m_back; }
    QLabel *message() const { return m_message; }
    bool isBusy() const { return m_isLoading; }
    void focusFirstField() override;

    void _onCodeChanged(const QString &text, WidgetDigitBox *nextController);
    // A pasted four-digit code: one digit per box, the focus on the last.
    void fillCode(const QString &code);
    QCoro::Task<> _submitForm();
    QCoro::Task<> CallVerifyEmailAPI();
    QCoro::Task<> CallResendVerificationCodeAPI();

  private:
    void setBusy(bool busy);

    AuthProvider &m_auth;
    bool m_continue;
    QString m_email;
    std::array<WidgetDigitBox *, 4> m_boxes{};
    BusyButton *m_submit = nullptr;
    QPushButton *m_resend = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_message = nullptr;
    bool m_isLoading = false;
};
