#pragma once

// A main window as the root builds it (the navigator, with the toast bar floating over it), but
// without the start-up work that would run beside a test. A plain page lies under the dialogs.
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "data/providers/app_holders.h"
#include "widgets/toast_bar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

class DialogHost {
  public:
    explicit DialogHost(QSize size = QSize(770, 550)) {
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        toastBar = new ToastBar(&window);
        page = new QWidget;
        navigator->push(page);
        DesktopToast::queue().clear();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget *top() const { return navigator->top(); }

    // The visible button with this label inside `root` (the top route when left out).
    QAbstractButton *button(const QString &text, QWidget *root = nullptr) const {
        root = root ? root : top();
        for (auto *candidate : root->findChildren<QAbstractButton *>())
            if (candidate->text() == text && candidate->isVisibleTo(root)) return candidate;
        return nullptr;
    }

    // A click on the dimmed area around the top route.
    void clickOutside() const {
        QWidget *scrim = top()->parentWidget();
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(3, 3));
        settle();
    }

    void pressEscape() const {
        QWidget *target = top()->focusWidget() ? top()->focusWidget() : top();
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
    }

    // Runs what the last action posted (closed routes are deleted later).
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The state holders the dialogs under test are handed; they outlive the window.
    AppHolders holders{false};
    QWidget window;
    Navigator *navigator = nullptr;
    ToastBar *toastBar = nullptr;
    QWidget *page = nullptr;
};
