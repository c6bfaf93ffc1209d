// What the capture takes automatically and what it leaves, and that a copy made while the
// service cannot be reached still arrives, in order and once, also across a restart.
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "platform/clipboard_privacy.h"
#include "platform/clipboard_watcher.h"
#include "flows/clip_capture.h"
#include "flows/user_session.h"
#include "widgets/capture_view.h"
#include "services/api_service.h"
#include "services/clip_outbox.h"
#include "services/last_pasted_text.h"
#include "services/preference_store.h"
#include "services/request_pipeline.h"
#include "support/run_task.h"
#include "support/signed_in_client.h"
#include "support/settings_change.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using Json = nlohmann::ordered_json;

namespace {
QByteArray dword(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Another program's copy: the text and the formats it adds.
void copyFromElsewhere(const QString &text, const QList<QPair<QString, QByteArray>> &marks = {}) {
    auto *data = new QMimeData;
    data->setText(text);
    for (const auto &[format, value] : marks)
        data->setData(format, value);
    QGuiApplication::clipboard()->setMimeData(data);
}

class CopyDeliveryTest : public testing::Test {
  protected:
    explicit CopyDeliveryTest(StandInServiceOptions options = {}) : client(std::move(options)) {}

    void SetUp() override {
        ASSERT_TRUE(client.start()) << client.service().log().toStdString();
        client.session().outbox().clear();
        changeSettings([](BuildSettings &settings) {
            settings.outboxFirstRetry = std::chrono::milliseconds(50);
        });
        showCaptureInWindow();
        PreferenceStore::set(QStringLiteral("isAutoCopy"), QStringLiteral("1"));
        runTask(capture().loadAutoCopyEnabled());
    }

    // The session's capture takes every clipboard change; as the frame does, its overlay and
    // prompts show in the window.
    void showCaptureInWindow() {
        client.session().capture().setView(captureViewOver(client.window(), true));
    }
    ClipCapture &capture() { return client.session().capture(); }
    ClipOutbox &outbox() { return client.session().outbox(); }

    QStringList uploadedTexts() { return client.insertedTexts(); }
    bool uploaded(const QString &text) { return client.waitForInsert(text); }

    // The account's stored clip texts, oldest first.
    QStringList storedTexts() {
        QStringList texts;
        for (const Json &clip : client.storedClips())
            texts.prepend(QString::fromStdString(clip.value("content", "")));
        return texts;
    }

    SignedInClient client;
};

class OutboxTest : public CopyDeliveryTest {
  protected:
    // The account and its clips survive the service's restart.
    OutboxTest() : CopyDeliveryTest(StandInServiceOptions{.persistState = true}) {}
};
} // namespace

TEST_F(CopyDeliveryTest, CopiesMarkedAsNotToBeRecordedAreNotUploadedAutomatically) {
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    const QString exclude = ClipboardPrivacy::windowsFormat(
        QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"));
    const QString cloud =
        ClipboardPrivacy::windowsFormat(QStringLiteral("CanUploadToCloudClipboard"));
    const QString history =
        ClipboardPrivacy::windowsFormat(QStringLiteral("CanIncludeInClipboardHistory"));
    // An X program's mark as Windows shows it under Wine.
    const QString hintThroughWine = ClipboardPrivacy::windowsFormat(hint);
    struct Case {
        QString text;
        QList<QPair<QString, QByteArray>> marks;
        bool uploaded;
    };
    const Case cases[] = {
        {QStringLiteral("kde secret"), {{hint, "secret"}}, false},
        {QStringLiteral("kde secret through Wine"), {{hintThroughWine, "secret"}}, false},
        {QStringLiteral("windows excluded"), {{exclude, QByteArray()}}, false},
        {QStringLiteral("no cloud"), {{cloud, dword(0)}}, false},
        {QStringLiteral("no history"), {{history, dword(0)}}, false},
        {QStringLiteral("cloud allowed"), {{cloud, dword(1)}, {history, dword(1)}}, true},
        {QStringLiteral("kde other hint"), {{hint, "public"}}, true},
        {QStringLiteral("no marks"), {}, true},
    };
    QStringList expected;
    for (const Case &c : cases) {
        QCoreApplication::processEvents(); // each copy is an event of its own, as on a desktop
        copyFromElsewhere(c.text, c.marks);
        if (c.uploaded)
            expected << c.text;
        else // "Add" turns green: the user can still take it on purpose
            EXPECT_FALSE(capture().noNewCopy) << c.text.toStdString();
    }
    ASSERT_TRUE(uploaded(expected.last()));
    EXPECT_EQ(uploadedTexts(), expected);

    // Pressed on purpose, "Add" uploads a secret copy too.
    copyFromElsewhere(QStringLiteral("kde secret, added on purpose"), {{hint, "secret"}});
    runTask(capture()._getCopiedText());
    EXPECT_TRUE(uploaded(QStringLiteral("kde secret, added on purpose")));
}

TEST_F(CopyDeliveryTest, TextWrittenByThisProgramIsNotCapturedAgain) {
    ClipboardWatcher::writeText(QStringLiteral("an unlocked clip copied back"));
    EXPECT_TRUE(capture().noNewCopy);
    QCoreApplication::processEvents();
    copyFromElsewhere(QStringLiteral("copied elsewhere"));
    ASSERT_TRUE(uploaded(QStringLiteral("copied elsewhere")));
    EXPECT_EQ(uploadedTexts(), QStringList{QStringLiteral("copied elsewhere")});
}

TEST_F(CopyDeliveryTest, ASlowAnswerShowsTheOverlayUntilItComes) {
    client.service().dev("POST", "/dev/fault",
                         Json{{"path", "/api/Clip/Insert"}, {"kind", "delay"}, {"delayMs", 1500}});
    Navigator *routes = client.navigator();
    QSignalSpy routeChanges(routes, &Navigator::routesChanged);
    copyFromElsewhere(QStringLiteral("slow to arrive"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return routes->depth() == 1; }, 5000));
    EXPECT_TRUE(uploaded(QStringLiteral("slow to arrive")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return routes->depth() == 0; }, 10000));
    EXPECT_TRUE(LastPastedText::matches(QStringLiteral("slow to arrive")));
}

