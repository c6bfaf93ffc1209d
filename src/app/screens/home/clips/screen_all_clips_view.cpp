/*
 * Supplies what the shared list page needs to show every clip: the page decides when to fetch, and
 * these overrides give it the service call, count a refresh as a click and reset the selection at
 * the start.
 */
#include "screens/home/clips/screen_all_clips_view.h"

#include "flows/user_session.h"
#include "services/api_service.h"

ScreenAllClipsView::ScreenAllClipsView(UserSession &session, QWidget *parent)
    : ClipListPage(session, ClipBoardProvider::Section::All, parent) {}

QCoro::Task<APIDataResponse> ScreenAllClipsView::callService(int page, QString text) {
    return APIService::getClips(page, std::move(text));
}

void ScreenAllClipsView::onRefreshPressed() {
    session().counter().incrementClickedCount();
}

void ScreenAllClipsView::clearForSearch() {
    // Emptied without telling the other listeners; the answer replaces it anyway.
    clearInPlace();
}

void ScreenAllClipsView::onStarted() {
    session().selection().setSelectedClipIndex(-1);
}
