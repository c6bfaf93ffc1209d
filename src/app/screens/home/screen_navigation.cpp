#include "screens/home/screen_navigation.h"

#include "core/navigator.h"
#include "core/logging.h"
#include "core/process_exit.h"
#include "core/task_helpers.h"
#include "core/window_sizes.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "flows/user_session.h"
#include "platform/clipboard_watcher.h"
#include "platform/window_manager.h"
#include "screens/home/clip_capture.h"
#include "screens/home/clips/clip_list_page.h"
#include "screens/home/clips/screen_clip_editor.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/settings_screens.h"
#include "services/preference_store.h"
#include "services/socket_service.h"
#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const QColor navGrey{0xA4, 0xA1, 0xA1};
const QColor iconGrey{0x9E, 0x9E, 0x9E};

QFont labelFont() {
    QFont font(QStringLiteral("Roboto"));
    font.setPointSize(10);
    return font;
}

// 60 wide, or wider where a label would be cut ("Favourites" in 10-point Roboto needs a little
// more than 60 on most screens).
int railWidth() {
    const QFontMetrics metrics(labelFont());
    int widest = 0;
    for (const char *label : {"Clips", "Favourites", "Settings", "Add"})
        widest = qMax(widest, metrics.horizontalAdvance(QString::fromLatin1(label)));
    return qMax(60, widest + 10);
}

// Made once per picture, size, colour and pixel ratio: the rail repaints on every copy.
QPixmap tintedPicture(const QString &asset, QSize size, const QColor &color, qreal ratio) {
    static QHash<QString, QPixmap> made;
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(asset)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba())
                            .arg(ratio);
    if (const auto found = made.constFind(key); found != made.constEnd()) return *found;
    const QPixmap pixmap = tintedPixmap(asset, size, color, ratio);
    if (pixmap.isNull()) return {};
    made.insert(key, pixmap);
    return pixmap;
}

// An icon over a label, centred in the button.
void paintIconAndLabel(QWidget *widget, const QString &asset, QSize iconSize, const QString &label,
                       const QColor &color, bool indicator) {
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(labelFont());
    const int blockHeight = iconSize.height() + 2 + metrics.height();
    const int top = (widget->height() - blockHeight) / 2;
    if (indicator) {
        // The rail's selection indicator: a pill behind the icon.
        const QRectF pill(widget->width() / 2.0 - 24, top - 4, 48, iconSize.height() + 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Styles::lightNavbarIndicatorColor);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    const QPixmap pixmap = tintedPicture(asset, iconSize, color, widget->devicePixelRatioF());
    if (!pixmap.isNull()) painter.drawPixmap((widget->width() - iconSize.width()) / 2, top, pixmap);
    painter.setFont(labelFont());
    painter.setPen(color);
    painter.drawText(QRect(0, top + iconSize.height() + 2, widget->width(), metrics.height()),
                     Qt::AlignCenter, label);
}

// Where the keyboard is on the navigation bar.
void paintFocusRing(QPainter &painter, const QWidget *widget) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Styles::accentGreen, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(3, 1, -3, -1), 8, 8);
}

QFrame *verticalDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFixedWidth(1);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    return line;
}

QWidget *unknownScreen(bool centred, QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("Unknown Screen"), parent);
    label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

WidgetNavbarIcon *WidgetNavbarIcon::icon(const QString &asset, int width, int height,
                                         const QString &label, QWidget *parent) {
    return new WidgetNavbarIcon(asset, QSize(width, height), label, parent);
}

WidgetNavbarIcon::WidgetNavbarIcon(const QString &asset, QSize iconSize, const QString &label,
                                   QWidget *parent)
    : QAbstractButton(parent), m_asset(asset), m_iconSize(iconSize) {
    setText(label);
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(railWidth(), 58);
    // Tab reaches it, a click does not take the keyboard away from the note.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    setToolTip(label);
}

void WidgetNavbarIcon::setSelected(bool selected) {
    if (selected == isChecked()) return;
    {
        const QSignalBlocker blocker(this);
        setChecked(selected);
    }
    update();
    AccessibleControl::notifySelectionChanged(this);
}

