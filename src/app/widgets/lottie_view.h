#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace rlottie {
class Animation;
}

// Plays a Bodymovin (Lottie) JSON animation in a loop, stretched to fill the widget. Frames are
// rendered only while the widget is shown, so a hidden player costs no wake-ups.
class LottieView : public QWidget {
    Q_OBJECT
  public:
    // `path` is a file on disk; an unreadable file leaves an empty, idle widget.
    explicit LottieView(const QString &path, QWidget *parent = nullptr);
    ~LottieView() override;

    bool isLoaded() const { return bool(m_animation); }
    bool isPlaying() const { return m_timer.isActive(); }
    int currentFrame() const { return int(m_frame); }
    int frameCount() const { return int(m_frameCount); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void advance();
    void renderFrame();

    std::unique_ptr<rlottie::Animation> m_animation;
    size_t m_frameCount = 0;
    size_t m_frame = 0;
    QImage m_image;
    QTimer m_timer;
};
