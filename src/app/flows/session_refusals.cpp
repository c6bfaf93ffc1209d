/*
 * Turns each refusal signalled by the request pipeline into the alert, sign-out and splash its
 * reaction asks for. The signal leads to react, which acts at once or, for a delayed sign-out,
 * starts a single-shot timer that ends in the same signOutNow.
 */
#include "flows/session_refusals.h"

#include "utils/alerts.h"

namespace {
// The warning text below spells out the same five seconds, so the two must change together.
constexpr auto signOutDelay = std::chrono::seconds(5);
const QString signOutWarning = QStringLiteral(
    "The application will sign out in 5 seconds, so please make sure to copy your entered data!");
} // namespace

SessionRefusals::SessionRefusals(std::function<void()> showSplash, QObject *parent)
    : QObject(parent), m_showSplash(std::move(showSplash)) {
    m_delayedSignOut.setSingleShot(true);
    connect(&m_delayedSignOut, &QTimer::timeout, this, &SessionRefusals::signOutNow);
    connect(&RequestPipeline::Refusals::instance(), &RequestPipeline::Refusals::unauthorized, this,
            &SessionRefusals::react);
}

void SessionRefusals::signOutNow() {
    Utils::showDefaultAlert(RequestPipeline::unauthorizedText);
    RequestPipeline::startSignOut(SignOutCause::Unauthorized);
}

void SessionRefusals::react(RequestPipeline::Unauthorized reaction, const QString &alert) {
    using RequestPipeline::Unauthorized;
    switch (reaction) {
    case Unauthorized::Splash:
        Utils::showDefaultAlert(alert);
        // Calling an empty std::function throws, hence the check.
        if (m_showSplash) m_showSplash();
        break;
    case Unauthorized::SignOut:
        signOutNow();
        break;
    case Unauthorized::SignOutAndSplash:
        signOutNow();
        if (m_showSplash) m_showSplash();
        break;
    case Unauthorized::DelayedSignOut:
        // Shown at every such refusal, even with the timer running: refusals at 0 s and 3 s give
        // two warnings and one sign-out, at 5 s.
        Utils::showDefaultAlert(signOutWarning);
        // One pending sign-out at a time: uploads refused together end the session once, five
        // seconds after the first refusal.
        if (!m_delayedSignOut.isActive()) m_delayedSignOut.start(signOutDelay);
        break;
    case Unauthorized::AlertOnly:
        Utils::showDefaultAlert(alert);
        break;
    case Unauthorized::Silent:
        break;
    }
}
