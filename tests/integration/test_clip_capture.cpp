// Copies on the real (offscreen) clipboard become clips on the stand-in service and come back
// through the real-time channel.
#include "models/service_texts.h"
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auto_copy_provider.h"
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "platform/clipboard_watcher.h"
#include "platform/desktop_notifications.h"
#include "flows/clip_capture.h"
#include "widgets/capture_view.h"
#include "services/last_pasted_text.h"
#include "services/preference_store.h"
#include "services/socket_service.h"
#include "support/run_task.h"
#include "support/signed_in_client.h"
#include "utils/device_string.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

namespace {
// The capture gives this one alert for an exact repeat and for a copy that differs from a listed
// clip only in its outer blanks.
const QString alreadyAdded = QStringLiteral("You have already added this clip!");

class ClipCaptureTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(client.start()) << client.service().log().toStdString();
        // The session's capture takes every clipboard change; as the frame does, its overlay
        // and prompts show in the window.
        capture = &client.session().capture();
        capture->setView(captureViewOver(client.window(), true));
    }

    // Writing the preference is not enough: the capture takes the setting over in
    // loadAutoCopyEnabled. Running that to its end here means a copy made on the next line already
    // meets the new setting.
    void setAutoCopy(bool on) {
        PreferenceStore::set(QStringLiteral("isAutoCopy"),
                             on ? QStringLiteral("1") : QStringLiteral("0"));
        runTask(capture->loadAutoCopyEnabled());
    }

    // Clip uploads the service received so far.
    Json uploads() {
        Json result = Json::array();
        // A request without a path yields an empty string here and is passed over instead of
        // throwing.
        for (const Json &request : client.requests())
            if (request.value("path", "") == "/api/Clip/Insert") result.push_back(request);
        return result;
    }

    // Waits until the toast queue has shown the message.
    bool toastShown(const QString &message) {
        // The wait keeps the event loop turning, which detached captures need to go on. Searching
        // the history rather than the visible toast also finds a message that has already gone.
        return QTest::qWaitFor([&] {
            for (const Toast &toast : DesktopToast::queue().shownHistory())
                if (toast.message == message) return true;
            return false;
        });
    }

    // An empty navigator counts as closed, whether or not an overlay was ever shown.
    bool overlayClosed() {
        return QTest::qWaitFor([&] { return client.navigator()->depth() == 0; });
    }

    SignedInClient client;
    ClipCapture *capture = nullptr;
};
// Whether the preference store's file holds `text` as it is.
bool preferenceFileHolds(const QString &text) {
    // The flush comes first because the file is read directly below, past the store, and would
    // miss values not yet written.
    EXPECT_TRUE(PreferenceStore::flush());
    // This object serves only to learn the path of the INI file; no value is read through it.
    const QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Relavo"),
                        QStringLiteral("Relavo"));
    QFile file(ini.fileName());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << ini.fileName().toStdString();
    return file.readAll().contains(text.toUtf8());
}
} // namespace

TEST_F(ClipCaptureTest, ACopyWithAutoCopyOnBecomesTheFirstClip) {
    client.session().channel().connectSocket();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return client.session().channel().socket()->isConnected(); }));
    setAutoCopy(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("copied on this PC"));

    ClipBoardProvider &clips = client.session().clips();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clips.allClips().isEmpty(); }, 10000));
    EXPECT_EQ(clips.allClips()[0]->content, QStringLiteral("copied on this PC"));

    const Json sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    const Json expected = {{"Id", nullptr},
                           {"UserId", client.userId()},
                           {"socketId", nullptr},
                           {"UserEmail", client.email().toStdString()},
                           {"DeviceId", Utils::getDeviceString().toStdString()},
                           {"DeviceName", nullptr},
                           {"ContentType", "text"},
                           {"Content", "copied on this PC"},
                           {"DeviceOS", "Windows"},
                           {"IsEncrypted", false},
                           {"UserGroupId", nullptr},
                           {"IsFavourite", false},
                           {"CreatedDate", nullptr},
                           {"UpdatedDate", nullptr},
                           {"Action", nullptr}};
    EXPECT_EQ(sent[0]["body"], expected) << sent[0].dump();
    EXPECT_TRUE(overlayClosed());
    EXPECT_TRUE(LastPastedText::matches(QStringLiteral("copied on this PC")));
    EXPECT_FALSE(preferenceFileHolds(QStringLiteral("copied on this PC")));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !DesktopNotifications::instance().shown().isEmpty(); }));
    EXPECT_EQ(DesktopNotifications::instance().shown().last().first,
              QStringLiteral("New Clip Added"));
}

