#pragma once

#include <QWidget>

class PageStrip;
class QPushButton;
class TypingLabel;

// The welcome panel beside every account page: four pages of pictures and typed lines that the
// user steps through with arrows, with a row of dots under them.
class ScreenLeftSidePanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int pageCount = 4;
    // How often a typed line runs again after a three-second rest.
    static constexpr int typingRepeats = 400;

    explicit ScreenLeftSidePanel(QWidget *parent = nullptr);

    int currentPageIndex() const { return m_current; }
    // Moves by one page with the 500 ms animation.
    void previousPage();
    void nextPage();

    QPushButton *leftArrow(int page) const;
    QPushButton *rightArrow(int page) const;
    TypingLabel *titleLine(int page) const;
    TypingLabel *textLine(int page) const;
    PageStrip *pager() const { return m_pager; }
    // The colour each dot is drawn in now, left to right.
    QList<QColor> dotColors() const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *buildPage(int index, const QString &title, const QString &text);
    void onPageChanged(int index);
    void showPicture(int page);
    void rebuild();

    PageStrip *m_pager = nullptr;
    QWidget *m_dots = nullptr;
    int m_current = 0;
};
