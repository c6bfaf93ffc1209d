#include "widgets/widget_clip_tile.h"

#include "core/assets.h"
#include "utils/styles.h"
#include "widgets/clip_list_model.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace {
const QColor pressedColor{0xD1, 0xF3, 0xAA};
const QColor sourceColor{0x8A, 0xD1, 0x34};
const QColor dateColor{0xC0, 0xC0, 0xC0};
const QColor dividerColor{0xE0, 0xE0, 0xE0};
const QColor lockedTextLight{0x25, 0x2C, 0x35};
const QColor loadingTrackColor{0xA7, 0xD2, 0x2A, 60};
constexpr int sidePadding = 15;
constexpr int topPadding = 10;
constexpr int bandHeight = 50;
// Previews never need more than a couple of lines, so very long clips are cut before layout.
constexpr int previewCharacters = 400;

// Shown only blurred under the lock band, never the clip's own text.
const QString fillerParagraph =
    QStringLiteral("The content of this note is kept locked until the account password is given. "
                   "Open the note and unlock it to read what it holds.");

// In the application's own family, as every other screen writes; a bare QFont would be the
// system's default.
QFont font(qreal points, QFont::Weight weight) {
    QFont f(Styles::currentTheme().bodyMedium.family);
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

bool isDark() {
    return Styles::isDarkThemeInForce();
}

const QPixmap &picture(const QString &name, int height) {
    static QHash<QString, QPixmap> cache;
    const QString key = name + QString::number(height);
    auto found = cache.find(key);
    if (found == cache.end()) {
        QPixmap pixmap = Assets::pixmap(QStringLiteral("assets/images/") + name, QSize(1, height));
        if (!pixmap.isNull()) pixmap = pixmap.scaledToHeight(height, Qt::SmoothTransformation);
        found = cache.insert(key, pixmap);
    }
    return *found;
}

// The narrowest advance of the glyphs a preview is mostly made of: no line of `width` pixels
// can show more than width / narrowest characters, so a longer text is cut before it is shaped.
int narrowestAdvance(const QFontMetrics &metrics) {
    int narrowest = metrics.averageCharWidth();
    for (const QChar c : QStringLiteral(" .,:;'|!iIjlft"))
        narrowest = std::min(narrowest, metrics.horizontalAdvance(c));
    return std::max(1, narrowest);
}

QString flattened(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Up to two lines of a preview: the first that fits, and the rest cut with an ellipsis.
int layOutLines(const QString &text, const QFont &font, int width, int charLimit,
                QString (&lines)[2]) {
    const QString flat = flattened(text.left(std::min(previewCharacters, 2 * charLimit)));
    const QFontMetrics metrics(font);
    QTextLayout layout(flat, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    int count = 0;
    if (first.isValid()) {
        first.setLineWidth(width);
        lines[count++] = metrics.elidedText(
            flat.mid(first.textStart(), first.textLength()).trimmed(), Qt::ElideRight, width);
        const QString rest = flat.mid(first.textStart() + first.textLength()).trimmed();
        if (!rest.isEmpty())
            lines[count++] = metrics.elidedText(rest.left(charLimit), Qt::ElideRight, width);
    }
    layout.endLayout();
    return count;
}

void drawLine(QPainter *painter, const QString &text, const QFont &font, const QRect &rect,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    painter->setFont(font);
    painter->drawText(rect, alignment,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

bool sameText(const std::optional<QString> &held, const std::optional<QString> &laid) {
    // An entry keeps a shared copy of what it was laid out from, so that buffer stays alive and
    // a clip whose text was replaced or changed can never point at the same one.
    if (held.has_value() != laid.has_value()) return false;
    return !held || (held->constData() == laid->constData() && held->size() == laid->size());
}

void drawLines(QPainter *painter, const QString (&lines)[2], int count, const QFont &font,
               const QRect &rect) {
    const QFontMetrics metrics(font);
    painter->setFont(font);
    for (int i = 0; i < count; ++i)
        painter->drawText(QRect(rect.left(), rect.top() + i * metrics.lineSpacing(), rect.width(),
                                metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

// A soft blur: shrinking and growing again smooths the glyphs into a grey haze.
QImage blurred(const QImage &image) {
    QImage out = image;
    for (int pass = 0; pass < 2; ++pass) {
        const QSize small(std::max(1, out.width() / 6), std::max(1, out.height() / 6));
        out = out.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return out;
}
} // namespace

WidgetClipTile::WidgetClipTile(QObject *parent)
    : QStyledItemDelegate(parent), m_titleFont(font(13, QFont::Bold)),
      m_headFont(font(12, QFont::Bold)), m_bodyFont(font(10, QFont::Bold)),
      m_footFont(font(9, QFont::Medium)),
      m_headNarrowest(narrowestAdvance(QFontMetrics(m_headFont))),
      m_bodyNarrowest(narrowestAdvance(QFontMetrics(m_bodyFont))) {}

WidgetClipTile::~WidgetClipTile() = default;

QSize WidgetClipTile::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // One height for every row, the loading row too: the view sizes all rows after its last one.
    Q_UNUSED(index);
    return {option.rect.width(), tileHeight};
}

void WidgetClipTile::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    const auto *model = qobject_cast<const ClipListModel *>(index.model());
    if (!model) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    const ClipRef clip = model->clipAt(index.row());
    if (!clip) {
        paintLoadingRow(painter, option.rect);
    } else {
        if (m_pressed.isValid() && m_pressed == index) {
            painter->fillRect(option.rect, pressedColor);
        } else if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, Styles::lightNavbarIndicatorColor);
        }
        paintClip(painter, option.rect, *clip, index);
        paintFocusRing(painter, option);
    }
    painter->restore();
}

void WidgetClipTile::paintFocusRing(QPainter *painter, const QStyleOptionViewItem &option) const {
    if (!(option.state & QStyle::State_HasFocus)) return;
    // Only while the list itself has the keyboard: a clicked tile shows its highlight instead.
    const auto *view = qobject_cast<const QWidget *>(option.widget);
    if (view && !view->hasFocus()) return;
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Styles::accentGreen, 2));
    painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 6, 6);
}

void WidgetClipTile::paintLoadingRow(QPainter *painter, const QRect &rect) const {
    // A short bar at the top of the row, right under the last tile.
    const QRect bar(rect.left(), rect.top() + 4, rect.width(), 4);
    painter->fillRect(bar, loadingTrackColor);
    painter->fillRect(QRect(bar.left(), bar.top(), bar.width() / 3, bar.height()),
                      Styles::brandGreen);
}

const WidgetClipTile::LaidOut &WidgetClipTile::laidOut(const ModelClipDetails &clip,
                                                       const QModelIndex &index, int width,
                                                       int favRoom) const {
    const bool locked = clip.isEncrypted.value_or(false);
    auto found = m_laidOut.find(&clip);
    if (found != m_laidOut.end() && found->width == width && found->favRoom == favRoom &&
        found->locked == locked && sameText(clip.content, found->content) &&
        sameText(clip.deviceOS, found->deviceOS) && sameText(clip.createdDate, found->createdDate))
        return *found;

    LaidOut entry;
    entry.content = clip.content;
    entry.deviceOS = clip.deviceOS;
    entry.createdDate = clip.createdDate;
    entry.locked = locked;
    entry.width = width;
    entry.favRoom = favRoom;
    // The date is formatted once per clip; a new width only lays it out again.
    if (found != m_laidOut.end() && sameText(clip.createdDate, found->createdDate))
        entry.date = found->date;
    else
        entry.date = QStringLiteral("  |  ") + index.data(ClipListModel::DateTextRole).toString();

    const int headWidth = width - favRoom;
    if (locked) {
        entry.head = QFontMetrics(m_titleFont)
                         .elidedText(index.data(ClipListModel::TitleRole).toString(),
                                     Qt::ElideRight, headWidth);
    } else {
        const QString preview = index.data(ClipListModel::PreviewRole).toString();
        const int headLimit = headWidth / m_headNarrowest + 2;
        entry.head =
            QFontMetrics(m_headFont)
                .elidedText(preview.left(std::min(previewCharacters, 2 * headLimit)).simplified(),
                            Qt::ElideRight, headWidth);
        entry.bodyLines =
            layOutLines(preview, m_bodyFont, width, width / m_bodyNarrowest + 2, entry.body);
    }

    // The footer keeps the date and time whole; the source line gets what room is left. Where
    // "Copied Via " and the device do not both fit, the device alone is shown, and only a device
    // that does not fit by itself is cut.
    const QFontMetrics footMetrics(m_footFont);
    const int dateWidth = std::min(footMetrics.horizontalAdvance(entry.date), width);
    const int sourceRoom = width - dateWidth - 4;
    if (sourceRoom > 0) {
        const QString line = index.data(ClipListModel::SourceLineRole).toString();
        entry.source = footMetrics.horizontalAdvance(line) <= sourceRoom
                           ? line
                           : footMetrics.elidedText(ClipListModel::deviceName(clip), Qt::ElideRight,
                                                    sourceRoom);
        entry.sourceWidth = footMetrics.horizontalAdvance(entry.source);
    }
    if (dateWidth < footMetrics.horizontalAdvance(entry.date))
        entry.date = footMetrics.elidedText(entry.date, Qt::ElideRight, dateWidth);

    // Only the rows on screen need their texts; a long scroll must not keep one per clip.
    if (m_laidOut.size() >= laidOutLimit) m_laidOut.clear();
    return *m_laidOut.insert(&clip, std::move(entry));
}

void WidgetClipTile::paintClip(QPainter *painter, const QRect &rect, const ModelClipDetails &clip,
                               const QModelIndex &index) const {
    const bool favourite = clip.isFavourite.value_or(false);
    const QColor textColor = Styles::getSettingTextColor();
    const QRect inner = rect.adjusted(sidePadding, topPadding, -sidePadding, 0);
    const QPixmap &favMark = picture(QStringLiteral("fvClr.png"), 14);
    const int favRoom = favourite ? favMark.width() + 8 : 0;
    const LaidOut &texts = laidOut(clip, index, inner.width(), favRoom);

    int y = inner.top();
    painter->setPen(textColor);
    if (texts.locked) {
        const int height = QFontMetrics(m_titleFont).height();
        painter->setFont(m_titleFont);
        painter->drawText(QRect(inner.left(), y, inner.width() - favRoom, height),
                          Qt::AlignLeft | Qt::AlignVCenter, texts.head);
        y += height + 2;
        paintLockedBody(painter, QRect(rect.left(), y, rect.width(), bandHeight));
    } else {
        const int headHeight = QFontMetrics(m_headFont).height();
        painter->setFont(m_headFont);
        painter->drawText(QRect(inner.left(), y, inner.width() - favRoom, headHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, texts.head);
        y += headHeight + 2;
        painter->setPen(Styles::secondaryGrey);
        drawLines(painter, texts.body, texts.bodyLines, m_bodyFont,
                  QRect(inner.left(), y, inner.width(), 0));
    }

    // Footer: where the clip came from and when.
    const QFontMetrics footMetrics(m_footFont);
    const int footTop = rect.bottom() - 6 - footMetrics.height();
    painter->setFont(m_footFont);
    if (!texts.source.isEmpty()) {
        painter->setPen(sourceColor);
        painter->drawText(QRect(inner.left(), footTop, texts.sourceWidth, footMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, texts.source);
    }
    painter->setPen(dateColor);
    const int dateLeft = inner.left() + (texts.source.isEmpty() ? 0 : texts.sourceWidth + 4);
    painter->drawText(QRect(dateLeft, footTop, inner.right() + 1 - dateLeft, footMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, texts.date);

    // A thin line under the tile.
    painter->setPen(QPen(dividerColor, 0.6));
    painter->drawLine(QPointF(rect.left(), rect.bottom() + 0.5),
                      QPointF(rect.right() + 1, rect.bottom() + 0.5));

    if (favourite && !favMark.isNull()) {
        painter->drawPixmap(rect.right() - 10 - favMark.width(), rect.top() + 10, favMark);
    }
}

QPixmap WidgetClipTile::blurredFiller(int width, bool dark) const {
    const quint64 key = (quint64(width) << 1) | (dark ? 1 : 0);
    if (auto found = m_fillerCache.constFind(key); found != m_fillerCache.constEnd()) return *found;
    QImage image(QSize(std::max(1, width), bandHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setPen(Styles::secondaryGrey);
        const int lineWidth = std::max(1, width - 2 * sidePadding);
        QString lines[2];
        const int count =
            layOutLines(fillerParagraph, m_bodyFont, lineWidth, previewCharacters, lines);
        drawLines(&p, lines, count, m_bodyFont, QRect(sidePadding, 6, lineWidth, 0));
    }
    const QPixmap pixmap = QPixmap::fromImage(blurred(image));
    if (m_fillerCache.size() > 8) m_fillerCache.clear();
    m_fillerCache.insert(key, pixmap);
    return pixmap;
}

void WidgetClipTile::paintLockedBody(QPainter *painter, const QRect &band) const {
    const bool dark = isDark();
    painter->drawPixmap(band.topLeft(), blurredFiller(band.width(), dark));
    const QPixmap &lock =
        picture(dark ? QStringLiteral("Lock_light.png") : QStringLiteral("Lock_dark.png"), 20);
    const QFont labelFont = font(10, QFont::Normal);
    const int labelHeight = QFontMetrics(labelFont).height();
    const int blockTop = band.top() + (band.height() - 20 - 2 - labelHeight) / 2;
    if (!lock.isNull()) painter->drawPixmap(band.center().x() - lock.width() / 2, blockTop, lock);
    painter->setPen(dark ? QColor(Qt::white) : lockedTextLight);
    drawLine(painter, lockedText, labelFont,
             QRect(band.left(), blockTop + 22, band.width(), labelHeight), Qt::AlignCenter);
}

bool WidgetClipTile::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                               const QStyleOptionViewItem &option, const QModelIndex &index) {
    // The whole footer line, for where it had to be shortened; only over the footer, so that the
    // tip never hides the preview being read.
    if (event->type() == QEvent::ToolTip && index.isValid() &&
        !index.data(ClipListModel::IsLoadingRowRole).toBool()) {
        const int footHeight = QFontMetrics(m_footFont).height() + 12;
        if (event->pos().y() >= option.rect.bottom() - footHeight) {
            QToolTip::showText(event->globalPos(), index.data(Qt::ToolTipRole).toString(), view);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
