#pragma once

#include <QPointer>
#include <QWidget>

class ClipListPage;
class UserSession;

// The middle column of the clips and favourites sections: one list, all clips, or the favourites
// when favourites only is set. The list cannot be swiped to the other one. The real-time channel
// that keeps the lists current belongs to the session, not to this section.
class ScreenClipSection : public QWidget {
    Q_OBJECT
  public:
    ScreenClipSection(UserSession &session, bool favouritesOnly, QWidget *parent = nullptr);

    bool favouritesOnly() const { return m_favouritesOnly; }
    // Switching between the two sections keeps this section; the list shown is made anew.
    void setFavouritesOnly(bool favouritesOnly);

    ClipListPage *currentList() const { return m_list; }

  private:
    void showList();

    UserSession &m_session;
    bool m_favouritesOnly;
    QPointer<ClipListPage> m_list;
};
