#include "widgets/password_field.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/field_edit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The eye of the show/hide button, drawn rather than loaded so that it needs no picture file.
class VisibilityButton : public QPushButton {
  public:
    VisibilityButton(QLineEdit *edit, QWidget *parent) : QPushButton(parent), m_edit(edit) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Enter clicks it like Space does.
        setAutoDefault(true);
        setFixedSize(30, 30);
        setStyleSheet(QStringLiteral("QPushButton { border: 0; background: transparent; }"));
    }

  protected:
    void keyPressEvent(QKeyEvent *event) override {
        QPushButton::keyPressEvent(event);
        // Letters typed while the eye has the keyboard are not the password's: they stop here
        // instead of travelling up to a widget that might take them.
        if (!event->isAccepted() && !event->text().isEmpty() && event->text().at(0).isPrint())
            event->accept();
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            painter.setPen(QPen(Styles::accentGreen, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
        // Grey at 70 % opacity.
        QColor grey(0x75, 0x75, 0x75);
        grey.setAlphaF(0.7);
        QPen pen(grey, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPointF c = QRectF(rect()).center();
        QPainterPath eye;
        eye.moveTo(c.x() - 8, c.y());
        eye.quadTo(c.x(), c.y() - 8, c.x() + 8, c.y());
        eye.quadTo(c.x(), c.y() + 8, c.x() - 8, c.y());
        painter.drawPath(eye);
        painter.drawEllipse(c, 2.6, 2.6);
        if (m_edit->echoMode() != QLineEdit::Normal)
            painter.drawLine(QPointF(c.x() - 7, c.y() + 7), QPointF(c.x() + 7, c.y() - 7));
    }

  private:
    QLineEdit *m_edit;
};
} // namespace

WidgetPasswordField::WidgetPasswordField(const QString &iconPath, const QString &hintText,
                                         QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = FieldEdit::make(hintText, true, this);
    m_edit->setAccessibleName(hintText);
    setFocusProxy(m_edit);
    layout->addWidget(m_edit);

    int leftMargin = 0;
    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(m_edit);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        const QSize size(14, 14);
        icon->setPixmap(assetPixmap(iconPath, size));
        icon->setFixedSize(size);
        icon->move(12, (FieldEdit::height - size.height()) / 2);
        leftMargin = size.width() + 10;
    }
    // Over the entry's right end but not inside the entry: a key the button does not use would
    // otherwise travel up to the entry and be typed into the password that was left.
    m_toggle = new VisibilityButton(m_edit, this);
    m_toggle->raise();
    m_edit->setTextMargins(FieldEdit::textMargins(leftMargin, m_toggle->width()));
    m_edit->installEventFilter(this);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setObscured(!isObscured()); });
    setObscured(true);
}

void WidgetPasswordField::setObscured(bool obscured) {
    const bool changed = obscured != isObscured();
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    m_toggle->setAccessibleName(obscured
                                    ? QStringLiteral("Show %1").arg(m_edit->placeholderText())
                                    : QStringLiteral("Hide %1").arg(m_edit->placeholderText()));
    m_toggle->setToolTip(obscured ? QStringLiteral("Show") : QStringLiteral("Hide"));
    m_toggle->update();
    if (changed) emit obscuredChanged(obscured);
}

bool WidgetPasswordField::eventFilter(QObject *watched, QEvent *event) {
    // The button sits over the entry at its right end, wherever the entry goes.
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_toggle->move(m_edit->x() + m_edit->width() - m_toggle->width() - 6,
                       m_edit->y() + (m_edit->height() - m_toggle->height()) / 2);
    return QWidget::eventFilter(watched, event);
}
