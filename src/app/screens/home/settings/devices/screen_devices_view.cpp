/*
 * Lists the devices linked to an account and opens a popup from each tile to unlink one. Every
 * load runs through one coroutine, which stores its result in the members and then calls
 * setLoading(); that makes rebuild() replace the whole body from those members. State therefore
 * has to be set before the rebuild, and nothing edits the tiles in place. The same screen serves
 * the sign-in sheet, where an email is given, and the settings frame, where it is not.
 */
#include "screens/home/settings/devices/screen_devices_view.h"

#include "core/assets.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/home/settings/devices/device_utils.h"
#include "screens/home/settings/devices/widget_device_tile.h"
#include "screens/home/settings/devices/widget_popups.h"
#include "services/api_service.h"
#include "services/exception_sending_service.h"
#include "screens/home/settings/settings_screen_parts.h"
#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/loading_spinner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// headings() finds these labels by the object name set here, so the two have to change together.
// The colour is read once, when the label is made, and is renewed by the next rebuild.
QLabel *heading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("devicesHeading"));
    label->setFont(Styles::currentTheme().bodyMedium.withSize(14).withWeight(QFont::Medium).font());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Styles::getSettingTextColor().name()));
    return label;
}
} // namespace

// The email parameter is moved into m_email, so the constructor's body has to read the member; the
// parameter's text may be gone by then.
ScreenDevicesView::ScreenDevicesView(AuthProvider &auth, std::optional<QString> email,
                                     QWidget *parent)
    : QWidget(parent), m_auth(auth), m_email(std::move(email)) {
    setObjectName(QStringLiteral("ScreenDevicesView"));
    // The screen must be able to hold the keyboard itself: rebuild() gives it the focus when the
    // focused tile is removed.
    setFocusPolicy(Qt::StrongFocus);
    // The sheet of the sign-in page is the only place with something to go back to; inside the
    // main frame the route under this screen is the frame itself.
    const bool inSheet = m_email.has_value();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 10);
    layout->setSpacing(6);
    m_titleSpacer = new QWidget(this);
    m_titleSpacer->setFixedHeight(20);
    // The spacer and the back button are shown in opposite cases: the spacer without an email, the
    // button with one.
    m_titleSpacer->setVisible(!inSheet);
    layout->addWidget(m_titleSpacer);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_back = new QPushButton(QStringLiteral("\u2039"), this);
    m_back->setObjectName(QStringLiteral("devicesBack"));
    m_back->setAccessibleName(QStringLiteral("Close"));
    m_back->setFlat(true);
    m_back->setAutoDefault(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(32, 32);
    m_back->setToolTip(QStringLiteral("Close"));
    QFont backFont(QStringLiteral("Roboto"));
    backFont.setPixelSize(26);
    m_back->setFont(backFont);
    m_back->setStyleSheet(
        QStringLiteral("QPushButton { border: 0; background: transparent; color: %1; }"
                       "QPushButton:focus { color: #7ACB00; }")
            .arg(Styles::getSettingTextColor().name()));
    m_back->setVisible(inSheet);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this)) navigator->pop();
    });
    titleRow->addWidget(m_back);
    auto *title = new QLabel(QStringLiteral("Device Manager"), this);
    title->setObjectName(QStringLiteral("devicesTitle"));
    title->setFont(Styles::currentTheme().bodyMedium.withSize(20).withWeight(QFont::Medium).font());
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Styles::getSettingTextColor().name()));
    titleRow->addWidget(title, 1);

    // The desktop form of pull to refresh.
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("devicesRefresh"));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    m_refresh->setAccessibleDescription(QStringLiteral("Loads the list of devices again"));
    m_refresh->setToolTip(QStringLiteral("Refresh (F5)"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setAutoDefault(true);
    m_refresh->setFixedSize(32, 32);
    m_refresh->setIcon(QIcon(tintedPixmap(QStringLiteral("assets/images/IconRefresh.png"),
                                          QSize(20, 20), Styles::secondaryGrey)));
    m_refresh->setIconSize(QSize(20, 20));
    m_refresh->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid transparent; border-radius: 16px; background: "
        "transparent; }"
        "QPushButton:hover { background: rgba(122, 203, 0, 0.14); }"
        "QPushButton:focus { border-color: #7ACB00; }"));
    connect(m_refresh, &QPushButton::clicked, this, &ScreenDevicesView::refreshData);
    titleRow->addWidget(m_refresh);
    layout->addLayout(titleRow);

    auto *line = new QLabel(
        QStringLiteral("View and manage the list of devices connected to your account."), this);
    line->setWordWrap(true);
    QFont lineFont(QStringLiteral("Roboto"));
    lineFont.setPixelSize(12);
    line->setFont(lineFont);
    line->setStyleSheet(QStringLiteral("color: #999999;"));
    layout->addWidget(line);
    layout->addSpacing(8);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("devicesScroll"));
    // The body follows the width of the viewport. With the horizontal bar off, content that needs
    // more width would be cut off and out of reach by scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The tiles take the keyboard; the area is no stop of its own on the Tab chain.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    // This needs m_scroll, so it comes after the layout is complete. The load then begins at once
    // and runs up to its first wait, replacing this first body with the spinner.
    rebuild();
    startDetached(callGetLinkedDevicesAPI(), QStringLiteral("callGetLinkedDevicesAPI"));
}

