#include "widgets/custom_dialog.h"

#include "core/assets.h"
#include "utils/alerts.h"
#include "utils/styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
// HexRgb leaves out the alpha channel, so a translucent colour comes out opaque: QColor(0xDD,
// 0xDD, 0xDD) gives "#dddddd".
QString cssColor(const QColor &color) {
    return color.name(QColor::HexRgb);
}
} // namespace

// --- shared parts ------------------------------------------------------------------------------

QFont dialogFont(int pixelSize, QFont::Weight weight) {
    QFont font = Assets::font(QStringLiteral("Lato"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The role decides nothing but the five colours, which then fill one style sheet. Each role needs
// its own case, since the colours have no default value.
QPushButton *makeDialogButton(const QString &text, DialogButtonRole role, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setFont(dialogFont(14));
    button->setCursor(Qt::PointingHandCursor);
    // QPushButton answers Return and Enter only when it is default or auto-default; Space works
    // without this.
    button->setAutoDefault(true);
    QColor background, foreground, border, hover, focus;
    switch (role) {
    case DialogButtonRole::Cancel:
        background = Qt::white;
        foreground = Qt::black;
        border = QColor(0xDD, 0xDD, 0xDD);
        hover = QColor(0xF2, 0xF2, 0xF2);
        focus = Styles::accentGreen;
        break;
    case DialogButtonRole::Confirm:
        background = Styles::accentGreen;
        foreground = Qt::white;
        border = background;
        // darker(108) divides the brightness by 1.08, about 7 % darker; the 135 used for the focus
        // border gives about 26 %, enough to stand out from the fill.
        hover = background.darker(108);
        focus = background.darker(135);
        break;
    case DialogButtonRole::Destructive:
        background = Styles::destructiveColor;
        foreground = Qt::white;
        border = background;
        hover = background.darker(108);
        focus = background.darker(135);
        break;
    }
    // The focused border is the focus mark; without "outline: none" the style would also draw
    // its focus rectangle, in the window colour, inside the button (a dark box on the white
    // "Cancel" of the dark theme).
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %3;"
                       " border-radius: 5px; padding: 6px 18px; min-width: 56px; outline: none; }"
                       "QPushButton:hover { background: %4; }"
                       "QPushButton:pressed { background: %4; }"
                       "QPushButton:focus { border-color: %5; }")
            .arg(cssColor(background), cssColor(foreground), cssColor(border), cssColor(hover),
                 cssColor(focus)));
    return button;
}

QLabel *makeDialogHeading(const QString &text, QWidget *parent) {
    auto *heading = new QLabel(Utils::elideForDisplay(text), parent);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    // Markup in the text is shown as typed instead of being interpreted.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(dialogFont(16));
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(cssColor(Styles::getSettingTextColor())));
    return heading;
}

// --- ClampedTextLabel ------------------------------------------------------------------------

ClampedTextLabel::ClampedTextLabel(int maxLines, QWidget *parent)
    : QWidget(parent), m_maxLines(maxLines), m_color(Styles::getSettingTextColor()) {
    // Wrapping makes the height depend on the width, so the layout has to ask heightForWidth()
    // instead of relying on the size hint alone.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedTextLabel::setText(const QString &fullText) {
    // Only a few lines are drawn; laying out a text of megabytes to find them would freeze the
    // window.
    const QString text = Utils::elideForDisplay(fullText, qsizetype(m_maxLines) * 200);
    // The shortened texts are compared, so setting the same text again costs neither a new layout
    // nor a repaint.
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    // The size hints depend on the text, so the layout must ask again. The repaint is requested
    // separately because the new text may need exactly the same size.
    updateGeometry();
    update();
}

void ClampedTextLabel::setColor(const QColor &color) {
    m_color = color;
    update();
}

QStringList ClampedTextLabel::linesForWidth(int width) const {
    QStringList lines;
    if (m_text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    // A single word wider than the label, such as a long path, is broken inside the word instead
    // of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int cutAt = -1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line holds no text until its width is set, so this must come before textStart() and
        // textLength() are used.
        line.setLineWidth(width);
        // With a limit of one line this holds on the first pass (0 == 0), and the whole text
        // becomes one elided line.
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes everything that is left, cut to fit.
            cutAt = line.textStart();
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (cutAt >= 0) {
        QString rest = m_text.mid(cutAt);
        // The rest is drawn as one line, so its line breaks become spaces.
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Text that fits comes back unchanged, so an ellipsis is added only when something was
        // really cut.
        lines << fontMetrics().elidedText(rest.trimmed(), Qt::ElideRight, width);
    }
    return lines;
}

// Judged by the last line at the current width, so the answer can change after a resize.
bool ClampedTextLabel::isClamped() const {
    const QStringList lines = displayedLines();
    return !lines.isEmpty() && lines.last().endsWith(QChar(0x2026));
}

// Counts at least one line, so an empty label keeps the height of one; three lines at a spacing of
// 18 give 54.
int ClampedTextLabel::heightForWidth(int width) const {
    return qMax(1, int(linesForWidth(width).size())) * fontMetrics().lineSpacing();
}

QSize ClampedTextLabel::sizeHint() const {
    // The spare pixel keeps a text that just fits from being wrapped by rounding.
    const int natural = fontMetrics().horizontalAdvance(m_text) + 1;
    // A text 900 pixels wide asks for 480 and for the height of its wrapped lines at that width.
    const int width = qMin(natural, 480);
    return {width, heightForWidth(width)};
}

// A minimum width of zero lets a layout narrow the label freely; the text then wraps or is cut.
QSize ClampedTextLabel::minimumSizeHint() const {
    return {0, fontMetrics().lineSpacing()};
}

void ClampedTextLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    const int lineHeight = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString &line : linesForWidth(width())) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

// --- CustomDialog --------------------------------------------------------------------------

CustomDialog::CustomDialog(QWidget *parent) : DialogFrame(0.6, parent) {
    setObjectName(QStringLiteral("signOutDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(22);
    layout->addWidget(
        makeDialogHeading(QStringLiteral("Are you sure you want to sign out?"), this));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto *cancel = makeDialogButton(QStringLiteral("Cancel"), DialogButtonRole::Cancel, this);
    auto *signOut = makeDialogButton(QStringLiteral("Sign Out"), DialogButtonRole::Confirm, this);
    buttons->addWidget(cancel);
    buttons->addWidget(signOut);
    layout->addLayout(buttons);
    // Backing out is the safe answer for a stray Enter.
    setFocusProxy(cancel);

    connect(cancel, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this)) navigator->pop();
    });
    connect(signOut, &QPushButton::clicked, this, &CustomDialog::signOutConfirmed);
}

CustomDialog *CustomDialog::open(QWidget *from) {
    Navigator *navigator = Navigator::of(from);
    if (!navigator) return nullptr;
    auto *dialog = new CustomDialog;
    navigator->push(dialog, routeOptions);
    return dialog;
}
