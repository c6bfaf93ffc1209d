/*
 * Loads the clip statistics and shows them as three totals and a list of shares per platform.
 * callGetStatistipAPI() stores the answer in m_statistics; mapDataForPieChart() copies the known
 * platforms into m_platformTable, mapDataForLegendChart() turns that table into m_legend, and
 * refresh() writes totals and legend into the widgets. m_isBusy, m_loadFailed and m_loaded
 * together decide whether the figures, the spinner or the retry page is visible. Removing all
 * clips leads from the confirmation to removeAllClips(), which empties the clip provider and loads
 * the figures again.
 */
#include "screens/home/settings/usage/screen_usage.h"

#include "core/logging.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/clip_board_provider.h"
#include "data/providers/theme_provider.h"
#include "screens/home/settings/settings_screen_parts.h"
#include "screens/home/settings/usage/widget_precentage_indicator.h"
#include "screens/home/settings/usage/widget_usage_button.h"
#include "services/api_service.h"
#include "utils/styles.h"
#include "widgets/loading_spinner.h"
#include "widgets/removal_confirmation.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace SettingsScreenParts;

namespace {
// Fills the panel behind the legend with the theme's primary colour.
class LegendPanel : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const ThemeData &theme = Styles::currentTheme();
        // In the light theme the primary colour is the page's own white; a faint edge keeps
        // the panel visible.
        if (!theme.dark) painter.setPen(QPen(QColor(0xE6, 0xE6, 0xE6), 1));
        painter.setBrush(theme.primaryColor);
        // The half-pixel inset keeps the one-pixel edge, which is centred on the outline, inside
        // the widget: a panel of 200 by 80 is outlined from 0.5 to 199.5 and from 0.5 to 79.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

QString countText(const std::optional<qint64> &count) {
    return QString::number(count.value_or(0));
}
} // namespace

ScreenUsage::ScreenUsage(ClipBoardProvider &clips, ThemeProvider &theme, QWidget *parent)
    : QWidget(parent), m_clips(&clips) {
    setObjectName(QStringLiteral("ScreenUsage"));
    // The order here is the order of the legend rows. The keys are lower case because
    // mapDataForPieChart() lowers the names in the answer before looking them up.
    for (const char *key : {"android", "ios", "windows", "mac", "web"})
        m_platformTable.append({QString::fromLatin1(key), PlatformFigures{}});

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *titleRow = new QVBoxLayout;
    titleRow->setContentsMargins(24, 22, 24, 0);
    titleRow->addWidget(title(QStringLiteral("Usage"), this));
    outer->addLayout(titleRow);
    // showBody() picks the pages by number, so they must be added in this order: 0 the figures, 1
    // the spinner, 2 the failure.
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack, 1);

    // The body.
    auto *bodyHost = new QWidget(this);
    QVBoxLayout *column = scrollingColumn(bodyHost);
    column->setContentsMargins(24, 4, 24, 20);
    QWidget *host = column->parentWidget();
    column->addWidget(
        greyText(QStringLiteral("Usage across all your devices and platforms"), 12, host));
    column->addSpacing(16);

    m_counterGrid = new QGridLayout;
    m_counterGrid->setHorizontalSpacing(12);
    m_counterGrid->setVerticalSpacing(10);
    // refresh() fills the counters by position, so this order must match the one there.
    m_counters = {
        new WidgetUsageButton(WidgetUsageButton::Icon::Document, QStringLiteral("Clips"), host),
        new WidgetUsageButton(WidgetUsageButton::Icon::Bookmark, QStringLiteral("Favourite Clips"),
                              host),
        new WidgetUsageButton(WidgetUsageButton::Icon::Lock, QStringLiteral("Locked Clips"), host),
    };
    // The grid joins the column before arrangeCounters() runs, because that method takes the
    // available width from the grid's parent widget.
    column->addLayout(m_counterGrid);
    host->installEventFilter(this);
    arrangeCounters();
    column->addSpacing(18);

    m_legendPanel = new LegendPanel(host);
    m_legendPanel->setObjectName(QStringLiteral("usageLegend"));
    m_legendLayout = new QVBoxLayout(m_legendPanel);
    m_legendLayout->setContentsMargins(18, 16, 18, 18);
    m_legendLayout->setSpacing(14);
    column->addWidget(m_legendPanel);

    column->addSpacing(26);
    m_delete = removalSection(column, QStringLiteral("Delete All Clips"),
                              QStringLiteral("To permanently remove all clips and reset the "
                                             "storage, ensuring that the clips cannot be "
                                             "recovered"));
    column->addStretch(1);
    connect(m_delete, &QPushButton::clicked, this, &ScreenUsage::openRemovalConfirmation);
    m_stack->addWidget(bodyHost);

    auto *waiting = new QWidget(this);
    auto *waitingLayout = new QVBoxLayout(waiting);
    m_spinner = new LoadingSpinner(Styles::spinnerGreen, waiting);
    waitingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(waiting);

    QPointer<ScreenUsage> self = this;
    auto *failureHost = new QWidget(this);
    auto *failureLayout = new QVBoxLayout(failureHost);
    failureLayout->setContentsMargins(24, 4, 24, 20);
    m_failure = loadFailure(
        QStringLiteral("Couldn't load your usage"),
        QStringLiteral("Check your connection, then try again."),
        [self] {
            if (self)
                startDetached(self->callGetStatistipAPI(), QStringLiteral("callGetStatistipAPI"));
        },
        failureHost);
    m_retry = m_failure->findChild<QPushButton *>(QStringLiteral("retryButton"));
    failureLayout->addWidget(m_failure);
    m_stack->addWidget(failureHost);

    connect(&theme, &ThemeProvider::changed, this, [this] { update(); });

    // The task runs at once up to its first suspension and switches the page through showBody(),
    // so the stack must be complete here.
    startDetached(callGetStatistipAPI(), QStringLiteral("callGetStatistipAPI"));
    mapDataForLegendChart();
}

