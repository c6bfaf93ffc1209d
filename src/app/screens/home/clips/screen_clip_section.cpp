/*
 * Fills the middle column with one clip list and replaces it when the other kind is asked for. The
 * constructor and setFavouritesOnly() both go through showList(), which builds the list, places it
 * in the layout and only then starts it.
 */
#include "screens/home/clips/screen_clip_section.h"

#include "screens/home/clips/screen_all_clips_view.h"
#include "screens/home/clips/screen_fav_clips_view.h"

#include <QVBoxLayout>

ScreenClipSection::ScreenClipSection(UserSession &session, bool favouritesOnly, QWidget *parent)
    : QWidget(parent), m_session(session), m_favouritesOnly(favouritesOnly) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    showList();
}

void ScreenClipSection::setFavouritesOnly(bool favouritesOnly) {
    if (favouritesOnly == m_favouritesOnly && m_list) return;
    m_favouritesOnly = favouritesOnly;
    showList();
}

void ScreenClipSection::showList() {
    // Deleted at once, so it has left the layout before its successor is added.
    if (m_list) delete m_list.data();
    if (m_favouritesOnly)
        m_list = new ScreenFavClipsView(m_session, this);
    else
        m_list = new ScreenAllClipsView(m_session, this);
    layout()->addWidget(m_list);
    m_list->start();
}
