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

// "Device Manager": the devices linked to the account, this PC first when signed in. Without a
// session (the sign-in page's device-limit sheet) it lists every device of the given address.
class ScreenDevicesView : public QWidget {
    Q_OBJECT
  public:
    explicit ScreenDevicesView(std::optional<QString> email = std::nullopt,
                               QWidget *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const QList<ModelDeviceDetails> &allDevices() const { return m_allDevices; }
    const QList<ModelDeviceDetails> &otherDevices() const { return m_otherDevices; }
    const ModelDeviceDetails &currentDevice() const { return m_currentDevice; }

    // What the body shows now: headings and tiles, top to bottom.
    QStringList headings() const;
    QList<WidgetDeviceTile *> tiles() const;
    QPushButton *backControl() const { return m_back; }

    QCoro::Task<> callGetLinkedDevicesAPI();
    // Pull to refresh (F5 here): empties the list, shows the spinner and reloads.
    void refreshData();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void setLoading(bool loading);
    void rebuild();

    std::optional<QString> m_email;
    bool m_isLoading = false;
    QList<ModelDeviceDetails> m_allDevices;
    QList<ModelDeviceDetails> m_otherDevices;
    ModelDeviceDetails m_currentDevice = ModelDeviceDetails::toEmpty();

    QPushButton *m_back = nullptr;
    QWidget *m_titleSpacer = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
};
