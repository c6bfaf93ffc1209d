#pragma once

#include "data/providers/app_holders.h"
#include "data/providers/clip_board_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/counter_provider.h"
#include "data/providers/selection_provider.h"
#include "flows/clip_capture.h"
#include "platform/clipboard_watcher.h"
#include "services/api_service.h"
#include "services/clip_outbox.h"
#include "services/socket_service.h"

#include <QObject>

#include <optional>
#include <utility>

// What exists only while a user is signed in: the clip lists, the clip shown in the editor, the
// selection, the click tally, the real-time channel, the copies waiting for the service and the
// capture of copies (the clipboard's, and the tray's "Paste New Clip"). The root makes one while
// a stored session is being confirmed, so that the main frame is ready to show, begins it when
// the main frame first shows a signed-in user (after a sign-in, or a stored session the service
// confirmed) and ends it at sign-out or when the confirmation fails, so nothing of one user's
// clips can outlive the session into the next. Until it has begun it takes no copy.
// The screens of the main frame are handed the session they show, and reach the process-wide
// holders (the session record, the theme, the layout, auto copy) through it.
class UserSession : public QObject {
    Q_OBJECT
  public:
    explicit UserSession(AppHolders &app, QObject *parent = nullptr);

    AppHolders &app() const { return m_app; }

    ClipBoardProvider &clips() { return m_clips; }
    ClipEditorProvider &editor() { return m_editor; }
    SelectionProvider &selection() { return m_selection; }
    CounterProvider &counter() { return m_counter; }
    SocketService &channel() { return m_channel; }
    ClipOutbox &outbox() { return m_outbox; }
    // The clipboard's copies and the "Add" button.
    ClipCapture &capture() { return m_capture; }
    // The tray's "Paste New Clip".
    ClipCapture &trayCapture() { return m_trayCapture; }

    // The first page of all clips, asked for while the session was being confirmed; the list
    // takes it once. A later confirmation's page (or none) replaces an earlier one, old by then.
    void adoptFirstPage(std::optional<APIService::FirstPage> page) {
        m_firstPage = std::move(page);
    }
    std::optional<APIService::FirstPage> takeFirstPage() {
        return std::exchange(m_firstPage, std::nullopt);
    }

    // The clipboard's copies are taken from here on.
    void begin();
    bool hasBegun() const { return m_begun; }
    // Opens the real-time channel (the main frame is shown); again, it registers the user anew.
    void openChannel();
    // What a sign-out does to the session's stores before it ends: the waiting copies go, from
    // the disk too. A session that ends with the program keeps them for the next start.
    void clearStores();
    // The session is over: at once the channel closes and no copy is taken any more, although
    // the object itself goes only after the screens that showed it.
    void end();

  private:
    AppHolders &m_app;
    ClipBoardProvider m_clips;
    ClipEditorProvider m_editor;
    SelectionProvider m_selection;
    CounterProvider m_counter;
    ClipOutbox m_outbox;
    SocketService m_channel;
    ClipCapture m_capture;
    ClipCapture m_trayCapture;
    ClipboardWatcher m_watcher;
    std::optional<APIService::FirstPage> m_firstPage;
    bool m_begun = false;
};
