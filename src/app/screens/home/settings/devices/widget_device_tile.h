#pragma once

#include "models/model_device_details.h"
#include "widgets/accessible_controls.h"

#include <QWidget>

#include <functional>

class ElidedLabel;

// One linked device: its system's picture, "<name> - <platform>" and when it was last active.
// Clicking it (or Enter) runs `onActivate`: the list asks whether to unlink the device.

class WidgetDeviceTile : public QWidget, public AccessibleControl {
    Q_OBJECT
  public:
    WidgetDeviceTile(ModelDeviceDetails deviceData, std::function<void()> onActivate,
                     QWidget *parent = nullptr);

    const ModelDeviceDetails &deviceData() const { return m_device; }
    QString titleText() const;
    QString dateText() const;
    QString iconPath() const;
    void activate();
    // The name line as drawn: elided to the row's width.
    ElidedLabel *titleLabel() const { return m_title; }

    void accessiblePress() override { activate(); }

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

  private:
    ModelDeviceDetails m_device;
    std::function<void()> m_onActivate;
    bool m_hover = false;
    ElidedLabel *m_title = nullptr;
};
