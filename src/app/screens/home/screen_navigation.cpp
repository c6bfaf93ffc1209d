#include "screens/home/screen_navigation.h"

#include "core/logging.h"
#include "core/task_helpers.h"
#include "core/window_sizes.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "flows/user_session.h"
#include "platform/clipboard_watcher.h"
#include "platform/window_manager.h"
#include "flows/clip_capture.h"
#include "widgets/capture_view.h"
#include "widgets/first_paint.h"
#include "screens/home/clips/clip_list_page.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/settings_screens.h"
#include "services/socket_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
QFrame *verticalDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFixedWidth(1);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    return line;
}
} // namespace

ScreenNavigation::ScreenNavigation(UserSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_detailPanes(session) {
    m_capture = &session.capture();
    m_capture->setView(captureViewOver(this, true));

    // The columns.
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);

    m_rail = new NavigationRail(this);
    connect(m_rail, &NavigationRail::entryChosen, this, &ScreenNavigation::selectEntry);
    m_rail->setSyncOff(session.channel().isSyncOff());
    connect(&session.channel(), &SocketService::syncOffChanged, m_rail,
            &NavigationRail::setSyncOff);
    m_row->addWidget(m_rail);
    m_row->addWidget(verticalDivider(this));
    m_middleColumn = new QWidget(this);
    auto *middleLayout = new QVBoxLayout(m_middleColumn);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    // The two columns share the free width 2:3 whatever their contents would like.
    m_middleColumn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_row->addWidget(m_middleColumn, 2);
    m_row->addWidget(verticalDivider(this));
    m_detailColumn = new QWidget(this);
    m_detailColumn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *detailLayout = new QVBoxLayout(m_detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_detailColumn, 3);

    connect(m_rail, &NavigationRail::addClicked, this, [this] {
        m_session.app().layout.setSettingMenuIndex(0);
        startDetached(m_capture->_getCopiedText(), QStringLiteral("_getCopiedText"));
    });
    // A copy changes only the Add button's colour. Applied from the event loop, after the
    // upload request has been handed on: a copy's passing states (new, then being added) then
    // cost no repaint ahead of the request.
    connect(
        m_capture, &ClipCapture::stateChanged, this,
        [this] { m_rail->setAddGreen(!(m_capture->noNewCopy || m_capture->isSimilar)); },
        Qt::QueuedConnection);
    connect(&session.app().layout, &ResponsiveUiProvider::changed, this,
            &ScreenNavigation::scheduleRebuild);
    connect(&session.app().theme, &ThemeProvider::changed, this,
            &ScreenNavigation::scheduleRebuild);

    // F5 reloads the list shown: the clips, or the devices beside the settings menu.
    auto *reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] {
        if (m_clipSection && m_clipSection->isVisible() && m_clipSection->currentList()) {
            m_clipSection->currentList()->refresh();
            return;
        }
        for (ScreenDevicesView *devices : findChildren<ScreenDevicesView *>())
            if (devices->isVisible()) devices->refreshData();
    });

    // Ctrl+F goes to the search field of the list shown.
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (m_clipSection && m_clipSection->currentList())
            m_clipSection->currentList()->focusSearch();
    });

    // Creation, in this order; none of the started steps is awaited here. The clipboard is read
    // once the frame has been drawn: on X it is a round trip to the program that holds the copy,
    // however slow that one is, and all it sets is the Add button's colour.
    afterFirstPaint(this, [capture = QPointer<ClipCapture>(m_capture)] {
        if (capture)
            startDetached(capture->checkClipBoardStatus(), QStringLiteral("checkClipBoardStatus"));
    });
    startDetached(setWindowSizes(), QStringLiteral("setWindowSizes"));
    setMenuIndexToInitial();
    startDetached(m_capture->loadAutoCopyEnabled(), QStringLiteral("loadAutoCopyEnabled"));
    startDetached(_init(), QStringLiteral("_init"));

    rebuild();
}

ScreenNavigation::~ScreenNavigation() = default;

void ScreenNavigation::setMenuIndexToInitial() {
    m_session.app().layout.setMenuIndexToInitial();
}

