// A refresh that cannot reach the service keeps the clips on screen and tells the user.
#include "core/desktop_toast.h"
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "screens/home/clips/screen_all_clips_view.h"
#include "support/signed_in_client.h"
#include "widgets/clip_list_view.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

// Seeds two clips, stops the service and presses refresh, then checks that provider, list model
// and page body still hold them. The list must be filled before the stop, and the toast history
// emptied before the click, so that the toast seen comes from this refresh.
TEST(OfflineRefreshTest, TheListStaysWhenTheServiceCannotBeReached) {
    SignedInClient client;
    ASSERT_TRUE(client.start({{"clips", Json::array({"kept one", "kept two"})}}))
        << client.service().log().toStdString();
    auto *view = new ScreenAllClipsView(client.session(), client.window());
    view->setWindowFlag(Qt::Window);
    view->resize(400, 330);
    view->show();
    view->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->listView()->model()->rowCount() == 2; }));

    client.service().stop();
    DesktopToast::queue().clear();
    QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DesktopToast::queue().shownHistory().isEmpty(); }));
    // The toast does not prove that loading is over, so the state is read only after isLoading
    // falls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading; }));
    EXPECT_EQ(client.session().clips().allClips().size(), 2);
    EXPECT_EQ(view->listView()->model()->rowCount(), 2);
    EXPECT_EQ(view->body(), ClipListPage::Body::List);
    // Deleted while the client, whose session the view was given, still exists.
    delete view;
}
