#include "screens/home/clips/clip_editor_bar.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVariant>

namespace {
constexpr QSize newClipIcon(20, 20);
constexpr QSize menuItemIcon(22, 22);

// A picture made at the size the bar draws it, not kept whole and scaled at every paint.
QIcon pictureIcon(const QString &picture, QSize size) {
    return QIcon(
        assetPixmap(QStringLiteral("assets/images/") + picture + QStringLiteral(".png"), size));
}
} // namespace

ClipEditorBar::ClipEditorBar(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("clipEditorBar"));
    setAutoFillBackground(true);
    auto *barLayout = new QHBoxLayout(this);
    barLayout->setContentsMargins(12, 6, 12, 6);
    barLayout->setSpacing(6);
    m_newClip = new QToolButton(this);
    m_newClip->setAutoRaise(true);
    m_newClip->setIcon(pictureIcon(QStringLiteral("edit"), newClipIcon));
    m_newClip->setIconSize(newClipIcon);
    m_newClip->setToolTip(QStringLiteral("New Clip (Ctrl+N)"));
    m_newClip->setAccessibleName(QStringLiteral("New Clip"));
    m_newClip->setAccessibleDescription(QStringLiteral("Starts an empty note"));
    m_newClip->setProperty("picture", QStringLiteral("edit"));
    m_newClip->setCursor(Qt::PointingHandCursor);
    connect(m_newClip, &QToolButton::clicked, this, &ClipEditorBar::newClipClicked);
    barLayout->addWidget(m_newClip);
    barLayout->addStretch(1);
    m_copyItem = buildMenuItem(QStringLiteral("Copy Clip"), QStringLiteral("cpy"),
                               &ClipEditorBar::copyClicked);
    m_copyItem->setProperty("shortcutText", QStringLiteral("Ctrl+Shift+C"));
    m_favItem = buildMenuItem(QStringLiteral("Add to favourite"), QStringLiteral("fv"),
                              &ClipEditorBar::favouriteClicked);
    m_lockItem = buildMenuItem(QStringLiteral("Enable Encryption "), QStringLiteral("ulk"),
                               &ClipEditorBar::lockClicked);
    m_deleteItem = buildMenuItem(QStringLiteral("Delete"), QStringLiteral("dlt"),
                                 &ClipEditorBar::deleteClicked);
    m_saveItem =
        buildMenuItem(QStringLiteral("Save"), QStringLiteral("save"), &ClipEditorBar::saveClicked);
    m_saveItem->setProperty("shortcutText", QStringLiteral("Ctrl+S"));
    for (QToolButton *item : menuItems())
        barLayout->addWidget(item);
}

QList<QToolButton *> ClipEditorBar::menuItems() const {
    return {m_copyItem, m_favItem, m_lockItem, m_deleteItem, m_saveItem};
}

QToolButton *ClipEditorBar::buildMenuItem(const QString &tooltip, const QString &picture,
                                          void (ClipEditorBar::*clicked)()) {
    auto *item = new QToolButton(this);
    item->setAutoRaise(true);
    item->setIconSize(menuItemIcon);
    // Four pixels of room around the picture, beside the button's own.
    item->setFixedSize(menuItemIcon + QSize(13, 13));
    item->setCursor(Qt::PointingHandCursor);
    setMenuItem(item, tooltip, picture);
    connect(item, &QToolButton::clicked, this, clicked);
    return item;
}

void ClipEditorBar::setMenuItem(QToolButton *item, const QString &tooltip, const QString &picture) {
    // A screen reader hears what the tooltip says; the tooltip adds the key that does the same.
    item->setAccessibleName(tooltip.trimmed());
    const QString keys = item->property("shortcutText").toString();
    item->setToolTip(keys.isEmpty()
                         ? tooltip
                         : tooltip.trimmed() + QStringLiteral(" (") + keys + QStringLiteral(")"));
    if (item->property("picture").toString() != picture) {
        item->setIcon(pictureIcon(picture, menuItemIcon));
        item->setProperty("picture", picture);
    }
}

void ClipEditorBar::setActionsVisible(bool visible) {
    m_newClip->setVisible(visible);
    for (QToolButton *item : menuItems())
        item->setVisible(visible);
}

void ClipEditorBar::showState(bool hasText, bool favourite, bool locked) {
    setMenuItem(m_copyItem, QStringLiteral("Copy Clip"),
                hasText ? QStringLiteral("cpyClr") : QStringLiteral("cpy"));
    setMenuItem(m_favItem,
                favourite ? QStringLiteral("Remove favourite") : QStringLiteral("Add to favourite"),
                favourite ? QStringLiteral("fvClr") : QStringLiteral("fv"));
    setMenuItem(m_lockItem,
                locked ? QStringLiteral("Disable Encryption")
                       : QStringLiteral("Enable Encryption "),
                locked ? QStringLiteral("lck") : QStringLiteral("ulk"));
    setMenuItem(m_saveItem, QStringLiteral("Save"),
                hasText ? QStringLiteral("saveClr") : QStringLiteral("save"));
}

void ClipEditorBar::setDarkTheme(bool dark) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, dark ? Styles::darkDialogColor : QColor(Qt::white));
    setPalette(colours);
}
