#include "screens/home/clips/clip_list_page.h"

#include "core/app_context.h"
#include "core/assets.h"
#include "core/logging.h"
#include "core/task_helpers.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "utils/styles.h"
#include "widgets/clip_list_model.h"
#include "widgets/clip_list_view.h"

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

QPixmap tinted(const QString &name, QSize size, const QColor &color) {
    QPixmap source(Assets::path(QStringLiteral("assets/images/") + name));
    if (source.isNull()) return {};
    QPixmap pixmap = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

// A green progress circle; it only ticks while it is shown, so an idle list wakes nothing.
class ProgressCircle : public QWidget {
  public:
    explicit ProgressCircle(QWidget *parent) : QWidget(parent) {
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 8) % 360;
            update();
        });
    }

  protected:
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int side = 36;
        const QRectF circle(width() / 2.0 - side / 2.0, height() / 2.0 - side / 2.0, side, side);
        painter.setPen(QPen(Styles::accentGreen, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(circle, -m_angle * 16, 270 * 16);
    }

  private:
    QTimer m_timer;
    int m_angle = 0;
};
} // namespace

ClipListPage::ClipListPage(ClipBoardProvider::Section section, QWidget *parent)
    : QWidget(parent), m_section(section) {
    AppContext &context = appContext();
    m_model = new ClipListModel(context.clipBoardProvider(), section, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 0, 0);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 10, 0);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search clips"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(35);
    top->addWidget(m_search, 1);
    m_expand = new QToolButton(this);
    m_expand->setAutoRaise(true);
    m_expand->setFixedSize(35, 35);
    m_expand->setIconSize(QSize(35, 35));
    m_expand->setToolTip(QStringLiteral("Expand"));
    m_expand->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_expand);
    layout->addLayout(top);

    m_body = new QStackedWidget(this);
    m_spinner = new ProgressCircle(m_body);
    m_list = new ClipListView(m_model, m_body);
    m_empty = new QWidget(m_body);
    {
        auto *emptyLayout = new QVBoxLayout(m_empty);
        emptyLayout->addStretch(1);
        auto *symbol = new QLabel(m_empty);
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setPixmap(tinted(QStringLiteral("noClips.png"), QSize(120, 120), emptyGrey));
        emptyLayout->addWidget(symbol);
        auto *text = new QLabel(QStringLiteral("No clips found!"), m_empty);
        text->setAlignment(Qt::AlignCenter);
        QFont font = text->font();
        font.setPointSize(18);
        font.setBold(true);
        text->setFont(font);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(emptyGrey.name()));
        emptyLayout->addWidget(text);
        emptyLayout->addStretch(1);
    }
    m_body->addWidget(m_spinner);
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    layout->addWidget(m_body, 1);

    m_refresh = new QToolButton(this);
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setIcon(QIcon(Assets::path(QStringLiteral("assets/images/IconRefresh.png"))));
    m_refresh->setIconSize(QSize(28, 28));
    m_refresh->setFixedSize(40, 40);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->raise();

    connect(m_search, &QLineEdit::textChanged, this, [this] { _onSearchTextOnChange(); });
    connect(m_expand, &QToolButton::clicked, this, [this] { onExpand(); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { onRefresh(); });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { _onScroll(value); });
    connect(&context.themeProvider(), &ThemeProvider::changed, this, [this] { rebuild(); });
    // Every change of the collections redraws the list (and runs a requested reload).
    connect(&context.clipBoardProvider(), &ClipBoardProvider::changed, this, [this] { rebuild(); });
}

ClipListPage::~ClipListPage() = default;

QString ClipListPage::sectionName() const {
    return m_section == ClipBoardProvider::Section::All ? QStringLiteral("All")
                                                        : QStringLiteral("Fav");
}

void ClipListPage::start() {
    // The first page is asked for at once; its answer replaces the collection emptied below,
    // which cannot arrive before this step has run.
    startDetached(fetchPage(), operationName());
    ClipBoardProvider &clips = appContext().clipBoardProvider();
    clips.setAllClipsDataToDefault();
    clips.clearAllClips();
    onStarted();
    rebuild();
}

ClipListPage::Body ClipListPage::body() const {
    if (m_body->currentWidget() == m_spinner) return Body::Loading;
    return m_body->currentWidget() == m_list ? Body::List : Body::Empty;
}

