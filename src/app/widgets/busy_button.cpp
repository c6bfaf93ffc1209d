/*
 * Provides the account pages' button with its busy animation, link-style buttons, and an
 * application-wide filter that lets Enter click a focused button. While a button is busy, a timer
 * advances an angle and requests a repaint, and painting draws the arc over the normal button from
 * that angle. The filter works apart from this, on any QAbstractButton.
 */
#include "widgets/busy_button.h"

#include "utils/styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

BusyButton::BusyButton(const QString &label, QWidget *parent)
    : QPushButton(label, parent), m_label(label) {
    setStyleSheet(Styles::buttonStyle());
    setFont(Styles::buttonFont());
    setFixedHeight(38);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // Twelve degrees every 16 ms makes a full turn in 30 ticks, about half a second. The
        // modulo keeps the angle in 0 to 348.
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void BusyButton::setBusy(bool busy) {
    // A repeated call with the same value changes nothing, so the running animation is not
    // disturbed.
    if (busy == m_busy) return;
    m_busy = busy;
    setEnabled(!busy);
    // The label gives way to the circle; the accessible text stays the label.
    setText(busy ? QString() : m_label);
    setAccessibleName(m_label);
    if (busy)
        m_spin.start();
    else
        m_spin.stop();
    update();
}

void BusyButton::paintEvent(QPaintEvent *event) {
    // The base paints background and border first; the arc must come after it or it would be
    // covered.
    QPushButton::paintEvent(event);
    if (!m_busy) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF circle(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive. The negated start
    // makes the arc turn clockwise: at angle 12 it starts at -192. The span of 270 degrees leaves
    // a quarter open, which makes the turning visible.
    painter.drawArc(circle, -m_angle * 16, 270 * 16);
}

QPushButton *makeLinkButton(const QString &text, int pixelSize, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #7ACB00; background: transparent; border: 0; padding: 0 2px; }"
        "QPushButton:hover { text-decoration: underline; }"
        "QPushButton:focus { text-decoration: underline; }"));
    return button;
}

namespace {
class EnterPressesButtons : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat is ignored so that holding the key clicks once.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
            return false;
        // Enter on the number pad carries KeypadModifier, so that one is allowed; Ctrl+Enter and
        // the like pass through.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        // Consuming the event keeps the button and its parents from handling the same key press
        // again.
        return true;
    }
};
} // namespace

void ButtonKeys::install() {
    // The application owns the filter, and QPointer turns null when it is deleted. A call before
    // the application exists does nothing, and a later one can still install it.
    static QPointer<EnterPressesButtons> filter;
    if (filter || !qApp) return;
    filter = new EnterPressesButtons(qApp);
    qApp->installEventFilter(filter);
}
