#pragma once

#include "data/providers/clip_board_provider.h"
#include "models/api_data_response.h"
#include "widgets/rounded_icon_button.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class ClipListModel;
class ClipListView;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QKeyEvent;
class UserSession;
class WidgetSearchTextformField;

// What the all-clips and the favourites lists share: the search row, paging when the list is
// scrolled to its very end, the refresh and expand buttons, and the loading and empty states.
class ClipListPage : public QWidget {
    Q_OBJECT
  public:
    ~ClipListPage() override;

    // Fetch state; the page counter is the number of the next page to fetch.
    int pageCounter = 0;
    bool isLoading = false;
    bool isNextPage = false;
    bool isLoadingMore = false;
    bool expandIcon = true;

    // Runs the first fetch and empties both collections for it; called once the page is in place.
    void start();
    // Redraws from the state and the holder; reloads when the collection's refresh flag is set.
    void rebuild();

    QLineEdit *searchField() const { return m_search; }
    ClipListView *listView() const { return m_list; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *expandButton() const { return m_expand; }
    // Which body shows: the spinner, the list or the empty state.
    enum class Body { Loading, List, Empty };
    Body body() const;

    void _onScroll(int value);
    // Asks for the next page unless a fetch is running; the list's end was reached.
    void loadNextPage();
    void _refreshData();
    void _onSearchTextOnChange();
    void focusSearch();
    // What the refresh button does (F5).
    void refresh();
    // Opens a listed clip in the editor, as a tap on its tile does.
    void openClip(const ClipRef &clip, int row);

  protected:
    ClipListPage(UserSession &session, ClipBoardProvider::Section section, QWidget *parent);
    UserSession &session() const { return m_session; }

    // Fetches the page given by the page counter with the current search text.
    QCoro::Task<> fetchPage();
    virtual QCoro::Task<APIDataResponse> callService(int page, QString text) = 0;
    virtual QString operationName() const = 0;
    virtual void onRefreshPressed() {}
    virtual void onStarted() {}
    // Empties the collection before a new first page.
    virtual void clearForSearch() = 0;
    ClipBoardProvider::Section section() const { return m_section; }
    QString sectionName() const;
    void clearInPlace();
    void resizeEvent(QResizeEvent *event) override;
    // The list's keys: Ctrl+C copies the focused clip, Delete asks to delete it.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool onListKey(QKeyEvent *event);
    void copyListedClip(const ClipRef &clip);
    void askToDelete(const ClipRef &clip);
    QCoro::Task<> deleteListedClip(ClipRef clip);
    void followPane();
    void followEditor();
    void onRefresh();
    void onExpand();
    void placeRefreshButton();
    void rebuildChrome();
    QWidget *emptyState();
    // Asks for more while the loaded tiles do not fill the view (a tall window), since a list
    // that cannot scroll never reaches its end.
    void fillView();

    UserSession &m_session;
    ClipBoardProvider::Section m_section;
    quint64 m_latestFetch = 0; // raised by every fetch; older answers are dropped
    ClipListModel *m_model = nullptr;
    WidgetSearchTextformField *m_searchField = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_expand = nullptr;
    QStackedWidget *m_body = nullptr;
    ClipListView *m_list = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    bool m_pageAskedFor = false;
    RoundedIconButton *m_refresh = nullptr;
    int m_lastScrollValue = 0;
    // Whether the last answer was a full page: only then may more be asked for unasked.
    bool m_mayHaveMore = false;
    // The last answer was less than a page: the wheel pushing on at the end asks nothing.
    bool m_reachedEnd = false;
    // What the buttons were last drawn for.
    struct Chrome {
        bool dark;
        bool expandIcon;
        bool operator==(const Chrome &) const = default;
    };
    std::optional<Chrome> m_chrome;
    bool m_rebuilding = false;
};
