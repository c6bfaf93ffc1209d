#include "screens/home/settings/devices/screen_devices_view.h"

#include "core/app_context.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "screens/home/settings/devices/device_utils.h"
#include "screens/home/settings/devices/widget_device_tile.h"
#include "services/api_service.h"
#include "services/exception_sending_service.h"
#include "utils/styles.h"
#include "widgets/form_fields.h"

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
// The signed-in test of the device screens: the holder's flag and a stored session.
bool signedIn() {
    const AuthProvider &auth = appContext().authProvider();
    return auth.isAuthenticated && auth.authResponse.has_value();
}

// A small spinner in #66BB00.
class Spinner : public QWidget {
  public:
    explicit Spinner(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("devicesSpinner"));
        setFixedSize(36, 36);
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 10) % 360;
            update();
        });
    }

  protected:
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Styles::spinnerGreen, 3.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(QRectF(4, 4, 28, 28), -m_angle * 16, 280 * 16);
    }

  private:
    QTimer m_timer;
    int m_angle = 0;
};

QLabel *heading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("devicesHeading"));
    label->setFont(Styles::currentTheme().bodyMedium.withSize(14).withWeight(QFont::Medium).font());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Styles::getSettingTextColor().name()));
    return label;
}
} // namespace

ScreenDevicesView::ScreenDevicesView(std::optional<QString> email, QWidget *parent)
    : QWidget(parent), m_email(std::move(email)) {
    setObjectName(QStringLiteral("ScreenDevicesView"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 10);
    layout->setSpacing(6);
    m_titleSpacer = new QWidget(this);
    m_titleSpacer->setFixedHeight(20);
    layout->addWidget(m_titleSpacer);

    auto *titleRow = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("\u2039"), this);
    m_back->setObjectName(QStringLiteral("devicesBack"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(32, 32);
    m_back->setToolTip(QStringLiteral("Close"));
    QFont backFont(QStringLiteral("Roboto"));
    backFont.setPixelSize(26);
    m_back->setFont(backFont);
    m_back->setStyleSheet(
        QStringLiteral("QPushButton { border: 0; background: transparent; color: %1; }")
            .arg(Styles::getSettingTextColor().name()));
    connect(m_back, &QPushButton::clicked, this, [] {
        if (Navigator *navigator = appContext().navigator()) navigator->pop();
    });
    titleRow->addWidget(m_back);
    auto *title = new QLabel(QStringLiteral("Device Manager"), this);
    title->setObjectName(QStringLiteral("devicesTitle"));
    title->setFont(Styles::currentTheme().bodyMedium.withSize(20).withWeight(QFont::Medium).font());
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Styles::getSettingTextColor().name()));
    titleRow->addWidget(title, 1);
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
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    rebuild();
    startDetached(callGetLinkedDevicesAPI(), QStringLiteral("callGetLinkedDevicesAPI"));
}

void ScreenDevicesView::setLoading(bool loading) {
    m_isLoading = loading;
    rebuild();
}

QCoro::Task<> ScreenDevicesView::callGetLinkedDevicesAPI() {
    QPointer<ScreenDevicesView> self = this;
    setLoading(true);
    try {
        const APIDataResponse response = co_await APIService::getLinkedDevices(m_email);
        if (!self) co_return;
        if (response.isSuccess()) {
            QList<ModelDeviceDetails> devices;
            if (response.content && response.content->is_array())
                for (const auto &item : *response.content)
                    devices.append(ModelDeviceDetails::fromJson(item));
            m_allDevices = devices;
            if (signedIn()) {
                m_currentDevice = Utils::filterCurrentDeviceThroughAPIList(m_allDevices);
                m_otherDevices = m_allDevices.size() < 2
                                     ? QList<ModelDeviceDetails>()
                                     : Utils::removeCurrentDeviceFromDevicesList(m_allDevices);
            }
        }
        setLoading(false);
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ScreenDevicesView::callGetLinkedDevicesAPI"), error,
                        Failure::Notice::None);
        if (self) self->setLoading(false);
    }
}

void ScreenDevicesView::refreshData() {
    m_allDevices.clear();
    setLoading(true);
    startDetached(callGetLinkedDevicesAPI(), QStringLiteral("callGetLinkedDevicesAPI"));
}

void ScreenDevicesView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        refreshData();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenDevicesView::rebuild() {
    const bool currentKnown = m_currentDevice.deviceId && !m_currentDevice.deviceId->isEmpty();
    // Without a current device (signed out) the title offers to close the sheet.
    const bool showBack = !m_isLoading && !currentKnown;
    m_back->setVisible(showBack);
    m_titleSpacer->setVisible(!showBack);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("devicesBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(4);
    if (m_allDevices.isEmpty() && m_isLoading) {
        column->addStretch(1);
        column->addWidget(new Spinner(body), 0, Qt::AlignHCenter);
        column->addStretch(2);
    } else if (m_allDevices.isEmpty()) {
        column->addStretch(1);
        auto *icon = new QLabel(body);
        icon->setPixmap(tintedPixmap(QStringLiteral("assets/images/devices.png"), QSize(96, 96),
                                     QColor(0xB0, 0xB0, 0xB0)));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto *empty = new QLabel(QStringLiteral("No devices found!"), body);
        empty->setObjectName(QStringLiteral("noDevices"));
        QFont font(QStringLiteral("Quicksand"));
        font.setPixelSize(18);
        font.setBold(true);
        empty->setFont(font);
        empty->setStyleSheet(QStringLiteral("color: #999999;"));
        column->addWidget(empty, 0, Qt::AlignHCenter);
        column->addStretch(2);
    } else {
        QPointer<ScreenDevicesView> self = this;
        const auto reload = [self] {
            if (self)
                startDetached(self->callGetLinkedDevicesAPI(),
                              QStringLiteral("callGetLinkedDevicesAPI"));
        };
        if (currentKnown) {
            column->addWidget(heading(QStringLiteral("Current Device"), body));
            column->addWidget(new WidgetDeviceTile(
                m_currentDevice, [] {}, body));
            column->addSpacing(10);
        }
        if (!currentKnown)
            column->addWidget(heading(QStringLiteral("Logged Devices"), body));
        else if (!m_otherDevices.isEmpty())
            column->addWidget(heading(QStringLiteral("Other Devices"), body));
        const QList<ModelDeviceDetails> &listed = signedIn() ? m_otherDevices : m_allDevices;
        for (const ModelDeviceDetails &device : listed)
            column->addWidget(new WidgetDeviceTile(device, reload, body));
        column->addStretch(1);
    }
    body->setAutoFillBackground(false);
    // The old body goes with its tiles; a tile that is being clicked is deleted later, safely.
    if (QWidget *old = m_scroll->takeWidget()) old->deleteLater();
    m_scroll->setWidget(body);
    m_body = body;
}

QStringList ScreenDevicesView::headings() const {
    QStringList texts;
    if (!m_body) return texts;
    for (QLabel *label : m_body->findChildren<QLabel *>(QStringLiteral("devicesHeading")))
        texts << label->text();
    return texts;
}

QList<WidgetDeviceTile *> ScreenDevicesView::tiles() const {
    return m_body ? m_body->findChildren<WidgetDeviceTile *>() : QList<WidgetDeviceTile *>();
}

void ScreenDevicesView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(),
                     Styles::isDarkThemeInForce() ? Styles::darkDialogColor : QColor(Qt::white));
}
