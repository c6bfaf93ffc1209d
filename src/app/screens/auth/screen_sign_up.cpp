/*
 * Lays out the four sign-up fields and registers the account. _submitForm checks every field, puts
 * the focus on the first bad one, and only with a complete form waits for CallSingUpApi. That
 * method sends the request, stores the address in AuthProvider on success and opens the
 * verification page. The busy flag spans the request and keeps a second one from starting.
 */
#include "screens/auth/screen_sign_up.h"

#include "models/service_texts.h"
#include "screens/auth/account_request.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/auth/auth_faults.h"
#include "screens/auth/screen_login.h"
#include "screens/auth/swipeable_page_view.h"
#include "services/api_service.h"
#include "utils/alerts.h"
#include "utils/app_info.h"
#include "utils/device_string.h"
#include "utils/styles.h"
#include "utils/text_animator.h"
#include "utils/validators.h"
#include "widgets/busy_button.h"
#include "widgets/text_form_field.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ScreenSignUp::ScreenSignUp(AuthProvider &auth, QWidget *parent)
    : AccountPage(parent), m_auth(auth) {
    setObjectName(QStringLiteral("ScreenSignUp"));
    const TextStyle headingStyle =
        Styles::currentTheme().bodyMedium.withSize(22).withWeight(QFont::Medium);
    // An animated label takes the place of the usual heading, so its font, colour and object name
    // are set here by hand.
    m_heading = TextAnimator::animationWavyText(QStringLiteral("Create an account!"),
                                                headingStyle.font(), headingStyle.color, this);
    m_heading->setObjectName(QStringLiteral("pageHeading"));
    column()->addWidget(m_heading);
    addSubtitle(QStringLiteral("Please enter your details to create an account"));

    m_name = new WidgetTextFormField(QStringLiteral("assets/images/profileTab.png"),
                                     QStringLiteral("Name"), &ScreenSignUp::validateName, false,
                                     true, true);
    m_email = new WidgetTextFormField(QStringLiteral("assets/images/iconEmail.png"),
                                      QStringLiteral("Email Address"), &ScreenLogin::validateEmail);
    m_password =
        new WidgetTextFormField(QStringLiteral("assets/images/iconPassword.png"),
                                QStringLiteral("Password"), &ScreenSignUp::validatePassword, true);
    // A lambda and not a static function, because this check needs the page's other password
    // field. It reads that field when it runs, not when it is created.
    m_confirm = new WidgetTextFormField(
        QStringLiteral("assets/images/iconPassword.png"), QStringLiteral("Confirm Password"),
        [this](const std::optional<QString> &text) { return validateConfirmPassword(text); }, true);
    const auto submit = [this] { startDetached(_submitForm(), QStringLiteral("_submitForm")); };
    // The order of this list is the order of the fields on the page, and Return submits from each
    // of them.
    for (WidgetTextFormField *field : {m_name, m_email, m_password, m_confirm}) {
        column()->addWidget(field);
        connect(field->controller(), &QLineEdit::returnPressed, this, submit);
    }
    m_register = new BusyButton(QStringLiteral("Register"), this);
    column()->addSpacing(6);
    column()->addWidget(m_register);
    connect(m_register, &QPushButton::clicked, this, submit);
    QPushButton *login =
        addFooterLink(QStringLiteral("Already a Relavo User?"), QStringLiteral("Login now"));
    connect(login, &QPushButton::clicked, this,
            [] { SwipeablePageView::goToPage(SwipeablePageView::LoginPage); });

    // Follows the order on screen through the inner line edits, then the button and the link.
    setTabOrder(m_name->controller(), m_email->controller());
    setTabOrder(m_email->controller(), m_password->controller());
    setTabOrder(m_password->controller(), m_confirm->controller());
    setTabOrder(m_confirm->controller(), m_register);
    setTabOrder(m_register, login);
}

