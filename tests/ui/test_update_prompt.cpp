// The update prompt: the countdown of a critical update and its single opening of the download
// page, the patch prompt, the release notes, and the check-then-prompt step against the
// stand-in service.
#include "dialog_host.h"

#include "core/build_settings.h"
#include "support/browser_recorder.h"
#include "services/service_setup.h"
#include "support/run_task.h"
#include "support/stand_in_service.h"
#include "widgets/prompt_dialogs.h"
#include "widgets/update_prompt.h"

#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <vector>

namespace {
// The tests append the seconds without padding, so 30 reads "0:30" and 9 reads "0:9".
const QString countdownPrefix =
    QStringLiteral("Critical update available! Download link will open within: 0:");

RVUpdate offer(const QString &type) {
    RVUpdate update;
    update.updateType = type;
    update.version = QStringLiteral("4.1.0");
    update.createdDate = QStringLiteral("2024-03-05T20:00:00");
    update.releaseNote = QStringLiteral("<p>Faster <b>sync</b></p><ul><li>Fixes</li></ul>");
    // Deliberately different from UpdatePrompt::downloadPage(). A prompt that opened the link
    // carried by the offer would fail the comparisons with downloadPage below.
    update.downloadLink = QStringLiteral("http://127.0.0.1:1/not-this-one");
    return update;
}

// Records every page the app asks the browser for, so that no browser starts.
class UpdatePromptTest : public testing::Test {
  protected:

    // Runs the display task and returns the route then on top. The cast gives null when that route
    // is not an update prompt, so callers assert the result before they use it.
    UpdatePrompt *show(const QString &type) {
        runTask(Utils::callToDisplayUpdate(host.navigator, offer(type)));
        return qobject_cast<UpdatePrompt *>(host.top());
    }

    // A prompt without a countdown line gives an empty string, so a comparison fails with a
    // readable message instead of dereferencing null.
    QString countdownLine(UpdatePrompt *prompt) {
        auto *line = prompt->findChild<ClampedTextLabel *>(QStringLiteral("countdownLine"));
        return line ? line->text() : QString();
    }

    DialogHost host;
    BrowserRecorder browser;
    // Bound to a member of browser, so it must stay declared after it: members are initialised in
    // declaration order.
    const QStringList &opened = browser.opened;
    // A list of one entry, so that comparing it with opened checks the address and also that the
    // page was opened exactly once.
    const QStringList downloadPage{UpdatePrompt::downloadPage()};
};
} // namespace

TEST_F(UpdatePromptTest, CriticalUpdateOpensTheDownloadPageOnceAtZero) {
    UpdatePrompt *prompt = show(QStringLiteral("Critical"));
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->timer().isActive());
    EXPECT_EQ(prompt->timer().interval(), 1000);
    EXPECT_EQ(prompt->findChild<ClampedTextLabel *>(QStringLiteral("updateTitle"))->text(),
              QStringLiteral("New version of Relavo is available."));
    EXPECT_TRUE(host.button(QStringLiteral("Update")));
    EXPECT_TRUE(host.button(QStringLiteral("Exit")));
    EXPECT_FALSE(host.button(QStringLiteral("Skip")));
    EXPECT_EQ(countdownLine(prompt), countdownPrefix + QStringLiteral("30"));
    EXPECT_EQ(UpdatePrompt::downloadPage(), BuildSettings::current().websiteUrl + "/Windows");

    // Calling tick() by hand walks the countdown without waiting for the one-second timer. It
    // starts at 30, so 29 ticks bring it down to 1, and the page must still be unopened after each
    // of them.
    for (int second = 29; second >= 1; --second) {
        prompt->tick();
        ASSERT_EQ(countdownLine(prompt), countdownPrefix + QString::number(second));
        ASSERT_TRUE(opened.empty()) << "opened early, at " << second;
    }
    // The thirtieth tick reaches zero, and this is the one that opens the page.
    prompt->tick();
    EXPECT_EQ(countdownLine(prompt), countdownPrefix + QStringLiteral("0"));
    EXPECT_EQ(opened, downloadPage);
    // The tick after zero ends the countdown; nothing opens again.
    prompt->tick();
    EXPECT_FALSE(prompt->timer().isActive());
    EXPECT_EQ(countdownLine(prompt), countdownPrefix + QStringLiteral("0"));
    EXPECT_EQ(opened, downloadPage);

    // It cannot be dismissed.
    host.clickOutside();
    host.pressEscape();
    EXPECT_EQ(host.top(), prompt);
}