// The overlay of a slow upload closes itself and nothing else: not the pages a sign-out put in
// place meanwhile, not a dialog opened over it.
TEST_F(CopyDeliveryTest, TheUploadsOverlayClosesOnlyItself) {
    Navigator *routes = client.navigator();
    for (const bool signedOutMeanwhile : {true, false}) {
        SCOPED_TRACE(signedOutMeanwhile ? "sign-out meanwhile" : "dialog over it");
        client.service().dev(
            "POST", "/dev/fault",
            Json{{"path", "/api/Clip/Insert"}, {"kind", "delay"}, {"delayMs", 1500}});
        const QString text = signedOutMeanwhile ? QStringLiteral("slow, then signed out")
                                                : QStringLiteral("slow, under a dialog");
        const int depth = routes->depth();
        copyFromElsewhere(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return routes->depth() == depth + 1; }, 5000));
        QWidget *overlay = routes->top();
        auto *stays = new QWidget;
        if (signedOutMeanwhile)
            routes->resetTo(stays);
        else
            routes->push(stays);
        const int expected = routes->depth() - (signedOutMeanwhile ? 0 : 1);
        ASSERT_TRUE(uploaded(text));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return RequestPipeline::requestsInFlight() == 0; }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(routes->top(), stays);
        EXPECT_EQ(routes->depth(), expected);
        for (int i = 0; i < routes->depth(); ++i)
            EXPECT_NE(routes->routeAt(i), overlay);
    }
}

TEST_F(OutboxTest, CopiesMadeWhileTheServiceIsDownArriveInOrderOnceEachAfterARestart) {
    client.service().stop();
    const QStringList copies = {QStringLiteral("first while down"),
                                QStringLiteral("second while down"),
                                QStringLiteral("third while down")};
    for (const QString &text : copies) {
        QCoreApplication::processEvents();
        copyFromElsewhere(text);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox().entries().size() == 3; }, 10000));
    // Nothing the service never took counts as added.
    EXPECT_FALSE(LastPastedText::matches(copies.last()));

    // The waiting copies are on disk, not readable as text.
    QFile file(ClipOutbox::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    for (const QString &text : copies)
        EXPECT_FALSE(stored.contains(text.toUtf8())) << text.toStdString();

    // The client ends and starts again: the session goes, and the next one reads its outbox
    // back from the file.
    delete &client.session();
    ASSERT_EQ(outbox().entries().size(), 3);
    showCaptureInWindow();

    ASSERT_TRUE(client.service().start()) << client.service().log().toStdString();
    outbox().flushSoon(); // as at start once signed in
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox().isEmpty(); }, 15000));
    EXPECT_EQ(uploadedTexts(), copies);
    EXPECT_EQ(storedTexts(), copies);
    EXPECT_TRUE(LastPastedText::matches(copies.last()));
    EXPECT_FALSE(QFile::exists(ClipOutbox::filePath()));
}

