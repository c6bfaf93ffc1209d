#pragma once

#include "widgets/accessible_controls.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class ClipCapture;
class QHBoxLayout;
class QLabel;
class ScreenClipSection;
class UserSession;

// One entry of the navigation bar: an icon over its label, grey, or green when selected.
// Screen readers see a page tab that is selected or not; its action selects it, as a click
// does. Which entry is selected is the frame's to say (setSelected): a click never flips it.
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

// The main frame of a signed-in user: the navigation bar, the section's list in the middle and
// the detail pane on the right. It shows the session's capture of copies (the Add button, the
// overlay and prompts of an upload) and answers the window's close button.
class ScreenNavigation : public QWidget {
    Q_OBJECT
  public:
    // The detail pane needs at least this window width.
    static constexpr int detailPaneMinimumWidth = 520;

    explicit ScreenNavigation(UserSession &session, QWidget *parent = nullptr);
    ~ScreenNavigation() override;

    ClipCapture &capture() const { return *m_capture; }

    void setMenuIndexToInitial();
    QCoro::Task<> setWindowSizes();
    QCoro::Task<> onWindowClose();
    // Selecting navigation entry i.
    void selectEntry(int index);
    // Updates the columns from the holders and the window width.
    void rebuild();

    // What the frame shows (for tests and key handling).
    ScreenClipSection *clipSection() const;
    QWidget *middleContent() const { return m_middle; }
    QWidget *detailContent() const { return m_detail; }
    bool isDetailPaneShown() const;
    WidgetAddButton *addButton() const { return m_addButton; }
    WidgetNavbarIcon *navigationEntry(int index) const { return m_entries.value(index); }
    // Shown in the rail while the real-time channel is down after having been up.
    QLabel *syncOffIndicator() const { return m_syncOff; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    QCoro::Task<> _init();
    void scheduleRebuild();
    void updateRail();
    void setMiddle(QWidget *content);
    // What the detail pane shows; a change of kind (or of settings page) makes a new screen.
    struct DetailPane {
        enum class Kind { Editor, Settings, Unknown, UnknownCentred } kind;
        int settingsPage = 0;
        friend bool operator==(const DetailPane &, const DetailPane &) = default;
    };
    void setDetail(QWidget *content, DetailPane kind);

    UserSession &m_session;
    ClipCapture *m_capture = nullptr;
    WidgetAddButton *m_addButton = nullptr;
    QLabel *m_syncOff = nullptr;
    QList<WidgetNavbarIcon *> m_entries;
    QWidget *m_middleColumn = nullptr;
    QWidget *m_detailColumn = nullptr;
    QHBoxLayout *m_row = nullptr;
    QPointer<QWidget> m_middle;
    QPointer<ScreenClipSection> m_clipSection;
    QPointer<QWidget> m_detail;
    DetailPane m_detailKind{DetailPane::Kind::UnknownCentred, -1};
    bool m_rebuildPending = false;
};
