/*
 * Builds a strip of four welcome pages and keeps one index, m_current, that decides which page is
 * in view, which arrows are visible and which dot is green. An arrow click goes through
 * previousPage or nextPage to onPageChanged, which stores the index, loads the picture, starts the
 * slide and refreshes arrows and dots. Children are found again by object name inside their page,
 * so the names set in buildPage and the names used in the lookups must stay the same.
 */
#include "screens/auth/screen_left_side_panel.h"

#include "utils/styles.h"
#include "utils/text_animator.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/page_strip.h"
#include "widgets/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// UTF-8 literals that become QStrings only when used: the two texts when the page is built, the
// picture's path when showPicture loads it.
struct WelcomePage {
    const char *title;
    const char *text;
    const char *picture;
};

const char *const pasteText = "Click the + button to paste the last copied text on your phone. "
                              "It will now be shared on your clipboard";

// Entry i fills page i, so the order here is the order on screen. An entry left out would still
// compile and leave null pointers at the end of the array.
const WelcomePage welcomePages[ScreenLeftSidePanel::pageCount] = {
    {"Install Relavo on all your devices ", pasteText, "assets/images/sectionFirst.png"},
    {"Save data to your clipboard easily", pasteText, "assets/images/sectionSecond.png"},
    {"Use Relavo Scanner to scan anything with text on it",
     "Simply point your camera at anything that has text on it and Relavo will magically grab "
     "the text out of it!",
     "assets/images/sectionThird.png"},
    {"Tap on any of your saved clips to copy",
     "You can tap on any clip to copy them back, edit them or share them",
     "assets/images/sectionForth.png"},
};

// Side of the square an arrow takes up; its 28 px icon leaves room for the focus circle around it.
constexpr int arrowSlot = 48;
// The welcome pictures' side: their label keeps the room before the picture comes.
constexpr int pictureSide = 180;
constexpr int dotSize = 9;
// Kept on both sides of a dot, so a dot's cell is 9 + 2 * 6 = 21 px wide.
constexpr int dotGap = 6;

// The row of dots: the current page's dot green, the others grey.
class Dots : public QWidget {
  public:
    explicit Dots(const ScreenLeftSidePanel *panel, QWidget *parent)
        : QWidget(parent), m_panel(panel) {
        // Four cells of 21 px make the row 84 px wide and 21 px high.
        setFixedSize(ScreenLeftSidePanel::pageCount * (dotSize + 2 * dotGap), dotSize + 2 * dotGap);
    }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Asked for at each paint, so the row keeps no index of its own and a plain update() is
        // enough after a page change.
        const QList<QColor> colors = m_panel->dotColors();
        for (int i = 0; i < colors.size(); ++i) {
            painter.setBrush(colors[i]);
            // Dots start at 6, 27, 48 and 69; the last ends at 78, which leaves the same gap of 6
            // before the edge at 84.
            painter.drawEllipse(
                QRectF(dotGap + i * (dotSize + 2 * dotGap), dotGap, dotSize, dotSize));
        }
    }

  private:
    // Not owned. The panel is also this widget's parent and so lives at least as long.
    const ScreenLeftSidePanel *m_panel;
};
} // namespace

// The order matters: the pages must be in the pager before showPicture looks for a label in them,
// and m_dots must exist before rebuild calls update() on it.
ScreenLeftSidePanel::ScreenLeftSidePanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("leftSidePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Equal stretches here and at the end keep the strip and the dots vertically centred.
    layout->addStretch(1);
    m_pager = new PageStrip(Qt::Horizontal, pageCount, this);
    m_pager->setMinimumHeight(360);
    for (int i = 0; i < pageCount; ++i)
        m_pager->setPage(i, buildPage(i, QString::fromUtf8(welcomePages[i].title),
                                      QString::fromUtf8(welcomePages[i].text)));
    layout->addWidget(m_pager, 0);
    // The first page is never announced through onPageChanged, so its picture is loaded here.
    showPicture(m_current);
    m_dots = new Dots(this, this);
    layout->addWidget(m_dots, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // With m_current at 0 this hides the left arrows from the start.
    rebuild();
}

namespace {
// A page arrow: its picture alone, in a dotted green circle while it has the keyboard focus.
class ArrowButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    // The base class's painting is not called, so no button frame appears and the focus mark has
    // to be drawn here; without it a keyboard user could not see which arrow is active.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            painter.setPen(QPen(Styles::accentGreen, 1, Qt::DotLine));
            // The half pixel inset keeps the 1 px line inside the widget: at 48 px the ellipse
            // runs from 0.5 to 47.5.
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        // Centres the icon: (48 - 28) / 2 leaves 10 px on each side.
        const QRect place(
            QPoint((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2),
            iconSize());
        icon().paint(&painter, place);
    }
};
} // namespace

