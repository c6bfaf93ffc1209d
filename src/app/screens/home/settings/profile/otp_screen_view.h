#pragma once

#include "screens/auth/account_page.h"
#include "services/auth_service.h"

#include <QTimer>
#include <QCoro/QCoroTask>

#include <array>

class AuthProvider;
class BusyButton;
class QLabel;
class QPushButton;
class WidgetDigitBox;

// The code page of the account removal: the four digits mailed to the address prove the wish,
// and a resend link with a 30-second countdown asks for another code.
class OtpScreenView : public AccountPage {
    Q_OBJECT
  public:
    static constexpr int countdownStart = 30;

    OtpScreenView(AuthProvider &auth, const QString &email, QWidget *parent = nullptr);

    QString email() const { return m_email; }
    // Seconds left before the link returns; countdownStart also means no countdown runs.
    int countdown() const { return m_countdown; }
    bool isBusy() const { return m_isLoading; }
    // From the link's use until the link returns.
    bool isCountdownRunning() const { return m_counting; }
    // The one-second clock behind tick(); tests stop it and tick by hand.
    QTimer &countdownTimer() { return m_timer; }
    WidgetDigitBox *box(int index) const { return m_boxes[index]; }
    BusyButton *submitButton() const { return m_submit; }
    QPushButton *resendLink() const { return m_resend; }
    QPushButton *backArrow() const { return m_back; }
    // The resend line as shown: the link's line or the countdown's.
    QString resendLine() const;
    void focusFirstField() override;

    QString GetFourDigits() const;
    void _onCodeChanged(const QString &text, WidgetDigitBox *nextController);
    void fillCode(const QString &code);
    // The " Resend" link: asks for a new code and starts the countdown, or refuses while one runs.
    void startTimer();
    // One second of the countdown; the timer calls it, and tests call it directly.
    void tick();
    QCoro::Task<> callResendVerificationCodeAPIForDeleteAccount();
    QCoro::Task<> _submitForm();
    QCoro::Task<> callDeleteAccountAPI();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void setBusy(bool busy);
    void updateResendLine();

    AuthProvider &m_auth;
    QString m_email;
    int m_countdown = countdownStart;
    bool m_counting = false;
    bool m_isLoading = false;
    QTimer m_timer;
    std::array<WidgetDigitBox *, 4> m_boxes{};
    BusyButton *m_submit = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_linkRow = nullptr;
    QPushButton *m_resend = nullptr;
    QLabel *m_countdownLabel = nullptr;
    AuthService m_authService;
};