TEST_F(UpdatePromptTest, UpdateBeforeTheEndOpensAtOnceAndNeverAgain) {
    UpdatePrompt *prompt = show(QStringLiteral("Critical"));
    ASSERT_TRUE(prompt);
    prompt->tick();
    QTest::mouseClick(host.button(QStringLiteral("Update")), Qt::LeftButton);
    EXPECT_EQ(opened, downloadPage);
    // With the tick before the click this makes 33, more than the 31 that take a critical prompt
    // from 30 through zero to its stopped timer. The list of opened pages must still hold only the
    // one from the click.
    for (int i = 0; i < 32; ++i)
        prompt->tick();
    EXPECT_EQ(countdownLine(prompt), countdownPrefix + QStringLiteral("0"));
    EXPECT_EQ(opened, downloadPage);
    EXPECT_EQ(host.top(), prompt) << "Update keeps the prompt open";
}

TEST_F(UpdatePromptTest, PageThatCannotOpenIsReportedAndThePromptStays) {
    // Set before the prompt acts, so that its attempt to open the page fails and the error path
    // runs.
    browser.setWorks(false);
    UpdatePrompt *prompt = show(QStringLiteral("Critical"));
    ASSERT_TRUE(prompt);
    QTest::mouseClick(host.button(QStringLiteral("Update")), Qt::LeftButton);
    // Asserted rather than expected, because the next lines dereference the current toast.
    ASSERT_TRUE(DesktopToast::queue().current());
    EXPECT_EQ(DesktopToast::queue().current()->message, QStringLiteral("Could not launch the url"));
    EXPECT_EQ(DesktopToast::queue().current()->kind, ToastKind::Error);
    EXPECT_EQ(host.top(), prompt);
}

TEST_F(UpdatePromptTest, PatchCanBeSkippedAndNeverOpensByItself) {
    UpdatePrompt *prompt = show(QStringLiteral("Patch"));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->findChild<ClampedTextLabel *>(QStringLiteral("updateTitle"))->text(),
              QStringLiteral("Patch update available."));
    EXPECT_FALSE(prompt->findChild<ClampedTextLabel *>(QStringLiteral("countdownLine")));
    EXPECT_TRUE(host.button(QStringLiteral("Update")));
    EXPECT_TRUE(host.button(QStringLiteral("Skip")));
    EXPECT_FALSE(host.button(QStringLiteral("Exit")));
    // A critical prompt opens its page on the thirtieth tick. Going two further shows that a patch
    // prompt does not act on the countdown even when ticks arrive.
    for (int i = 0; i < 32; ++i)
        prompt->tick();
    EXPECT_TRUE(opened.empty());
    host.clickOutside();
    EXPECT_EQ(host.top(), prompt);

    // A QPointer turns null when its object is destroyed, so the check after settle() proves that
    // the prompt was deleted and not merely hidden.
    QPointer<UpdatePrompt> watched = prompt;
    QTest::mouseClick(host.button(QStringLiteral("Skip")), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_FALSE(watched);
    EXPECT_EQ(host.top(), host.page);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdatePromptTest, ExitAsksFirstAndNoReturnsToThePrompt) {
    // Collects exit requests in order. The single comparison at the end thus shows both that "No"
    // requested nothing and that "Yes" requested exactly one immediate exit with status 0.
    std::vector<std::pair<ProcessExit::Mode, int>> ends;
    QObject::connect(host.navigator, &Navigator::exitRequested,
                     [&](ProcessExit::Mode mode, int status) {
                         ends.push_back({mode, status});
                     });
    UpdatePrompt *prompt = show(QStringLiteral("Critical"));
    ASSERT_TRUE(prompt);
    QTest::mouseClick(host.button(QStringLiteral("Exit")), Qt::LeftButton);
    ASSERT_TRUE(qobject_cast<ConfirmExitPrompt *>(host.top()));
    QTest::mouseClick(host.button(QStringLiteral("No")), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(host.top(), prompt);

    // The whole question is asked again, since "No" closed only the confirmation and left the
    // update prompt as it was.
    QTest::mouseClick(host.button(QStringLiteral("Exit")), Qt::LeftButton);
    QTest::mouseClick(host.button(QStringLiteral("Yes")), Qt::LeftButton);
    EXPECT_EQ(ends,
              (std::vector<std::pair<ProcessExit::Mode, int>>{{ProcessExit::Mode::Immediate, 0}}));
}

TEST_F(UpdatePromptTest, DetailsAndSizeFollowTheWindowItOpenedIn) {
    // The height is the window's less 150 in both cases: 550 gives 400 and 800 gives 650. Only the
    // width margin changes with the window's width.
    struct Case {
        QSize window;
        QSize prompt;
    } cases[] = {
        {{770, 550}, {570, 400}},  // not wider than 800: less 200
        {{1200, 800}, {900, 650}}, // wider: less 300
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.width());
        host.window.resize(c.window);
        // The window must have its new size before the prompt opens, because the expected prompt
        // size is derived from it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.window.size() == c.window; }));
        UpdatePrompt *prompt = show(QStringLiteral("Patch"));
        ASSERT_TRUE(prompt);
        DialogHost::settle();
        EXPECT_EQ(prompt->size(), c.prompt);
        QStringList texts;
        for (auto *label : prompt->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("New Version: 4.1.0")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Released Date: 2024-03-05T20:00:00")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Notes:")));
        // Removes this prompt so that the next case opens a new one at its own window size.
        host.navigator->pop();
        DialogHost::settle();
    }
}

