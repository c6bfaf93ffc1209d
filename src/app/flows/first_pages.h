#pragma once

#include "data/providers/clip_board_provider.h"
#include "models/api_data_response.h"

#include <QObject>
#include <QCoro/QCoroTask>

#include <optional>

// The first page of both clip lists, asked for as soon as a stored session is restored, while
// the session checker still waits for the service to confirm the session: when the main frame
// shows, its lists wait for these answers instead of asking again. The requests are quiet (no
// notice, no sign-out): a page that did not come back whole is nothing, and the list then asks as
// usual, with the usual notices. Nothing of it shows unless the session is confirmed; otherwise
// it goes with the session checker.
class FirstPages : public QObject {
    Q_OBJECT
  public:
    // A first page on its way, or come: nothing when it did not come back whole.
    using Pending = QCoro::Task<std::optional<APIDataResponse>>;

    using QObject::QObject;

    // Asks for both first pages.
    void request();
    // The list's first page to wait for; nothing when it was not asked for or has been taken.
    // Each page is taken once.
    std::optional<Pending> take(ClipBoardProvider::Section section);

  private:
    std::optional<Pending> m_all;
    std::optional<Pending> m_favourites;
};
