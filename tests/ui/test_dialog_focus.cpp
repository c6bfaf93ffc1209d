// Where the keyboard goes when a dialog closes: back to the control that opened it, never to the
// navigation's "Add", where a Space or an Enter would upload the clipboard.
#include "settings_host.h"

#include "data/providers/auth_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "flows/user_session.h"
#include "screens/home/clips/screen_clip_editor.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/screen_inactive_device.h"
#include "screens/home/settings/devices/widget_device_tile.h"
#include "services/api_service.h"
#include "support/run_task.h"
#include "widgets/custom_action_dialog.h"
#include "widgets/custom_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// The ways out of a dialog that leave things as they were.
enum class WayOut { Cancel, Escape, ClickOutside };
// Each test takes its dialog through these in order; the string is only the trace label that tells
// which way failed.
const std::pair<WayOut, const char *> waysOut[] = {
    {WayOut::Cancel, "Cancel"}, {WayOut::Escape, "Escape"}, {WayOut::ClickOutside, "outside"}};

// The helpers form one cycle. The test notes the navigator's depth, openWith() expects it to grow
// by one, leave() takes one way out, and expectBackOn() expects the noted depth and the focus on
// the opener again. A pass that ends anywhere else would spoil the start of the next one.
class DialogFocusTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.start(Json{{"clips", Json::array({"a clip to lock"})}}))
            << host.client.service().log().toStdString();
        host.window->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks mean something only after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.window));
    }

    static void settle() {
        // Widgets released with deleteLater() may stay queued through a plain processEvents(),
        // because no event loop is being left here. They are destroyed first, then whatever that
        // posted is handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Opens a dialog from `opener` with the keyboard, as a keyboard user does.
    QWidget *openWith(QWidget *opener, Qt::Key key) {
        // The opener must hold the focus before the key is sent, since this is the focus the
        // closed dialog has to give back.
        opener->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), opener);
        const int depth = host.navigator->depth();
        QTest::keyClick(opener, key);
        settle();
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value.
        // Without a new dialog the old top route is returned, so callers check what they got.
        EXPECT_EQ(host.navigator->depth(), depth + 1) << "no dialog opened";
        return host.navigator->top();
    }

    void leave(QWidget *dialog, WayOut way) {
        switch (way) {
        case WayOut::Cancel:
            // The search is by label among visible buttons. If none matches, nothing is clicked
            // and the depth check in expectBackOn() fails.
            for (auto *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("Cancel") && button->isVisible()) {
                    button->click();
                    break;
                }
            break;
        case WayOut::Escape:
            // The key goes to whatever holds the focus, as a real key press would, and not
            // straight to the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case WayOut::ClickOutside:
            // A point close to the parent's top left corner, which the dialog is expected to leave
            // free.
            QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
            break;
        }
        settle();
    }

    // The dialog is gone and the keyboard is back on `opener`.
    void expectBackOn(QWidget *opener, int depth) {
        EXPECT_EQ(host.navigator->depth(), depth);
        EXPECT_EQ(QApplication::focusWidget(), opener)
            << "focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        EXPECT_FALSE(host.frame->addButton()->hasFocus());
    }

    // The test framework builds a new fixture for each test, so no test sees the routes or the
    // session of another.
    SettingsHost host;
};
} // namespace

TEST_F(DialogFocusTest, SignOutCancelledGoesBackToLogout) {
    host.openSettings(int(SettingsPage::Profile));
    auto *logout = host.menu()->findChild<WidgetMenuRow *>(QStringLiteral("logoutRow"));
    ASSERT_TRUE(logout);
    // Taken once, before any dialog opens: all three passes must come back to this same depth.
    const int depth = host.navigator->depth();
    for (const auto &[way, name] : waysOut) {
        SCOPED_TRACE(name);
        QWidget *dialog = openWith(logout, Qt::Key_Return);
        ASSERT_TRUE(qobject_cast<CustomDialog *>(dialog));
        leave(dialog, way);
        expectBackOn(logout, depth);
        EXPECT_TRUE(host.holders().auth.isAuthenticated);
    }
}

TEST_F(DialogFocusTest, UnlinkGoesBackToTheDeviceTile) {
    host.openSettings(int(SettingsPage::Devices));
    auto *view = host.detail<ScreenDevicesView>();
    ASSERT_TRUE(view);
    // Both conditions are needed: the list has to be loaded, and it must hold at least one tile
    // for the index below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading() && !view->tiles().isEmpty(); }));
    WidgetDeviceTile *tile = view->tiles()[0];
    const int depth = host.navigator->depth();
    for (const auto &[way, name] : waysOut) {
        SCOPED_TRACE(name);
        // Space opens the dialog here and Return does so after the loop, so both keys are covered.
        QWidget *dialog = openWith(tile, Qt::Key_Space);
        ASSERT_TRUE(dialog->findChild<ScreenInactiveDevice *>());
        leave(dialog, way);
        expectBackOn(tile, depth);
    }
    // "Yes" on this PC is refused here and closes the dialog.
    QWidget *dialog = openWith(tile, Qt::Key_Return);
    auto *confirm = dialog->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    settle();
    expectBackOn(tile, depth);
}

TEST_F(DialogFocusTest, LockTitlePromptGoesBackToTheLockButton) {
    host.openSettings(int(SettingsPage::Profile));
    // Back to the clips, with the stored clip open in the editor.
    QTest::mouseClick(host.frame->navigationEntry(0), Qt::LeftButton);
    ScreenClipEditor *editor = nullptr;
    // The lambda sets `editor` again on each poll, so after a successful wait it points to the
    // editor that is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        editor = host.detail<ScreenClipEditor>();
        return editor && editor->isVisible();
    }));
    const APIDataResponse page = runTask(APIService::getClips(0, QString()));
    ASSERT_TRUE(page.content && page.content->is_array() && !page.content->empty());
    // The clip is handed to the editor's provider directly, without a click in the list. The wait
    // below ends once the note area shows the text stored in SetUp().
    host.client.session().editor().setClip(
        std::make_shared<ModelClipDetails>(ModelClipDetails::fromJson(page.content->at(0))));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor->noteArea()->toPlainText() == QStringLiteral("a clip to lock"); }));
    // The lock button is picked by its position in the menu, so reordering the menu items means
    // changing this index.
    QToolButton *lock = editor->menuItems()[2];
    const int depth = host.navigator->depth();
    for (const auto &[way, name] : waysOut) {
        SCOPED_TRACE(name);
        QWidget *dialog = openWith(lock, Qt::Key_Space);
        ASSERT_TRUE(qobject_cast<CustomActionDialog *>(dialog));
        leave(dialog, way);
        if (way == WayOut::ClickOutside) {
            // A click outside does not close the prompt: the title typed so far stays.
            EXPECT_EQ(host.navigator->top(), dialog);
            // The prompt is still one route above `depth` at this point. Cancelling it brings the
            // navigator back, so that the checks below and the next pass hold.
            leave(dialog, WayOut::Cancel);
        }
        expectBackOn(lock, depth);
        EXPECT_FALSE(editor->isLocked());
    }
}