TEST_F(UpdatePromptTest, ReleaseNotesAreRenderedButNeverFollowed) {
    // A picture on this very disk, named by the notes: shown as nothing, never read.
    const QString picture = QStringLiteral(RELAVO_BIN_DIR "/data/assets/images/update_image.png");
    // Guards the check further down: if the picture did not exist, loading it would fail anyway
    // and an invalid resource would prove nothing.
    ASSERT_TRUE(QFile::exists(picture));
    RVUpdate update = offer(QStringLiteral("Patch"));
    update.releaseNote =
        QStringLiteral("<h3>What is new</h3><p>Clips <a href=\"https://example.com/"
                       "x\">sync</a> faster.</p><img src=\"file://%1\">"
                       "<img src=\"http://127.0.0.1:9/remote.png\">")
            .arg(picture);
    runTask(Utils::callToDisplayUpdate(host.navigator, update));
    auto *notes = host.top()->findChild<QTextBrowser *>(QStringLiteral("releaseNotes"));
    ASSERT_TRUE(notes);
    DialogHost::settle();
    // The heading's words without their tags show that the notes were rendered as HTML and not
    // printed as source.
    EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("What is new")));
    EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("Clips sync faster.")));
    EXPECT_FALSE(notes->toPlainText().contains(QStringLiteral("<h3>")));
    // openLinks would let the text browser navigate to a link itself, and openExternalLinks would
    // hand it to the desktop; both have to be off.
    EXPECT_FALSE(notes->openLinks());
    EXPECT_FALSE(notes->openExternalLinks());
    // Asking the document for the resource goes through the text browser's own loading, so an
    // invalid variant means that the file's content was not handed over.
    const QVariant local = notes->document()->resource(QTextDocument::ImageResource,
                                                       QUrl(QStringLiteral("file://") + picture));
    EXPECT_FALSE(local.isValid()) << "the notes read a file of this disk";

    // Following the link does not open anything.
    emit notes->anchorClicked(QUrl(QStringLiteral("https://example.com/x")));
    EXPECT_TRUE(opened.empty());
}

namespace {
// Adds a running service to the prompt fixture. One service is shared by the whole suite, so what
// a test sets on it outlives that test until SetUp clears it.
class CheckUpdatesTest : public UpdatePromptTest {
  protected:
    // The order matters: the service has to run before its address is asked for, and the changed
    // settings are installed before ServiceSetup::install(). Only the REST base address is
    // replaced; the other settings keep their current values.
    static void SetUpTestSuite() {
        service = new StandInService;
        ASSERT_TRUE(service->start()) << service->log().toStdString();
        BuildSettings settings = BuildSettings::current();
        settings.restBaseUrl = service->restUrl().toString() + QStringLiteral("api");
        BuildSettings::install(settings);
        ServiceSetup::install();
    }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    void SetUp() override {
        UpdatePromptTest::SetUp();
        // Withdraws the offer and the faults an earlier test may have left, so each test starts
        // with a service that has no update to offer.
        service->dev("DELETE", "/dev/version");
        service->dev("DELETE", "/dev/faults");
    }

