#include "flows/first_pages.h"

#include "core/build_settings.h"
#include "core/task_helpers.h"
#include "services/api_service.h"

#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroSignal>

FirstPages::Page &FirstPages::page(ClipBoardProvider::Section section) {
    return section == ClipBoardProvider::Section::All ? m_all : m_favourites;
}

void FirstPages::request() {
    for (const auto section : {ClipBoardProvider::Section::All, ClipBoardProvider::Section::Fav}) {
        if (page(section).onTheWay) continue;
        page(section) = Page{true, std::nullopt};
        startDetached(ask(section), QStringLiteral("FirstPages::ask"));
    }
}

QCoro::Task<> FirstPages::ask(ClipBoardProvider::Section section) {
    const QPointer<FirstPages> self = this;
    std::optional<APIDataResponse> answer =
        co_await APIService::firstPageAhead(section == ClipBoardProvider::Section::Fav);
    if (!self) co_return;
    Page &asked = page(section);
    if (!asked.onTheWay) co_return; // taken meanwhile: the list asked on its own
    asked = Page{false, std::move(answer)};
    emit arrived(section);
}

QCoro::Task<std::optional<APIDataResponse>> FirstPages::take(ClipBoardProvider::Section section) {
    const QPointer<FirstPages> self = this;
    // A page that is here already still comes from the event loop, as an answer would: a list
    // empties its collections after asking, and the page must not land before that.
    if (!page(section).onTheWay)
        QTimer::singleShot(0, this, [this, section] { emit arrived(section); });
    // The request's own time-out ends it well before this.
    const auto patience = BuildSettings::current().requestTimeout * 2;
    do {
        const auto which = co_await qCoro(this, &FirstPages::arrived, patience);
        if (!self || !which) break;
    } while (page(section).onTheWay);
    if (!self) co_return std::nullopt;
    Page &taken = page(section);
    std::optional<APIDataResponse> answer = std::move(taken.answer);
    taken = Page{};
    co_return answer;
}
