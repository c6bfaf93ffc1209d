#include "screens/auth/screen_verify_email.h"

#include "models/service_texts.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/auth/auth_faults.h"
#include "screens/auth/swipeable_page_view.h"
#include "services/api_service.h"
#include "utils/alerts.h"
#include "widgets/busy_button.h"
#include "widgets/digit_boxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ScreenVerifyEmail::ScreenVerifyEmail(AuthProvider &auth, bool continueToNewPassword,
                                     QWidget *parent)
    : AccountPage(parent), m_auth(auth), m_continue(continueToNewPassword), m_email(auth.email) {
    setObjectName(QStringLiteral("ScreenVerifyEmail"));
    m_back = addBackArrow();
    connect(m_back, &QPushButton::clicked, this,
            [] { SwipeablePageView::goToPage(SwipeablePageView::ResetPasswordPage); });

    addHeading(QStringLiteral("Email verifications"));
    m_message = addSubtitle(QStringLiteral("We sent a verification code to ") + m_email +
                            QStringLiteral(". Check your inbox!"));

    addCodeRow(
        m_boxes, [this](const QString &text, WidgetDigitBox *next) { _onCodeChanged(text, next); },
        [this](const QString &code) { fillCode(code); });

    m_submit = new BusyButton(QStringLiteral("Submit"), this);
    column()->addWidget(m_submit);
    const auto submit = [this] { startDetached(_submitForm(), QStringLiteral("_submitForm")); };
    connect(m_submit, &QPushButton::clicked, this, submit);
    for (WidgetDigitBox *box : m_boxes)
        connect(box, &QLineEdit::returnPressed, this, submit);

    m_resend = addFooterLink(QStringLiteral("Didn\u2019t get a code?"), QStringLiteral("Resend"));
    connect(m_resend, &QPushButton::clicked, this, [this] {
        startDetached(CallResendVerificationCodeAPI(),
                      QStringLiteral("CallResendVerificationCodeAPI"));
    });

    QWidget::setTabOrder(m_back, m_boxes[0]);
    for (int i = 0; i < 3; ++i)
        QWidget::setTabOrder(m_boxes[i], m_boxes[i + 1]);
    QWidget::setTabOrder(m_boxes[3], m_submit);
    QWidget::setTabOrder(m_submit, m_resend);
}

void ScreenVerifyEmail::focusFirstField() {
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
}

// Read from the pager at the time of the call, not kept from construction. Sign-up moves here with
// no mode text, which gives 0.
int ScreenVerifyEmail::getMode() const {
    return SwipeablePageView::modeText() == QStringLiteral("ScreenResetPassword") ? 1 : 0;
}

QString ScreenVerifyEmail::GetFourDigits() const {
    return FourDigitCode::text(m_boxes);
}

void ScreenVerifyEmail::_onCodeChanged(const QString &text, WidgetDigitBox *nextController) {
    FourDigitCode::moveFocus(m_boxes, text, nextController);
}

void ScreenVerifyEmail::fillCode(const QString &code) {
    FourDigitCode::fill(m_boxes, code);
}

void ScreenVerifyEmail::setBusy(bool busy) {
    m_isLoading = busy;
    m_submit->setBusy(busy);
}

// Every box must hold exactly one digit. With "4", "", "1" and "9" the loop returns at the second
// box and no request is sent.
QCoro::Task<> ScreenVerifyEmail::_submitForm() {
    if (m_isLoading) co_return;
    for (WidgetDigitBox *box : m_boxes)
        if (box->text().size() != 1 || !box->text()[0].isDigit()) co_return;
    co_await CallVerifyEmailAPI();
}

QCoro::Task<> ScreenVerifyEmail::CallVerifyEmailAPI() {
    QPointer<ScreenVerifyEmail> self = this;
    AuthProvider &auth = m_auth;
    setBusy(true);
    const QString code = GetFourDigits();
    const bool continueToNewPassword = m_continue;
    try {
        const APIDataResponse response = co_await APIService::verifyEmail(m_email, code);
        auth.verCode = code;
        if (response.isSuccess()) {
            if (self) self->setBusy(false);
            Utils::showDefaultAlert(QStringLiteral("Verified Successfully!"), false);
            SwipeablePageView::goToPage(continueToNewPassword ? SwipeablePageView::NewPasswordPage
                                                              : SwipeablePageView::LoginPage);
        } else {
            // The request has shown the refusal already.
            if (self) self->setBusy(false);
        }
    } catch (const std::exception &error) {
        if (self) self->setBusy(false);
        AuthFaults::reportAndShow(QStringLiteral("ScreenVerifyEmail::CallVerifyEmailAPI"), error);
    }
}

QCoro::Task<> ScreenVerifyEmail::CallResendVerificationCodeAPI() {
    QPointer<ScreenVerifyEmail> self = this;
    // The same flag as for verifying, so _submitForm() returns at once while a resend is under
    // way.
    setBusy(true);
    try {
        const APIDataResponse response =
            co_await APIService::resendVerificationCode(m_email, getMode());
        // The request itself says that the code was sent.
        if (response.isSuccess()) {
            if (self) self->setBusy(false);
        } else {
            // The request has shown every other refusal already.
            if (response.message == ServiceTexts::alreadyRegistered)
                Utils::showDefaultAlert(response.message);
            if (self) self->setBusy(false);
        }
    } catch (const std::exception &error) {
        if (self) self->setBusy(false);
        AuthFaults::reportAndShow(
            QStringLiteral("ScreenVerifyEmail::CallResendVerificationCodeAPI"), error);
    }
}