void WidgetNavbarIcon::paintEvent(QPaintEvent *) {
    paintIconAndLabel(this, m_asset, m_iconSize, text(), isChecked() ? Styles::brandGreen : navGrey,
                      isChecked());
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusRing(painter, this);
    }
}

WidgetAddButton::WidgetAddButton(QWidget *parent) : QAbstractButton(parent) {
    setText(QStringLiteral("Add"));
    setToolTip(QStringLiteral("Add New Clip"));
    setAccessibleName(QStringLiteral("Add New Clip"));
    setAccessibleDescription(QStringLiteral("Adds the text on the clipboard as a new clip"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(railWidth(), 52);
    setFocusPolicy(Qt::TabFocus);
}

void WidgetAddButton::setGreen(bool green) {
    if (green == m_green) return;
    m_green = green;
    update();
}

void WidgetAddButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(labelFont());
    const int top = (height() - 30 - metrics.height()) / 2;
    const QPixmap pixmap =
        tintedPicture(QStringLiteral("assets/images/plus.png"), QSize(30, 30),
                      m_green ? Styles::brandGreen : iconGrey, devicePixelRatioF());
    if (!pixmap.isNull()) painter.drawPixmap((width() - 30) / 2, top, pixmap);
    painter.setFont(labelFont());
    painter.setPen(m_green ? Styles::brandGreen : navGrey);
    painter.drawText(QRect(0, top + 30, width(), metrics.height()), Qt::AlignCenter, text());
    if (hasFocus()) paintFocusRing(painter, this);
}

ScreenNavigation::ScreenNavigation(UserSession &session, QWidget *parent)
    : QWidget(parent), m_session(session) {
    m_capture = new ClipCapture(ClipCapture::Rules::Frame, session.app(), &session.clips(), this);

    // The columns.
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);

    auto *rail = new QWidget(this);
    rail->setFixedWidth(railWidth());
    rail->setAutoFillBackground(true);
    rail->setBackgroundRole(QPalette::Window);
    auto *railLayout = new QVBoxLayout(rail);
    railLayout->setContentsMargins(0, 0, 0, 0);
    railLayout->setSpacing(4);
    railLayout->addSpacing(50);
    m_addButton = new WidgetAddButton(rail);
    railLayout->addWidget(m_addButton, 0, Qt::AlignHCenter);
    railLayout->addSpacing(10);
    struct Entry {
        const char *asset;
        int side;
        const char *label;
    };
    const Entry entries[] = {{"assets/images/homeTab.png", 25, "Clips"},
                             {"assets/images/bookmark.png", 20, "Favourites"},
                             {"assets/images/settingsNew.png", 20, "Settings"}};
    for (const Entry &entry : entries) {
        auto *button = WidgetNavbarIcon::icon(QString::fromLatin1(entry.asset), entry.side,
                                              entry.side, QString::fromLatin1(entry.label), rail);
        const int index = int(m_entries.size());
        connect(button, &QAbstractButton::clicked, this, [this, index] { selectEntry(index); });
        // Anything that sets the state directly (a screen reader's "Toggle") selects the
        // entry, or is undone: the bar never shows a section that is not on screen.
        connect(button, &QAbstractButton::toggled, this, [this, index](bool checked) {
            if (checked)
                selectEntry(index);
            else
                updateRail();
        });
        m_entries.append(button);
        railLayout->addWidget(button, 0, Qt::AlignHCenter);
    }
    railLayout->addStretch(1);
    // Calm on purpose: the lists still work and the channel comes back by itself; the user only
    // needs to know that other devices' changes wait until then.
    m_syncOff = new QLabel(QStringLiteral("Sync off"), rail);
    m_syncOff->setObjectName(QStringLiteral("syncOffIndicator"));
    m_syncOff->setAccessibleName(QStringLiteral("Sync is off"));
    m_syncOff->setToolTip(
        QStringLiteral("Reconnecting. Clips from your other devices will appear when it is back."));
    m_syncOff->setAlignment(Qt::AlignCenter);
    m_syncOff->setWordWrap(true);
    m_syncOff->setFont(labelFont());
    QPalette syncOffPalette = m_syncOff->palette();
    syncOffPalette.setColor(QPalette::WindowText, navGrey);
    m_syncOff->setPalette(syncOffPalette);
    railLayout->addWidget(m_syncOff, 0, Qt::AlignHCenter);
    railLayout->addSpacing(12);
    m_syncOff->setVisible(SocketService::instance().isSyncOff());
    connect(&SocketService::instance(), &SocketService::syncOffChanged, m_syncOff,
            &QWidget::setVisible);
    m_row->addWidget(rail);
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

    connect(m_addButton, &QAbstractButton::clicked, this, [this] {
        m_session.app().layout.setSettingMenuIndex(0);
        startDetached(m_capture->_getCopiedText(), QStringLiteral("_getCopiedText"));
    });
    // A copy changes only the Add button's colour. Applied from the event loop, after the
    // upload request has been handed on: a copy's passing states (new, then being added) then
    // cost no repaint ahead of the request.
    connect(
        m_capture, &ClipCapture::stateChanged, this,
        [this] { m_addButton->setGreen(!(m_capture->noNewCopy || m_capture->isSimilar)); },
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

    // Creation, in this order; none of the started steps is awaited here.
    m_watcher = new ClipboardWatcher(this);
    connect(m_watcher, &ClipboardWatcher::clipboardChanged, this, [this] {
        startDetached(m_capture->onClipboardChanged(), QStringLiteral("onClipboardChanged"));
    });
    startDetached(m_capture->checkClipBoardStatus(), QStringLiteral("checkClipBoardStatus"));
    connect(&WindowManager::instance(), &WindowManager::closeRequested, this,
            [this] { startDetached(onWindowClose(), QStringLiteral("onWindowClose")); });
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

QCoro::Task<> ScreenNavigation::onWindowClose() {
    if (PreferenceStore::readSetting(AppSetting::Background)) {
        // Keeps running: the channel and the clipboard watching go on; the tray brings it back.
        WindowManager::instance().hide();
        co_return;
    }
    Navigator *navigator = Navigator::of(this);
    WindowManager::instance().destroy();
    if (navigator) navigator->exitProgram(ProcessExit::Mode::Orderly);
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
            if (m_rebuildPending) rebuild();
        },
        Qt::QueuedConnection);
}