// Returns a page without a parent, which the constructor hands to the pager at once. Every page
// has its own arrows, picture and lines under the same object names, so a lookup must start from
// one page and not from the whole panel.
QWidget *ScreenLeftSidePanel::buildPage(int index, const QString &title, const QString &text) {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("welcomePage%1").arg(index));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(14);
    column->addStretch(1);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    const auto arrow = [page](const QString &name, const QString &asset) {
        auto *button = new ArrowButton(page);
        button->setObjectName(name);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(QIcon(assetPixmap(asset, QSize(28, 28))));
        button->setIconSize(QSize(28, 28));
        button->setFixedSize(arrowSlot, arrowSlot);
        return button;
    };
    auto *left =
        arrow(QStringLiteral("leftArrow"), QStringLiteral("assets/images/leftSection.png"));
    left->setAccessibleName(QStringLiteral("Previous"));
    connect(left, &QPushButton::clicked, this, &ScreenLeftSidePanel::previousPage);
    auto *right =
        arrow(QStringLiteral("rightArrow"), QStringLiteral("assets/images/rightSection.png"));
    right->setAccessibleName(QStringLiteral("Next"));
    connect(right, &QPushButton::clicked, this, &ScreenLeftSidePanel::nextPage);
    // The arrows hide but keep their slots, so the picture never moves.
    for (QPushButton *button : {left, right}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    auto *image = new QLabel(page);
    image->setObjectName(QStringLiteral("welcomePicture"));
    // The picture itself comes when its page is first shown (showPicture).
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(pictureSide, pictureSide);
    row->addStretch(1);
    row->addWidget(left);
    // The arrows have a fixed size and no stretch, so they stay next to the picture's label while
    // the label and the outer edges share the width.
    row->addWidget(image, 2);
    row->addWidget(right);
    row->addStretch(1);
    column->addLayout(row);

    auto *titleLine = TextAnimator::animationTypingText(title, typingRepeats, page);
    titleLine->setObjectName(QStringLiteral("welcomeTitle"));
    titleLine->setAlignment(Qt::AlignCenter);
    // Reserves a height that does not depend on how much text the label holds at the moment.
    titleLine->setMinimumHeight(44);
    titleLine->setFont(Styles::currentTheme().bodyMedium.withSize(16).font());
    column->addWidget(titleLine);

    auto *textLine = TextAnimator::animationTypingText(text, typingRepeats, page);
    textLine->setObjectName(QStringLiteral("welcomeText"));
    textLine->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    textLine->setMinimumHeight(60);
    QFont light(QStringLiteral("Roboto"));
    light.setPixelSize(14);
    light.setWeight(QFont::Light);
    textLine->setFont(light);
    setTextColour(textLine, Styles::secondaryGrey);
    column->addWidget(textLine);
    column->addStretch(1);
    return page;
}

// Stops at the first page instead of wrapping round.
void ScreenLeftSidePanel::previousPage() {
    if (m_current > 0) onPageChanged(m_current - 1);
}

// The last step taken is from index 2 to 3; at 3 the call does nothing.
void ScreenLeftSidePanel::nextPage() {
    if (m_current < pageCount - 1) onPageChanged(m_current + 1);
}

// Expects an index from 0 to pageCount - 1, which both callers ensure. m_current is set first
// because rebuild and dotColors read it, and the picture is loaded before the slide starts so that
// the page does not come in empty.
void ScreenLeftSidePanel::onPageChanged(int index) {
    m_current = index;
    showPicture(index);
    m_pager->animateToPage(index);
    rebuild();
}

// Does nothing when the page or its label is not found, or when the label already has a picture,
// so going back to a page does not load it again. The number also indexes welcomePages and must be
// in its range.
void ScreenLeftSidePanel::showPicture(int page) {
    // Pictures are read for the pages the user goes to, not for all four at once.
    QWidget *p = m_pager->page(page);
    auto *image = p ? p->findChild<QLabel *>(QStringLiteral("welcomePicture")) : nullptr;
    if (!image || !image->pixmap().isNull()) return;
    image->setPixmap(assetPixmap(QString::fromUtf8(welcomePages[page].picture),
                                 QSize(pictureSide, pictureSide)));
}

// Updates the arrows of all pages, not only the current one, since the page being left can still
// be in view during the slide.
void ScreenLeftSidePanel::rebuild() {
    // The arrows follow the current index, not the page's own place.
    for (int i = 0; i < pageCount; ++i) {
        if (auto *left = leftArrow(i)) left->setVisible(m_current >= 1);
        // The 2 is the last index with a page after it, pageCount - 2, and has to follow any
        // change of pageCount.
        if (auto *right = rightArrow(i)) right->setVisible(m_current <= 2);
    }
    m_dots->update();
}

// Returns one colour for each page, with exactly one green as long as m_current is a valid index;
// at index 1 that is grey, green, grey, grey.
QList<QColor> ScreenLeftSidePanel::dotColors() const {
    QList<QColor> colors;
    for (int i = 0; i < pageCount; ++i)
        colors << (i == m_current ? Styles::accentGreen : QColor(0xC4, 0xC4, 0xC4));
    return colors;
}

// Null when the pager has no such page or the page has no such child, so callers test the result
// as rebuild does. The three lookups below work the same way.
QPushButton *ScreenLeftSidePanel::leftArrow(int page) const {
    QWidget *p = m_pager->page(page);
    return p ? p->findChild<QPushButton *>(QStringLiteral("leftArrow")) : nullptr;
}

QPushButton *ScreenLeftSidePanel::rightArrow(int page) const {
    QWidget *p = m_pager->page(page);
    return p ? p->findChild<QPushButton *>(QStringLiteral("rightArrow")) : nullptr;
}

TypingLabel *ScreenLeftSidePanel::titleLine(int page) const {
    QWidget *p = m_pager->page(page);
    return p ? p->findChild<TypingLabel *>(QStringLiteral("welcomeTitle")) : nullptr;
}

TypingLabel *ScreenLeftSidePanel::textLine(int page) const {
    QWidget *p = m_pager->page(page);
    return p ? p->findChild<TypingLabel *>(QStringLiteral("welcomeText")) : nullptr;
}

// The theme is asked for at each paint, so nothing about it is stored here.
void ScreenLeftSidePanel::paintEvent(QPaintEvent *) {
    // The account page paints the soft gradient behind the panel; in the dark theme the panel
    // sits on the primary colour.
    if (!Styles::isDarkThemeInForce()) return;
    QPainter painter(this);
    painter.fillRect(rect(), Styles::currentTheme().primaryColor);
}
