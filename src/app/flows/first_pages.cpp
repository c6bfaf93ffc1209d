#include "flows/first_pages.h"

#include "services/api_service.h"

void FirstPages::request() {
    // The request starts at once and runs up to its first wait.
    if (!m_all) m_all = APIService::firstPageAhead();
}

std::optional<FirstPages::Pending> FirstPages::take(ClipBoardProvider::Section section) {
    if (section != ClipBoardProvider::Section::All) return std::nullopt;
    return std::exchange(m_all, std::nullopt);
}
