#include "screens/auth/swipeable_page_view.h"

#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/auth/screen_login.h"
#include "screens/auth/screen_password_update.h"
#include "screens/auth/screen_reset_password.h"
#include "screens/auth/screen_sign_up.h"
#include "screens/auth/screen_verify_email.h"
#include "screens/home/settings/devices/widget_popups.h"
#include "widgets/page_strip.h"
#include "widgets/update_prompt.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
// A QPointer, so it turns null when the pager is destroyed; current() then returns null.
QPointer<SwipeablePageView> &latestPager() {
    static QPointer<SwipeablePageView> pager;
    return pager;
}

QString &storedModeText() {
    static QString mode;
    return mode;
}
} // namespace

SwipeablePageView::SwipeablePageView(AuthProvider &auth, QWidget *parent)
    : QWidget(parent), m_auth(auth) {
    setObjectName(QStringLiteral("accountPager"));
    latestPager() = this;
    storedModeText().clear();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_strip = new PageStrip(Qt::Vertical, pageCount, this);
    layout->addWidget(m_strip);
    connect(m_strip, &PageStrip::pageSettled, this, &SwipeablePageView::onSettled);
    m_strip->setPage(LoginPage, makePage(LoginPage));
    m_strip->jumpToPage(LoginPage);

    // The sign-in's answers that move the pages; only the newest pager follows them.
    connect(&auth, &AuthProvider::emailNotVerified, this, [this] {
        if (latestPager() == this) goToPage(VerifyThenNewPasswordPage);
    });
    connect(&auth, &AuthProvider::deviceLimitReached, this, [this](const QString &email) {
        if (latestPager() == this) WidgetPopups::ShowDeviceManagerPopup(this, m_auth, email);
    });
}

SwipeablePageView::~SwipeablePageView() = default;

SwipeablePageView *SwipeablePageView::current() {
    return latestPager();
}

QString SwipeablePageView::modeText() {
    return storedModeText();
}

// Each move overwrites the mode, so one without a mode clears it: going from page 3 to page 4
// replaces "ScreenResetPassword" with an empty text. With no pager alive, only the text changes.
void SwipeablePageView::goToPage(int index, const QString &mode) {
    storedModeText() = mode;
    if (SwipeablePageView *pager = latestPager()) pager->moveTo(index);
}

int SwipeablePageView::currentPage() const {
    return m_strip->currentPage();
}

AccountPage *SwipeablePageView::page(int index) const {
    return qobject_cast<AccountPage *>(m_strip->page(index));
}

// An index such as -1 or 6 is ignored. A move to the page already current keeps its widget, and so
// what was typed there.
void SwipeablePageView::moveTo(int index) {
    if (index < 0 || index >= pageCount) return;
    // A page is made when it is moved to, so it reads the address and mode of this move.
    if (index != m_strip->currentPage() || !m_strip->page(index))
        m_strip->setPage(index, makePage(index));
    m_strip->animateToPage(index);
}

void SwipeablePageView::onSettled(int index) {
    // Pages out of sight are let go; each is made again, fresh, when it is next shown.
    for (int i = 0; i < pageCount; ++i)
        if (i != index && m_strip->page(i)) m_strip->setPage(i, nullptr);
    // The focus waits until the page has settled.
    if (AccountPage *shown = page(index)) shown->focusFirstField();
}

AccountPage *SwipeablePageView::makePage(int index) {
    switch (index) {
    case LoginPage:
        return new ScreenLogin(m_auth);
    case SignUpPage:
        return new ScreenSignUp(m_auth);
    case ResetPasswordPage:
        return new ScreenResetPassword(m_auth);
    case VerifyThenNewPasswordPage:
        return new ScreenVerifyEmail(m_auth, true);
    case NewPasswordPage:
        return new ScreenPasswordUpdate(m_auth);
    case VerifyThenLoginPage:
        return new ScreenVerifyEmail(m_auth, false);
    }
    return nullptr;
}

void SwipeablePageView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (AccountPage *shown = page(currentPage())) shown->focusFirstField();
    if (m_checkedUpdates) return;
    m_checkedUpdates = true;
    // After the first frame: the version check, once per pager.
    QTimer::singleShot(0, this, [this] {
        startDetached(Utils::callCheckUpdates(this), QStringLiteral("callCheckUpdates"));
    });
}
