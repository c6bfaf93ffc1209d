/*
 * Loads an animation file once, then renders one frame at a time into an image that painting only
 * copies. Showing the widget renders the current frame and starts the timer, and each tick moves
 * on by one frame. Hiding stops the timer but keeps the frame number, so the next show goes on
 * from there.
 */
#include "widgets/lottie_view.h"

#include "core/logging.h"

#include <QFile>
#include <QPainter>

#include <rlottie.h>

LottieView::LottieView(const QString &path, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Read through Qt so that any path the platform can open works, whatever its encoding.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        m_animation = rlottie::Animation::loadFromData(file.readAll().toStdString(),
                                                       path.toStdString(), std::string());
    }
    if (!m_animation) {
        qCWarning(lcUi).noquote() << "cannot load animation" << path;
        return;
    }
    m_frameCount = m_animation->totalFrame();
    const double frameRate = m_animation->frameRate();
    // At 60 frames a second this gives int(16.67) = 16 ms. The lower bound keeps a rate above 1000
    // from giving 0, and a file without a usable rate gets 33 ms.
    m_timer.setInterval(frameRate > 0 ? qMax(1, int(1000.0 / frameRate)) : 33);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LottieView::advance);
}

LottieView::~LottieView() = default;

void LottieView::advance() {
    if (m_frameCount == 0) return;
    m_frame = (m_frame + 1) % m_frameCount;
    renderFrame();
    update();
}

void LottieView::renderFrame() {
    if (!m_animation) return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty()) return;
    if (m_image.size() != pixels) m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents and a reused one still holds the last frame, so both are
    // wiped first.
    m_image.fill(Qt::transparent);
    // rlottie writes premultiplied ARGB words, which is exactly this image format.
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(m_image.bits()), size_t(pixels.width()),
                             size_t(pixels.height()), size_t(m_image.bytesPerLine()));
    m_animation->renderSync(m_frame, surface, /*keepAspectRatio=*/false);
    m_image.setDevicePixelRatio(ratio);
}

void LottieView::paintEvent(QPaintEvent *) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), m_image);
}

void LottieView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_animation) return;
    renderFrame();
    m_timer.start();
}

void LottieView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void LottieView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A hidden widget can skip this because showEvent renders at the new size anyway.
    if (isVisible()) renderFrame();
}
