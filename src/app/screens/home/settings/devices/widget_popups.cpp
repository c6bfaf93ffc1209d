#include "screens/home/settings/devices/widget_popups.h"

#include "core/navigator.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/screen_inactive_device.h"
#include "utils/styles.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The sheet's surface: most of the window's height, rounded at the top.
class DeviceManagerSheet : public QWidget {
  public:
    DeviceManagerSheet(AuthProvider &auth, const QString &email) {
        setObjectName(QStringLiteral("deviceManagerSheet"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 0);
        layout->addWidget(new ScreenDevicesView(auth, email, this));
    }

    // Follows the parent's size, or its own while it has no parent. A parent 1000 high gives 850;
    // one 300 high would give 255, so the floor of 300 applies.
    QSize sizeHint() const override {
        const QWidget *host = parentWidget() ? parentWidget() : this;
        return {host->width(), qMax(300, int(host->height() * 0.85))};
    }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The path reaches 20 pixels below the widget, more than the corner radius of 16, so the
        // lower rounding is clipped away and the bottom edge stays square.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 16, 16);
        painter.fillPath(path, Styles::getDialogBackgroundColor());
    }
};

// The rounded dialog around the unlink confirmation.
class UnlinkDialog : public QWidget {
  public:
    explicit UnlinkDialog(ScreenInactiveDevice *content) {
        setObjectName(QStringLiteral("unlinkDialog"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the content a child of this dialog, so both are destroyed together.
        layout->addWidget(content);
        setFixedSize(300, 300);
    }
    QSize sizeHint() const override { return {300, 300}; }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, Styles::getDialogBackgroundColor());
    }
};
} // namespace

void WidgetPopups::ShowDeviceManagerPopup(QWidget *context, AuthProvider &auth,
                                          const QString &email) {
    Navigator *navigator = Navigator::of(context);
    if (!navigator) return;
    navigator->push(new DeviceManagerSheet(auth, email), RouteOptions{RouteKind::Sheet, true});
}

void WidgetPopups::ShowUnlinkDevicePopup(QWidget *context, AuthProvider &auth,
                                         const ModelDeviceDetails &deviceData,
                                         std::function<void()> afterUnlink) {
    Navigator *navigator = Navigator::of(context);
    if (!navigator) return;
    navigator->push(
        new UnlinkDialog(new ScreenInactiveDevice(auth, deviceData, std::move(afterUnlink))),
        RouteOptions{RouteKind::Dialog, true});
}
