#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

// The main window as the app sees it: size and limits, show, hide, and close prevention. The
// window is created hidden at start and shown once the root has drawn into it.
class WindowManager : public QObject {
    Q_OBJECT
  public:
    static WindowManager &instance();

    // Creates the hidden main window. Must run before any other call.
    void ensureInitialized();
    QWidget *window() const { return m_window; }

    void waitUntilReadyToShow(std::function<void()> onReady);
    void setSkipTaskbar(bool skip);
    // A non-positive maximum means unbounded.
    void setMaximumSize(QSize size);
    void setMinimumSize(QSize size);
    void setSize(QSize size);
    QSize getSize() const;
    void show();
    // Shown, restored from minimised, raised and activated: what a second start asks for.
    void bringToFront();
    void hide();
    bool isVisible() const;
    // While on, the close button only emits closeRequested.
    void setPreventClose(bool prevent);
    bool isPreventClose() const { return m_preventClose; }
    void destroy();

  signals:
    void closeRequested();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    WindowManager() = default;
    QPointer<QWidget> m_window;
    bool m_preventClose = false;
};
