#pragma once

#include "data/providers/clip_board_provider.h"
#include "models/api_data_response.h"

#include <QObject>
#include <QCoro/QCoroTask>

#include <optional>

// The first page of both clip lists, asked for as soon as a stored session is restored, while
// the session checker still waits for the service to confirm the session: when the main frame
// shows, its lists find their first page here instead of asking and waiting again. The requests
// are quiet (no notice, no sign-out): a page that did not come back whole is not kept, and the
// list then asks as usual, with the usual notices. Nothing of it shows unless the session is
// confirmed; otherwise it goes with the session checker.
class FirstPages : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Asks for both first pages.
    void request();
    // The first page of the list, waiting for it while it is on the way; nothing when it was
    // not asked for, has been taken already or did not come back whole. Each page is taken once,
    // and never before the event loop has turned.
    QCoro::Task<std::optional<APIDataResponse>> take(ClipBoardProvider::Section section);

  signals:
    void arrived(ClipBoardProvider::Section section);

  private:
    struct Page {
        bool onTheWay = false;
        std::optional<APIDataResponse> answer;
    };
    Page &page(ClipBoardProvider::Section section);
    QCoro::Task<> ask(ClipBoardProvider::Section section);

    Page m_all;
    Page m_favourites;
};
