#include "screens/auth/account_page.h"

#include "screens/auth/screen_left_side_panel.h"
#include "utils/styles.h"
#include "widgets/busy_button.h"
#include "widgets/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

AccountPage::AccountPage(QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new ScreenLeftSidePanel(m_left);
    leftLayout->addWidget(m_panel);
    row->addWidget(m_left, 4);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("accountScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The fields inside take the keyboard; the area itself is no stop on the Tab chain.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    auto *centre = new QVBoxLayout(content);
    centre->setContentsMargins(20, 16, 20, 16);
    // This stretch and the equal one after the column centre it vertically. When the window is too
    // low both shrink to nothing and the area scrolls.
    centre->addStretch(1);
    // A widget of its own, so that resizeEvent() can fix the column's width without touching the
    // margins around it.
    m_columnHost = new QWidget(content);
    m_column = new QVBoxLayout(m_columnHost);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    centre->addWidget(m_columnHost, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    scroll->setWidget(content);
    // The page's own background shows through the scrolling column.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    row->addWidget(scroll, 3);
}

QLabel *AccountPage::addHeading(const QString &text) {
    auto *label = new QLabel(text, m_columnHost);
    label->setObjectName(QStringLiteral("pageHeading"));
    // The font is read from the theme once, when the label is made; nothing here sets it again if
    // the theme changes later.
    label->setFont(Styles::currentTheme().bodyMedium.withSize(22).withWeight(QFont::Medium).font());
    m_column->addWidget(label);
    return label;
}

QLabel *AccountPage::addSubtitle(const QString &text) {
    auto *label = new QLabel(text, m_columnHost);
    label->setObjectName(QStringLiteral("pageSubtitle"));
    label->setWordWrap(true);
    label->setFont(Styles::currentTheme().bodyMedium.withSize(11).font());
    setTextColour(label, Styles::secondaryGrey);
    m_column->addWidget(label);
    m_column->addSpacing(12);
    return label;
}

QPushButton *AccountPage::addBackArrow() {
    auto *back = new QPushButton(QStringLiteral("\u2039"), m_columnHost);
    back->setObjectName(QStringLiteral("backArrow"));
    // The button's text is only an angle mark, so a screen reader needs a real word.
    back->setAccessibleName(QStringLiteral("Back"));
    back->setFlat(true);
    // Outside a dialog a push button ignores Enter unless autoDefault is on; without this, only
    // Space would press the focused arrow.
    back->setAutoDefault(true);
    back->setCursor(Qt::PointingHandCursor);
    QFont arrowFont(QStringLiteral("Roboto"));
    arrowFont.setPixelSize(25);
    back->setFont(arrowFont);
    back->setFixedSize(32, 32);
    // The arrow takes the theme's text colour, which a flat button would not.
    back->setStyleSheet(
        QStringLiteral("QPushButton { border: 0; background: transparent; color: %1; }"
                       "QPushButton:focus { color: #7ACB00; }")
            .arg(Styles::getSettingTextColor().name()));
    m_column->addWidget(back, 0, Qt::AlignLeft);
    return back;
}

// Both callbacks are taken by value and moved on into the row, so this page keeps no copy of them.
void AccountPage::addCodeRow(FourDigitCode::Boxes &boxes, WidgetDigitBox::CodeChanged changed,
                             std::function<void(const QString &code)> pasted) {
    m_column->addSpacing(6);
    m_column->addLayout(
        FourDigitCode::makeRow(boxes, m_columnHost, std::move(changed), std::move(pasted)));
    m_column->addSpacing(16);
}

QPushButton *AccountPage::addFooterLink(const QString &line, const QString &link) {
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    // Equal stretches on both sides keep the line and its link together in the middle of the
    // column.
    row->addStretch(1);
    auto *label = new QLabel(line, m_columnHost);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(12);
    label->setFont(font);
    row->addWidget(label);
    QPushButton *button = makeLinkButton(link, 12, m_columnHost);
    row->addWidget(button);
    row->addStretch(1);
    m_column->addSpacing(6);
    m_column->addLayout(row);
    return button;
}

void AccountPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The width comes from the whole window rather than from this page, but it is worked out again
    // only when the page itself is resized.
    const int width = window() ? window()->width() : this->width();
    // The first division is in whole pixels: a window 1001 wide gives 500, then 500 / 1.4 = 357.
    // Below 616 the lower limit of 220 takes over.
    m_columnHost->setFixedWidth(qMax(220, int(width / 2 / 1.4)));
}

void AccountPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const ThemeData &theme = Styles::currentTheme();
    // The whole page is filled first, since the gradient then covers only the left part.
    painter.fillRect(rect(), theme.scaffoldBackgroundColor);
    const QRect left = m_left->geometry();
    // The radius is three quarters of the longer side. For a left part of 800 x 600 that is 600,
    // while the corners lie 500 from the centre, so they stop short of the end colour.
    QRadialGradient gradient(left.center(), qMax(left.width(), left.height()) * 0.75);
    if (theme.dark) {
        gradient.setColorAt(0, theme.primaryColor.lighter(130));
        gradient.setColorAt(1, theme.primaryColor);
    } else {
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, QColor(0xE9, 0xE9, 0xE9));
    }
    painter.fillRect(left, gradient);
}
