#include "widgets/widget_clip_tile.h"

#include "core/app_context.h"
#include "core/assets.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/counter_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/selection_provider.h"
#include "data/providers/theme_provider.h"
#include "utils/styles.h"
#include "widgets/clip_list_model.h"

#include <QPainter>
#include <QTextLayout>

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

QFont font(qreal points, QFont::Weight weight) {
    QFont f;
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

bool isDark() {
    return appContext().hasHolders() && appContext().themeProvider().isDark();
}

const QPixmap &picture(const QString &name, int height) {
    static QHash<QString, QPixmap> cache;
    const QString key = name + QString::number(height);
    auto found = cache.find(key);
    if (found == cache.end()) {
        QPixmap pixmap(Assets::path(QStringLiteral("assets/images/") + name));
        if (!pixmap.isNull()) pixmap = pixmap.scaledToHeight(height, Qt::SmoothTransformation);
        found = cache.insert(key, pixmap);
    }
    return *found;
}

// Lines of a preview: the first ones that fit, the last one cut with an ellipsis.
void drawLines(QPainter *painter, const QString &text, const QFont &font, const QRect &rect,
               int maxLines) {
    QString flat = text.left(previewCharacters);
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QFontMetrics metrics(font);
    QTextLayout layout(flat, font);
    layout.beginLayout();
    int y = rect.top();
    int consumed = 0;
    QList<QPair<QString, int>> lines;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        lines.append({flat.mid(line.textStart(), line.textLength()), y});
        consumed = line.textStart() + line.textLength();
        y += metrics.lineSpacing();
    }
    layout.endLayout();
    painter->setFont(font);
    for (int i = 0; i < lines.size(); ++i) {
        QString shown = lines[i].first;
        const bool last = i == lines.size() - 1;
        if (last && consumed < flat.size()) shown += flat.mid(consumed);
        shown = metrics.elidedText(shown.trimmed(), Qt::ElideRight, rect.width());
        painter->drawText(QRect(rect.left(), lines[i].second, rect.width(), metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

void drawLine(QPainter *painter, const QString &text, const QFont &font, const QRect &rect,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    painter->setFont(font);
    painter->drawText(rect, alignment,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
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

WidgetClipTile::WidgetClipTile(QObject *parent) : QStyledItemDelegate(parent) {}

QSize WidgetClipTile::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    if (index.data(ClipListModel::IsLoadingRowRole).toBool()) return {option.rect.width(), 8};
    return {option.rect.width(), tileHeight};
}

void WidgetClipTile::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (index.data(ClipListModel::IsLoadingRowRole).toBool()) {
        paintLoadingRow(painter, option.rect);
    } else {
        if (m_pressed.isValid() && m_pressed == index) {
            painter->fillRect(option.rect, pressedColor);
        } else if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, Styles::lightNavbarIndicatorColor);
        }
        paintClip(painter, option.rect, index);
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
    const QRect bar(rect.left(), rect.center().y() - 2, rect.width(), 4);
    painter->fillRect(bar, loadingTrackColor);
    painter->fillRect(QRect(bar.left(), bar.top(), bar.width() / 3, bar.height()),
                      Styles::brandGreen);
}

void WidgetClipTile::paintClip(QPainter *painter, const QRect &rect,
                               const QModelIndex &index) const {
    const bool locked = index.data(ClipListModel::IsLockedRole).toBool();
    const bool favourite = index.data(ClipListModel::IsFavouriteRole).toBool();
    const QColor textColor = Styles::getSettingTextColor();
    const QRect inner = rect.adjusted(sidePadding, topPadding, -sidePadding, 0);
    const QPixmap &favMark = picture(QStringLiteral("fvClr.png"), 14);
    const int favRoom = favourite ? favMark.width() + 8 : 0;

    int y = inner.top();
    if (locked) {
        painter->setPen(textColor);
        const QFont titleFont = font(13, QFont::Bold);
        const int height = QFontMetrics(titleFont).height();
        drawLine(painter, index.data(ClipListModel::TitleRole).toString(), titleFont,
                 QRect(inner.left(), y, inner.width() - favRoom, height));
        y += height + 2;
        paintLockedBody(painter, QRect(rect.left(), y, rect.width(), bandHeight));
        y += bandHeight;
    } else {
        const QString preview = index.data(ClipListModel::PreviewRole).toString();
        painter->setPen(textColor);
        const QFont headFont = font(12, QFont::Bold);
        const int headHeight = QFontMetrics(headFont).height();
        QString head = preview.left(previewCharacters).simplified();
        drawLine(painter, head, headFont,
                 QRect(inner.left(), y, inner.width() - favRoom, headHeight));
        y += headHeight + 2;
        painter->setPen(Styles::secondaryGrey);
        const QFont bodyFont = font(10, QFont::Bold);
        drawLines(painter, preview, bodyFont,
                  QRect(inner.left(), y, inner.width(), 2 * QFontMetrics(bodyFont).lineSpacing()),
                  2);
    }

    // Footer: where the clip came from and when.
    const QFont footFont = font(9, QFont::Medium);
    const QFontMetrics footMetrics(footFont);
    const int footTop = rect.bottom() - 6 - footMetrics.height();
    const QString source = index.data(ClipListModel::SourceLineRole).toString();
    const QString date =
        QStringLiteral("  |  ") + index.data(ClipListModel::DateTextRole).toString();
    const int sourceWidth = std::min(footMetrics.horizontalAdvance(source), inner.width() / 2);
    painter->setPen(sourceColor);
    drawLine(painter, source, footFont,
             QRect(inner.left(), footTop, sourceWidth, footMetrics.height()));
    painter->setPen(dateColor);
    const int dateLeft = inner.left() + sourceWidth + 4;
    drawLine(painter, date, footFont,
             QRect(dateLeft, footTop, inner.right() - dateLeft, footMetrics.height()));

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
        const QFont bodyFont = font(10, QFont::Bold);
        drawLines(&p, fillerParagraph, bodyFont,
                  QRect(sidePadding, 6, std::max(1, width - 2 * sidePadding),
                        2 * QFontMetrics(bodyFont).lineSpacing()),
                  2);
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

void WidgetClipTile::tap(const ClipRef &clip, int index) {
    AppContext &context = appContext();
    context.counterProvider().incrementClickedCount();
    ClipEditorProvider &editor = context.clipEditorProvider();
    editor.setClip(nullptr);
    context.responsiveUiProvider().ExpandEditor();
    editor.refreshEditor(false);
    editor.setClip(clip);
    editor.setClipHide(clip && clip->isEncrypted.value_or(false));
    context.selectionProvider().setSelectedClipIndex(index);
}
