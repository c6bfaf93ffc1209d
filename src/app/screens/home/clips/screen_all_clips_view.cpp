#include "screens/home/clips/screen_all_clips_view.h"

#include "core/app_context.h"
#include "data/providers/counter_provider.h"
#include "data/providers/selection_provider.h"
#include "services/api_service.h"

ScreenAllClipsView::ScreenAllClipsView(QWidget *parent)
    : ClipListPage(ClipBoardProvider::Section::All, parent) {}

QCoro::Task<APIDataResponse> ScreenAllClipsView::callService(int page, QString text) {
    return APIService::getClips(page, std::move(text));
}

void ScreenAllClipsView::onRefreshPressed() {
    appContext().counterProvider().incrementClickedCount();
}

void ScreenAllClipsView::clearForSearch() {
    // Emptied without telling the other listeners; the answer replaces it anyway.
    clearInPlace();
}

void ScreenAllClipsView::onStarted() {
    appContext().selectionProvider().setSelectedClipIndex(-1);
}
