#pragma once

#include "models/model_device_details.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class WidgetDeviceTile;

class AuthProvider;

// "Device Manager": the devices linked to the account, this PC first when signed in. Without a
// session (the sign-in page's device-limit sheet) it lists every device of the given address;
// only there does its title offer the back control, which closes the sheet. A list that could
// not be loaded says so and offers to try again; F5 or the refresh control reload it.
class ScreenDevicesView : public QWidget {
    Q_OBJECT
  public:
    // `auth` tells whether this PC is signed in (its own device is then listed apart).
    explicit ScreenDevicesView(AuthProvider &auth, std::optional<QString> email = std::nullopt,
                               QWidget *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    // The latest load did not bring a list (the service refused it or could not be reached).
    bool loadFailed() const { return m_loadFailed; }
    const QList<ModelDeviceDetails> &allDevices() const { return m_allDevices; }
    const QList<ModelDeviceDetails> &otherDevices() const { return m_otherDevices; }
    const ModelDeviceDetails &currentDevice() const { return m_currentDevice; }

    // What the body shows now: headings and tiles, top to bottom.
    QStringList headings() const;
    QList<WidgetDeviceTile *> tiles() const;
    QPushButton *backControl() const { return m_back; }
    QPushButton *refreshControl() const { return m_refresh; }
    // The "Retry" of a failed load; null while the body shows anything else.
    QPushButton *retryButton() const;

    QCoro::Task<> callGetLinkedDevicesAPI();
    // Pull to refresh (F5 here): empties the list, shows the spinner and reloads.
    void refreshData();

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    bool signedIn() const;

    AuthProvider &m_auth;
    void setLoading(bool loading);
    void rebuild();

    std::optional<QString> m_email;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    QList<ModelDeviceDetails> m_allDevices;
    QList<ModelDeviceDetails> m_otherDevices;
    ModelDeviceDetails m_currentDevice = ModelDeviceDetails::toEmpty();

    QPushButton *m_back = nullptr;
    QPushButton *m_refresh = nullptr;
    QWidget *m_titleSpacer = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
};
