#include "screens/home/settings/profile/otp_screen_view.h"

#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/auth/auth_faults.h"
#include "services/api_service.h"
#include "utils/alerts.h"
#include "utils/styles.h"
#include "widgets/busy_button.h"
#include "widgets/digit_boxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

OtpScreenView::OtpScreenView(AuthProvider &auth, const QString &email, QWidget *parent)
    : AccountPage(parent), m_auth(auth), m_email(email) {
    setObjectName(QStringLiteral("OtpScreenView"));
    m_back = addBackArrow();
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this)) navigator->pop();
    });

    addHeading(QStringLiteral("Email verification for delete account"));
    addSubtitle(QStringLiteral("We sent a verification code to ") + m_email +
                QStringLiteral(". Check your inbox!"));

    addCodeRow(
        m_boxes, [this](const QString &text, WidgetDigitBox *next) { _onCodeChanged(text, next); },
        [this](const QString &code) { fillCode(code); });

    m_submit = new BusyButton(QStringLiteral("Submit and Delete Account"), this);
    m_submit->setAccessibleName(QStringLiteral("Submit and Delete Account"));
    m_submit->setAutoDefault(true);
    QFont submitFont = m_submit->font();
    submitFont.setPixelSize(12);
    m_submit->setFont(submitFont);
    column()->addWidget(m_submit);
    const auto submit = [this] { startDetached(_submitForm(), QStringLiteral("_submitForm")); };
    connect(m_submit, &QPushButton::clicked, this, submit);
    for (WidgetDigitBox *box : m_boxes)
        connect(box, &QLineEdit::returnPressed, this, submit);

    // The resend line: the link, or the countdown while it runs.
    m_linkRow = new QWidget(this);
    auto *linkLayout = new QHBoxLayout(m_linkRow);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->setSpacing(0);
    linkLayout->addStretch(1);
    auto *question = new QLabel(QStringLiteral("Didn\u2019t get a code?"), m_linkRow);
    question->setObjectName(QStringLiteral("resendQuestion"));
    QFont questionFont(QStringLiteral("Roboto"));
    questionFont.setPixelSize(11);
    question->setFont(questionFont);
    linkLayout->addWidget(question);
    m_resend = makeLinkButton(QStringLiteral(" Resend"), 12, m_linkRow);
    m_resend->setObjectName(QStringLiteral("resendLink"));
    m_resend->setAccessibleName(QStringLiteral("Resend"));
    m_resend->setAutoDefault(true);
    linkLayout->addWidget(m_resend);
    linkLayout->addStretch(1);
    m_countdownLabel = new QLabel(this);
    m_countdownLabel->setObjectName(QStringLiteral("resendCountdown"));
    m_countdownLabel->setAlignment(Qt::AlignCenter);
    QFont countdownFont(QStringLiteral("Roboto"));
    countdownFont.setPixelSize(14);
    m_countdownLabel->setFont(countdownFont);
    column()->addSpacing(6);
    column()->addWidget(m_linkRow);
    column()->addWidget(m_countdownLabel);
    connect(m_resend, &QPushButton::clicked, this, &OtpScreenView::startTimer);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &OtpScreenView::tick);
    updateResendLine();

    QWidget::setTabOrder(m_back, m_boxes[0]);
    for (int i = 0; i < 3; ++i)
        QWidget::setTabOrder(m_boxes[i], m_boxes[i + 1]);
    QWidget::setTabOrder(m_boxes[3], m_submit);
    QWidget::setTabOrder(m_submit, m_resend);
}

void OtpScreenView::showEvent(QShowEvent *event) {
    AccountPage::showEvent(event);
    // focusWidget() is the child that last took the focus inside this page. A page shown again
    // therefore keeps the user's place, and only a page with no place yet, or one on the back
    // arrow, starts at the first box.
    if (!focusWidget() || focusWidget() == m_back) focusFirstField();
}

void OtpScreenView::focusFirstField() {
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
}

// The link's text begins with a blank, so the two parts join as "Didn’t get a code? Resend"
// without a separator.
QString OtpScreenView::resendLine() const {
    return !m_counting ? QStringLiteral("Didn\u2019t get a code?") + m_resend->text()
                       : m_countdownLabel->text();
}

