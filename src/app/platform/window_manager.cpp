/*
 * Owns the application's single main window and passes size, visibility and close requests on to
 * it. ensureInitialized creates the widget and installs this object as its event filter, which is
 * how a close can be turned into a signal. The widget is held by a QPointer that becomes null on
 * deletion, so the calls that touch the window do nothing before creation and after destruction.
 */
#include "platform/window_manager.h"

#include <QCloseEvent>
#include <QTimer>

WindowManager &WindowManager::instance() {
    // Allocated once and not deleted, so no destructor touches Qt while the process is shutting
    // down.
    static WindowManager *manager = new WindowManager;
    return *manager;
}

void WindowManager::ensureInitialized() {
    if (m_window) return;
    m_window = new QWidget;
    m_window->setWindowTitle(QStringLiteral("Relavo"));
    // Closing only hides the widget, so the same window can be shown again.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->installEventFilter(this);
}

void WindowManager::waitUntilReadyToShow(std::function<void()> onReady) {
    // Ready once the event loop runs, which is after the first frame has been laid out.
    QTimer::singleShot(0, this, std::move(onReady));
}

void WindowManager::setSkipTaskbar(bool skip) {
    if (!m_window || m_window->windowFlags().testFlag(Qt::Tool) == skip) return;
    // Changing a flag hides a shown window; bring it back as it was.
    const bool wasVisible = m_window->isVisible();
    m_window->setWindowFlag(Qt::Tool, skip);
    if (wasVisible) m_window->show();
}

void WindowManager::setMaximumSize(QSize size) {
    if (!m_window) return;
    // Each dimension is limited on its own: 800 by 0 caps the width and leaves the height
    // unbounded.
    m_window->setMaximumSize(size.width() > 0 ? size.width() : QWIDGETSIZE_MAX,
                             size.height() > 0 ? size.height() : QWIDGETSIZE_MAX);
}

void WindowManager::setMinimumSize(QSize size) {
    if (m_window) m_window->setMinimumSize(size);
}

void WindowManager::setSize(QSize size) {
    if (m_window) m_window->resize(size);
}

QSize WindowManager::getSize() const {
    return m_window ? m_window->size() : QSize();
}

void WindowManager::bringToFront() {
    if (!m_window) return;
    // Clears just the minimised bit, so a maximised window comes back maximised.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    show();
}

void WindowManager::show() {
    if (!m_window) return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WindowManager::hide() {
    if (m_window) m_window->hide();
}

bool WindowManager::isVisible() const {
    return m_window && m_window->isVisible();
}

void WindowManager::setPreventClose(bool prevent) {
    m_preventClose = prevent;
}

void WindowManager::destroy() {
    if (!m_window) return;
    // The filter goes first: with close prevention on it would swallow this close and emit
    // closeRequested instead.
    m_window->removeEventFilter(this);
    m_window->close();
    m_window->deleteLater();
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event) {
    // Ignoring the event tells Qt to keep the window open, and returning true keeps the event from
    // reaching the widget.
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        event->ignore();
        emit closeRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
