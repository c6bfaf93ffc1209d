#pragma once

#include <QAccessible>

class QWidget;

// A control the app draws itself (a navigation tab, a settings row, a device tile) tells screen
// readers what it is and offers, as its accessible action, exactly what a click does. Without
// this a plain widget offers no action at all, and a checkable button offers only "Toggle",
// which flips the box without running what the click runs.
class AccessibleControl {
  public:
    AccessibleControl();
    virtual ~AccessibleControl() = default;

    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }
    // What a click does. Both "Press" and "Toggle" run it.
    virtual void accessiblePress() = 0;
    // Tabs and menu entries say whether they are the one selected.
    virtual bool isAccessibleSelectable() const { return false; }
    virtual bool isAccessibleSelected() const { return false; }

    // Tells screen readers that `widget`'s selection changed.
    static void notifySelectionChanged(QWidget *widget);
};
