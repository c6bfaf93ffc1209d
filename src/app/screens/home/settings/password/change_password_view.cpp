#include "screens/home/settings/password/change_password_view.h"

#include "core/desktop_toast.h"
#include "core/task_helpers.h"
#include "data/providers/theme_provider.h"
#include "screens/home/settings/settings_screen_parts.h"
#include "utils/styles.h"
#include "widgets/loading_spinner.h"
#include "widgets/password_field.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace SettingsScreenParts;

ChangePasswordView::ChangePasswordView(ThemeProvider &theme, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChangePasswordView"));
    m_stack = new QStackedLayout(this);

    // The form.
    m_form = new QWidget(this);
    QVBoxLayout *column = scrollingColumn(m_form);
    QWidget *host = column->parentWidget();
    column->addWidget(title(QStringLiteral("Change Password"), host));
    column->addWidget(greyText(QStringLiteral("Create new password for your account"), 11, host));
    column->addSpacing(18);
    const std::array<QString, 3> hints{QStringLiteral("Current Password"),
                                       QStringLiteral("New Password"),
                                       QStringLiteral("Confirm Password")};
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = new WidgetPasswordField(QStringLiteral("assets/images/iconPassword.png"),
                                              hints[i], host);
        column->addWidget(m_fields[i]);
        column->addSpacing(6);
        connect(m_fields[i]->controller(), &QLineEdit::textChanged, this,
                [this, i](const QString &text) {
                    m_filled[i] = !text.isEmpty();
                    updateSubmitLook();
                });
        connect(m_fields[i]->controller(), &QLineEdit::returnPressed, this,
                &ChangePasswordView::submit);
    }
    column->addSpacing(8);
    m_submit = actionButton(QStringLiteral("Submit"), Styles::accentGreen, host);
    m_submit->setFixedHeight(40);
    column->addWidget(m_submit);
    column->addStretch(1);
    connect(m_submit, &QPushButton::clicked, this, &ChangePasswordView::submit);
    // Entries first, each followed by its show/hide button, then "Submit".
    QWidget *previous = nullptr;
    for (WidgetPasswordField *field : m_fields) {
        if (previous) setTabOrder(previous, field->controller());
        setTabOrder(field->controller(), field->visibilityButton());
        previous = field->visibilityButton();
    }
    setTabOrder(previous, m_submit);
    m_stack->addWidget(m_form);

    // While the request runs the form gives way to a spinner.
    auto *waiting = new QWidget(this);
    auto *waitingLayout = new QVBoxLayout(waiting);
    m_spinner = new LoadingSpinner(Styles::accentGreen, waiting);
    waitingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(waiting);

    connect(&theme, &ThemeProvider::changed, this, &ChangePasswordView::updateSubmitLook);
    updateSubmitLook();
}

// Needs all three entries filled, the new password at least minimumLength long and the
// confirmation identical. The current password is only tested for being present; whether it is
// right is for the service to say.
bool ChangePasswordView::looksReady() const {
    const QString newPassword = m_fields[New]->text();
    return m_filled[Current] && m_filled[New] && m_filled[Confirm] &&
           newPassword.size() >= minimumLength && m_fields[Confirm]->text() == newPassword;
}

void ChangePasswordView::updateSubmitLook() {
    // Clickable in both looks: the look only tells whether the entries will pass.
    const QColor notReady =
        Styles::isDarkThemeInForce() ? QColor(0x3D, 0x42, 0x49) : QColor(0xBB, 0xBB, 0xBB);
    setActionButtonColor(m_submit, looksReady() ? Styles::accentGreen : notReady);
}

// Reached from the button and from Return in any entry. An empty entry ends it silently, a short
// new password with a message; a mismatch is left to changePassword(), so the button's grey look
// alone blocks nothing.
void ChangePasswordView::submit() {
    if (m_isBusy) return;
    for (bool filled : m_filled)
        if (!filled) return;
    if (m_fields[New]->text().size() < minimumLength) {
        DesktopToast::showErrorMessage(
            QStringLiteral("Password length must be more than 9 characters"));
        return;
    }
    startDetached(changePassword(), QStringLiteral("changePassword"));
}

// Leaving the busy state also puts the cursor in the current-password entry, ready for another
// try.
void ChangePasswordView::setBusy(bool busy) {
    m_isBusy = busy;
    m_stack->setCurrentIndex(busy ? 1 : 0);
    if (!busy) m_fields[Current]->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> ChangePasswordView::changePassword() {
    // The texts are copied before the wait, so the request does not depend on the fields staying
    // alive or unchanged.
    const QString current = m_fields[Current]->text();
    const QString newPassword = m_fields[New]->text();
    const QString confirmation = m_fields[Confirm]->text();
    if (current.isEmpty() || newPassword.isEmpty() || confirmation.isEmpty()) {
        DesktopToast::showErrorMessage(QStringLiteral("All fields are required"));
        co_return;
    }
    if (newPassword != confirmation) {
        DesktopToast::showErrorMessage(
            QStringLiteral("New password and confirm password do not match"));
        co_return;
    }
    // Signing out can destroy this view during the wait. The guarded pointer then reads null, and
    // the coroutine ends without touching a member.
    QPointer<ChangePasswordView> self = this;
    setBusy(true);
    // A local copy lives in the coroutine's frame, so the service object outlasts the view if the
    // view goes first.
    AuthService service = m_authService;
    // A change ends the session (the operation signs out with its cause, and the root takes
    // over from there); a refusal keeps it, and the entries stay for another try.
    const bool changed = co_await service.updatePassword(current, newPassword);
    if (!self) co_return;
    if (changed) {
        // Wipes the passwords from the entries but leaves the view busy: the spinner stays up and
        // submit() keeps returning early until the view is replaced.
        for (WidgetPasswordField *field : m_fields)
            field->controller()->clear();
        co_return;
    }
    setBusy(false);
}

void ChangePasswordView::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), screenBackground());
}