QCoro::Task<> ScreenNavigation::setWindowSizes() {
    WindowManager &windows = WindowManager::instance();
    // Read before the limits change, since a new limit may resize the window; setSize() then asks
    // for the same size again. Nothing is awaited, so the whole sequence runs within the call.
    const QSize size = windows.getSize();
    windows.setMaximumSize(QSize(-1, -1));
    windows.setMinimumSize(WindowSizes::minimum);
    windows.setSize(size);
    co_return;
}

QCoro::Task<> ScreenNavigation::_init() {
    WindowManager::instance().setPreventClose(true);
    scheduleRebuild();
    co_return;
}

void ScreenNavigation::selectEntry(int index) {
    ResponsiveUiProvider &ui = m_session.app().layout;
    ui.setSettingMenuIndex(0);
    ui.setSettingMenuIndex(index);
    if (NavSection(index) == NavSection::Settings) ui.setSettingSubMenuIndex(0);
    rebuild();
    m_session.editor().setClipMethodToInitial();
}

void ScreenNavigation::scheduleRebuild() {
    // Several changes in a row (a selection sets the section twice) make one rebuild.
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct rebuild() may have come in between and cleared the flag. If another request
            // followed it, two calls are queued: the first rebuilds and the second finds the flag
            // cleared.
            if (m_rebuildPending) rebuild();
        },
        Qt::QueuedConnection);
}

void ScreenNavigation::updateRail() {
    m_rail->setSelected(int(m_session.app().layout.section()));
    m_rail->setAddGreen(!(m_capture->noNewCopy || m_capture->isSimilar));
}

ScreenClipSection *ScreenNavigation::clipSection() const {
    return m_clipSection;
}

bool ScreenNavigation::isDetailPaneShown() const {
    // isVisible() would be false whenever the window itself is hidden, as when running in the
    // background. isHidden() tells only whether this column was hidden by rebuild().
    return !m_detailColumn->isHidden();
}

void ScreenNavigation::setMiddle(QWidget *content) {
    // Without this check, passing the current widget again would delete it and then add the dead
    // pointer to the layout.
    if (m_middle == content) return;
    if (m_middle) delete m_middle.data();
    m_middle = content;
    m_middleColumn->layout()->addWidget(content);
}

void ScreenNavigation::setDetail(QWidget *content, DetailPane kind) {
    // Deletes whatever is shown, with no check for the same widget, so the caller must pass a
    // newly made one. The kind is stored with it for rebuild() to compare next time.
    if (m_detail) delete m_detail.data();
    m_detail = content;
    m_detailKind = kind;
    m_detailColumn->layout()->addWidget(content);
}

void ScreenNavigation::rebuild() {
    m_rebuildPending = false;
    const ResponsiveUiProvider &ui = m_session.app().layout;
    const NavSection section = ui.section();
    updateRail();

    // The middle column: the clip section for the clips and favourites, which it keeps while
    // the user moves between the two; the settings menu for the settings.
    if (section == NavSection::Settings) {
        if (m_clipSection || !m_middle) {
            setMiddle(SettingsScreens::createMenu(m_session, m_middleColumn));
        }
    } else {
        const bool favouritesOnly = section == NavSection::Favourites;
        if (m_clipSection) {
            m_clipSection->setFavouritesOnly(favouritesOnly);
        } else {
            auto *clips = new ScreenClipSection(m_session, favouritesOnly, m_middleColumn);
            m_clipSection = clips;
            setMiddle(clips);
        }
    }

    // The detail pane, only with room for it and while it is open.
    const int windowWidth = window() ? window()->width() : width();
    const bool shown = windowWidth >= detailPaneMinimumWidth && ui.isExpanded;
    if (!shown) {
        m_detailColumn->hide();
        return;
    }
    const DetailPane kind = DetailPaneFactory::paneFor(ui);
    if (kind != m_detailKind || !m_detail)
        setDetail(m_detailPanes.create(kind, m_detailColumn), kind);
    m_detailColumn->show();
}

void ScreenNavigation::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int windowWidth = window() ? window()->width() : width();
    const bool wanted = windowWidth >= detailPaneMinimumWidth && m_session.app().layout.isExpanded;
    if (wanted != isDetailPaneShown()) rebuild();
}
