#pragma once

#include <QTimer>
#include <QWidget>

class AuthProvider;
class Navigator;
class LottieView;
class QLabel;
class TypingLabel;

// The splash: logo, wordmark, the typed tag line and the loading animation. Four seconds (or the
// delay it is given) after it is made it slides the account pager up over itself, unless it is
// held back (a stored session is still being checked) or no longer shown. Its first frame reads
// no font: it is the program's first frame, which the fonts are still loading beside.
class SplashScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr int delayMs = 4000;
    // How long the splash is shown before its loading animation starts.
    static constexpr int loadingAnimationDelayMs = 200;

    // The account pages it leads to sign in through `auth`.
    explicit SplashScreen(AuthProvider &auth, int delay = delayMs, QWidget *parent = nullptr);

    QTimer &timer() { return m_timer; }
    // The end of the four seconds (what the timer runs), callable directly.
    void onDelayEnded();
    // While held, the end of the delay waits; releasing pushes the pager if the delay is over.
    void holdPager(bool hold);
    bool isHeld() const { return m_held; }
    bool hasPushedPager() const { return m_pushed; }
    // Made right after the splash's first frame.
    TypingLabel *tagLine() const { return m_tagLine; }
    // The loading animation, once it has started.
    LottieView *loading() const { return m_loading; }

  signals:
    // The account pages are on their way over the splash.
    void pagerPushed();

  private:
    static constexpr int tagLineHeight = 24;

    // The wordmark as a picture of the screen's pixel ratio.
    static QLabel *makeWordmarkPicture(QWidget *parent);
    void addTagLine(QWidget *place);
    void pushPager();

    AuthProvider &m_auth;
    QTimer m_timer;
    bool m_delayOver = false;
    bool m_held = false;
    bool m_pushed = false;
    TypingLabel *m_tagLine = nullptr;
    LottieView *m_loading = nullptr;
};

namespace Utils {
// Pushes `page` onto `navigator`, sliding in from one full height below its place with an
// ease-in-out curve.
void customSlideTransition(Navigator &navigator, QWidget *page);
} // namespace Utils