void ScreenNavigation::updateRail() {
    const NavSection section = m_session.app().layout.section();
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setSelected(NavSection(i) == section);
    m_addButton->setGreen(!(m_capture->noNewCopy || m_capture->isSimilar));
}

ScreenClipSection *ScreenNavigation::clipSection() const {
    return m_clipSection;
}

bool ScreenNavigation::isDetailPaneShown() const {
    return !m_detailColumn->isHidden();
}

void ScreenNavigation::setMiddle(QWidget *content) {
    if (m_middle == content) return;
    if (m_middle) delete m_middle.data();
    m_middle = content;
    m_middleColumn->layout()->addWidget(content);
}

void ScreenNavigation::setDetail(QWidget *content, DetailPane kind) {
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
    DetailPane kind{DetailPane::Kind::UnknownCentred};
    if (section == NavSection::Clips || section == NavSection::Favourites)
        kind = {DetailPane::Kind::Editor};
    else if (section == NavSection::Settings)
        kind = {DetailPane::Kind::Settings, ui.settingSubMenuIndex};
    else if (ui.settingMenuIndex == 3 || ui.settingMenuIndex == 4)
        kind = {DetailPane::Kind::Unknown};
    if (kind != m_detailKind || !m_detail) {
        QWidget *content = nullptr;
        switch (kind.kind) {
        case DetailPane::Kind::Editor:
            content = new ScreenClipEditor(m_session, m_detailColumn);
            break;
        case DetailPane::Kind::Settings:
            content = SettingsScreens::createScreen(m_session, kind.settingsPage, m_detailColumn);
            break;
        case DetailPane::Kind::Unknown:
        case DetailPane::Kind::UnknownCentred:
            content = unknownScreen(kind.kind == DetailPane::Kind::UnknownCentred, m_detailColumn);
            break;
        }
        setDetail(content, kind);
    }
    m_detailColumn->show();
}

void ScreenNavigation::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int windowWidth = window() ? window()->width() : width();
    const bool wanted = windowWidth >= detailPaneMinimumWidth && m_session.app().layout.isExpanded;
    if (wanted != isDetailPaneShown()) rebuild();
}
