#pragma once

class QWidget;
class ResponsiveUiProvider;
class UserSession;

// What the detail pane of the main frame shows. A change of kind (or of settings page) needs a
// new screen; anything else is the shown screen's to follow.
struct DetailPane {
    enum class Kind { Editor, Settings, Unknown, UnknownCentred } kind;
    int settingsPage = 0;
    friend bool operator==(const DetailPane &, const DetailPane &) = default;
};

// Decides the detail pane from the layout holder and makes its screens: the clip editor beside
// the clips and favourites, the chosen settings screen beside the settings menu, and a
// placeholder for a section the frame does not know.
class DetailPaneFactory {
  public:
    explicit DetailPaneFactory(UserSession &session) : m_session(session) {}

    static DetailPane paneFor(const ResponsiveUiProvider &layout);
    // A new screen showing `pane`, for the frame to put in its detail column.
    QWidget *create(const DetailPane &pane, QWidget *parent) const;

  private:
    UserSession &m_session;
};
