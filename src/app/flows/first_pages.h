#pragma once

#include "data/providers/clip_board_provider.h"
#include "models/api_data_response.h"

#include <QObject>
#include <QCoro/QCoroTask>

#include <optional>

// The first page of the list the main frame opens on (all clips), asked for as soon as a stored
// session is restored, while the session checker still waits for the service to confirm the
// session: when the main frame shows, its list waits for this answer instead of asking again.
// The request is quiet (no notice, no sign-out): a page that did not come back whole is nothing,
// and the list then asks as usual, with the usual notices. Nothing of it shows unless the session
// is confirmed; otherwise it goes with the session checker. The favourites are not asked for:
// they are not on the first frame, and a page fetched now would be old when they are opened.
class FirstPages : public QObject {
    Q_OBJECT
  public:
    // A first page on its way, or come: nothing when it did not come back whole.
    using Pending = QCoro::Task<std::optional<APIDataResponse>>;

    using QObject::QObject;

    // Asks for the first page.
    void request();
    // The list's first page to wait for; nothing when it was not asked for or has been taken.
    // It is taken once.
    std::optional<Pending> take(ClipBoardProvider::Section section);

  private:
    std::optional<Pending> m_all;
};