// The result points into the table and is null for a platform the table does not list.
ScreenUsage::PlatformFigures *ScreenUsage::platform(const QString &key) {
    for (auto &[name, figures] : m_platformTable)
        if (name == key) return &figures;
    return nullptr;
}

void ScreenUsage::setBusy(bool busy) {
    m_isBusy = busy;
    showBody();
}

void ScreenUsage::showBody() {
    // The retry button takes the keyboard away with it when its page goes; the screen keeps it.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // Waiting comes before everything else. The failure page appears only if no figures were ever
    // loaded: when a reload fails after an earlier success, m_loaded is still true and page 0
    // keeps the old figures.
    m_stack->setCurrentIndex(m_isBusy ? 1 : m_loadFailed && !m_loaded ? 2 : 0);
    if (hadFocus && !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
}

// Puts the counters side by side if their size hints fit, otherwise below each other. With three
// hints of 150 and a spacing of 12, 474 pixels are needed; margins of 24 on both sides make that a
// column width of 522, and at 521 the counters are stacked.
void ScreenUsage::arrangeCounters() {
    int needed = 0;
    for (WidgetUsageButton *counter : std::as_const(m_counters))
        needed += counter->sizeHint().width();
    needed += m_counterGrid->horizontalSpacing() * int(m_counters.size() - 1);
    const QWidget *host = m_counterGrid->parentWidget();
    const QMargins margins =
        host && host->layout() ? host->layout()->contentsMargins() : QMargins();
    const int available = (host ? host->width() : width()) - margins.left() - margins.right();
    const int columns = available >= needed ? int(m_counters.size()) : 1;
    // Most resizes do not change the arrangement, and the grid is then left alone.
    if (columns == m_counterColumns) return;
    m_counterColumns = columns;
    for (int i = 0; i < m_counters.size(); ++i) {
        m_counterGrid->removeWidget(m_counters[i]);
        m_counterGrid->addWidget(m_counters[i], columns == 1 ? i : 0, columns == 1 ? 0 : i);
    }
    // Columns no longer in use go back to stretch 0; otherwise they would still take their share
    // of the width when the counters are stacked.
    for (int c = 0; c < int(m_counters.size()); ++c)
        m_counterGrid->setColumnStretch(c, c < columns ? 1 : 0);
}

bool ScreenUsage::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize && watched == m_counterGrid->parentWidget())
        arrangeCounters();
    return QWidget::eventFilter(watched, event);
}

// The result tells whether the call ran through without an exception, not whether figures arrived:
// an answer other than success also gives true. Callers must check their own pointer to the screen
// afterwards, since true is returned for a destroyed screen too.
QCoro::Task<bool> ScreenUsage::callGetStatistipAPI() {
    QPointer<ScreenUsage> self = this;
    setBusy(true);
    try {
        const APIDataResponse response = co_await APIService::getStatistic();
        if (!self) co_return true;
        // Any answer but "Success" has shown its notice already; the screen tells that it
        // has nothing to show unless earlier figures stay in place.
        m_loadFailed = !response.isSuccess();
        if (response.isSuccess()) {
            try {
                // The assignment happens after parsing has succeeded, so an exception leaves the
                // previous figures untouched.
                m_statistics = ModelClipStatistics::fromJson(
                    response.content ? *response.content : nlohmann::ordered_json());
                m_loaded = true;
            } catch (const std::exception &error) {
                // Figures that cannot be read keep the previous ones, without a notice; with
                // none before, there is nothing to show.
                qCWarning(lcUi).noquote() << "usage figures not readable:" << error.what();
                m_loadFailed = !m_loaded;
            }
            // This stands outside the inner try, so the exception for an incomplete platform
            // reaches the outer handler, which reports it and returns false.
            mapDataForPieChart();
        }
        setBusy(false);
        co_return true;
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ScreenUsage::callGetStatistipAPI"), error);
        if (self) {
            self->m_loadFailed = true;
            self->setBusy(false);
        }
        co_return false;
    }
}

