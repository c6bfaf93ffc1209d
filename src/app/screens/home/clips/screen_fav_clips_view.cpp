/*
 * Adapts the shared list page to favourites: the base class is given the section, and the
 * overrides request one page and drop the session's clips.
 */
#include "screens/home/clips/screen_fav_clips_view.h"

#include "flows/user_session.h"
#include "services/api_service.h"

ScreenFavClipsView::ScreenFavClipsView(UserSession &session, QWidget *parent)
    : ClipListPage(session, ClipBoardProvider::Section::Fav, parent) {}

QCoro::Task<APIDataResponse> ScreenFavClipsView::callService(int page, QString text) {
    return APIService::getFavouritesClips(page, std::move(text));
}

void ScreenFavClipsView::clearForSearch() {
    session().clips().clearClips();
}