void OtpScreenView::updateResendLine() {
    const bool idle = !m_counting;
    m_countdownLabel->setText(QStringLiteral("Resend the email in %1 seconds.").arg(m_countdown));
    m_countdownLabel->setAccessibleName(m_countdownLabel->text());
    // Keep the keyboard on the page when the link it was on goes away.
    if (!idle && m_resend->hasFocus()) m_submit->setFocus(Qt::OtherFocusReason);
    // Hiding has to follow the focus check above: a hidden link no longer has the focus, and the
    // check would find nothing to move.
    m_linkRow->setVisible(idle);
    m_countdownLabel->setVisible(!idle);
}

QString OtpScreenView::GetFourDigits() const {
    return FourDigitCode::text(m_boxes);
}

void OtpScreenView::_onCodeChanged(const QString &text, WidgetDigitBox *nextController) {
    FourDigitCode::moveFocus(m_boxes, text, nextController);
}

void OtpScreenView::fillCode(const QString &code) {
    FourDigitCode::fill(m_boxes, code);
}

void OtpScreenView::startTimer() {
    // Also refused in the first second, before the countdown has moved off its start.
    if (m_counting || m_countdown != countdownStart) {
        Utils::showDefaultAlert(QStringLiteral("Please try again after 30 secs"));
        return;
    }
    // The countdown starts along with the request and does not wait for its result, so a request
    // that fails still uses up the full wait.
    startDetached(callResendVerificationCodeAPIForDeleteAccount(),
                  QStringLiteral("callResendVerificationCodeAPIForDeleteAccount"));
    m_counting = true;
    m_timer.start();
    updateResendLine();
}

// A click shows 30, the first tick 29 and the thirtieth 0. The 31st tick finds 0, stops the clock,
// puts the start value back and returns the link, so "0 seconds" stays up for one interval.
void OtpScreenView::tick() {
    if (!m_counting) return;
    if (m_countdown == 0) {
        m_timer.stop();
        m_counting = false;
        m_countdown = countdownStart;
    } else {
        --m_countdown;
    }
    updateResendLine();
}

// The flag is what _submitForm() tests, while the button only shows it, so the two have to change
// together.
void OtpScreenView::setBusy(bool busy) {
    m_isLoading = busy;
    m_submit->setBusy(busy);
}

// The page may be destroyed while the request runs, so after the await it is reached only through
// the QPointer. A failure is still reported when the page is gone.
QCoro::Task<> OtpScreenView::callResendVerificationCodeAPIForDeleteAccount() {
    QPointer<OtpScreenView> self = this;
    setBusy(true);
    try {
        // The operation itself shows both the confirmation of a sent code and the service's
        // refusal, so there is nothing left to say here.
        co_await APIService::resendVerificationCode(m_email, 2);
        if (self) self->setBusy(false);
    } catch (const std::exception &error) {
        if (self) self->setBusy(false);
        AuthFaults::reportAndShow(
            QStringLiteral("OtpScreenView::callResendVerificationCodeAPIForDeleteAccount"), error);
    }
}

// A running request or an empty box ends the attempt silently. Nothing of the page is touched
// after the await, so no guard against its destruction is needed here.
QCoro::Task<> OtpScreenView::_submitForm() {
    if (m_isLoading) co_return;
    for (WidgetDigitBox *box : m_boxes)
        if (box->text().isEmpty()) co_return;
    co_await callDeleteAccountAPI();
}

QCoro::Task<> OtpScreenView::callDeleteAccountAPI() {
    QPointer<OtpScreenView> self = this;
    AuthProvider &auth = m_auth;
    setBusy(true);
    try {
        AuthService service = m_authService;
        const APIDataResponse response = co_await service.deleteUser(GetFourDigits());
        if (self) self->setBusy(false);
        if (response.isSuccess()) {
            Utils::showDefaultAlert(QStringLiteral("Account was deleted successfully"), false);
            // The root closes the channel, empties the clip stores and shows the account pages;
            // this page is gone after it.
            auth.signOut(SignOutCause::AccountRemoved);
        }
    } catch (const std::exception &error) {
        if (self) self->setBusy(false);
        Failure::handle(QStringLiteral("OtpScreenView::callDeleteAccountAPI"), error);
    }
}
