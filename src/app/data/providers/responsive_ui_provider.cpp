/*
 * Keeps the chosen section and the state of the detail pane; choosing a menu entry opens the pane.
 * ExpandEditor alone also resizes the window.
 */
#include "data/providers/responsive_ui_provider.h"

#include "platform/window_manager.h"

void ResponsiveUiProvider::setSettingMenuIndex(int index) {
    settingMenuIndex = index;
    isExpanded = true;
    notifyListeners();
}

void ResponsiveUiProvider::setSettingSubMenuIndex(int index) {
    settingSubMenuIndex = index;
    isExpanded = true;
    notifyListeners();
}

void ResponsiveUiProvider::setMenuIndexToInitial() {
    settingMenuIndex = 0;
    settingSubMenuIndex = 0;
    isExpanded = true;
}

void ResponsiveUiProvider::setExpandedStatus() {
    isExpanded = !isExpanded;
    notifyListeners();
}

void ResponsiveUiProvider::ExpandEditor() {
    // An open pane leaves the window's width as it is.
    if (isExpanded) return;
    isExpanded = true;
    const QSize size = WindowManager::instance().getSize();
    // Only the width changes: 500 by 700 becomes 1080 by 700.
    WindowManager::instance().setSize(QSize(expandedWindowWidth, size.height()));
    notifyListeners();
}
