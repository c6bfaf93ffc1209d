#pragma once

#include <QStringList>

#include "support/stand_in_service.h"

#include <QString>

#include <memory>

class AppRoot;
class Navigator;
class QWidget;
class UserSession;

// A client signed in against a fresh stand-in service, as after a real sign-in on this machine:
// the build settings point at the service, the account is seeded with this PC's device string,
// the session is stored in both stores and restored into the holders, the root has begun the
// user's session, and a main window built by the composition root exists for overlays and dialogs
// (no session checker runs in it).
//
//     SignedInClient client;
//     ASSERT_TRUE(client.start()) << client.service().log().toStdString();
//     ... APIService calls, screens under client.window() ...
class SignedInClient {
  public:
    explicit SignedInClient(StandInServiceOptions options = {});
    ~SignedInClient();

    // Starts the service, seeds the account (extra /dev/seed fields may be given) and signs in.
    bool start(const nlohmann::ordered_json &seed = nlohmann::ordered_json::object());

    StandInService &service() { return m_service; }
    QWidget *window() const { return m_window.get(); }
    AppRoot &root() const { return *m_root; }
    // The signed-in user's session, begun by the root as after a sign-in.
    UserSession &session() const;
    Navigator *navigator() const { return m_navigator; }
    qint64 userId() const { return m_userId; }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString accessToken() const { return m_accessToken; }

    // The account's clips as the service stores them (GET /dev/clips), newest first.
    nlohmann::ordered_json storedClips();
    // The /api requests the service received since the last clearRequests().
    nlohmann::ordered_json requests();
    // The texts of the clips this client has asked the service to insert, oldest first.
    QStringList insertedTexts();
    // Waits until the service has been asked to insert this text.
    bool waitForInsert(const QString &text);
    void clearRequests();

  private:
    StandInService m_service;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<AppRoot> m_root;
    Navigator *m_navigator = nullptr;
    qint64 m_userId = 0;
    QString m_email;
    QString m_password;
    QString m_accessToken;
};
