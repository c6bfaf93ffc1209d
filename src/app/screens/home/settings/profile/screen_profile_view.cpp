/*
 * Builds the profile form in a scrolling column and fills it from two places: the address from the
 * auth provider's session, the name from the preference store, where it lies encrypted. Submitting
 * goes through submit(), which validates and starts changeName() detached; m_saving blocks a
 * second request meanwhile. Removing the account takes its own path: the confirmation's callback
 * asks for a mailed code and pushes the code page onto the navigator. Work that can finish after
 * the screen is closed holds a QPointer to it and tests that before touching a member.
 */
#include "screens/home/settings/profile/screen_profile_view.h"

#include "core/logging.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/home/settings/profile/otp_screen_view.h"
#include "screens/home/settings/settings_screen_parts.h"
#include "services/api_service.h"
#include "services/encryption_service.h"
#include "services/preference_keys.h"
#include "services/preference_store.h"
#include "utils/styles.h"
#include "utils/validators.h"
#include "widgets/removal_confirmation.h"
#include "widgets/text_form_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace SettingsScreenParts;

namespace {
// The session, its user and the address can each be absent, so they are tested from the outside in
// and the chain stops before an absent one is read. Without a session the result is an empty
// string.
QString signedInEmail(const AuthProvider &auth) {
    const auto &session = auth.authResponse;
    return session && session->user && session->user->email ? *session->user->email : QString();
}
} // namespace

ScreenProfileView::ScreenProfileView(AuthProvider &auth, QWidget *parent)
    : QWidget(parent), m_auth(auth) {
    setObjectName(QStringLiteral("ScreenProfileView"));
    QVBoxLayout *column = scrollingColumn(this);
    QWidget *host = column->parentWidget();

    column->addWidget(title(QStringLiteral("Profile"), host));
    column->addWidget(greyText(QStringLiteral("View profile details and Features "), 12, host));
    column->addSpacing(18);

    m_email = new WidgetTextFormField(QStringLiteral("assets/images/iconEmail.png"),
                                      QStringLiteral("Email Address"), &validateEmail, false, false,
                                      false, host);
    m_email->controller()->setAccessibleName(QStringLiteral("Email Address"));
    column->addWidget(m_email);
    column->addSpacing(4);
    m_name =
        new WidgetTextFormField(QStringLiteral("assets/images/profileTab.png"),
                                QStringLiteral("Name"), &validateName, false, true, true, host);
    m_name->controller()->setAccessibleName(QStringLiteral("Name"));
    column->addWidget(m_name);
    column->addSpacing(8);

    m_submit = actionButton(QStringLiteral("Submit"), Styles::accentGreen, host);
    column->addWidget(m_submit, 0, Qt::AlignLeft);
    connect(m_submit, &QPushButton::clicked, this, &ScreenProfileView::submit);
    connect(m_name->controller(), &QLineEdit::returnPressed, this, &ScreenProfileView::submit);

    column->addSpacing(30);
    auto *rule = new QFrame(host);
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: rgba(153, 153, 153, 60); border: 0;"));
    column->addWidget(rule);
    column->addSpacing(18);
    m_delete = removalSection(column, QStringLiteral("Delete Account"),
                              QStringLiteral("Permanently remove your account.This action is "
                                             "irreversible, and all associated data will be "
                                             "permanently deleted."));
    connect(m_delete, &QPushButton::clicked, this, &ScreenProfileView::openRemovalConfirmation);
    column->addStretch(1);

    setTabOrder(m_name->controller(), m_submit);
    setTabOrder(m_submit, m_delete);

    // The fields must exist by now: this line and the call after it both write into their line
    // edits.
    m_email->controller()->setText(signedInEmail(m_auth));
    getUserNameFromSharedPreferences();
}

// An empty optional means the address is accepted. Emptiness is tested first, so a blank field
// gets its own message instead of the one about a malformed address.
std::optional<QString> ScreenProfileView::validateEmail(const std::optional<QString> &text) {
    if (!text || text->isEmpty()) return QStringLiteral("Please enter your email!");
    if (!Utils::isValidEmail(*text)) return QStringLiteral("Please enter valid email!");
    return std::nullopt;
}

std::optional<QString> ScreenProfileView::validateName(const std::optional<QString> &text) {
    // Blanks are a name as far as this form goes; the service has the last word.
    if (!text || text->isEmpty()) return QStringLiteral("Please enter your name!");
    return std::nullopt;
}

void ScreenProfileView::getUserNameFromSharedPreferences() {
    const std::optional<QString> stored = PreferenceStore::get(PreferenceKeys::name);
    if (!stored) return;
    try {
        // decrypt() runs before setText(), so when it throws the field keeps the text it had.
        m_name->controller()->setText(EncryptionService::decrypt(*stored));
    } catch (const std::exception &) {
        qCInfo(lcUi) << "the stored name could not be read";
    }
}

void ScreenProfileView::submit() {
    // Both fields are checked, so both show their message at once.
    const bool emailValid = m_email->validate();
    const bool nameValid = m_name->validate();
    // Pressing Submit during a save still validates and refreshes the messages under the fields,
    // but starts no second request.
    if (!emailValid || !nameValid || m_saving) return;
    startDetached(changeName(), QStringLiteral("changeName"));
}

QCoro::Task<> ScreenProfileView::changeName() {
    QPointer<ScreenProfileView> self = this;
    // A QCoro task runs at once up to its first suspension, so the flag is already set when
    // submit() returns.
    m_saving = true;
    // The operations outlive the screen if it closes meanwhile; they hold no reference to it.
    AuthService service = m_authService;
    // The name is read before the first suspension, while the screen still exists. The second
    // request waits for the first, so it asks for the name after the change.
    co_await service.updateUser(m_name->text());
    co_await service.sendVerificationRequestToGetUpdatedName();
    if (self) self->m_saving = false;
}

void ScreenProfileView::openRemovalConfirmation() {
    // Copied now, so the callback can still request the code when the screen is gone.
    const QString email = signedInEmail(m_auth);
    QPointer<ScreenProfileView> self = this;
    RemovalConfirmation::open(
        this, 0.5, QStringLiteral("Are you sure you want to delete your account?"),
        QStringLiteral("This action cannot be undone. Deleting your account will permanently "
                       "remove all your data with devices and you will no longer be able to "
                       "access this account."),
        [self, email] {
            startDetached(APIService::resendVerificationCode(email, 2),
                          QStringLiteral("resendVerificationCode"));
            // The confirmation stays underneath: the code page's back arrow returns to it.
            if (!self) return;
            // Without a navigator no page is pushed, though the code has been requested by then.
            if (Navigator *navigator = Navigator::of(self))
                navigator->push(new OtpScreenView(self->m_auth, email));
        });
}

void ScreenProfileView::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), screenBackground());
}