// The rebuild happens even when the flag keeps its value, since the load relies on this call to
// show the fields it has just set.
void ScreenDevicesView::setLoading(bool loading) {
    m_isLoading = loading;
    rebuild();
}

QCoro::Task<> ScreenDevicesView::callGetLinkedDevicesAPI() {
    // The screen can be destroyed while the request is pending. The guarded pointer turns null
    // then, and it is tested before any member is touched again; the results wait in locals until
    // that point.
    QPointer<ScreenDevicesView> self = this;
    setLoading(true);
    // Set only after all records are read. A refused request, an exception or a record that fails
    // to parse leaves it false, and a partly filled list is dropped.
    bool received = false;
    QList<ModelDeviceDetails> devices;
    try {
        const APIDataResponse response = co_await APIService::getLinkedDevices(m_email);
        if (response.isSuccess()) {
            // A successful answer without an array still counts as received, with no devices, and
            // so leads to "No devices found!" and not to the failure view.
            if (response.content && response.content->is_array())
                for (const auto &item : *response.content)
                    devices.append(ModelDeviceDetails::fromJson(item));
            received = true;
        }
        // Any other answer: the request has shown its notice already.
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ScreenDevicesView::callGetLinkedDevicesAPI"), error,
                        Failure::Notice::None);
    }
    if (!self) co_return;
    m_loadFailed = !received;
    // After a failed load the earlier lists stay in the members, but rebuild() tests m_loadFailed
    // before it looks at them.
    if (received) {
        m_allDevices = devices;
        // Both are reset before the search because it throws when this PC is not listed. The old
        // current device and its neighbours would otherwise remain beside the new list.
        m_currentDevice = ModelDeviceDetails::toEmpty();
        m_otherDevices.clear();
        // Without a sign-in the split is skipped: the current device stays empty and rebuild()
        // lists m_allDevices as it is.
        if (signedIn()) {
            try {
                m_currentDevice = Utils::filterCurrentDeviceThroughAPIList(m_allDevices);
                // The search above has succeeded by now, so a single record must be this PC and
                // nothing is left over. With three records, the others are what remains after this
                // PC is removed.
                m_otherDevices = m_allDevices.size() < 2
                                     ? QList<ModelDeviceDetails>()
                                     : Utils::removeCurrentDeviceFromDevicesList(m_allDevices);
            } catch (const std::exception &error) {
                // Listed without this PC: reported, and shown as an empty "Logged Devices".
                Failure::handle(QStringLiteral("ScreenDevicesView::callGetLinkedDevicesAPI"), error,
                                Failure::Notice::None);
            }
        }
    }
    // Comes last because it draws from the fields set above.
    setLoading(false);
}

// Emptying the list first is what brings up the spinner, which rebuild() shows only while the list
// is empty and loading.
void ScreenDevicesView::refreshData() {
    m_allDevices.clear();
    m_loadFailed = false;
    setLoading(true);
    startDetached(callGetLinkedDevicesAPI(), QStringLiteral("callGetLinkedDevicesAPI"));
}

