#pragma once

// What the tests of the account and usage settings screens share: a signed-in client against a
// fresh stand-in service, the toasts shown, mailed codes, request counts and the sign-out.
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "data/providers/auth_provider.h"
#include "flows/user_session.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "screenshots.h"
#include "support/signed_in_client.h"
#include "widgets/removal_confirmation.h"

#include <QApplication>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace SettingsTests {
using Json = nlohmann::ordered_json;

inline QString text(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Every toast shown or waiting, oldest first.
inline QStringList toasts() {
    QStringList texts;
    for (const Toast &toast : DesktopToast::queue().shownHistory())
        texts << toast.message;
    for (const Toast &toast : DesktopToast::queue().pending())
        texts << toast.message;
    return texts;
}

inline bool waitForToast(const QString &message, int timeoutMs = 10000) {
    return QTest::qWaitFor([&] { return toasts().contains(message); }, timeoutMs);
}

// How many /api requests reached the service under this path since the last clear.
inline int requestCount(SignedInClient &client, const QString &path) {
    const auto reply = client.service().dev("GET", QStringLiteral("/dev/requests?path=") + path);
    const Json content = reply.content();
    return content.is_array() ? int(content.size()) : -1;
}

inline QString encoded(const QString &value) {
    return QString::fromUtf8(QUrl::toPercentEncoding(value));
}

// The codes mailed to the address for the mode, oldest first.
inline QStringList mailedCodes(SignedInClient &client, int mode) {
    const Json mails =
        client.service()
            .dev("GET", QStringLiteral("/dev/mails?email=") + encoded(client.email()))
            .content();
    QStringList codes;
    if (!mails.is_array()) return codes;
    for (const Json &mail : mails)
        if (mail.value("mode", -1) == mode) codes << text(mail["code"]);
    return codes;
}

// The account as the service stores it, or null once it is gone.
inline Json storedAccount(SignedInClient &client) {
    const auto reply = client.service().dev("GET", QStringLiteral("/dev/account?email=") +
                                                       encoded(client.email()));
    return reply.status == 200 ? reply.content() : Json();
}

// Records every signedOut of the session holder.
class SignOutRecorder {
  public:
    explicit SignOutRecorder(AuthProvider &auth) {
        m_connection = QObject::connect(&auth, &AuthProvider::signedOut,
                                        [this](SignOutCause cause) { causes.push_back(cause); });
    }
    ~SignOutRecorder() { QObject::disconnect(m_connection); }
    std::vector<SignOutCause> causes;

  private:
    QMetaObject::Connection m_connection;
};

// The session is gone from the holder and from both stores.
inline void expectSessionGone(const AuthProvider &auth) {
    EXPECT_FALSE(auth.isAuthenticated);
    EXPECT_FALSE(auth.authResponse.has_value());
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
    EXPECT_FALSE(PreferenceStore::get(QStringLiteral("is_authenticated")).has_value());
    EXPECT_FALSE(PreferenceStore::get(QStringLiteral("accessToken")).has_value());
}

// Runs what the last action posted (closed routes are deleted later).
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A click on the dimmed area around the top route.
inline void clickOutside(Navigator *navigator) {
    QTest::mouseClick(navigator->top()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    settle();
}

inline void pressKey(Qt::Key key) {
    QWidget *target = QApplication::focusWidget();
    EXPECT_TRUE(target) << "nothing has the keyboard focus";
    if (target) QTest::keyClick(target, key);
    settle();
}

// Walks the Tab chain from the current focus and returns every widget it visits once.
inline QList<QWidget *> tabChain(int steps = 40) {
    QList<QWidget *> visited;
    for (int i = 0; i < steps; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus) break;
        if (!visited.contains(focus)) visited << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return visited;
}

// Leaves the removal confirmation on top without a "Yes": by "No", "Escape" or a click outside.
inline void leaveConfirmation(const QString &way, RemovalConfirmation *dialog,
                              Navigator *navigator) {
    if (way == QStringLiteral("No"))
        QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    else if (way == QStringLiteral("Escape"))
        pressKey(Qt::Key_Escape);
    else
        clickOutside(navigator);
    settle();
}

} // namespace SettingsTests