TEST_F(OutboxTest, AnyAnswerOfTheServiceSendsTheWaitingCopies) {
    client.service().stop();
    copyFromElsewhere(QStringLiteral("kept while down"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox().entries().size() == 1; }, 10000));
    changeSettings([](BuildSettings &settings) {
        settings.outboxFirstRetry = std::chrono::milliseconds(60 * 60 * 1000);
    }); // the retry timer now waits for minutes
    runTask(outbox().flush());
    ASSERT_EQ(outbox().entries().size(), 1);

    ASSERT_TRUE(client.service().start()) << client.service().log().toStdString();
    EXPECT_TRUE(runTask(APIService::getClips(0, QString())).isSuccess());
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox().isEmpty(); }, 15000));
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("kept while down")});
}

TEST_F(OutboxTest, TheOutboxKeepsTheNewestCopiesWhenFull) {
    client.service().stop();
    QSignalSpy dropped(&outbox(), &ClipOutbox::dropped);
    for (int i = 0; i <= ClipOutbox::capacity; ++i)
        outbox().enqueue(client.userId(), QStringLiteral("copy %1").arg(i));
    ASSERT_EQ(outbox().entries().size(), ClipOutbox::capacity);
    // Nothing leaves it unsaid: the copy given up is named.
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0][0].toString(), QStringLiteral("copy 0"));
    const QList<Toast> told =
        DesktopToast::queue().shownHistory() + DesktopToast::queue().pending();
    EXPECT_TRUE(std::any_of(told.cbegin(), told.cend(), [](const Toast &toast) {
        return toast.message.contains(QStringLiteral("\u201Ccopy 0\u201D"));
    }));
    EXPECT_EQ(outbox().entries().first().text, QStringLiteral("copy 1"));
    EXPECT_EQ(outbox().entries().last().text, QStringLiteral("copy %1").arg(ClipOutbox::capacity));
    outbox().reload();
    EXPECT_EQ(outbox().entries().size(), ClipOutbox::capacity);
}

// Fifty automatic copies for each way an upload can fail without the service refusing it, each
// copy meeting the fault once: each ends on the service exactly once, and none is missing. The
// client gives up waiting after 600 ms here (30 s in the product), so "late" is 900 ms.
TEST_F(CopyDeliveryTest, EveryCopyArrivesExactlyOnceWhateverHappensToItsAnswer) {
    constexpr int copies = 50;
    struct Case {
        const char *name;
        Json fault;
    };
    const Case cases[] = {
        {"stored, then the connection reset", Json{{"kind", "lostAnswer"}}},
        {"stored, answered after the time-out", Json{{"kind", "delay"}, {"delayMs", 900}}},
        {"a proxy's 502", Json{{"kind", "raw"},
                               {"httpStatus", 502},
                               {"body", "<html><body>Bad Gateway</body></html>"},
                               {"contentType", "text/html"}}},
        {"429 too many requests", Json{{"kind", "status"}, {"httpStatus", 429}}},
    };
    // Room for all of them: a full account gives up its oldest clips.
    ASSERT_EQ(
        client.service()
            .dev("POST", "/dev/plan",
                 Json{{"email", client.email().toStdString()}, {"limits", {{"clipCount", 1000}}}})
            .status,
        200);
    changeSettings(
        [](BuildSettings &settings) { settings.outboxFirstRetry = std::chrono::milliseconds(10); });
    changeSettings(
        [](BuildSettings &settings) { settings.requestTimeout = std::chrono::milliseconds(600); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json fault = c.fault;
        fault["path"] = "/api/Clip/Insert";
        QStringList texts;
        for (int i = 0; i < copies; ++i) {
            // The copy's first request to store it meets the fault.
            ASSERT_EQ(client.service().dev("POST", "/dev/fault", fault).status, 200);
            texts << QStringLiteral("%1: copy %2").arg(QString::fromLatin1(c.name)).arg(i);
            copyFromElsewhere(texts.last());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return outbox().isEmpty() && RequestPipeline::requestsInFlight() == 0 &&
                           storedTexts().contains(texts.last());
                },
                20000))
                << "copy " << i;
        }
        // Requests the service still holds would store more: counted once it holds none.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto delayed = client.service().dev("GET", "/dev/faults/delayed");
                return delayed.status == 200 && delayed.content().value("count", -1) == 0;
            },
            10000));
        ASSERT_EQ(client.service().dev("DELETE", "/dev/faults").status, 200);
        const QStringList stored = storedTexts();
        int once = 0, twice = 0, missing = 0;
        for (const QString &text : texts) {
            const auto count = stored.count(text);
            once += count == 1;
            twice += count > 1;
            missing += count == 0;
        }
        std::cout << "[ exactly once ] " << c.name << ": " << once << " once, " << twice
                  << " more than once, " << missing << " missing of " << copies << std::endl;
        EXPECT_EQ(once, copies);
    }
    changeSettings([](BuildSettings &settings) {
        settings.requestTimeout = std::chrono::milliseconds(30000);
    });
}
