/*
 * Paints and runs the narrow bar of buttons at the left of the frame. Every button takes its width
 * from one measurement of the labels and draws its icon through one shared cache of tinted
 * pictures. A click, or a state set from outside, leaves the rail as entryChosen; the selection
 * itself comes back in through NavigationRail::setSelected(), which sets the buttons with their
 * signals blocked so that the answer is not taken for a new choice. The owner must therefore
 * answer entryChosen with setSelected(), or the old entry stays marked.
 */
#include "screens/home/navigation_rail.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The labels and the unselected section icons use navGrey; the plus picture has its own, slightly
// darker grey while it is not green.
const QColor navGrey{0xA4, 0xA1, 0xA1};
const QColor iconGrey{0x9E, 0x9E, 0x9E};

QFont labelFont() {
    QFont font(QStringLiteral("Roboto"));
    font.setPointSize(10);
    return font;
}

// 60 wide, or wider where a label would be cut ("Favourites" in 10-point Roboto needs a little
// more than 60 on most screens).
int railWidth() {
    const QFontMetrics metrics(labelFont());
    int widest = 0;
    // These are the texts the buttons below are given. A label that is renamed or added there has
    // to be changed here too, or it is not measured and may be cut.
    for (const char *label : {"Clips", "Favourites", "Settings", "Add"})
        widest = qMax(widest, metrics.horizontalAdvance(QString::fromLatin1(label)));
    // The 10 leaves 5 pixels on each side of the widest label: one of 57 pixels gives a rail of
    // 67, one of 45 stays at the minimum of 60.
    return qMax(60, widest + 10);
}

// Made once per picture, size, colour and pixel ratio: the rail repaints on every copy.
QPixmap tintedPicture(const QString &asset, QSize size, const QColor &color, qreal ratio) {
    // Shared by all buttons and never emptied; it stays small because the rail uses few pictures,
    // sizes and colours. QPixmap belongs to the GUI thread, so this may be called only from
    // painting code there.
    static QHash<QString, QPixmap> made;
    // Everything that changes the pixels must be part of the key. Without the ratio, for instance,
    // a window moved to a screen of another density would get the picture made for the first one.
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(asset)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba())
                            .arg(ratio);
    if (const auto found = made.constFind(key); found != made.constEnd()) return *found;
    const QPixmap pixmap = tintedPixmap(asset, size, color, ratio);
    // A picture that could not be made is not remembered, so the next repaint tries again; until
    // then the callers draw the label alone.
    if (pixmap.isNull()) return {};
    made.insert(key, pixmap);
    return pixmap;
}

// An icon over a label, centred in the button.
void paintIconAndLabel(QWidget *widget, const QString &asset, QSize iconSize, const QString &label,
                       const QColor &color, bool indicator) {
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(labelFont());
    // Icon, a gap of 2 and one line of text form a block that is centred as a whole. In a button
    // 58 high, a 25-pixel icon and a 15-pixel line make 42, so the icon starts at 8 and the text
    // at 35.
    const int blockHeight = iconSize.height() + 2 + metrics.height();
    const int top = (widget->height() - blockHeight) / 2;
    // Drawn before the icon so that it lies beneath it. It is 48 wide and reaches 4 pixels above
    // and below the icon; for a 25-pixel icon that is 33 high, and half the height as radius makes
    // the ends round.
    if (indicator) {
        // The rail's selection indicator: a pill behind the icon.
        const QRectF pill(widget->width() / 2.0 - 24, top - 4, 48, iconSize.height() + 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Styles::lightNavbarIndicatorColor);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    const QPixmap pixmap = tintedPicture(asset, iconSize, color, widget->devicePixelRatioF());
    if (!pixmap.isNull()) painter.drawPixmap((widget->width() - iconSize.width()) / 2, top, pixmap);
    painter.setFont(labelFont());
    painter.setPen(color);
    painter.drawText(QRect(0, top + iconSize.height() + 2, widget->width(), metrics.height()),
                     Qt::AlignCenter, label);
}

// Where the keyboard is on the navigation bar.
void paintFocusRing(QPainter &painter, const QWidget *widget) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Styles::accentGreen, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and reaches 1 pixel beyond the rectangle it follows, so insets of at least
    // 1 keep the whole ring inside the widget.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(3, 1, -3, -1), 8, 8);
}
} // namespace

WidgetNavbarIcon *WidgetNavbarIcon::icon(const QString &asset, int width, int height,
                                         const QString &label, QWidget *parent) {
    // The constructor is private, so this is how entries are made; the parent owns the new button.
    return new WidgetNavbarIcon(asset, QSize(width, height), label, parent);
}

WidgetNavbarIcon::WidgetNavbarIcon(const QString &asset, QSize iconSize, const QString &label,
                                   QWidget *parent)
    : QAbstractButton(parent), m_asset(asset), m_iconSize(iconSize) {
    setText(label);
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(railWidth(), 58);
    // Tab reaches it, a click does not take the keyboard away from the note.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    setToolTip(label);
}

void WidgetNavbarIcon::setSelected(bool selected) {
    // An unchanged entry causes neither a repaint nor a notice, so the rail can call this for all
    // entries at each update.
    if (selected == isChecked()) return;
    {
        // Without the blocker, toggled would reach the rail's handler and report a selection made
        // by the program as a choice of the user.
        const QSignalBlocker blocker(this);
        setChecked(selected);
    }
    update();
    AccessibleControl::notifySelectionChanged(this);
}

