#pragma once

#include "data/providers/clip_board_provider.h"
#include "models/api_data_response.h"
#include "models/model_clip_details.h"
#include "platform/clipboard_watcher.h"
#include "services/clip_outbox.h"

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

struct AppHolders;

// How a capture shows itself, handed in by the screen it shows over. Either may be empty.
struct CaptureView {
    // Shows the progress overlay after `delay` (an upload answered sooner never shows it) until
    // the returned guard goes.
    std::function<std::shared_ptr<void>(std::chrono::milliseconds delay)> progress;
    // A warning prompt with the service's message.
    std::function<void(const QString &message)> warn;
};

// Turning what the user copied into a clip of the account. The signed-in session has two
// captures with one implementation and two rule sets:
// - Frame: trims blanks, says "Clip Board is Empty!", shows the progress overlay and alerts
//   through the default alert;
// - Tray: takes the text as it is, stays silent about an empty clipboard, shows no overlay and
//   alerts through the capture flow's own error-only alert.
//
// A copy taken automatically is never lost: when the service cannot be reached it waits in the
// clip outbox. Copies the user did not make as new clips are not taken automatically: those the
// copying program marks as secret, and this program's own writes (a clip copied back).
class ClipCapture : public QObject {
    Q_OBJECT
  public:
    enum class Rules { Frame, Tray };

    // The progress overlay shows only for an upload still unanswered after this long, so a fast
    // upload never flashes it and the request never waits for a repaint.
    static constexpr std::chrono::milliseconds overlayDelay{150};

    // `listed` is the session's lists, which decide what counts as added already; copies that
    // find no service wait in `outbox`. Both belong to the session, as the capture does.
    ClipCapture(Rules rules, AppHolders &app, ClipBoardProvider &listed, ClipOutbox &outbox,
                QObject *parent = nullptr);
    // Where the overlay and the prompts show; until then they do not.
    void setView(CaptureView view) { m_view = std::move(view); }
    const CaptureView &view() const { return m_view; }

    // The frame's capture state; "stateChanged" asks the frame to redraw.
    bool autoCopyOn = true;
    bool noNewCopy = true;
    bool isSimilar = false;

    QCoro::Task<> checkClipBoardStatus();
    QCoro::Task<> loadAutoCopyEnabled();
    // One coroutine per copy: reads the clipboard once, updates the state and, with automatic
    // upload on, captures what it read and waits for its upload.
    QCoro::Task<> onClipboardChanged();
    void checkAutoCopyEnabled();
    // The capture step of the "Add" button and the tray entry, which the user presses on
    // purpose: refuses empty texts and duplicates, then uploads.
    QCoro::Task<> _getCopiedText();
    // The upload clip for a text; throws without a signed-in user.
    QCoro::Task<ModelClipDetails> _fillClipObj(QString text);
    QCoro::Task<> CallClipContorllerAPI(QString text);

    // Whether a text equals (trimmed) the trimmed content of a listed clip.
    bool isSimilarToListedClip(const QString &text) const;
    // What follows the service taking a copied text, whenever it does: the sound, the last
    // pasted text (told to the lists, when a session still has them), the notification and the
    // favourite-limit prompt (through `view`).
    static void onUploaded(const ModelClipDetails &clip, const APIDataResponse &response,
                           ClipBoardProvider *listed, const CaptureView &view);

  signals:
    void stateChanged();

  private:
    enum class Origin { Automatic, OnPurpose };
    QCoro::Task<> capture(ClipboardContent content, Origin origin);
    QCoro::Task<> upload(QString text, Origin origin);
    void alert(const QString &message);
    // Added already, or on its way: uploading now, or waiting in the outbox.
    bool isPending(const QString &text) const;
    Rules m_rules;
    AppHolders &m_app;
    ClipBoardProvider &m_listed;
    ClipOutbox &m_outbox;
    CaptureView m_view;
};