bool ScreenDevicesView::event(QEvent *event) {
    // F5 reloads this list wherever the keyboard is on the screen, ahead of the main frame's
    // F5, which reloads the clips.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        // Accepting the override makes Qt deliver F5 as an ordinary key press, which then reaches
        // keyPressEvent(), instead of starting a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ScreenDevicesView::keyPressEvent(QKeyEvent *event) {
    // The second test takes the platform's other refresh keys. event() claims only F5, so those
    // arrive here only if no shortcut has used them first.
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        refreshData();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Null before the first body exists and whenever the present body has no button of that name.
QPushButton *ScreenDevicesView::retryButton() const {
    return m_body ? m_body->findChild<QPushButton *>(QStringLiteral("retryButton")) : nullptr;
}

// Picks one of four views, and the order of the tests matters. A first load that fails leaves the
// list empty too, so the failure test has to precede the empty one, or the user would read "No
// devices found!" with no way to retry.
void ScreenDevicesView::rebuild() {
    const bool currentKnown = m_currentDevice.deviceId && !m_currentDevice.deviceId->isEmpty();
    // A tile that has the keyboard goes with the old body; the screen keeps the keyboard then.
    const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());

    // Made without a parent and filled completely before the swap; the scroll area takes ownership
    // in setWidget().
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("devicesBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(4);
    if (m_allDevices.isEmpty() && m_isLoading) {
        // Stretches of 1 above and 2 below place the spinner a third of the way down the spare
        // height.
        column->addStretch(1);
        auto *spinner = new LoadingSpinner(Styles::spinnerGreen, body);
        spinner->setObjectName(QStringLiteral("devicesSpinner"));
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        column->addStretch(2);
    } else if (m_loadFailed) {
        QPointer<ScreenDevicesView> self = this;
        column->addWidget(SettingsScreenParts::loadFailure(
            QStringLiteral("Couldn't load your devices"),
            QStringLiteral("Check your connection, then try again."),
            [self] {
                if (self) self->refreshData();
            },
            body));
    } else if (m_allDevices.isEmpty()) {
        column->addStretch(1);
        auto *icon = new QLabel(body);
        icon->setPixmap(tintedPixmap(QStringLiteral("assets/images/devices.png"), QSize(96, 96),
                                     QColor(0xB0, 0xB0, 0xB0)));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto *empty = new QLabel(QStringLiteral("No devices found!"), body);
        empty->setObjectName(QStringLiteral("noDevices"));
        QFont font = Assets::font(QStringLiteral("Quicksand"));
        font.setPixelSize(18);
        font.setBold(true);
        empty->setFont(font);
        empty->setStyleSheet(QStringLiteral("color: #999999;"));
        column->addWidget(empty, 0, Qt::AlignHCenter);
        column->addStretch(2);
    } else {
        QPointer<ScreenDevicesView> self = this;
        // Handed to the popup, which may call it after the screen is gone, hence the guarded
        // pointer. Unlike refreshData() it keeps the list, so the tiles stay visible until the
        // answer arrives.
        const auto reload = [self] {
            if (self)
                startDetached(self->callGetLinkedDevicesAPI(),
                              QStringLiteral("callGetLinkedDevicesAPI"));
        };
        if (currentKnown) {
            column->addWidget(heading(QStringLiteral("Current Device"), body));
            // This PC is never unlinked from here: the question says so.
            const ModelDeviceDetails current = m_currentDevice;
            // The handler keeps its own copy of the record because the next load overwrites
            // m_currentDevice. The empty last argument means that no reload is passed.
            column->addWidget(new WidgetDeviceTile(
                current,
                [this, current] { WidgetPopups::ShowUnlinkDevicePopup(this, m_auth, current, {}); },
                body));
            column->addSpacing(10);
        }
        if (!currentKnown)
            column->addWidget(heading(QStringLiteral("Logged Devices"), body));
        else if (!m_otherDevices.isEmpty())
            column->addWidget(heading(QStringLiteral("Other Devices"), body));
        // Signed in with three records and none of them this PC, m_otherDevices is empty and no
        // tile follows the heading; not signed in, all three are listed.
        const QList<ModelDeviceDetails> &listed = signedIn() ? m_otherDevices : m_allDevices;
        for (const ModelDeviceDetails &device : listed)
            column->addWidget(new WidgetDeviceTile(
                device,
                [this, device, reload] {
                    // The raw pointer to the screen is enough here, as the tile is its descendant
                    // and is destroyed with it at the latest.
                    WidgetPopups::ShowUnlinkDevicePopup(this, m_auth, device, reload);
                },
                body));
        column->addStretch(1);
    }
    // The old body goes with its tiles; a tile that is being clicked is deleted later, safely.
    if (QWidget *old = m_scroll->takeWidget()) old->deleteLater();
    // The old body has to be taken out before this call, since setWidget() deletes a widget that
    // is still in place immediately.
    m_scroll->setWidget(body);
    // The scroll area fills what it is given with the window colour; the list shows the
    // screen's own background instead.
    body->setAutoFillBackground(false);
    m_body = body;
    // Without this, F5 would no longer reach the screen after a focused tile has been replaced.
    if (hadFocus) setFocus(Qt::OtherFocusReason);
}

QStringList ScreenDevicesView::headings() const {
    QStringList texts;
    if (!m_body) return texts;
    for (QLabel *label : m_body->findChildren<QLabel *>(QStringLiteral("devicesHeading")))
        texts << label->text();
    return texts;
}

// Searches only the present body, so tiles of an old one still waiting for deletion are not
// counted.
QList<WidgetDeviceTile *> ScreenDevicesView::tiles() const {
    return m_body ? m_body->findChildren<WidgetDeviceTile *>() : QList<WidgetDeviceTile *>();
}

void ScreenDevicesView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // This fill shows through the list because the viewport and the body do not paint a
    // background. The theme is asked at each paint.
    painter.fillRect(rect(),
                     Styles::isDarkThemeInForce() ? Styles::darkDialogColor : QColor(Qt::white));
}

// The signed-in test of the device screens: the holder's flag and a stored session.
bool ScreenDevicesView::signedIn() const {
    // Both must hold. The load uses this to decide on splitting the list, and rebuild() to choose
    // which list to show.
    return m_auth.isAuthenticated && m_auth.authResponse.has_value();
}
