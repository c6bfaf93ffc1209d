#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QVector>
#include <QWidget>

// Pages side by side (or stacked), each filling the view; only animated moves change the page,
// the user cannot scroll between them. A move slides from the page shown to the page asked for,
// a far page as well within the same duration, so that only built pages are ever drawn: the
// pages in between may not exist, and a gap would show the bare window.
class PageStrip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double position READ position WRITE setPosition)
  public:
    static constexpr int moveDurationMs = 500;

    PageStrip(Qt::Orientation orientation, int pageCount, QWidget *parent = nullptr);

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; }
    // The page in a slot; null while it has not been made.
    QWidget *page(int index) const;
    // Puts a page into a slot; the previous one is deleted.
    void setPage(int index, QWidget *page);

    // Animates to `index` over 500 ms with an ease-in-out curve.
    void animateToPage(int index);
    void jumpToPage(int index);
    bool isMoving() const;
    QPropertyAnimation &animation() { return m_animation; }

    double position() const { return m_position; }
    void setPosition(double value);

  signals:
    // The move ended on this page.
    void pageSettled(int index);

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void layoutPages();

    Qt::Orientation m_orientation;
    QVector<QPointer<QWidget>> m_pages;
    int m_current = 0;
    // Where the running move started; equal to m_current while still.
    int m_from = 0;
    double m_position = 0;
    QPropertyAnimation m_animation;
};
