/*
 * Connects self-drawn controls to Qt's accessibility layer. Constructing the first control
 * installs a factory; when Qt later asks for an object's interface, the factory wraps widgets that
 * are also AccessibleControl and leaves others to Qt. The wrapper then asks the control for its
 * role, selection and press action.
 */
#include "widgets/accessible_controls.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
class ControlAccessible : public QAccessibleWidget {
  public:
    ControlAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const AccessibleControl *c = control(); c && c->isAccessibleSelectable()) {
            state.selectable = true;
            state.selected = c->isAccessibleSelected();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    // Both names end here even when the widget is disabled, so the base class never runs its own
    // toggle beside accessiblePress().
    void doAction(const QString &actionName) override {
        if (actionName == pressAction() || actionName == toggleAction()) {
            if (AccessibleControl *c = control(); c && widget()->isEnabled()) c->accessiblePress();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

  private:
    // A cross-cast from QObject to the mixin; it gives null when the object is gone, hence the
    // checks in the callers.
    AccessibleControl *control() const { return dynamic_cast<AccessibleControl *>(object()); }
};

QAccessibleInterface *controlFactory(const QString &, QObject *object) {
    auto *control = dynamic_cast<AccessibleControl *>(object);
    auto *widget = qobject_cast<QWidget *>(object);
    // Null tells Qt that this factory does not handle the object, so it goes on looking.
    if (!control || !widget) return nullptr;
    return new ControlAccessible(widget, control->accessibleRole());
}
} // namespace

AccessibleControl::AccessibleControl() {
    // The static initialiser runs once, however many controls are built.
    static const bool installed = [] {
        QAccessible::installFactory(&controlFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleControl::notifySelectionChanged(QWidget *widget) {
    QAccessible::State changed;
    // In this event a set flag means "this state changed", not its new value; readers get the
    // value from state().
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}
