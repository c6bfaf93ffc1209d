#include "screens/home/clips/screen_fav_clips_view.h"

#include "core/app_context.h"
#include "services/api_service.h"

ScreenFavClipsView::ScreenFavClipsView(QWidget *parent)
    : ClipListPage(ClipBoardProvider::Section::Fav, parent) {}

QCoro::Task<APIDataResponse> ScreenFavClipsView::callService(int page, QString text) {
    return APIService::getFavouritesClips(page, std::move(text));
}

void ScreenFavClipsView::clearForSearch() {
    appContext().clipBoardProvider().clearClips();
}