void ClipListPage::rebuild() {
    if (m_rebuilding) return;
    m_rebuilding = true;
    ClipBoardProvider &clips = appContext().clipBoardProvider();
    const bool refresh = m_section == ClipBoardProvider::Section::All ? clips.refreshAllClips()
                                                                      : clips.refreshFavClips();
    if (refresh) {
        clips.setRefreshStatusOfClipsSetction(sectionName(), false);
        _refreshData();
    }

    rebuildChrome();

    m_model->setLoadingMore(isLoadingMore && m_model->clipCount() > 0);
    if (isLoading && !isNextPage)
        m_body->setCurrentWidget(m_spinner);
    else if (!clips.clips(m_section).isEmpty())
        m_body->setCurrentWidget(m_list);
    else
        m_body->setCurrentWidget(m_empty);
    m_rebuilding = false;
}

void ClipListPage::rebuildChrome() {
    // Only the theme and the expand state change the buttons; a list change (every copy, every
    // real-time event) must not reload pictures or restyle them.
    const bool dark = appContext().themeProvider().isDark();
    const Chrome chrome{dark, expandIcon};
    if (m_chrome == chrome) return;
    m_chrome = chrome;
    m_expand->setIcon(
        tinted(expandIcon ? QStringLiteral("IconExpand.png") : QStringLiteral("IconShrink.png"),
               QSize(35, 35), Styles::getSettingTextColor()));
    m_refresh->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 8px; }")
            .arg((dark ? darkButtonColor : QColor(Qt::white)).name()));
}

QCoro::Task<> ClipListPage::fetchPage() {
    QPointer<ClipListPage> self = this;
    isLoading = true;
    rebuild();
    const QString text = m_search->text();
    const int page = pageCounter;
    try {
        const APIDataResponse response = co_await callService(page, text);
        if (!self) co_return;
        if (response.isSuccess()) {
            QList<ClipRef> received;
            if (response.content && response.content->is_array()) {
                for (const auto &element : *response.content)
                    received.append(
                        std::make_shared<ModelClipDetails>(ModelClipDetails::fromJson(element)));
            }
            ClipBoardProvider &clips = appContext().clipBoardProvider();
            if (isNextPage)
                clips.addNextPageClipsToAllClips(received, sectionName());
            else
                clips.addAllClips(received, sectionName());
            ++pageCounter;
        }
    } catch (const std::exception &error) {
        Failure::handle(operationName(), error);
    }
    if (!self) co_return;
    isLoading = false;
    isNextPage = false;
    rebuild();
}

void ClipListPage::_onScroll(int value) {
    QScrollBar *bar = m_list->verticalScrollBar();
    // Only a movement towards the end counts: a list that shrinks pulls the position back to
    // its new end, which is not the user reaching it.
    const bool movedDown = value > m_lastScrollValue;
    m_lastScrollValue = value;
    if (!movedDown || bar->maximum() <= 0 || value != bar->maximum() || isLoadingMore) return;
    QPointer<ClipListPage> self = this;
    isNextPage = true;
    rebuild();
    auto nextPage = [](QPointer<ClipListPage> page) -> QCoro::Task<> {
        co_await page->fetchPage();
        if (!page) co_return;
        page->isLoadingMore = false;
        page->rebuild();
    };
    isLoadingMore = true;
    startDetached(nextPage(self), operationName());
    rebuild();
}

void ClipListPage::clearInPlace() {
    appContext().clipBoardProvider().clearSection(m_section);
}

void ClipListPage::_refreshData() {
    // The list stays until the first page replaces it: a refresh that cannot reach the service
    // leaves it on screen, with the pipeline's notice saying why.
    pageCounter = 0;
    startDetached(fetchPage(), operationName());
}

void ClipListPage::_onSearchTextOnChange() {
    pageCounter = 0;
    clearForSearch();
    startDetached(fetchPage(), operationName());
}

void ClipListPage::focusSearch() {
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void ClipListPage::onRefresh() {
    onRefreshPressed();
    appContext().clipBoardProvider().setRefreshStatusOfClipsSetction(sectionName(), true);
    const ClipRef &held = appContext().clipEditorProvider().clip;
    if (held) held->id.reset();
}

void ClipListPage::onExpand() {
    ResponsiveUiProvider &ui = appContext().responsiveUiProvider();
    ui.setExpandedStatus();
    expandIcon = ui.isExpanded;
    rebuild();
}

void ClipListPage::placeRefreshButton() {
    m_refresh->move(width() - m_refresh->width() - 16, height() - m_refresh->height() - 16);
    m_refresh->raise();
}

void ClipListPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeRefreshButton();
}