void WidgetNavbarIcon::paintEvent(QPaintEvent *) {
    // The helper's painter is destroyed when it returns. The painter for the focus ring may be
    // opened only after that, since a widget takes one active painter at a time.
    paintIconAndLabel(this, m_asset, m_iconSize, text(), isChecked() ? Styles::brandGreen : navGrey,
                      isChecked());
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusRing(painter, this);
    }
}

WidgetAddButton::WidgetAddButton(QWidget *parent) : QAbstractButton(parent) {
    setText(QStringLiteral("Add"));
    setToolTip(QStringLiteral("Add New Clip"));
    setAccessibleName(QStringLiteral("Add New Clip"));
    setAccessibleDescription(QStringLiteral("Adds the text on the clipboard as a new clip"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(railWidth(), 52);
    setFocusPolicy(Qt::TabFocus);
}

void WidgetAddButton::setGreen(bool green) {
    // The state is set again at each rail update and each capture state change; only a real change
    // costs a repaint.
    if (green == m_green) return;
    m_green = green;
    update();
}

void WidgetAddButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(labelFont());
    // Like the entries but without the gap of 2: in a height of 52, the 30-pixel picture and a
    // 15-pixel line leave 7, so the picture starts at 3.
    const int top = (height() - 30 - metrics.height()) / 2;
    const QPixmap pixmap =
        tintedPicture(QStringLiteral("assets/images/plus.png"), QSize(30, 30),
                      m_green ? Styles::brandGreen : iconGrey, devicePixelRatioF());
    if (!pixmap.isNull()) painter.drawPixmap((width() - 30) / 2, top, pixmap);
    painter.setFont(labelFont());
    painter.setPen(m_green ? Styles::brandGreen : navGrey);
    painter.drawText(QRect(0, top + 30, width(), metrics.height()), Qt::AlignCenter, text());
    if (hasFocus()) paintFocusRing(painter, this);
}

NavigationRail::NavigationRail(QWidget *parent) : QWidget(parent) {
    setFixedWidth(railWidth());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addSpacing(50);
    m_addButton = new WidgetAddButton(this);
    connect(m_addButton, &QAbstractButton::clicked, this, &NavigationRail::addClicked);
    layout->addWidget(m_addButton, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    struct Entry {
        const char *asset;
        int side;
        const char *label;
    };
    const Entry entries[] = {{"assets/images/homeTab.png", 25, "Clips"},
                             {"assets/images/bookmark.png", 20, "Favourites"},
                             {"assets/images/settingsNew.png", 20, "Settings"}};
    for (const Entry &entry : entries) {
        auto *button = WidgetNavbarIcon::icon(QString::fromLatin1(entry.asset), entry.side,
                                              entry.side, QString::fromLatin1(entry.label), this);
        // The position the button is about to get in m_entries: 0 for clips, 1 for favourites, 2
        // for settings. The frame casts it to and from NavSection, so the order of the table above
        // must match that enum.
        const int index = int(m_entries.size());
        connect(button, &QAbstractButton::clicked, this,
                [this, index] { emit entryChosen(index); });
        // Anything that sets the state directly (a screen reader's "Toggle") chooses the entry,
        // or is undone: the bar never shows a section that is not on screen.
        connect(button, &QAbstractButton::toggled, this, [this, index](bool checked) {
            // A click does not come through here, because nextCheckState() of the entry does
            // nothing. If entry 2 is switched on directly while 0 is selected, both are checked
            // until the owner answers with setSelected(2). If entry 0 is switched off instead,
            // setSelected(0) checks it again.
            if (checked)
                emit entryChosen(index);
            else
                setSelected(m_selected);
        });
        m_entries.append(button);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Takes up the free height, so the entries stay at the top and showing or hiding the label
    // below does not move them.
    layout->addStretch(1);
    // Calm on purpose: the lists still work and the channel comes back by itself; the user only
    // needs to know that other devices' changes wait until then.
    m_syncOff = new QLabel(QStringLiteral("Sync off"), this);
    m_syncOff->setObjectName(QStringLiteral("syncOffIndicator"));
    m_syncOff->setAccessibleName(QStringLiteral("Sync is off"));
    m_syncOff->setToolTip(
        QStringLiteral("Reconnecting. Clips from your other devices will appear when it is back."));
    m_syncOff->setAlignment(Qt::AlignCenter);
    m_syncOff->setWordWrap(true);
    m_syncOff->setFont(labelFont());
    QPalette syncOffPalette = m_syncOff->palette();
    syncOffPalette.setColor(QPalette::WindowText, navGrey);
    m_syncOff->setPalette(syncOffPalette);
    layout->addWidget(m_syncOff, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
}

void NavigationRail::setSelected(int index) {
    // Kept for the toggled handler, which restores this entry when one is cleared from outside.
    // Before the first call it is -1, and restoring then leaves all entries unselected.
    m_selected = index;
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setSelected(i == index);
}

void NavigationRail::setAddGreen(bool green) {
    m_addButton->setGreen(green);
}

void NavigationRail::setSyncOff(bool off) {
    // The label is not hidden when the rail is built, so the owner has to pass the current state
    // once before the rail is shown.
    m_syncOff->setVisible(off);
}