// A last text stored in the clear by an earlier version still counts, and is replaced by its
// digest the first time it is read.
TEST_F(ClipCaptureTest, AnOldPlainLastTextGivesWayToItsDigest) {
    PreferenceStore::set(QStringLiteral("lastPastedText"), QStringLiteral("hunter2 from a file"));
    // This is the first read. Its answer is no, yet it already swaps the stored text for the
    // digest, which the next two checks rely on.
    EXPECT_FALSE(LastPastedText::matches(QStringLiteral("something else")));
    EXPECT_FALSE(preferenceFileHolds(QStringLiteral("hunter2 from a file")));
    EXPECT_TRUE(LastPastedText::matches(QStringLiteral("hunter2 from a file")));
    // One character short of the stored text, so a comparison by prefix would fail here.
    EXPECT_FALSE(LastPastedText::matches(QStringLiteral("hunter2 from a fil")));
}

TEST_F(ClipCaptureTest, TheSameTextTwiceIsUploadedOnce) {
    setAutoCopy(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("twice"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploads().size() == 1; }, 10000));
    ASSERT_TRUE(overlayClosed());
    QGuiApplication::clipboard()->setText(QStringLiteral("twice"));
    // If the clipboard did fire as well, the capture runs twice; both runs meet a repeat, so the
    // count stays at one.
    runTask(capture->onClipboardChanged()); // the same text does not always fire a change
    EXPECT_TRUE(toastShown(alreadyAdded));
    EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(ClipCaptureTest, RefusedCopiesNeverReachTheService) {
    struct Case {
        const char *name;
        QString copied;
        QString expectedAlert;
    };
    // The clip goes straight into the provider, so no upload of its own blurs the count of zero at
    // the end.
    auto listed = std::make_shared<ModelClipDetails>();
    listed->id = 1;
    listed->content = QStringLiteral("listed clip");
    client.session().clips().addAllClips({listed}, QStringLiteral("All"));
    setAutoCopy(true);
    const Case cases[] = {
        {"similar to a listed clip", QStringLiteral("   listed clip \n"), alreadyAdded},
        {"only blanks", QStringLiteral(" \t\n "), QStringLiteral("Clip Board is Empty!")},
    };
    for (const Case &c : cases) {
        // toastShown searches the whole history, so an alert left from the case before could pass
        // for this one.
        DesktopToast::queue().clear();
        QCoreApplication::processEvents(); // each copy is an event of its own, as on a desktop
        QGuiApplication::clipboard()->setText(c.copied);
        EXPECT_TRUE(toastShown(c.expectedAlert)) << c.name;
    }
    EXPECT_EQ(uploads().size(), 0u);
}

TEST_F(ClipCaptureTest, WithAutoCopyOffOnlyTheAddButtonUploads) {
    setAutoCopy(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("waiting for Add"));
    // The flag turning false shows that the capture has seen the copy. Only after that does a
    // count of zero uploads mean anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->noNewCopy; }));
    EXPECT_EQ(uploads().size(), 0u);
    runTask(capture->_getCopiedText()); // the "Add" button
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploads().size() == 1; }, 10000));
    EXPECT_TRUE(capture->noNewCopy);
}

TEST_F(ClipCaptureTest, TheTrayTakesBlanksAsTheyAre) {
    ClipCapture &tray = client.session().trayCapture();
    QGuiApplication::clipboard()->setText(QStringLiteral("  "));
    runTask(tray._getCopiedText());
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploads().size() == 1; }, 10000));
    EXPECT_EQ(client.navigator()->depth(), 0); // no overlay from the tray
    // The service refuses blanks; a copy it did not take is not recorded as added, so the next
    // press sends it again.
    EXPECT_FALSE(LastPastedText::matches(QStringLiteral("  ")));
    runTask(tray._getCopiedText());
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploads().size() == 2; }, 10000));
}

TEST_F(ClipCaptureTest, ALockedSpaceRefusalOpensTheWarningPrompt) {
    // The refusal comes with HTTP status 200, so the client can tell it only by the message text.
    client.service().dev("POST", "/dev/fault",
                         Json{{"path", "/api/Clip/Insert"},
                              {"kind", "status"},
                              {"httpStatus", 200},
                              {"message", ServiceTexts::lockedSpace.toStdString()}});
    // The direct call goes past the clipboard and the auto-copy setting.
    runTask(capture->CallClipContorllerAPI(QStringLiteral("no room")));
    // The overlay has closed and the warning prompt is what remains on the navigator.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.navigator()->depth() == 1; }));
    EXPECT_EQ(client.navigator()->kindAt(0), RouteKind::Dialog);
}
