#include "flows/user_session.h"

#include "core/task_helpers.h"
#include "flows/clip_listener.h"

UserSession::UserSession(AppHolders &app, QObject *parent)
    : QObject(parent), m_app(app), m_capture(ClipCapture::Rules::Frame, app, m_clips, m_outbox),
      m_trayCapture(ClipCapture::Rules::Tray, app, m_clips, m_outbox) {
    // A reload brings new records of the same clips; the editor must save, favour and delete
    // through the record the lists show, or its changes never reach them.
    connect(&m_clips, &ClipBoardProvider::recordsReloaded, &m_editor,
            &ClipEditorProvider::followRecords);
    // A clip deleted on another device may be the one in the editor.
    connect(&m_clips, &ClipBoardProvider::clipDeleted, &m_editor,
            [this] { m_editor.refreshEditor(true); });

    // The channel's events change the lists of this user only.
    connect(&m_channel, &SocketService::clipListenerEvent, this,
            [this](const nlohmann::ordered_json &payload) {
                const auto &signedIn = m_app.auth.authResponse;
                const qint64 userId =
                    signedIn && signedIn->user ? signedIn->user->id.value_or(0) : 0;
                ClipListener::handle(m_clips, userId, payload);
            });
    // A waiting copy is not sent again once the lists show a clip numbered above its attempt.
    m_outbox.setNewestKnownClip([this] { return m_clips.newestClipId(); });
}

void UserSession::begin() {
    if (m_begun) return;
    m_begun = true;
    connect(&m_watcher, &ClipboardWatcher::clipboardChanged, this, [this] {
        startDetached(m_capture.onClipboardChanged(), QStringLiteral("onClipboardChanged"));
    });
}

void UserSession::openChannel() {
    m_channel.connectSocket();
    if (SocketIoClient *socket = m_channel.socket())
        connect(socket, &SocketIoClient::connected, &m_outbox, &ClipOutbox::flushSoon,
                Qt::UniqueConnection);
    // Copies kept before a restart.
    m_outbox.flushSoon();
}

void UserSession::clearStores() {
    m_outbox.clear();
}

void UserSession::end() {
    m_watcher.disconnect(this);
    m_channel.close();
}
