#include "screens/home/clips/clip_list_page.h"

#include "core/logging.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "flows/user_session.h"
#include "platform/clipboard_watcher.h"
#include "screens/home/clips/clip_confirm_prompt.h"
#include "services/api_service.h"
#include "utils/alerts.h"
#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/clip_list_model.h"
#include "widgets/clip_list_view.h"
#include "widgets/loading_spinner.h"
#include "widgets/rounded_icon_button.h"
#include "widgets/rv_loader.h"
#include "widgets/search_field.h"
#include "widgets/text_colour.h"
#include "widgets/widget_clip_tile.h"

#include <QApplication>
#include <QKeyEvent>
#include <stdexcept>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor emptyGrey{0x9E, 0x9E, 0x9E};
const QColor darkButtonColor{0x23, 0x2D, 0x36};
// The service is asked for pages of this many clips; a shorter answer is the last page.
constexpr int clipsPerPage = 10;
// The refresh button floats in a strip of its own under the list, so that it never hides the
// times in the tiles' footers.
constexpr int refreshSide = 40;
constexpr int refreshGap = 8;
constexpr int refreshStrip = refreshSide + refreshGap + 4;

// Rows added or removed below what is shown (a next page, the loading row under the last tile)
// must leave the list where it is: the view drops its layout on each such change and lays it out
// again from the top. It is laid out at once here and put back, so that the rows under the
// pointer stay put.
template <typename Change> void keepingPosition(QListView *list, Change &&change) {
    QScrollBar *bar = list->verticalScrollBar();
    const int position = bar->value();
    change();
    list->doItemsLayout();
    bar->setValue(position);
}

} // namespace

ClipListPage::ClipListPage(UserSession &session, ClipBoardProvider::Section section,
                           QWidget *parent)
    : QWidget(parent), m_session(session), m_section(section) {
    m_model = new ClipListModel(session.clips(), section, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 0, refreshStrip);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 10, 0);
    m_searchField = new WidgetSearchTextformField(
        QStringLiteral("Search clips"), false, [this] { _onSearchTextOnChange(); }, this);
    m_search = m_searchField->controller();
    m_search->setToolTip(QStringLiteral("Search clips (Ctrl+F)"));
    m_search->setAccessibleDescription(
        QStringLiteral("Finds clips as you type; Escape clears the search"));
    top->addWidget(m_searchField, 1);
    m_expand = new QToolButton(this);
    m_expand->setAutoRaise(true);
    m_expand->setFixedSize(35, 35);
    m_expand->setIconSize(QSize(35, 35));
    m_expand->setToolTip(QStringLiteral("Expand"));
    m_expand->setAccessibleName(QStringLiteral("Expand"));
    m_expand->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_expand);
    layout->addLayout(top);

    m_body = new QStackedWidget(this);
    m_spinner = new QWidget(m_body);
    {
        auto *centred = new QVBoxLayout(m_spinner);
        centred->addWidget(new LoadingSpinner(Styles::accentGreen, m_spinner), 0, Qt::AlignCenter);
    }
    m_list = new ClipListView(m_model, m_body);
    connect(m_list, &ClipListView::clipOpened, this, &ClipListPage::openClip);
    m_body->addWidget(m_spinner);
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);

    m_refresh = new RoundedIconButton(8, 0, this);
    m_refresh->setToolTip(QStringLiteral("Refresh (F5)"));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    m_refresh->setAccessibleDescription(QStringLiteral("Loads the list again from the start"));
    m_refresh->setIcon(
        QIcon(assetPixmap(QStringLiteral("assets/images/IconRefresh.png"), QSize(28, 28))));
    m_refresh->setIconSize(QSize(28, 28));
    m_refresh->setFixedSize(refreshSide, refreshSide);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->raise();

    m_list->setAccessibleName(section == ClipBoardProvider::Section::All
                                  ? QStringLiteral("Clips")
                                  : QStringLiteral("Favourite clips"));
    m_list->setAccessibleDescription(
        QStringLiteral("Enter opens a clip, Ctrl+C copies it, Delete deletes it"));
    m_list->installEventFilter(this);
    connect(m_expand, &QToolButton::clicked, this, [this] { onExpand(); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { onRefresh(); });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { _onScroll(value); });
    // At the end already, the scroll bar cannot move (after a refresh that shortened the list,
    // or a failed fetch): a further turn of the wheel or press of a key is the user asking.
    // Once the service has answered with less than a page, only a scroll back to the end asks
    // again, so that spinning the wheel there does not send a request per notch.
    connect(m_list, &ClipListView::pushedPastEnd, this, [this] {
        if (!m_reachedEnd) loadNextPage();
    });
    connect(&session.app().theme, &ThemeProvider::changed, this, [this] { rebuild(); });
    // Every change of the collections redraws the list (and runs a requested reload).
    connect(&session.clips(), &ClipBoardProvider::changed, this, [this] { rebuild(); });
    // The expand picture shows the pane as it is, however it was opened or closed.
    connect(&session.app().layout, &ResponsiveUiProvider::changed, this, [this] { followPane(); });
    // A highlighted row means "this clip is in the editor"; an emptied editor drops it.
    connect(&session.editor(), &ClipEditorProvider::changed, this, [this] { followEditor(); });
    expandIcon = session.app().layout.isExpanded;
}

