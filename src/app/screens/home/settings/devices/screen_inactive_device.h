#pragma once

#include "models/model_device_details.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>

class AuthProvider;
class QPushButton;

// The unlink confirmation: "Cancel" closes it, "Yes" unlinks the device (never this PC while it
// is signed in with it).
class ScreenInactiveDevice : public QWidget {
    Q_OBJECT
  public:
    ScreenInactiveDevice(AuthProvider &auth, ModelDeviceDetails deviceData,
                         std::function<void()> afterUnlink, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *yesButton() const { return m_yes; }

    void _validateCurrentDevice();
    QCoro::Task<> _callUnlinkClipAPI();

  private:
    AuthProvider &m_auth;
    ModelDeviceDetails m_device;
    std::function<void()> m_afterUnlink;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_yes = nullptr;
};