    // Counts the reports held by the service that name the given method. A report without a
    // "MethodName" falls back to an empty string and is not counted, where a plain lookup could
    // fail.
    static int reportsOf(const char *method) {
        const auto reports = service->dev("GET", "/dev/exceptions").content();
        int count = 0;
        for (const auto &report : reports)
            if (report["exception"].value("MethodName", std::string()) == method) ++count;
        return count;
    }

    static inline StandInService *service = nullptr;
};
} // namespace

TEST_F(CheckUpdatesTest, OfferedUpdateOpensThePrompt) {
    ASSERT_EQ(service
                  ->dev("PUT", "/dev/version",
                        {{"updateType", "Critical"},
                         {"version", "4.2.0"},
                         {"releaseNote", "<p>Big one</p>"}})
                  .status,
              200);
    runTask(Utils::callCheckUpdates(host.page));
    auto *prompt = qobject_cast<UpdatePrompt *>(host.top());
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isCritical());
    QStringList texts;
    for (auto *label : prompt->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("New Version: 4.2.0")));
    EXPECT_FALSE(DesktopToast::queue().current());
}

TEST_F(CheckUpdatesTest, ASecondCheckFindingTheSameOfferShowsNoSecondPrompt) {
    ASSERT_EQ(service->dev("PUT", "/dev/version", {{"updateType", "Patch"}}).status, 200);
    runTask(Utils::callCheckUpdates(host.page));
    ASSERT_TRUE(qobject_cast<UpdatePrompt *>(host.top()));
    // The depth is compared because the top route would be an UpdatePrompt in either case; only a
    // deeper stack gives a second prompt away.
    const int depth = host.navigator->depth();
    runTask(Utils::callCheckUpdates(host.page));
    EXPECT_EQ(host.navigator->depth(), depth);
}

TEST_F(CheckUpdatesTest, NothingShowsWithoutAnOffer) {
    struct Case {
        const char *name;
        nlohmann::ordered_json fault; // null: the service's own "Fail"
    } cases[] = {
        {"latest version", nullptr},
        {"401", {{"path", "/api/Version/Update"}, {"kind", "401"}}},
        {"500 page", {{"path", "/api/Version/Update"}, {"kind", "html500"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null fault is not posted, so the first case meets the service's ordinary answer when
        // no version is on offer.
        if (!c.fault.is_null()) ASSERT_EQ(service->dev("POST", "/dev/fault", c.fault).status, 200);
        runTask(Utils::callCheckUpdates(host.page));
        EXPECT_EQ(host.top(), host.page);
        // A failed check stays silent: neither the 401 nor the error page may raise a toast.
        EXPECT_FALSE(DesktopToast::queue().current());
    }
}

TEST_F(CheckUpdatesTest, UnreadableOfferIsReportedButNotShown) {
    // Both bodies are valid JSON with status "Success", so the trouble lies in the content alone:
    // first a string in place of an object, then an object whose version is a number.
    const nlohmann::ordered_json bodies[] = {
        {{"status", "Success"}, {"message", nullptr}, {"content", "4.2.0"}},
        {{"status", "Success"}, {"message", nullptr}, {"content", {{"version", 42}}}},
    };
    int expectedReports = 0;
    for (const auto &body : bodies) {
        SCOPED_TRACE(body.dump());
        ASSERT_EQ(service
                      ->dev("POST", "/dev/fault",
                            {{"path", "/api/Version/Update"},
                             {"kind", "raw"},
                             {"httpStatus", 200},
                             {"contentType", "application/json"},
                             {"body", body.dump()}})
                      .status,
                  200);
        runTask(Utils::callCheckUpdates(host.page));
        EXPECT_EQ(host.top(), host.page);
        EXPECT_FALSE(DesktopToast::queue().current());
        ++expectedReports;
        // The report may reach the service after the check has finished, so the count is polled.
        // It is cumulative: 1 after the first body and 2 after the second.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return reportsOf("callCheckUpdates") == expectedReports; }));
    }
}
