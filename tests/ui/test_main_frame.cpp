// The main frame: which columns show for each section and window width, and the navigation.
#include "data/providers/clip_editor_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "flows/user_session.h"
#include "screens/home/clips/clip_list_page.h"
#include "screens/home/clips/screen_clip_editor.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/screen_navigation.h"
#include "services/socket_service.h"
#include "support/signed_in_client.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class MainFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(client.start()) << client.service().log().toStdString();
        frame = new ScreenNavigation(client.session());
        frame->resize(800, 500);
        frame->show();
        // The channel of the session, as the composition root opens it with the main frame.
        client.session().channel().connectSocket();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto *socket = client.session().channel().socket();
            return socket && socket->isConnected();
        }));
    }
    void TearDown() override { delete frame; }

    void resizeTo(int width) {
        frame->resize(width, 500);
        QCoreApplication::processEvents();
    }

    SignedInClient client;
    ScreenNavigation *frame = nullptr;
};
} // namespace

TEST_F(MainFrameTest, TheDetailPaneNeedsAWindowOf520AndAnOpenPane) {
    ResponsiveUiProvider &ui = client.session().app().layout;
    struct Case {
        int width;
        bool expanded;
        bool shown;
    };
    for (const Case &c : {Case{519, true, false}, Case{520, true, true}, Case{900, false, false},
                          Case{900, true, true}, Case{400, true, false}, Case{700, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << (c.expanded ? " expanded" : " closed"));
        if (ui.isExpanded != c.expanded) ui.setExpandedStatus();
        resizeTo(c.width);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isDetailPaneShown() == c.shown; }));
        if (c.shown) EXPECT_TRUE(qobject_cast<ScreenClipEditor *>(frame->detailContent()));
    }
}

TEST_F(MainFrameTest, EntriesPickTheMiddleColumnAndClearTheEditor) {
    ResponsiveUiProvider &ui = client.session().app().layout;
    ClipEditorProvider &editor = client.session().editor();
    QPointer<ScreenClipSection> section = frame->clipSection();
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->favouritesOnly());

    struct Case {
        int entry;
        bool clipSection;
        bool favouritesOnly;
        bool sameSection; // the clip section survives the move
    };
    for (const Case &c : {Case{1, true, true, true}, Case{0, true, false, true},
                          Case{2, false, false, false}, Case{0, true, false, false}}) {
        SCOPED_TRACE(c.entry);
        editor.setClip(std::make_shared<ModelClipDetails>());
        ui.settingSubMenuIndex = 4;
        QTest::mouseClick(frame->navigationEntry(c.entry), Qt::LeftButton);
        EXPECT_EQ(ui.settingMenuIndex, c.entry);
        EXPECT_TRUE(ui.isExpanded);
        EXPECT_FALSE(editor.clip) << "the editor shows no clip after a selection";
        EXPECT_TRUE(frame->navigationEntry(c.entry)->isChecked());
        if (c.entry == 2) EXPECT_EQ(ui.settingSubMenuIndex, 0);
        ASSERT_EQ(frame->clipSection() != nullptr, c.clipSection);
        if (c.clipSection) {
            EXPECT_EQ(frame->clipSection()->favouritesOnly(), c.favouritesOnly);
            EXPECT_EQ(frame->clipSection() == section.data(), c.sameSection);
            section = frame->clipSection();
        }
    }
}

TEST_F(MainFrameTest, UnknownSectionsShowUnknownScreen) {
    ResponsiveUiProvider &ui = client.session().app().layout;
    for (int section : {3, 4, 7}) {
        ui.setSettingMenuIndex(section);
        frame->rebuild();
        auto *label = qobject_cast<QLabel *>(frame->detailContent());
        ASSERT_TRUE(label) << section;
        EXPECT_EQ(label->text(), QStringLiteral("Unknown Screen"));
        EXPECT_EQ(label->alignment() == Qt::AlignCenter, section == 7);
        // The middle column shows the clips for any section it does not know.
        EXPECT_TRUE(frame->clipSection());
    }
}

TEST_F(MainFrameTest, CtrlFGoesToTheSearchField) {
    frame->activateWindow();
    // Without an active window there is no focus widget to compare below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_TRUE(frame->clipSection() && frame->clipSection()->currentList());
    QTest::keyClick(frame, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() ==
               static_cast<QWidget *>(frame->clipSection()->currentList()->searchField());
    }));
}
