#include "flows/first_pages.h"

#include "services/api_service.h"

void FirstPages::request() {
    // A request starts at once and runs up to its first wait.
    if (!m_all) m_all = APIService::firstPageAhead(false);
    if (!m_favourites) m_favourites = APIService::firstPageAhead(true);
}

std::optional<FirstPages::Pending> FirstPages::take(ClipBoardProvider::Section section) {
    std::optional<Pending> &page =
        section == ClipBoardProvider::Section::All ? m_all : m_favourites;
    return std::exchange(page, std::nullopt);
}