ClipListPage::~ClipListPage() = default;

void ClipListPage::openClip(const ClipRef &clip, int row) {
    // The editor drops what it showed, the detail pane opens, and the clip (hidden while
    // locked) takes its place.
    m_session.counter().incrementClickedCount();
    ClipEditorProvider &editor = m_session.editor();
    editor.setClip(nullptr);
    m_session.app().layout.ExpandEditor();
    editor.refreshEditor(false);
    editor.setClip(clip);
    editor.setClipHide(clip && clip->isEncrypted.value_or(false));
    m_session.selection().setSelectedClipIndex(row);
}

QString ClipListPage::sectionName() const {
    return m_section == ClipBoardProvider::Section::All ? QStringLiteral("All")
                                                        : QStringLiteral("Fav");
}

void ClipListPage::start() {
    // Emptied before the first page is asked for: the page may be here already (asked for while
    // the session was being confirmed), and its answer must replace the collection.
    ClipBoardProvider &clips = m_session.clips();
    clips.setAllClipsDataToDefault();
    clips.clearAllClips();
    onStarted();
    startDetached(fetchPage(), operationName());
    rebuild();
}

ClipListPage::Body ClipListPage::body() const {
    if (m_body->currentWidget() == m_spinner) return Body::Loading;
    return m_body->currentWidget() == m_list ? Body::List : Body::Empty;
}

void ClipListPage::rebuild() {
    if (m_rebuilding) return;
    m_rebuilding = true;
    ClipBoardProvider &clips = m_session.clips();
    const bool refresh = m_section == ClipBoardProvider::Section::All ? clips.refreshAllClips()
                                                                      : clips.refreshFavClips();
    if (refresh) {
        clips.setRefreshStatusOfClipsSetction(sectionName(), false);
        _refreshData();
    }

    rebuildChrome();

    const bool loadingRow = isLoadingMore && m_model->clipCount() > 0;
    if (m_model->rowCount() != m_model->clipCount() + (loadingRow ? 1 : 0))
        keepingPosition(m_list, [&] { m_model->setLoadingMore(loadingRow); });
    // Until a first page has been asked for, the list is not known to be empty.
    if ((isLoading && !isNextPage) || !m_pageAskedFor)
        m_body->setCurrentWidget(m_spinner);
    else if (!clips.clips(m_section).isEmpty())
        m_body->setCurrentWidget(m_list);
    else
        m_body->setCurrentWidget(emptyState());
    m_rebuilding = false;
}

QWidget *ClipListPage::emptyState() {
    // Made when first shown: most lists are never empty, and its bold text is a face of its own
    // to read.
    if (m_empty) return m_empty;
    m_empty = new QWidget(m_body);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch(1);
    auto *symbol = new QLabel(m_empty);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(
        tintedPixmap(QStringLiteral("assets/images/noClips.png"), QSize(120, 120), emptyGrey));
    emptyLayout->addWidget(symbol);
    auto *text = new QLabel(QStringLiteral("No clips found!"), m_empty);
    text->setAlignment(Qt::AlignCenter);
    // The application's own family, as every other text of the frame: the system's default
    // would be one more face to read, for this one line.
    QFont font(Styles::currentTheme().bodyMedium.family);
    font.setPointSize(18);
    font.setBold(true);
    text->setFont(font);
    setTextColour(text, emptyGrey);
    emptyLayout->addWidget(text);
    emptyLayout->addStretch(1);
    m_body->addWidget(m_empty);
    return m_empty;
}

