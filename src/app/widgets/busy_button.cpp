#include "widgets/busy_button.h"

#include "utils/styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

namespace {
// The shared button: accent green, corners of radius 5, a darker green ring with the focus; a
// disabled one keeps its colour, slightly faded.
FilledButton::Look sharedLook() {
    return {.fill = Styles::accentGreen,
            .hovered = QColor(0x86, 0xD6, 0x0A),
            .pressed = QColor(0x6D, 0xB5, 0x00),
            .disabled = QColor(0xA5, 0xDB, 0x55),
            .focusBorder = QColor(0x5E, 0x9E, 0x00),
            .radius = 5,
            .horizontalPadding = 12};
}
} // namespace

BusyButton::BusyButton(const QString &label, QWidget *parent)
    : FilledButton(label, sharedLook(), parent), m_label(label) {
    setFont(Styles::buttonFont());
    setFixedHeight(38);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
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
    FilledButton::paintEvent(event);
    if (!m_busy) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF circle(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18);
    painter.drawArc(circle, -m_angle * 16, 270 * 16);
}

namespace {
// Its text alone, with two pixels on each side; no frame in any state.
class LinkButton : public QPushButton {
  public:
    LinkButton(const QString &text, const QColor &colour, QWidget *parent)
        : QPushButton(text, parent), m_colour(colour) {
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override {
        return QFontMetrics(font()).size(Qt::TextShowMnemonic, text()) + QSize(2 * padding, 0);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        QFont shown = font();
        shown.setUnderline(underMouse() || hasFocus());
        painter.setFont(shown);
        painter.setPen(m_colour);
        painter.drawText(rect().adjusted(padding, 0, -padding, 0),
                         Qt::AlignCenter | Qt::TextSingleLine, text());
    }

  private:
    static constexpr int padding = 2;
    QColor m_colour;
};
} // namespace

QPushButton *makeLinkButton(const QString &text, int pixelSize, QWidget *parent,
                            const QColor &colour) {
    auto *button = new LinkButton(text, colour, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Medium);
    button->setFont(font);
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
