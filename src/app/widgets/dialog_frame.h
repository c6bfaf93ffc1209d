#pragma once

#include <QPointer>
#include <QWidget>

// The surface every dialog and prompt of the app shares: centred by the navigator, a fraction of
// the main window's width wide, the theme's dialog background, rounded corners, no elevation.
class DialogFrame : public QWidget {
    Q_OBJECT
  public:
    // `widthFactor` of the main window's width; 0 leaves the width to the subclass.
    explicit DialogFrame(double widthFactor, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    // The width of the main window, or 0 before the dialog is placed in one.
    int windowWidth() const;
    int heightForContentWidth(int width) const;
    // Called when the dialog lands in a window and whenever that window changes its width.
    virtual void applyWindowWidth(int width) {}

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void followWindow();

    double m_widthFactor;
    QPointer<QWidget> m_window;
};
