#pragma once

#include "widgets/accessible_controls.h"

#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// A row of the settings section: a grey icon in a 20-wide slot, the title (and optionally a
// line of description under it) and, at the far right, the arrow picture. The whole row is one
// control: a click, Enter or Space activate it. It shows hover, keyboard focus and, for menus,
// which entry is selected.
class WidgetMenuRow : public QWidget, public AccessibleControl {
    Q_OBJECT
  public:
    WidgetMenuRow(const QString &title, const QString &iconPath, QSize iconSize, bool withArrow,
                  QWidget *parent = nullptr);

    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    // A second, smaller grey line under the title.
    void setDescription(const QString &text);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Runs what the row does, then says so with `activated`.
    virtual void activate();

    void accessiblePress() override { activate(); }
    bool isAccessibleSelectable() const override { return m_selectable; }
    bool isAccessibleSelected() const override { return m_selected; }

  signals:
    void activated();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

  private:
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    bool m_selected = false;
    // Menu entries are selected or not; a plain row ("Logout") only acts.
    bool m_selectable = false;
    bool m_hovered = false;
    // Only focus that came from the keyboard draws the outline; a click shows the selection.
    bool m_keyboardFocus = false;
};

// One entry of the settings menu: a grey icon, the title and an arrow. Activating it opens the
// settings screen of its index in the detail pane.
class WidgetMenuItem : public WidgetMenuRow {
    Q_OBJECT
  public:
    WidgetMenuItem(const QString &title, const QString &iconPath, int subMenuIndex,
                   bool largeIcon = false, QWidget *parent = nullptr);

    int subMenuIndex() const { return m_index; }
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }

  private:
    int m_index;
};
