/*
 * Shows queued toasts one by one: post() starts one only when none is current, and the single-shot
 * timer or a dismissal moves on to the next until the queue is empty.
 */
#include "core/desktop_toast.h"

DesktopToast &DesktopToast::queue() {
    // Never deleted, so its timer is not torn down during static destruction.
    static DesktopToast *instance = new DesktopToast;
    return *instance;
}

DesktopToast::DesktopToast() {
    m_timer.setSingleShot(true);
    m_timer.setInterval(displayTimeMs);
    connect(&m_timer, &QTimer::timeout, this, &DesktopToast::dismissCurrent);
}

void DesktopToast::show(const QString &message) {
    queue().post({message, ToastKind::Success});
}

void DesktopToast::showErrorMessage(const QString &message) {
    queue().post({message, ToastKind::Error});
}

void DesktopToast::post(const Toast &toast) {
    m_pending.append(toast);
    if (!m_current) showNext();
}

void DesktopToast::dismissCurrent() {
    m_timer.stop();
    m_current.reset();
    showNext();
    // showNext() has already signalled if another toast followed; this covers the queue running
    // empty, giving one signal per dismissal.
    if (!m_current) emit currentChanged();
}

void DesktopToast::showNext() {
    if (m_pending.isEmpty()) return;
    m_current = m_pending.takeFirst();
    m_history.append(*m_current);
    // Only the recent past is kept: the app runs for weeks.
    if (m_history.size() > historyLimit) m_history.removeFirst();
    m_timer.start();
    emit currentChanged();
}

void DesktopToast::clear() {
    m_timer.stop();
    m_current.reset();
    m_pending.clear();
    m_history.clear();
    emit currentChanged();
}
