#pragma once

#include "screens/home/detail_pane_factory.h"
#include "screens/home/navigation_rail.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class ClipCapture;
class QHBoxLayout;
class QLabel;
class ScreenClipSection;
class UserSession;

// The main frame of a signed-in user: the navigation rail, the section's list in the middle and
// the detail pane on the right. While it exists it watches the clipboard.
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
    // Selecting navigation entry i.
    void selectEntry(int index);
    // Updates the columns from the holders and the window width.
    void rebuild();

    // What the frame shows (for tests and key handling).
    ScreenClipSection *clipSection() const;
    QWidget *middleContent() const { return m_middle; }
    QWidget *detailContent() const { return m_detail; }
    bool isDetailPaneShown() const;
    WidgetAddButton *addButton() const { return m_rail->addButton(); }
    WidgetNavbarIcon *navigationEntry(int index) const { return m_rail->entry(index); }
    // Shown in the rail while the real-time channel is down after having been up.
    QLabel *syncOffIndicator() const { return m_rail->syncOffIndicator(); }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    QCoro::Task<> _init();
    void scheduleRebuild();
    void updateRail();
    void setMiddle(QWidget *content);
    void setDetail(QWidget *content, DetailPane kind);

    UserSession &m_session;
    ClipCapture *m_capture = nullptr;
    NavigationRail *m_rail = nullptr;
    DetailPaneFactory m_detailPanes;
    QWidget *m_middleColumn = nullptr;
    QWidget *m_detailColumn = nullptr;
    QHBoxLayout *m_row = nullptr;
    QPointer<QWidget> m_middle;
    QPointer<ScreenClipSection> m_clipSection;
    QPointer<QWidget> m_detail;
    DetailPane m_detailKind{DetailPane::Kind::UnknownCentred, -1};
    bool m_rebuildPending = false;
};