std::optional<QString> ScreenSignUp::validateName(const std::optional<QString> &text) {
    return AccountValidators::validateName(text);
}

std::optional<QString> ScreenSignUp::validatePassword(const std::optional<QString> &text) {
    return AccountValidators::validatePassword(text);
}

// Compares with the password as it is now, so a password edited after the confirmation was typed
// is noticed at the next check.
std::optional<QString>
ScreenSignUp::validateConfirmPassword(const std::optional<QString> &text) const {
    return AccountValidators::validateConfirmPassword(text, m_password->text());
}

void ScreenSignUp::focusFirstField() {
    m_name->controller()->setFocus(Qt::OtherFocusReason);
}

// Passes the name as well, which the sign-in request leaves out.
ModelAuthRequest ScreenSignUp::_getObject() const {
    return accountRequest(m_email->text(), m_password->text(), m_name->text());
}

// The flag stops submissions by the Return key, which do not go through the button; both must
// change together.
void ScreenSignUp::setBusy(bool busy) {
    m_isLoading = busy;
    m_register->setBusy(busy);
}

QCoro::Task<> ScreenSignUp::_submitForm() {
    if (m_isLoading) co_return;
    // All four run before any return, so one submission reports every bad field and not just the
    // first.
    for (WidgetTextFormField *field : {m_name, m_email, m_password, m_confirm})
        field->validate();
    const QString email = m_email->text();
    const QString password = m_password->text();
    // The toasts say what is wrong; the keyboard goes to the first field that needs the fix.
    const std::pair<WidgetTextFormField *, bool> checks[] = {
        {m_name, !m_name->text().isEmpty()},
        {m_email, !email.isEmpty() && Utils::isValidEmail(email)},
        {m_password, password.size() >= AccountValidators::minimumPasswordLength},
        {m_confirm, !m_confirm->text().isEmpty() && m_confirm->text() == password},
    };
    // The order of the array decides where the focus goes. With a name given, a malformed address
    // and a short password, the loop passes the name, focuses the email field and returns without
    // reaching the password.
    for (const auto &[field, valid] : checks) {
        if (valid) continue;
        field->controller()->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    // Reached only when all four checks hold.
    co_await CallSingUpApi();
}

// Does no checking of its own, so the fields must have passed _submitForm first.
QCoro::Task<> ScreenSignUp::CallSingUpApi() {
    // The page may be gone when the reply comes; this pointer is then null and the busy state is
    // left alone.
    QPointer<ScreenSignUp> self = this;
    // Taken before the wait, so the provider can be used afterwards without going through a page
    // that may no longer exist.
    AuthProvider &auth = m_auth;
    setBusy(true);
    // Copied for the same reason, and so that the stored address is the submitted one even if the
    // field changes during the request.
    const QString email = m_email->text();
    try {
        // The request is built before the wait, while the page and its fields are still there.
        const APIDataResponse response = co_await APIService::signUp(_getObject());
        if (response.isSuccess()) {
            if (self) self->setBusy(false);
            Utils::showDefaultAlert(QStringLiteral("Registered Successfully!"), false);
            // Stored only after a success, unlike on the sign-in page, and before the page change
            // so that the address is in place when the next page opens.
            auth.email = email;
            SwipeablePageView::goToPage(SwipeablePageView::VerifyThenLoginPage);
        } else {
            // The request has shown every other refusal already.
            if (response.message == ServiceTexts::alreadyRegistered)
                Utils::showDefaultAlert(response.message);
            // A refusal keeps the user on the page with the fields as they were, ready for another
            // try.
            if (self) self->setBusy(false);
        }
    } catch (const std::exception &error) {
        // Needed in this branch too, or the form would stay locked after an exception.
        if (self) self->setBusy(false);
        // Shows the error's own text, where the password pages show the default message.
        AuthFaults::reportAndShow(QStringLiteral("ScreenSignUp::CallSingUpApi"), error);
    }
}
