#pragma once

#include <QPointer>
#include <QWidget>

class ClipListPage;

// The middle column of the clips and favourites sections. It opens the real-time channel when
// it is made and shows one list: all clips, or the favourites when favourites only is set. The
// list cannot be swiped to the other one.
class ScreenClipSection : public QWidget {
    Q_OBJECT
  public:
    explicit ScreenClipSection(bool favouritesOnly, QWidget *parent = nullptr);

    bool favouritesOnly() const { return m_favouritesOnly; }
    // Switching between the two sections keeps this section (and its connection); the list
    // shown is made anew.
    void setFavouritesOnly(bool favouritesOnly);

    ClipListPage *currentList() const { return m_list; }

    // Applies "Cliplistener" events of the socket that connectSocket() has just made.
    void listenEvents();

  private:
    void showList();

    bool m_favouritesOnly;
    QPointer<ClipListPage> m_list;
};
