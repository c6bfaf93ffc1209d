#pragma once

#include "widgets/digit_boxes.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;
class ScreenLeftSidePanel;

// The frame every account page shares: the welcome panel on the left (4 shares of the width, on
// a soft radial gradient) and the page's own column on the right (3 shares), vertically
// centred, scrollable when the window is too low, as wide as the window width / 2 / 1.4.
class AccountPage : public QWidget {
    Q_OBJECT
  public:
    explicit AccountPage(QWidget *parent = nullptr);

    ScreenLeftSidePanel *sidePanel() const { return m_panel; }
    // Puts the keyboard focus on the page's first field; the pager calls it when the page is
    // shown.
    virtual void focusFirstField() {}

  protected:
    // The page's column, top to bottom.
    QVBoxLayout *column() const { return m_column; }
    QLabel *addHeading(const QString &text);
    QLabel *addSubtitle(const QString &text);
    // The back arrow at the top of the column, in the theme's text colour; returns it.
    class QPushButton *addBackArrow();
    // The row of four digit boxes of a code page, with room above and below.
    void addCodeRow(FourDigitCode::Boxes &boxes, WidgetDigitBox::CodeChanged changed,
                    std::function<void(const QString &code)> pasted);
    // "Already a Relavo User?" + link, centred; returns the link.
    class QPushButton *addFooterLink(const QString &line, const QString &link);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    ScreenLeftSidePanel *m_panel = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_columnHost = nullptr;
    QVBoxLayout *m_column = nullptr;
};