void ScreenUsage::mapDataForPieChart() {
    if (m_statistics.osClipCount) {
        for (const ModelClipOSStatistics &element : *m_statistics.osClipCount) {
            // "Android" finds the key "android". A missing name becomes an empty string, which
            // matches no key and is skipped like an unknown platform.
            PlatformFigures *figures = platform(element.os.value_or(QString()).toLower());
            if (!figures) continue;
            // The check follows the lookup, so gaps in the figures of an unlisted platform do no
            // harm.
            if (!element.percentage || !element.clipCount)
                throw std::runtime_error("a platform's figures are incomplete");
            figures->precentage = *element.percentage;
            figures->clipcount = double(*element.clipCount);
        }
    }
    mapDataForLegendChart();
}

// The table holds percentages and the legend fractions, so 25 becomes 0.25.
void ScreenUsage::mapDataForLegendChart() {
    m_legend.clear();
    for (const auto &[key, figures] : m_platformTable)
        m_legend.append({key, figures.precentage / 100.0});
    refresh();
}

void ScreenUsage::resetPercentageWidgetData() {
    for (auto &entry : m_platformTable)
        entry.second = PlatformFigures{};
    mapDataForLegendChart();
}

void ScreenUsage::refresh() {
    m_counters[0]->setCount(countText(m_statistics.clipCount));
    m_counters[1]->setCount(countText(m_statistics.favoriteClipCount));
    m_counters[2]->setCount(countText(m_statistics.encryptedClipCount));
    // The rows are kept and refilled; only a change in their number adds or removes one.
    while (m_indicators.size() > m_legend.size())
        delete m_indicators.takeLast();
    // On the first run there are no rows, so five are created for the five platforms; later runs
    // with the same number only call setData().
    for (int i = 0; i < m_legend.size(); ++i) {
        if (i == m_indicators.size()) {
            auto *row = new WidgetPrecentageIndicator(m_legend[i].OS, m_legend[i].percentage,
                                                      m_legendPanel);
            m_legendLayout->addWidget(row);
            m_indicators.append(row);
        } else {
            m_indicators[i]->setData(m_legend[i].OS, m_legend[i].percentage);
        }
    }
}

void ScreenUsage::openRemovalConfirmation() {
    QPointer<ScreenUsage> self = this;
    m_confirmation = RemovalConfirmation::open(
        this, 0.4, QStringLiteral("Are you sure you want to delete your all clips?"), QString(),
        [self] {
            if (self) startDetached(self->removeAllClips(), QStringLiteral("removeAllClips"));
        });
}

QCoro::Task<> ScreenUsage::removeAllClips() {
    // The members needed later are copied into guarded locals before the first suspension, because
    // the screen, the dialog or the navigator may be gone when the request returns.
    QPointer<ScreenUsage> self = this;
    const QPointer<ClipBoardProvider> clips = m_clips;
    QPointer<RemovalConfirmation> confirmation = m_confirmation;
    const QPointer<Navigator> navigator = Navigator::of(this);
    // A second press on "Yes" must not start another removal while this one is under way.
    if (confirmation) confirmation->yesButton()->setEnabled(false);
    const APIDataResponse response = co_await APIService::clearClips();
    // Close the confirmation, and only it: whatever else came on top stays.
    if (confirmation && navigator && navigator->top() == confirmation) navigator->pop();
    // The confirmation is closed whatever the answer was; lists and figures change only if the
    // message is exactly "success".
    if (response.message != QStringLiteral("success")) co_return;
    // The lists follow at once; the real-time channel will say the same a moment later.
    if (clips) clips->clearAllClips();
    if (!self) co_return;
    const bool loaded = co_await callGetStatistipAPI();
    // The screen may have been closed during the second wait as well, so the pointer is tested
    // again before any member is read.
    if (!self || !loaded) co_return;
    // Without platform entries the answer is shown as it came. If it still lists some after the
    // removal, the totals and shares are set to zero here: a reported 40 clips is shown as 0.
    if (!m_statistics.osClipCount || m_statistics.osClipCount->isEmpty()) co_return;
    m_statistics.clipCount = 0;
    m_statistics.encryptedClipCount = 0;
    m_statistics.favoriteClipCount = 0;
    refresh();
    // Empties the platform table too, so the next redraw does not bring back the shares just
    // loaded.
    resetPercentageWidgetData();
}

// The colour is looked up at each paint, so the update() connected to the theme's change signal is
// enough to switch the background.
void ScreenUsage::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), screenBackground());
}
