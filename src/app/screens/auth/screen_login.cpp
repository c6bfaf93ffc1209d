/*
 * Lays out the sign-in column and runs the sign-in. The button and the Return key in either field
 * start the same coroutine, _submitForm, which checks the input, stores the address in the shared
 * AuthProvider and passes the request to it. The busy flag keeps a second submission out while the
 * first one waits. The stored address is also what the constructor puts into the email field.
 */
#include "screens/auth/screen_login.h"

#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/auth/account_request.h"
#include "screens/auth/swipeable_page_view.h"
#include "utils/app_info.h"
#include "utils/device_string.h"
#include "utils/styles.h"
#include "utils/validators.h"
#include "widgets/busy_button.h"
#include "widgets/text_form_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QLabel *makeWordmark(int pixelSize, const QString &family, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("wordmark"));
    label->setTextFormat(Qt::RichText);
    // The family goes into the markup as it stands, so it must be a plain font name without quotes
    // or tags.
    label->setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px;\">"
                                  "<span style=\"color:#7ACB00; font-weight:300;\">REL</span>"
                                  "<span style=\"color:#999999;\">AVO</span></span>")
                       .arg(family)
                       .arg(pixelSize));
    // The label's text is markup, so assistive tools get the plain word here.
    label->setAccessibleName(QStringLiteral("RELAVO"));
    return label;
}

ScreenLogin::ScreenLogin(AuthProvider &auth, QWidget *parent) : AccountPage(parent), m_auth(auth) {
    setObjectName(QStringLiteral("ScreenLogin"));
    column()->addWidget(makeWordmark(22, QStringLiteral("Roboto"), this));
    addSubtitle(QStringLiteral("Please enter your email and password to continue"));

    m_email = new WidgetTextFormField(QStringLiteral("assets/images/iconEmail.png"),
                                      QStringLiteral("Email Address"), &ScreenLogin::validateEmail);
    m_email->setObjectName(QStringLiteral("emailField"));
    column()->addWidget(m_email);
    m_password =
        new WidgetTextFormField(QStringLiteral("assets/images/iconPassword.png"),
                                QStringLiteral("Password"), &ScreenLogin::validatePassword, true);
    m_password->setObjectName(QStringLiteral("passwordField"));
    // Back from verifying the address (or from a reset), the address the user gave is still
    // theirs to sign in with; the password is never kept.
    m_email->controller()->setText(m_auth.email);
    column()->addWidget(m_password);

    QPushButton *forgot =
        makeLinkButton(QStringLiteral("Forgot Password?"), 10, this, Styles::secondaryGrey);
    column()->addWidget(forgot, 0, Qt::AlignLeft);
    connect(forgot, &QPushButton::clicked, this,
            [] { SwipeablePageView::goToPage(SwipeablePageView::ResetPasswordPage); });

    m_login = new BusyButton(QStringLiteral("Login"), this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    column()->addWidget(m_login);
    // A slot cannot wait for a coroutine, so the task is started detached; the test at the top of
    // _submitForm deals with triggers that arrive while one is running.
    const auto submit = [this] { startDetached(_submitForm(), QStringLiteral("_submitForm")); };
    connect(m_login, &QPushButton::clicked, this, submit);
    connect(m_email->controller(), &QLineEdit::returnPressed, this, submit);
    connect(m_password->controller(), &QLineEdit::returnPressed, this, submit);

    QPushButton *registerNow =
        addFooterLink(QStringLiteral("Not a Relavo User?"), QStringLiteral("Register now"));
    connect(registerNow, &QPushButton::clicked, this,
            [] { SwipeablePageView::goToPage(SwipeablePageView::SignUpPage); });

    // The chain joins the inner line edits, since they take the keyboard focus: email, password,
    // forgotten password, login, register.
    setTabOrder(m_email->controller(), m_password->controller());
    setTabOrder(m_password->controller(), forgot);
    setTabOrder(forgot, m_login);
    setTabOrder(m_login, registerNow);
}

// Static, so the sign-up and reset pages pass the same function to their own email fields.
std::optional<QString> ScreenLogin::validateEmail(const std::optional<QString> &text) {
    return AccountValidators::validateEmail(text);
}

// Separate from the check for a newly chosen password; to submit, _submitForm itself only asks
// that the password is not empty.
std::optional<QString> ScreenLogin::validatePassword(const std::optional<QString> &text) {
    return AccountValidators::validateSignInPassword(text);
}

void ScreenLogin::focusFirstField() {
    // With the address already filled in, the password is what is left to type.
    (m_email->text().isEmpty() ? m_email : m_password)
        ->controller()
        ->setFocus(Qt::OtherFocusReason);
}

ModelAuthRequest ScreenLogin::_getObject() const {
    return accountRequest(m_email->text(), m_password->text());
}

// Flag and button change together. The button's state alone would not do, because the Return key
// reaches _submitForm without it.
void ScreenLogin::setBusy(bool busy) {
    m_isLoading = busy;
    m_login->setBusy(busy);
}

// QCoro tasks run at once up to their first suspension, so the busy flag is set before another
// click or key press can be handled.
QCoro::Task<> ScreenLogin::_submitForm() {
    if (m_isLoading) co_return;
    // Both checks run, so an empty form shows both toasts.
    m_email->validate();
    m_password->validate();
    const QString email = m_email->text();
    // The results of validate() are not used, so this line is what stops a bad form from being
    // sent.
    if (email.isEmpty() || !Utils::isValidEmail(email) || m_password->text().isEmpty()) co_return;

    // The page may be destroyed during the wait; the pointer then turns null and the page is not
    // touched afterwards.
    QPointer<ScreenLogin> self = this;
    ModelAuthRequest request = _getObject();
    // Stored before the outcome is known, so keeping the address does not depend on a successful
    // sign-in.
    m_auth.email = email;
    setBusy(true);
    co_await m_auth.CallSingInApi(std::move(request));
    if (self) self->setBusy(false);
}
