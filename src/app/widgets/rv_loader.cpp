#include "widgets/rv_loader.h"

#include "core/assets.h"
#include "widgets/lottie_view.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The animation is drawn on a 3:1 canvas.
constexpr QSize animationSize(120, 40);
} // namespace

RvLoader::RvLoader(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progressOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The overlay itself is see-through, whatever an enclosing layer's style sheet hands down.
    setStyleSheet(QStringLiteral("background: transparent;"));
    // Keeps the keyboard away from the page under the overlay while it waits.
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    m_animation =
        new LottieView(Assets::path(QStringLiteral("assets/animations/rvLoder.json")), this);
    m_animation->setFixedSize(animationSize);
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);

    auto *text = new QLabel(QStringLiteral("Loading..."), this);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(13);
    font.setBold(true);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    layout->addWidget(text, 0, Qt::AlignHCenter);
}

RvLoader *RvLoader::showProgressDialog(QWidget *context) {
    Navigator *navigator = Navigator::of(context);
    if (!navigator) return nullptr;
    auto *overlay = new RvLoader;
    navigator->push(overlay, routeOptions);
    return overlay;
}

ProgressOverlay::ProgressOverlay(QWidget *context, std::chrono::milliseconds delay)
    : m_context(context), m_focus(QApplication::focusWidget()) {
    if (delay.count() <= 0) {
        show();
        return;
    }
    m_delay.setSingleShot(true);
    QObject::connect(&m_delay, &QTimer::timeout, [this] { show(); });
    m_delay.start(delay);
}

void ProgressOverlay::show() {
    if (!m_context) return;
    m_navigator = Navigator::of(m_context);
    m_overlay = RvLoader::showProgressDialog(m_context);
}

void ProgressOverlay::close() {
    m_delay.stop();
    if (!m_overlay) return;
    if (m_navigator) m_navigator->remove(m_overlay);
    m_overlay = nullptr;
    // Without this the keyboard lands on whatever comes first in the window (the search).
    if (m_focus && m_focus->isVisible()) m_focus->setFocus(Qt::OtherFocusReason);
}
