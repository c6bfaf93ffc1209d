// What a clip tile paints as its clip and its width change: the footer keeps the date and time
// whole and gives way in the device name, long clips are cut to what a row shows, and a changed
// clip is never painted from what an earlier paint laid out.
#include "data/providers/clip_board_provider.h"
#include "widgets/clip_list_model.h"
#include "widgets/widget_clip_tile.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include "text_recorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const QChar ellipsis(0x2026);

class TilePaintingTest : public testing::Test {
  protected:
    ClipRef addClip(const QString &content, const QString &deviceOS,
                    const QString &createdDate = QStringLiteral("2026-12-15T09:51:00Z")) {
        auto clip = std::make_shared<ModelClipDetails>();
        clip->id = ++m_lastId;
        clip->content = content;
        clip->deviceOS = deviceOS;
        clip->createdDate = createdDate;
        clip->isEncrypted = false;
        clip->isFavourite = false;
        m_list.prepend(clip);
        holder.addAllClips(m_list, QStringLiteral("All"));
        return clip;
    }

    // The texts one paint of a row draws, at a given row width.
    QStringList paintRow(int row, int width) {
        TextRecorder device;
        QPainter painter(&device);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, WidgetClipTile::tileHeight);
        tile.paint(&painter, option, model.index(row));
        painter.end();
        return device.texts();
    }

    ClipBoardProvider holder;
    ClipListModel model{holder, ClipBoardProvider::Section::All};
    WidgetClipTile tile;

  private:
    QList<ClipRef> m_list;
    qint64 m_lastId = 0;
};
} // namespace

TEST_F(TilePaintingTest, TheFooterKeepsTheDateWholeAndCutsTheDeviceName) {
    const QString date =
        ClipListModel::dateText(*addClip(QStringLiteral("some words"), QStringLiteral("Windows")));
    const QString longDevice =
        QStringLiteral("Windows 11 Pro for Workstations on a very long machine name");
    addClip(QStringLiteral("other words"), longDevice);
    // Row widths of the list column in a 770 x 550 window and in one 1400 px wide, and of the
    // whole window with the detail pane closed.
    struct Case {
        int width;
        int row;
        bool sourceWhole;
    };
    for (const Case &c :
         {Case{260, 0, false}, Case{540, 1, true}, Case{700, 1, true}, Case{1340, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " row " << c.row);
        const QStringList texts = paintRow(c.row, c.width);
        EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("  |  ") + date))
            << texts.join('\n').toStdString();
        const QString expected =
            QStringLiteral("Copied Via ") + (c.row == 0 ? longDevice : QStringLiteral("Windows"));
        const auto source = std::find_if(texts.begin(), texts.end(), [](const QString &text) {
            return text.startsWith(QStringLiteral("Copied Via"));
        });
        ASSERT_NE(source, texts.end()) << texts.join('\n').toStdString();
        if (c.sourceWhole) {
            EXPECT_EQ(*source, expected);
        } else {
            EXPECT_TRUE(source->endsWith(ellipsis)) << source->toStdString();
            EXPECT_TRUE(expected.startsWith(source->chopped(1))) << source->toStdString();
        }
    }
}

TEST_F(TilePaintingTest, AVeryLongClipShowsAHeadAndTwoCutLines) {
    QString content;
    for (int i = 0; i < 2000; ++i)
        content += QStringLiteral("word%1 ").arg(i);
    addClip(content, QStringLiteral("Linux"));
    const QStringList texts = paintRow(0, 300);
    // Head, two body lines, then the footer.
    ASSERT_GE(texts.size(), 4) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("word0 word1"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith(ellipsis));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("word0 word1")));
    EXPECT_TRUE(texts[2].endsWith(ellipsis)) << texts[2].toStdString();
    for (const QString &text : texts)
        EXPECT_LT(text.size(), 200) << "more was drawn than a 300 px row can show";
}

TEST_F(TilePaintingTest, AChangedClipIsPaintedAnewAndTheCacheStaysSmall) {
    const ClipRef clip = addClip(QStringLiteral("before the edit"), QStringLiteral("Android"));
    EXPECT_TRUE(paintRow(0, 400).join('\n').contains(QStringLiteral("before the edit")));

    // Edits, as the real-time channel and the editor make them, and a new width.
    ModelClipDetails edited = *clip;
    edited.content = QStringLiteral("after the edit");
    holder.updateClip(edited);
    EXPECT_TRUE(paintRow(0, 400).join('\n').contains(QStringLiteral("after the edit")));
    clip->deviceOS = QStringLiteral("iOS");
    EXPECT_TRUE(paintRow(0, 400).join('\n').contains(QStringLiteral("Copied Via iOS")));
    clip->createdDate.reset();
    EXPECT_TRUE(paintRow(0, 400).join('\n').contains(QStringLiteral("  |  New")));
    clip->isEncrypted = true;
    const QStringList locked = paintRow(0, 400);
    EXPECT_TRUE(locked.contains(WidgetClipTile::lockedText)) << locked.join('\n').toStdString();

    // Scrolling through a long list keeps the laid-out texts of a few screens, not of every row.
    for (int i = 0; i < 2 * WidgetClipTile::laidOutLimit; ++i)
        addClip(QStringLiteral("clip %1").arg(i), QStringLiteral("Linux"));
    for (int row = 0; row < model.clipCount(); ++row)
        paintRow(row, 400);
    EXPECT_LE(tile.laidOutCount(), WidgetClipTile::laidOutLimit);
}