void ClipListPage::rebuildChrome() {
    // Only the theme and the expand state change the buttons; a list change (every copy, every
    // real-time event) must not reload pictures or restyle them.
    const bool dark = m_session.app().theme.isDark();
    const Chrome chrome{dark, expandIcon};
    if (m_chrome == chrome) return;
    m_chrome = chrome;
    m_expand->setIcon(tintedPixmap(expandIcon ? QStringLiteral("assets/images/IconExpand.png")
                                              : QStringLiteral("assets/images/IconShrink.png"),
                                   QSize(35, 35), Styles::getSettingTextColor()));
    const QColor block = dark ? darkButtonColor : QColor(Qt::white);
    m_refresh->setColours(block, block);
}

QCoro::Task<> ClipListPage::fetchPage() {
    QPointer<ClipListPage> self = this;
    isLoading = true;
    m_pageAskedFor = true;
    rebuild();
    const QString text = m_search->text();
    const int page = pageCounter;
    // Whether this answer continues the list is decided now: a search started meanwhile must not
    // turn its own first page into an appended one.
    const bool append = isNextPage;
    // Fetches travel on parallel connections and may be answered out of order: only the latest
    // one (the text the search field holds now) may fill the list.
    const quint64 fetch = ++m_latestFetch;
    try {
        // The first page may have been asked for while the session was being confirmed.
        std::optional<APIService::FirstPage> pending;
        if (m_section == ClipBoardProvider::Section::All && page == 0 && text.isEmpty())
            pending = m_session.takeFirstPage();
        std::optional<APIDataResponse> ahead;
        if (pending) ahead = co_await std::move(*pending);
        if (!self || fetch != m_latestFetch) co_return;
        // Not a conditional expression: GCC 12 miscompiles a co_await in one of its arms.
        APIDataResponse response;
        if (ahead)
            response = std::move(*ahead);
        else
            response = co_await callService(page, text);
        if (!self || fetch != m_latestFetch) co_return;
        if (response.isSuccess()) {
            const QList<ClipRef> received = APIService::clipsOf(response);
            ClipBoardProvider &clips = m_session.clips();
            if (append) {
                keepingPosition(m_list,
                                [&] { clips.addNextPageClipsToAllClips(received, sectionName()); });
            } else {
                clips.addAllClips(received, sectionName());
            }
            ++pageCounter;
            m_mayHaveMore = received.size() >= clipsPerPage;
            m_reachedEnd = !m_mayHaveMore;
        } else {
            m_mayHaveMore = false;
            m_reachedEnd = false;
        }
    } catch (const std::exception &error) {
        if (self && fetch != m_latestFetch) co_return;
        if (self) m_mayHaveMore = m_reachedEnd = false;
        Failure::handle(operationName(), error);
    }
    if (!self) co_return;
    isLoading = false;
    isNextPage = false;
    rebuild();
    if (!append) fillView();
}

void ClipListPage::_onScroll(int value) {
    QScrollBar *bar = m_list->verticalScrollBar();
    // Only a movement towards the end counts: a list that shrinks pulls the position back to
    // its new end, which is not the user reaching it.
    const bool movedDown = value > m_lastScrollValue;
    m_lastScrollValue = value;
    if (!movedDown || bar->maximum() <= 0 || value != bar->maximum()) return;
    loadNextPage();
}

void ClipListPage::loadNextPage() {
    // A running first page or search would be dropped as older than this fetch.
    if (isLoadingMore || isLoading) return;
    QPointer<ClipListPage> self = this;
    isNextPage = true;
    rebuild();
    auto nextPage = [](QPointer<ClipListPage> page) -> QCoro::Task<> {
        co_await page->fetchPage();
        if (!page) co_return;
        page->isLoadingMore = false;
        page->rebuild();
        page->fillView();
    };
    isLoadingMore = true;
    startDetached(nextPage(self), operationName());
    rebuild();
}

void ClipListPage::fillView() {
    if (isLoading || isLoadingMore || !m_mayHaveMore) return;
    const int clips = m_model->clipCount();
    if (clips == 0 || m_body->currentWidget() != m_list) return;
    // Every tile has the same height, so the rows' room is known before the view lays them out.
    if (clips * WidgetClipTile::tileHeight > m_list->viewport()->height()) return;
    loadNextPage();
}

void ClipListPage::clearInPlace() {
    m_session.clips().clearSection(m_section);
}

void ClipListPage::_refreshData() {
    // The list stays until the first page replaces it: a refresh that cannot reach the service
    // leaves it on screen, with the pipeline's notice saying why.
    pageCounter = 0;
    // A next page still on its way is dropped as older; this answer replaces the list.
    isNextPage = false;
    startDetached(fetchPage(), operationName());
}

