/*
 * Takes an address, has the service send a code to it and opens the page where the code is
 * entered. _submitForm checks the address and stores it in AuthProvider, where the later
 * new-password step reads it, then waits for CallResendVerificationCodeAPI. That method sets the
 * busy state and has to clear it on success, refusal and exception alike.
 */
#include "screens/auth/screen_reset_password.h"

#include "models/service_texts.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/auth/auth_faults.h"
#include "screens/auth/screen_login.h"
#include "screens/auth/swipeable_page_view.h"
#include "services/api_service.h"
#include "utils/alerts.h"
#include "utils/validators.h"
#include "widgets/busy_button.h"
#include "widgets/text_form_field.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ScreenResetPassword::ScreenResetPassword(AuthProvider &auth, QWidget *parent)
    : AccountPage(parent), m_auth(auth) {
    setObjectName(QStringLiteral("ScreenResetPassword"));
    addHeading(QStringLiteral("Reset password"));
    addSubtitle(QStringLiteral("Please Enter your email to reset your password."));
    m_email = new WidgetTextFormField(QStringLiteral("assets/images/iconEmail.png"),
                                      QStringLiteral("Email Address"), &ScreenLogin::validateEmail);
    column()->addWidget(m_email);
    column()->addSpacing(60);
    m_submit = new BusyButton(QStringLiteral("Submit"), this);
    column()->addWidget(m_submit);
    // Shared by the click and the Return key, so both pass the same busy test.
    const auto submit = [this] { startDetached(_submitForm(), QStringLiteral("_submitForm")); };
    connect(m_submit, &QPushButton::clicked, this, submit);
    connect(m_email->controller(), &QLineEdit::returnPressed, this, submit);
    QPushButton *login =
        addFooterLink(QStringLiteral("Already a Relavo User?"), QStringLiteral("Login now"));
    connect(login, &QPushButton::clicked, this,
            [] { SwipeablePageView::goToPage(SwipeablePageView::LoginPage); });
    setTabOrder(m_email->controller(), m_submit);
    setTabOrder(m_submit, login);
}

void ScreenResetPassword::focusFirstField() {
    m_email->controller()->setFocus(Qt::OtherFocusReason);
}

// Keeps the flag that _submitForm tests and the look of the button in step.
void ScreenResetPassword::setBusy(bool busy) {
    m_isLoading = busy;
    m_submit->setBusy(busy);
}

QCoro::Task<> ScreenResetPassword::_submitForm() {
    if (m_isLoading) co_return;
    m_email->validate();
    const QString email = m_email->text();
    // Decides whether to go on; validate() above is called without using a result.
    if (email.isEmpty() || !Utils::isValidEmail(email)) co_return;
    // Must be set before the flow moves on, because ScreenPasswordUpdate has no email field and
    // takes the address from here.
    m_auth.email = email;
    co_await CallResendVerificationCodeAPI();
}

// Expects an address that _submitForm has already checked, and reads it from the field again.
QCoro::Task<> ScreenResetPassword::CallResendVerificationCodeAPI() {
    // Turns null if the page is destroyed during the wait, which is why each later use of the page
    // tests it.
    QPointer<ScreenResetPassword> self = this;
    setBusy(true);
    const QString email = m_email->text();
    try {
        const APIDataResponse response = co_await APIService::resendVerificationCode(email, 1);
        if (response.isSuccess()) {
            // Cleared before the page change, so the form can be used again when the user comes
            // back.
            if (self) self->setBusy(false);
            SwipeablePageView::goToPage(SwipeablePageView::VerifyThenNewPasswordPage,
                                        QStringLiteral("ScreenResetPassword"));
            Utils::showDefaultAlert(
                QStringLiteral("Verification code was sent successfully for reset password!"),
                false);
        } else {
            // The request has shown every other refusal already.
            if (response.message == ServiceTexts::alreadyRegistered)
                Utils::showDefaultAlert(response.message);
            if (self) self->setBusy(false);
        }
    } catch (const std::exception &error) {
        // Without this an exception would leave m_isLoading true, and every later submission would
        // end at the first line of _submitForm.
        if (self) self->setBusy(false);
        AuthFaults::reportAndAlert(
            QStringLiteral("ScreenResetPassword::CallResendVerificationCodeAPI"), error);
    }
}
