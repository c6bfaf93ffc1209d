#include "widgets/removal_confirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Plain text format shows titles and texts literally, even when they contain characters that look
// like markup.
QLabel *blackText(const QString &text, int pixelSize, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(dialogFont(pixelSize));
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return label;
}
} // namespace

RemovalConfirmation::RemovalConfirmation(double widthFactor, const QString &title,
                                         const QString &text, std::function<void()> onYes,
                                         QWidget *parent)
    : DialogFrame(widthFactor, parent) {
    setObjectName(QStringLiteral("removalConfirmation"));
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(26, 24, 26, 20);
    layout->setSpacing(14);
    QLabel *heading = blackText(title, 18, this);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    layout->addWidget(heading);
    if (!text.isEmpty()) {
        QLabel *body = blackText(text, 14, this);
        body->setObjectName(QStringLiteral("dialogText"));
        body->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
        layout->addWidget(body);
    }
    layout->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_no = makeDialogButton(QStringLiteral("No"), DialogButtonRole::Cancel, this);
    m_yes = makeDialogButton(QStringLiteral("Yes"), DialogButtonRole::Destructive, this);
    m_no->setAccessibleName(QStringLiteral("No"));
    m_yes->setAccessibleName(QStringLiteral("Yes"));
    buttons->addWidget(m_no);
    buttons->addWidget(m_yes);
    layout->addLayout(buttons);
    // A stray Enter must not remove anything.
    setFocusProxy(m_no);

    connect(m_no, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this)) navigator->pop();
    });
    connect(m_yes, &QPushButton::clicked, this, [onYes = std::move(onYes)] {
        if (onYes) onYes();
    });
}

RemovalConfirmation *RemovalConfirmation::open(QWidget *from, double widthFactor,
                                               const QString &title, const QString &text,
                                               std::function<void()> onYes) {
    Navigator *navigator = Navigator::of(from);
    if (!navigator) return nullptr;
    auto *dialog = new RemovalConfirmation(widthFactor, title, text, std::move(onYes));
    navigator->push(dialog, routeOptions);
    return dialog;
}

// DialogFrame's own painting is not called, which keeps the card white whatever the theme.
void RemovalConfirmation::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
