#include "widgets/prompt_dialogs.h"

#include "utils/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor warningColor(0xEF, 0x53, 0x50);
constexpr int warningIconSize = 45;

// A warning sign with rounded corners; the exclamation mark is cut out in the dialog colour.
class WarningIcon : public QWidget {
  public:
    explicit WarningIcon(QWidget *parent) : QWidget(parent) {
        setFixedSize(warningIconSize, warningIconSize);
    }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Points are fractions of the side. With 45 the tip is at y 6.3 and the base at y 38.7;
        // the 4.5 wide pen adds 2.25 around them, so the sign stays inside the widget.
        const qreal s = warningIconSize;
        QPolygonF triangle;
        triangle << QPointF(s * 0.5, s * 0.14) << QPointF(s * 0.92, s * 0.86)
                 << QPointF(s * 0.08, s * 0.86);
        // A wide pen with round joins is what rounds the corners.
        painter.setPen(QPen(warningColor, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(warningColor);
        painter.drawPolygon(triangle);

        const QColor cutOut = Styles::getDialogBackgroundColor();
        painter.setPen(QPen(cutOut, s * 0.085, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s * 0.5, s * 0.42), QPointF(s * 0.5, s * 0.62));
        painter.setPen(Qt::NoPen);
        painter.setBrush(cutOut);
        painter.drawEllipse(QPointF(s * 0.5, s * 0.75), s * 0.05, s * 0.05);
    }
};

void push(QWidget *from, QWidget *prompt, RouteOptions options) {
    Navigator *navigator = Navigator::of(from);
    if (!navigator) {
        delete prompt;
        return;
    }
    navigator->push(prompt, options);
}

void popTop(QWidget *route) {
    if (Navigator *navigator = Navigator::of(route)) navigator->pop();
}
} // namespace

WarningPrompt::WarningPrompt(const QString &message, QWidget *parent) : DialogFrame(0.5, parent) {
    setObjectName(QStringLiteral("warningPrompt"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(22);

    m_row = new QHBoxLayout;
    m_row->setSpacing(0);
    m_row->addWidget(new WarningIcon(this), 0, Qt::AlignTop);
    m_message = new ClampedTextLabel(5, this);
    m_message->setObjectName(QStringLiteral("warningMessage"));
    m_message->setFont(dialogFont(14, QFont::Bold));
    m_message->setText(message);
    m_row->addSpacing(0); // the gap follows the window width
    m_row->addWidget(m_message, 0, Qt::AlignVCenter);
    m_row->addStretch();
    layout->addLayout(m_row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = makeDialogButton(QStringLiteral("Ok"), DialogButtonRole::Cancel, this);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    setFocusProxy(ok);
    connect(ok, &QPushButton::clicked, this, [this] { popTop(this); });
}

// Sizes the row from the window: a width of 1000 gives a 15 pixel gap and a 250 pixel message. The
// layout must be invalidated after changeSize, or it may keep using the old gap. The message keeps
// at least one pixel when the width is zero.
void WarningPrompt::applyWindowWidth(int width) {
    // The gap between the sign and the message is the row's second item.
    if (auto *gap = m_row->itemAt(1)->spacerItem()) {
        gap->changeSize(qRound(width * 0.015), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_row->invalidate();
    }
    m_message->setFixedWidth(qMax(1, qRound(width * 0.25)));
}

ConfirmExitPrompt::ConfirmExitPrompt(QWidget *parent) : DialogFrame(0.5, parent) {
    setObjectName(QStringLiteral("confirmExitPrompt"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(22);
    layout->addWidget(makeDialogHeading(
        QStringLiteral("Are you sure you want to exit from the app without updating?"), this));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto *no = makeDialogButton(QStringLiteral("No"), DialogButtonRole::Cancel, this);
    auto *yes = makeDialogButton(QStringLiteral("Yes"), DialogButtonRole::Confirm, this);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    setFocusProxy(no);
    connect(no, &QPushButton::clicked, this, [this] { popTop(this); });
    connect(yes, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->exitProgram(ProcessExit::Mode::Immediate, 0);
    });
}

void Utils::callToDisplayWarningMessage(QWidget *from, std::optional<QString> message) {
    push(from, new WarningPrompt(message.value_or(QStringLiteral("Something went wrong"))),
         WarningPrompt::routeOptions);
}

void Utils::callToDisplayConfirmExitMessage(QWidget *from) {
    push(from, new ConfirmExitPrompt, ConfirmExitPrompt::routeOptions);
}
