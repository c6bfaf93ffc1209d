// What a clip tile paints as its clip and its width change: the footer keeps the date and time
// whole, drops "Copied Via " before it cuts the device name, long clips are cut to what a row
// shows, and a changed clip is never painted from what an earlier paint laid out.
#include "core/assets.h"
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
    // The widths below are those of the application's own fonts, as the program loads them.
    static void SetUpTestSuite() { Assets::loadFonts(); }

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
    // Row widths of the list column in the smallest window (700 x 400) and in a 770 x 550 one,
    // in one 1400 px wide, and of the whole window with the detail pane closed.
    enum class Source { Line, Device, CutDevice };
    struct Case {
        int width;
        int row; // 0: the long device name, 1: "Windows"
        Source shown;
    };
    for (const Case &c :
         {Case{245, 1, Source::Device}, Case{260, 0, Source::CutDevice}, Case{540, 1, Source::Line},
          Case{700, 1, Source::Line}, Case{1340, 0, Source::Line}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " row " << c.row);
        const QStringList texts = paintRow(c.row, c.width);
        const QString painted = texts.join('\n');
        EXPECT_TRUE(painted.contains(QStringLiteral("  |  ") + date)) << painted.toStdString();
        const QString device = c.row == 0 ? longDevice : QStringLiteral("Windows");
        const QString line = QStringLiteral("Copied Via ") + device;
        // The tooltip always has the whole line.
        EXPECT_EQ(model.index(c.row).data(Qt::ToolTipRole).toString(),
                  line + QStringLiteral("  |  ") + date);
        switch (c.shown) {
        case Source::Line:
            EXPECT_TRUE(texts.contains(line)) << painted.toStdString();
            break;
        case Source::Device:
            // Where the whole line does not fit, the device is what is shown: never
            // "Copied Via" with the device cut away.
            EXPECT_TRUE(texts.contains(device) || texts.contains(line)) << painted.toStdString();
            EXPECT_FALSE(painted.contains(QStringLiteral("Copied Via") + ellipsis));
            break;
        case Source::CutDevice: {
            const auto cut = std::find_if(texts.begin(), texts.end(), [&](const QString &text) {
                return text.endsWith(ellipsis) && device.startsWith(text.chopped(1)) &&
                       text.size() > 1;
            });
            EXPECT_NE(cut, texts.end()) << painted.toStdString();
            EXPECT_FALSE(painted.contains(QStringLiteral("Copied Via"))) << painted.toStdString();
            break;
        }
        }
    }
}

// Like every other screen, the tiles write in the application's family, not the system's default.
TEST_F(TilePaintingTest, EveryTextOfATileIsInTheApplicationsFont) {
    addClip(QStringLiteral("some words"), QStringLiteral("Windows"));
    ClipRef locked = addClip(QStringLiteral("Title/*~*/1/*~*/"), QStringLiteral("Android"));
    locked->isEncrypted = true;
    for (int row : {0, 1}) {
        TextRecorder device;
        QPainter painter(&device);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 400, WidgetClipTile::tileHeight);
        tile.paint(&painter, option, model.index(row));
        painter.end();
        ASSERT_FALSE(device.texts().isEmpty());
        for (int i = 0; i < device.texts().size(); ++i)
            EXPECT_EQ(device.families()[i], QStringLiteral("Roboto"))
                << device.texts()[i].toStdString();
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