void ClipListPage::_onSearchTextOnChange() {
    pageCounter = 0;
    isNextPage = false;
    clearForSearch();
    startDetached(fetchPage(), operationName());
}

void ClipListPage::focusSearch() {
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void ClipListPage::onRefresh() {
    onRefreshPressed();
    m_session.clips().setRefreshStatusOfClipsSetction(sectionName(), true);
    // The clip open in the editor keeps its id: the editor goes on saving, favouring and
    // deleting it, and takes up its reloaded record once the first page is in.
}

void ClipListPage::onExpand() {
    ResponsiveUiProvider &ui = m_session.app().layout;
    ui.setExpandedStatus();
    followPane();
}

void ClipListPage::followPane() {
    const bool expanded = m_session.app().layout.isExpanded;
    if (expanded == expandIcon) return;
    expandIcon = expanded;
    rebuild();
}

void ClipListPage::followEditor() {
    QItemSelectionModel *selection = m_list->selectionModel();
    if (!selection) return;
    const ClipRef &held = m_session.editor().clip;
    if (!held) {
        selection->clearSelection();
        return;
    }
    // A clip opened with Enter is highlighted like a clicked one.
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid() && m_model->clipAt(current.row()) == held)
        selection->select(current, QItemSelectionModel::ClearAndSelect);
}

void ClipListPage::refresh() {
    onRefresh();
}

bool ClipListPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list && event->type() == QEvent::FocusIn &&
        !m_list->currentIndex().isValid() && m_model->clipCount() > 0) {
        // The keyboard starts on the first tile without opening it.
        m_list->selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                                  QItemSelectionModel::NoUpdate);
    }
    if (watched == m_list && event->type() == QEvent::KeyPress)
        return onListKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool ClipListPage::onListKey(QKeyEvent *event) {
    const QModelIndex current = m_list->currentIndex();
    const ClipRef clip = current.isValid() ? m_model->clipAt(current.row()) : ClipRef();
    if (!clip) return false;
    if (event->matches(QKeySequence::Copy)) {
        copyListedClip(clip);
        return true;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        askToDelete(clip);
        return true;
    }
    return false;
}

void ClipListPage::copyListedClip(const ClipRef &clip) {
    // A locked clip's listed text is its title and owner: never what the user would want pasted.
    if (clip->isEncrypted.value_or(false)) {
        Utils::showDefaultAlert(QStringLiteral("Open and unlock the clip to copy it"));
        return;
    }
    const QString text = clip->content.value_or(QString()).trimmed();
    if (text.isEmpty()) return;
    ClipboardWatcher::writeText(text);
    Utils::showDefaultAlert(QStringLiteral("Text copied to clipboard!"), false);
}

void ClipListPage::askToDelete(const ClipRef &clip) {
    QPointer<ClipListPage> self = this;
    ClipConfirmPrompt::askToDeleteClip(this, [self, clip] {
        if (self) startDetached(self->deleteListedClip(clip), QStringLiteral("_callDeleteClipAPI"));
    });
}

QCoro::Task<> ClipListPage::deleteListedClip(ClipRef clip) {
    // The page may go while the service answers (a sign-out); the session it showed may too.
    const QPointer<UserSession> session = &m_session;
    ProgressOverlay overlay(this);
    try {
        if (!clip->id) throw std::runtime_error("the clip has no id");
        const APIDataResponse response = co_await APIService::deleteClip(*clip->id);
        overlay.close();
        if (response.isSuccess()) {
            Utils::showDefaultAlert(QStringLiteral("Clip Deleted Successfully!"), false);
            // The editor must not keep showing, or save back, a clip that is gone.
            if (session && session->editor().clip == clip) session->editor().setClip(nullptr);
        }
    } catch (const std::exception &error) {
        overlay.close();
        Failure::handle(QStringLiteral("_callDeleteClipAPI"), error);
    }
}

void ClipListPage::placeRefreshButton() {
    m_refresh->move(width() - m_refresh->width() - 16, height() - m_refresh->height() - refreshGap);
    m_refresh->raise();
}

void ClipListPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeRefreshButton();
    // A taller window may leave room for more tiles; the view has its new size once the layout
    // has run.
    QMetaObject::invokeMethod(this, &ClipListPage::fillView, Qt::QueuedConnection);
}
