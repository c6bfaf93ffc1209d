#pragma once

#include "services/request_pipeline.h"

#include <QObject>
#include <QTimer>

#include <functional>

// What the program does when the service refuses the session (an answer 401): the alert, the
// sign-out and the splash over the screens, as each operation asks, and the sign-out that
// follows a refused upload five seconds later. The root owns the one of the process.
class SessionRefusals : public QObject {
    Q_OBJECT
  public:
    // `showSplash` puts the splash screen over whatever is shown.
    explicit SessionRefusals(std::function<void()> showSplash, QObject *parent = nullptr);

    // Running between a refused upload and its sign-out.
    QTimer &delayedSignOut() { return m_delayedSignOut; }

  private:
    void react(RequestPipeline::Unauthorized reaction, const QString &alert);
    void signOutNow();

    std::function<void()> m_showSplash;
    QTimer m_delayedSignOut;
};
