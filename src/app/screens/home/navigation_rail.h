#pragma once

#include "widgets/accessible_controls.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QLabel;

// One entry of the navigation bar: an icon over its label, grey, or green when selected.
// Screen readers see a page tab that is selected or not; its action selects it, as a click
// does. Which entry is selected is the rail's to say (setSelected): a click never flips it.
class WidgetNavbarIcon : public QAbstractButton, public AccessibleControl {
    Q_OBJECT
  public:
    static WidgetNavbarIcon *icon(const QString &asset, int width, int height, const QString &label,
                                  QWidget *parent = nullptr);

    QSize sizeHint() const override { return {width(), 58}; }
    void setSelected(bool selected);

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    void accessiblePress() override { click(); }
    bool isAccessibleSelectable() const override { return true; }
    bool isAccessibleSelected() const override { return isChecked(); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

  private:
    WidgetNavbarIcon(const QString &asset, QSize iconSize, const QString &label, QWidget *parent);
    QString m_asset;
    QSize m_iconSize;
};

// The "Add" button of the navigation bar: green while a new copy waits to be added.
class WidgetAddButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit WidgetAddButton(QWidget *parent = nullptr);
    void setGreen(bool green);
    bool isGreen() const { return m_green; }
    QSize sizeHint() const override { return {width(), 52}; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    bool m_green = false;
};

// The navigation bar on the left of the main frame: "Add", the three sections (clips,
// favourites, settings) and, at the bottom, "Sync off" while the real-time channel is down. It
// only shows what it is told and reports what the user chose.
class NavigationRail : public QWidget {
    Q_OBJECT
  public:
    explicit NavigationRail(QWidget *parent = nullptr);

    // The entry shown selected; any other index selects none.
    void setSelected(int index);
    void setAddGreen(bool green);
    void setSyncOff(bool off);

    WidgetAddButton *addButton() const { return m_addButton; }
    WidgetNavbarIcon *entry(int index) const { return m_entries.value(index); }
    QLabel *syncOffIndicator() const { return m_syncOff; }

  signals:
    // A click, or a screen reader's action, on entry `index`.
    void entryChosen(int index);
    void addClicked();

  private:
    WidgetAddButton *m_addButton = nullptr;
    QList<WidgetNavbarIcon *> m_entries;
    QLabel *m_syncOff = nullptr;
    int m_selected = -1;
};
