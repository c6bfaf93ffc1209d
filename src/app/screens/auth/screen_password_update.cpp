/*
 * Sends a new password together with the address and the code that earlier steps left in
 * AuthProvider. The button or the Return key starts _submitForm, which checks the length and then
 * waits for callResetPasswordAPI. Only the password is typed here, so the provider's email and
 * verCode must be set before the page submits.
 */
#include "screens/auth/screen_password_update.h"

#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/auth/auth_faults.h"
#include "screens/auth/screen_sign_up.h"
#include "screens/auth/swipeable_page_view.h"
#include "services/api_service.h"
#include "utils/alerts.h"
#include "utils/validators.h"
#include "widgets/busy_button.h"
#include "widgets/rv_loader.h"
#include "widgets/text_form_field.h"

#include <QPushButton>
#include <QVBoxLayout>

ScreenPasswordUpdate::ScreenPasswordUpdate(AuthProvider &auth, QWidget *parent)
    : AccountPage(parent), m_auth(auth) {
    setObjectName(QStringLiteral("ScreenPasswordUpdate"));
    addHeading(QStringLiteral("Set new password"));
    addSubtitle(QStringLiteral("Secure your account with a strong password"));
    // Uses the sign-up page's check, so a password is judged by one rule wherever it is chosen.
    m_password = new WidgetTextFormField(QStringLiteral("assets/images/iconPassword.png"),
                                         QStringLiteral("Type your new password"),
                                         &ScreenSignUp::validatePassword, true);
    column()->addWidget(m_password);
    column()->addSpacing(10);
    // Always enabled: the progress overlay covers the window while the request runs.
    m_reset = new BusyButton(QStringLiteral("Reset Password"), this);
    column()->addWidget(m_reset);
    const auto submit = [this] { startDetached(_submitForm(), QStringLiteral("_submitForm")); };
    connect(m_reset, &QPushButton::clicked, this, submit);
    connect(m_password->controller(), &QLineEdit::returnPressed, this, submit);
    QPushButton *login =
        addFooterLink(QStringLiteral("Already a Relavo user?"), QStringLiteral("Login now"));
    connect(login, &QPushButton::clicked, this,
            [] { SwipeablePageView::goToPage(SwipeablePageView::LoginPage); });
    setTabOrder(m_password->controller(), m_reset);
    setTabOrder(m_reset, login);
}

void ScreenPasswordUpdate::focusFirstField() {
    m_password->controller()->setFocus(Qt::OtherFocusReason);
}

// Reads the provider and the field at the moment of the call. The request has two address members,
// and both get the same value.
ChangePasswordRequest ScreenPasswordUpdate::fillObject() const {
    const AuthProvider &auth = m_auth;
    ChangePasswordRequest request;
    request.userEmail = auth.email;
    request.email = auth.email;
    request.newPassword = m_password->text();
    request.verificationCode = auth.verCode;
    return request;
}

QCoro::Task<> ScreenPasswordUpdate::_submitForm() {
    m_password->validate();
    // The call above is not asked for its result; this test decides. A password of exactly the
    // minimum length passes.
    if (m_password->text().size() < AccountValidators::minimumPasswordLength) co_return;
    co_await callResetPasswordAPI();
}

QCoro::Task<> ScreenPasswordUpdate::callResetPasswordAPI() {
    // Declared outside the try block so that the catch branch can close it too.
    ProgressOverlay overlay(this);
    try {
        // The request is filled before the wait begins, so it carries the password as it was at
        // submission.
        const APIDataResponse response = co_await APIService::resetPassword(fillObject());
        // Closed first, so the alert and the page change are not covered by it.
        overlay.close();
        if (response.isSuccess()) {
            Utils::showDefaultAlert(QStringLiteral("Password Reset Successfully!"), false);
            // Only a success leaves the page; after a refusal the user stays and can submit again.
            SwipeablePageView::goToPage(SwipeablePageView::LoginPage);
        }
        // A refusal has been shown by the request itself.
    } catch (const std::exception &error) {
        // An exception jumps past the close above, so it is repeated here.
        overlay.close();
        AuthFaults::reportAndAlert(QStringLiteral("ScreenPasswordUpdate::callResetPasswordAPI"),
                                   error);
    }
}
