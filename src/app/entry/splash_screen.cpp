#include "entry/splash_screen.h"

#include "core/assets.h"
#include "core/logging.h"
#include "core/navigator.h"
#include "screens/auth/swipeable_page_view.h"
#include "utils/styles.h"
#include "utils/text_animator.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/first_paint.h"
#include "widgets/lottie_view.h"
#include "widgets/text_colour.h"

#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

SplashScreen::SplashScreen(AuthProvider &auth, int delay, QWidget *parent)
    : QWidget(parent), m_auth(auth) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("splashLogo"));
    // At the screen's own pixel ratio: four times fewer pixels on an ordinary screen.
    logo->setPixmap(assetPixmap(QStringLiteral("assets/images/rvLogo.png"), QSize(170, 170),
                                logo->devicePixelRatioF()));
    logo->setFixedSize(170, 170);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(makeWordmarkPicture(this), 0, Qt::AlignHCenter);

    // The tag line is typed from its first letter, one letter's time after the first frame. It
    // is made only then, with that letter: measuring it reads a face of its own, which a stored
    // session that checks out before then never needs.
    auto *tagLinePlace = new QWidget(this);
    tagLinePlace->setMinimumHeight(tagLineHeight);
    layout->addWidget(tagLinePlace);
    afterFirstPaint(this, [this, tagLinePlace] {
        QTimer::singleShot(TypingLabel::letterIntervalMs, this, [this, tagLinePlace] {
            // Only while the splash is still the screen of the window (hidden in the tray or not).
            if (window() && isVisibleTo(window())) addTagLine(tagLinePlace);
        });
    });

    // The loading animation's place is kept from the start; the animation itself comes only when
    // the wait is long enough to be seen. A stored session that checks out quickly never loads it.
    auto *loadingPlace = new QWidget(this);
    loadingPlace->setFixedSize(120, 40);
    layout->addWidget(loadingPlace, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    QTimer::singleShot(loadingAnimationDelayMs, this, [this, loadingPlace] {
        m_loading = new LottieView(
            Assets::path(QStringLiteral("assets/animations/newRvLoading.json")), loadingPlace);
        m_loading->setObjectName(QStringLiteral("splashLoading"));
        m_loading->setFixedSize(loadingPlace->size());
        m_loading->show();
    });

    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &SplashScreen::onDelayEnded);
    m_timer.start();
}

QLabel *SplashScreen::makeWordmarkPicture(QWidget *parent) {
    // Drawn from Raleway when the program is built; its drawing at one pixel a point gives its
    // size in points (read from its header, by the PNG reader alone).
    const QString file = QStringLiteral("assets/images/splashWordmark.png");
    QImageReader header(Assets::path(QStringLiteral("assets/images/splashWordmark@1x.png")), "png");
    header.setAutoDetectImageFormat(false);
    const QSize points = header.size();
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("wordmark"));
    label->setPixmap(assetPixmap(file, points));
    label->setFixedSize(points);
    label->setAccessibleName(QStringLiteral("RELAVO"));
    return label;
}

void SplashScreen::addTagLine(QWidget *place) {
    Assets::fontsLoaded();
    m_tagLine = TextAnimator::animationTypingText(
        QStringLiteral("Copy stuff between your phone and PC Blazing Fast"), 1, place);
    m_tagLine->setObjectName(QStringLiteral("splashTagLine"));
    m_tagLine->setAlignment(Qt::AlignCenter);
    QFont tagFont(QStringLiteral("Raleway"));
    tagFont.setPixelSize(16);
    tagFont.setWeight(QFont::Light);
    m_tagLine->setFont(tagFont);
    setTextColour(m_tagLine, Styles::secondaryGrey);
    m_tagLine->setMinimumHeight(tagLineHeight);
    auto *placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    placeLayout->addWidget(m_tagLine);
    m_tagLine->show();
    m_tagLine->tick();
}

// May be called before the timer fires; stopping the timer keeps the delay from ending a second
// time. Under a hold only the flag is set, for holdPager to find on release.
void SplashScreen::onDelayEnded() {
    m_timer.stop();
    m_delayOver = true;
    if (!m_held) pushPager();
}

// With the delay of 4000 ms, a release after 1 s only clears the hold and the timer pushes at 4 s;
// a release after 6 s pushes at once.
void SplashScreen::holdPager(bool hold) {
    m_held = hold;
    if (!hold && m_delayOver) pushPager();
}

void SplashScreen::pushPager() {
    // Only while the splash is still the screen shown in the window (hidden in the tray or not),
    // and only once.
    if (m_pushed || !window() || !isVisibleTo(window())) return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator) return;
    m_pushed = true;
    qCInfo(lcUi) << "showing the account pages";
    Utils::customSlideTransition(*navigator, new SwipeablePageView(m_auth));
    emit pagerPushed();
}

void Utils::customSlideTransition(Navigator &navigator, QWidget *page) {
    navigator.push(page);
    auto *slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(400);
    slide->setEasingCurve(QEasingCurve::InOutCubic);
    slide->setStartValue(QPoint(0, navigator.height()));
    slide->setEndValue(QPoint(0, 0));
    page->move(0, navigator.height());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
