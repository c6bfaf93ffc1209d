#include "widgets/rv_loader.h"

#include "core/app_context.h"
#include "core/assets.h"
#include "widgets/lottie_view.h"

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

void RvLoader::showProgressDialog(QWidget *context) {
    // There is one main window, and its navigator is the application navigator, whichever
    // screen asks.
    Q_UNUSED(context);
    Navigator *navigator = appContext().navigator();
    if (!navigator) return;
    navigator->push(new RvLoader, routeOptions);
}
