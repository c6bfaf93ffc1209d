#include "screens/home/settings/devices/screen_inactive_device.h"

#include "core/assets.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "services/api_service.h"
#include "services/exception_sending_service.h"
#include "utils/alerts.h"
#include "utils/device_string.h"
#include "utils/styles.h"
#include "widgets/custom_dialog.h"
#include "widgets/lottie_view.h"
#include "widgets/rv_loader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
void popTop(Navigator *navigator) {
    if (navigator) navigator->pop();
}
} // namespace

ScreenInactiveDevice::ScreenInactiveDevice(AuthProvider &auth, ModelDeviceDetails deviceData,
                                           std::function<void()> afterUnlink, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_device(std::move(deviceData)),
      m_afterUnlink(std::move(afterUnlink)) {
    setObjectName(QStringLiteral("ScreenInactiveDevice"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 16);
    layout->setSpacing(6);
    auto *animation =
        new LottieView(Assets::path(QStringLiteral("assets/animations/device.json")), this);
    animation->setObjectName(QStringLiteral("deviceAnimation"));
    animation->setFixedSize(160, 160);
    layout->addWidget(animation, 0, Qt::AlignHCenter);
    auto *text = new QLabel(
        QStringLiteral("Are you sure you want to unlink this device from your account?"), this);
    text->setObjectName(QStringLiteral("unlinkQuestion"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(13);
    font.setWeight(QFont::Light);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                            .arg(Styles::getSettingTextColor().name()));
    layout->addWidget(text);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_cancel = makeDialogButton(QStringLiteral("Cancel"), DialogButtonRole::Cancel, this);
    m_yes = makeDialogButton(QStringLiteral("Yes"), DialogButtonRole::Confirm, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_yes);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { popTop(Navigator::of(this)); });
    connect(m_yes, &QPushButton::clicked, this, &ScreenInactiveDevice::_validateCurrentDevice);
    m_yes->setDefault(true);
}

void ScreenInactiveDevice::_validateCurrentDevice() {
    if (m_auth.isAuthenticated && m_device.deviceId == Utils::getDeviceString()) {
        popTop(Navigator::of(this));
        Utils::showDefaultAlert(QStringLiteral(
            "Unable to unlink this device because you are currently logged in with it."));
        return;
    }
    startDetached(_callUnlinkClipAPI(), QStringLiteral("_callUnlinkClipAPI"));
}

QCoro::Task<> ScreenInactiveDevice::_callUnlinkClipAPI() {
    // The dialog is closed below by the routes it sits in, so nothing of `this` is used after
    // the wait.
    const ModelDeviceDetails device = m_device;
    const std::function<void()> afterUnlink = m_afterUnlink;
    AuthProvider &auth = m_auth;
    const QPointer<Navigator> navigator = Navigator::of(this);
    ProgressOverlay overlay(this);
    try {
        const APIDataResponse response = co_await APIService::unlinkDevice(device);
        if (response.isSuccess()) {
            Utils::showDefaultAlert(QStringLiteral("Device Unlinked Successfully!"), false);
            if (afterUnlink) afterUnlink();
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ScreenInactiveDevice::_callUnlinkClipAPI"), error,
                        Failure::Notice::ErrorText);
    }
    // The overlay and the dialog; signed out, the device-manager sheet as well.
    overlay.close();
    if (!auth.isAuthenticated) popTop(navigator);
    popTop(navigator);
}
