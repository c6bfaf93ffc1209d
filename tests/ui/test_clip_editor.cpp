// The clip editor against the stand-in service: what each action sends, says and leaves behind,
// and that every progress overlay it opens is closed exactly once.
#include "models/service_texts.h"
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "data/providers/auth_provider.h"
#include "data/providers/clip_board_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "flows/user_session.h"
#include "platform/clipboard_watcher.h"
#include "flows/clip_capture.h"
#include "screens/home/clips/clip_confirm_prompt.h"
#include "screens/home/clips/clip_editor_bar.h"
#include "screens/home/clips/clip_editor_commands.h"
#include "screens/home/clips/clip_unlock_prompt.h"
#include "screens/home/clips/screen_all_clips_view.h"
#include "screens/home/clips/screen_clip_editor.h"
#include "services/api_service.h"
#include "services/last_pasted_text.h"
#include "services/socket_service.h"
#include "support/run_task.h"
#include "support/signed_in_client.h"
#include "utils/custom_format_date.h"
#include "utils/date_format.h"
#include "widgets/clip_list_view.h"
#include "widgets/custom_action_dialog.h"
#include "widgets/prompt_dialogs.h"
#include "widgets/rv_loader.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <ctime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <type_traits>

using Json = nlohmann::ordered_json;

// GoogleTest finds this by the namespace of its argument. QString lives in the global namespace,
// so the function stands outside the unnamed one below; failures then print the text in quotes.
static void PrintTo(const QString &value, std::ostream *out) {
    *out << '"' << value.toStdString() << '"';
}

namespace {
// Compared character by character with the label of the warning prompt, so its wording has to
// match exactly.
const QString favouriteCountLimit =
    QStringLiteral("Favorite Clip Count Limit of Your Plan has reached. Please Upgrade Your "
                   "Relavo Plan for More Favorite Clips");
// The editor's own notices of success. Not one of them may be posted while a progress overlay is
// still open; ActionsByModeAndOutcome checks this against postedBeforeClose.
const QStringList editorSuccessNotices = {
    QStringLiteral("New Clip Added!"),
    QStringLiteral("Clip Updated Successfully!"),
    QStringLiteral("Clip added to the favorite!"),
    QStringLiteral("Clip removed from the favorite!"),
    QStringLiteral("Clip Deleted Successfully!"),
    QStringLiteral("Text copied to clipboard!"),
};

enum class Action { Type, Save, Copy, NewClip, Favourite, Lock, Unlock, Delete };
struct Step {
    Action action;
    // The note text for Type, the title for Lock, the password for Unlock (empty: the
    // account's own), the answer to Delete's question: "Cancel", "Escape" or (empty) "Delete".
    QString text;
};

// Joins the toasts already shown and those still waiting their turn. With the history alone, a
// second notice queued behind the first would be missed.
QStringList postedToasts() {
    QStringList messages;
    for (const Toast &toast : DesktopToast::queue().shownHistory())
        messages << toast.message;
    for (const Toast &toast : DesktopToast::queue().pending())
        messages << toast.message;
    return messages;
}

// Gives an empty text for null, a number or an absent value, where get<std::string>() would throw,
// so a missing field shows up as a failed comparison.
QString text(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// An editor in the detail pane of a signed-in client, with a record of every progress overlay
// it opens and closes.
class EditorHarness {
  public:
    // The editor is pushed before the listener is connected, and the toast queue is emptied last,
    // so the record starts with the editor already in place and no earlier notices.
    explicit EditorHarness(SignedInClient &client) : client(client) {
        editor = new ScreenClipEditor(client.session());
        client.navigator()->push(editor);
        QObject::connect(client.navigator(), &Navigator::routesChanged, [this] {
            const bool loaderOnTop = qobject_cast<RvLoader *>(this->client.navigator()->top());
            // Counts changes and not signals. If the routes change again while the loader stays on
            // top, nothing is added: editor, loader, loader, editor makes one opened and one
            // closed.
            if (loaderOnTop && !m_loaderOnTop) ++overlaysOpened;
            if (!loaderOnTop && m_loaderOnTop) {
                ++overlaysClosed;
                // Read once the loader has left the top, so a depth of 1 means that the editor
                // alone remains.
                depthsAtClose << this->client.navigator()->depth();
                // Replaced at every close, so after a run with several overlays it holds the
                // toasts that were posted when the last one closed.
                postedBeforeClose = postedToasts();
            }
            m_loaderOnTop = loaderOnTop;
        });
        DesktopToast::queue().clear();
    }

    // Opens a listed clip the way a tile does: locked clips open with their text hidden.
    void open(const QString &contentPrefix) {
        // Asks the service for the list and builds a clip of its own from the answer. The editor
        // therefore holds a separate object here, not the record of the list provider.
        const APIDataResponse page = runTask(APIService::getClips(0, QString()));
        ASSERT_TRUE(page.content && page.content->is_array());
        for (const Json &item : *page.content) {
            auto clip = std::make_shared<ModelClipDetails>(ModelClipDetails::fromJson(item));
            // A locked clip is listed with its title in front, so it is found by "Old" and not by
            // its hidden text. Entries without content are passed over.
            if (!clip->content || !clip->content->startsWith(contentPrefix)) continue;
            client.session().editor().setClip(clip);
            // Set after the clip itself. A clip with no encrypted flag counts as not locked and
            // opens with its text visible.
            client.session().editor().setClipHide(clip->isEncrypted.value_or(false));
            settle();
            return;
        }
        FAIL() << "no listed clip starts with " << contentPrefix.toStdString();
    }

    // Performs one step through the controls a user would work. The items of the bar are taken by
    // position: 0 copy, 1 favourite, 2 lock, 3 delete, 4 save; reordering the bar would silently
    // redirect these steps. Each step ends in settle(), so the next one starts with no overlay on
    // top.
    void run(const Step &step) {
        switch (step.action) {
        case Action::Type:
            // Replaces the whole note in one go, while keyClicks() would add to what is already
            // there.
            editor->noteArea()->setPlainText(step.text);
            break;
        case Action::Save:
            click(editor->menuItems()[4]);
            break;
        case Action::Copy:
            click(editor->menuItems()[0]);
            break;
        case Action::NewClip:
            click(editor->newClipButton());
            break;
        case Action::Favourite:
            click(editor->menuItems()[1]);
            break;
        case Action::Lock: {
            click(editor->menuItems()[2]);
            auto *prompt = qobject_cast<CustomActionDialog *>(client.navigator()->top());
            if (!prompt) break; // disabling the lock asks nothing
            QTest::keyClicks(prompt->findChild<QLineEdit *>(), step.text);
            // The dialog's buttons are told apart by their text, so a changed caption would leave
            // the prompt open and the step without effect.
            for (auto *button : prompt->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("Submit")) click(button);
            break;
        }
        case Action::Unlock:
            editor->passwordField()->setText(step.text.isEmpty() ? client.password() : step.text);
            click(editor->submitButton());
            break;
        case Action::Delete: {
            click(editor->menuItems()[3]);
            auto *question = qobject_cast<ClipConfirmPrompt *>(client.navigator()->top());
            if (!question) break; // a new note is only emptied
            EXPECT_EQ(question->accessibleName(), QStringLiteral("Delete this clip?"));
            EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("Delete"));
            EXPECT_EQ(question->cancelButton()->text(), QStringLiteral("Cancel"));
            if (step.text == QStringLiteral("Escape"))
                QTest::keyClick(question->cancelButton(), Qt::Key_Escape);
            else if (step.text == QStringLiteral("Cancel"))
                click(question->cancelButton());
            else
                click(question->confirmButton());
            // Only the addresses are compared; the question may already be closed here and must
            // not be used any more.
            EXPECT_NE(client.navigator()->top(), question) << "the question stays open";
            break;
        }
        }
        settle();
    }

    // The null check fails the test with a message, where a click on a null button would crash it.
    // The ASSERT leaves this function only, and the calling step carries on.
    static void click(QAbstractButton *button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Waits for a running service call to end, then lets the redraws run.
    void settle() {
        // The loader on top is the sign of a running call. If it stays longer than ten seconds
        // this is reported as a failure, but the cleaning up below still runs.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return !qobject_cast<RvLoader *>(client.navigator()->top()); }, 10000));
        // Objects given to deleteLater() are not removed by processEvents() at this level, so they
        // are deleted explicitly; otherwise closed dialogs would still be around for the next
        // step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The clip operations the service received ("METHOD path"), list reads left out.
    QStringList clipRequests(Json *lastBody = nullptr) {
        // List reads are left out because reloads of the lists are not operations of the editor
        // and would make the expected sequences depend on timing.
        QStringList result;
        for (const Json &request : client.requests()) {
            const QString path = text(request["path"]);
            if (!path.startsWith(QStringLiteral("/api/Clip/")) ||
                path == QStringLiteral("/api/Clip/Select/List"))
                continue;
            result << text(request["method"]) + QStringLiteral(" ") + path;
            // Later bodies replace earlier ones, and requests without an object body leave the
            // value alone. For an unlock followed by a save, the GET carries no body, so the body
            // of the PUT remains.
            if (lastBody && request["body"].is_object()) *lastBody = request["body"];
        }
        return result;
    }

    SignedInClient &client;
    // Turns null if an action destroys the editor, which the tests check before they use it.
    QPointer<ScreenClipEditor> editor;
    int overlaysOpened = 0;
    int overlaysClosed = 0;
    QList<int> depthsAtClose;
    QStringList postedBeforeClose;

  private:
    bool m_loaderOnTop = false;
};

// One scenario: the service's starting data, the steps, and everything expected afterwards. The
// optional fields are compared only when they hold a value, so std::nullopt means "not checked",
// except for the warning, where it means that no prompt may be open.
struct Row {
    const char *name;
    Json seed;
    int section;  // 0 clips, 1 favourites
    QString open; // the start of a listed clip's content; empty for a new note
    std::vector<Step> steps;
    QStringList requests;
    // Of the last request with a body; "{uid}" stands for the user's id.
    std::optional<QString> sentContent;
    std::optional<bool> sentEncrypted;
    std::optional<bool> sentFavourite;
    // The exact list in order; an empty one means that the steps must not post any notice.
    QStringList toasts;
    std::optional<QString> warning;
    ScreenClipEditor::Mode modeAfter;
    QString noteAfter;
    // Not the same as being in Edit mode: in "save blanks" the mode stays Add, yet a clip is held
    // for the text that was typed.
    bool clipHeldAfter;
    // The section can move with the clip: favouriting in section 0 ends in section 1, and removing
    // the favourite in section 1 ends in section 0.
    int sectionAfter;
    // True for the wrong password alone. The note is then hidden, so noteAfter is not compared.
    bool promptAfter = false;
};

// An entry of the list may be a bare text or an object with further fields such as "isFavourite"
// or "title"; the rows use both.
Json clips(Json list) {
    return Json{{"clips", std::move(list)}};
}
// Works on its own copy of the seed, so the same clips can be used with and without limits. A
// "favouriteCount" of 1 beside one favourite leaves no room for a second.
Json withLimits(Json seed, Json limits) {
    seed["limits"] = std::move(limits);
    return seed;
}
// Its title is "Old" and its hidden text is "secret". Rows open it by the title, and seeing
// "secret" in the note means that it has been unlocked.
const Json lockedClip = {{"content", "secret"}, {"isEncrypted", true}, {"title", "Old"}};
} // namespace

TEST(ClipEditorTest, ActionsByModeAndOutcome) {
    const auto add = ScreenClipEditor::Mode::Add;
    const auto edit = ScreenClipEditor::Mode::Edit;
    const QString insert = QStringLiteral("POST /api/Clip/Insert");
    const QString update = QStringLiteral("PUT /api/Clip/Update/Content");
    const QString pin = QStringLiteral("PUT /api/Clip/Update/Favourite");
    const QString locked = QStringLiteral("GET /api/Clip/Select/Locked");
    const Row rows[] = {
        {"save a new note",
         {},
         0,
         "",
         {{Action::Type, "  a new note \n"}, {Action::Save, ""}},
         {insert},
         "a new note",
         false,
         false,
         {"New Clip Added!"},
         std::nullopt,
         add,
         "",
         false,
         0},
        {"save an edited clip",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::Type, "first clip, edited "}, {Action::Save, ""}},
         {update},
         "first clip, edited",
         false,
         false,
         {"Clip Updated Successfully!"},
         std::nullopt,
         edit,
         "first clip, edited ",
         true,
         0},
        {"save an unchanged clip",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::Save, ""}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Nothing changed"},
         std::nullopt,
         edit,
         "first clip",
         true,
         0},
        {"save blanks",
         {},
         0,
         "",
         {{Action::Type, "  \n\t "}, {Action::Save, ""}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Content Cannot be empty!"},
         std::nullopt,
         add,
         "  \n\t ",
         true,
         0},
        {"favourite blanks",
         {},
         0,
         "",
         {{Action::Type, "   "}, {Action::Favourite, ""}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Content Cannot be empty!"},
         std::nullopt,
         add,
         "   ",
         true,
         0},
        {"lock blanks",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::Type, "  "}, {Action::Lock, "Notes"}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         edit,
         "  ",
         true,
         0},
        {"favourite a new note",
         {},
         0,
         "",
         {{Action::Type, "pin me"}, {Action::Favourite, ""}},
         {insert},
         "pin me",
         false,
         true,
         {"New Clip Added!"},
         std::nullopt,
         add,
         "",
         false,
         0},
        {"favourite a stored clip in the clips section",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::Favourite, ""}},
         {pin},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Clip added to the favorite!"},
         std::nullopt,
         add,
         "",
         false,
         1},
        {"unfavourite in the favourites section",
         clips({{{"content", "pinned"}, {"isFavourite", true}}}),
         1,
         "pinned",
         {{Action::Favourite, ""}},
         {pin},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Clip removed from the favorite!"},
         std::nullopt,
         add,
         "",
         false,
         0},
        {"lock a stored clip under a title",
         clips({"hello"}),
         0,
         "hello",
         {{Action::Lock, "Notes"}},
         {update},
         "Notes/*~*/{uid}/*~*/hello",
         true,
         false,
         {"Clip Updated Successfully!"},
         std::nullopt,
         add,
         "",
         false,
         0},
        {"re-save an unlocked clip keeps its title",
         clips({lockedClip}),
         0,
         "Old",
         {{Action::Unlock, ""}, {Action::Type, "secret, changed"}, {Action::Save, ""}},
         {locked, update},
         "Old/*~*/{uid}/*~*/secret, changed",
         true,
         false,
         {"Clip Updated Successfully!"},
         std::nullopt,
         edit,
         "secret, changed",
         true,
         0},
        {"disable the lock of an unlocked clip",
         clips({lockedClip}),
         0,
         "Old",
         {{Action::Unlock, ""}, {Action::Lock, ""}},
         {locked, update},
         "secret",
         false,
         false,
         {"Clip Updated Successfully!"},
         std::nullopt,
         edit,
         "secret",
         true,
         0},
        {"unlock with a wrong password",
         clips({lockedClip}),
         0,
         "Old",
         {{Action::Unlock, "not the password"}},
         {locked},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         // The session stays: only the password was wrong, and the prompt lets the user retry.
         {"Incorrect password"},
         std::nullopt,
         edit,
         "",
         true,
         0,
         true},
        {"unlock with the right password",
         clips({lockedClip}),
         0,
         "Old",
         {{Action::Unlock, ""}},
         {locked},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         edit,
         "secret",
         true,
         0},
        {"delete a stored clip",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::Delete, ""}},
         {"DELETE /api/Clip/Delete"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Clip Deleted Successfully!"},
         std::nullopt,
         add,
         "",
         false,
         0},
        // One click never deletes: the question comes first, and backing out keeps the clip.
        {"delete a stored clip, cancelled",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::Delete, "Cancel"}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         edit,
         "first clip",
         true,
         0},
        {"delete an unlocked favourite, escaped",
         clips({{{"content", "secret"},
                 {"isEncrypted", true},
                 {"title", "Old"},
                 {"isFavourite", true}}}),
         0,
         "Old",
         {{Action::Unlock, ""}, {Action::Delete, "Escape"}},
         {locked},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         edit,
         "secret",
         true,
         0},
        {"delete a new note",
         {},
         0,
         "",
         {{Action::Type, "draft"}, {Action::Delete, ""}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         add,
         "",
         true,
         0},
        {"favourite beyond the plan's limit",
         withLimits(clips({{{"content", "a"}, {"isFavourite", true}}, "b"}),
                    {{"favouriteCount", 1}}),
         0,
         "b",
         {{Action::Favourite, ""}},
         {pin},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         favouriteCountLimit,
         edit,
         "b",
         true,
         0},
        {"a new favourite beyond the plan's limit",
         withLimits(clips({{{"content", "a"}, {"isFavourite", true}}}), {{"favouriteCount", 1}}),
         0,
         "",
         {{Action::Type, "pin me too"}, {Action::Favourite, ""}},
         {insert},
         "pin me too",
         false,
         true,
         {"New Clip Added!"},
         ServiceTexts::favouriteNotKept,
         add,
         "",
         false,
         0},
        {"save when locked clips fill the space",
         withLimits(clips({lockedClip}), {{"clipCount", 1}}),
         0,
         "",
         {{Action::Type, "one more"}, {Action::Save, ""}},
         {insert},
         "one more",
         false,
         false,
         {},
         ServiceTexts::lockedSpace,
         add,
         "one more",
         true,
         0},
        {"copy an edited clip",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::Type, " edited copy "}, {Action::Copy, ""}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Text copied to clipboard!"},
         std::nullopt,
         edit,
         " edited copy ", // copying keeps the unsaved edit on screen
         true,
         0},
        {"new clip",
         clips({"first clip"}),
         0,
         "first clip",
         {{Action::NewClip, ""}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         add,
         "",
         false,
         0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new client for each row, so that clips, limits and the chosen section of one row do
        // not reach the next.
        SignedInClient client;
        ASSERT_TRUE(client.start(row.seed)) << client.service().log().toStdString();
        // Set before the editor is made, because the favourite rows depend on the section the user
        // is in.
        client.session().app().layout.settingMenuIndex = row.section;
        EditorHarness harness(client);
        if (!row.open.isEmpty()) harness.open(row.open);
        // Starting up and opening the clip cause requests and perhaps notices of their own. Both
        // records are emptied here so that only the steps are judged.
        client.clearRequests();
        DesktopToast::queue().clear();
        for (const Step &step : row.steps)
            harness.run(step);

        // Fatal, because everything below uses the editor through a reference.
        ASSERT_TRUE(harness.editor) << "the editor was removed";
        ScreenClipEditor &editor = *harness.editor;
        Json body;
        // This call also fills body, so it has to come before the checks on what was sent.
        EXPECT_EQ(harness.clipRequests(&body), row.requests);
        const QString uid = QString::number(client.userId());
        if (row.sentContent)
            EXPECT_EQ(text(body["Content"]), QString(*row.sentContent).replace("{uid}", uid));
        if (row.sentEncrypted) EXPECT_EQ(body["IsEncrypted"], *row.sentEncrypted);
        if (row.sentFavourite) EXPECT_EQ(body["IsFavourite"], *row.sentFavourite);
        EXPECT_EQ(postedToasts(), row.toasts);

        // One overlay per service call, closed once, right above the editor, before the
        // editor's own notices.
        EXPECT_EQ(harness.overlaysOpened, row.requests.size());
        EXPECT_EQ(harness.overlaysClosed, harness.overlaysOpened);
        for (int depth : harness.depthsAtClose)
            EXPECT_EQ(depth, 1);
        for (const QString &notice : editorSuccessNotices)
            EXPECT_FALSE(harness.postedBeforeClose.contains(notice)) << notice.toStdString();

        auto *warning = qobject_cast<WarningPrompt *>(client.navigator()->top());
        // Two routes mean the editor and its warning. The depth also catches a prompt of another
        // kind left open, which the cast to WarningPrompt would not notice.
        EXPECT_EQ(client.navigator()->depth(), row.warning ? 2 : 1);
        EXPECT_EQ(warning != nullptr, row.warning.has_value());
        if (warning && row.warning) EXPECT_EQ(warning->messageLabel()->text(), *row.warning);

        EXPECT_EQ(editor.mode(), row.modeAfter);
        EXPECT_EQ(editor.showsUnlockPrompt(), row.promptAfter);
        if (!row.promptAfter) EXPECT_EQ(editor.noteArea()->toPlainText(), row.noteAfter);
        // While the unlock prompt is showing, the text must not be in the note at all, not even
        // hidden behind the prompt.
        if (row.promptAfter)
            EXPECT_FALSE(editor.noteArea()->toPlainText().contains(QStringLiteral("secret")));
        EXPECT_EQ(client.session().editor().clip != nullptr, row.clipHeldAfter);
        EXPECT_EQ(client.session().app().layout.settingMenuIndex, row.sectionAfter);
    }
}

TEST(ClipEditorTest, LockedClipStoresTitleAndTextApart) {
    SignedInClient client;
    ASSERT_TRUE(client.start(clips({"hello"})));
    EditorHarness harness(client);
    harness.open(QStringLiteral("hello"));
    harness.run({Action::Lock, QStringLiteral("Notes")});
    // Looks at what the service keeps. The request carried title, id and text as one string, and
    // here the parts must have been separated again.
    const Json stored = client.storedClips();
    // One clip and not two: the lock changed the existing clip. It is fatal because the lines
    // below read the first element.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(text(stored[0]["title"]), QStringLiteral("Notes"));
    EXPECT_EQ(text(stored[0]["lockedText"]), QStringLiteral("hello"));
    EXPECT_TRUE(stored[0]["isEncrypted"].get<bool>());
}

TEST(ClipEditorTest, UnlockSendsThePasswordOnlyInItsHeaderAndNeverShowsTheTextBefore) {
    SignedInClient client;
    ASSERT_TRUE(client.start(clips({lockedClip})));
    EditorHarness harness(client);
    harness.open(QStringLiteral("Old"));
    ScreenClipEditor &editor = *harness.editor;
    EXPECT_TRUE(editor.showsUnlockPrompt());
    // Hiding is checked for the note and for all the items of the bar, so a locked clip offers no
    // action except unlocking.
    EXPECT_FALSE(editor.noteArea()->isVisible());
    for (QToolButton *item : editor.menuItems())
        EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(editor.passwordField()->echoMode(), QLineEdit::Password);

    // Nothing typed: the field says so and nothing is sent.
    EditorHarness::click(editor.submitButton());
    harness.settle();
    EXPECT_EQ(editor.passwordError()->text(), QStringLiteral("Please enter your password!"));
    EXPECT_TRUE(editor.passwordError()->isVisible());
    // Comes after settle(), so a request that was started by the empty password would have been
    // recorded by now.
    EXPECT_TRUE(harness.clipRequests().isEmpty());

    // The empty text stands for the account's own password, so this unlock succeeds.
    harness.run({Action::Unlock, QString()});
    const Json requests = client.requests();
    ASSERT_FALSE(requests.empty());
    // Refers into the local copy above, which must therefore outlive it. The unlock was the last
    // step, so its request is the last one recorded.
    const Json &request = requests.back();
    // The whole query is compared and holds nothing but the id, which rules out a password in the
    // address.
    EXPECT_EQ(text(request["rawQuery"]),
              QStringLiteral("id=") + QString::number(*editor.currentClip()->id));
    // The record shows a mask in place of the value; that the header is there at all is what tells
    // that the password was sent this way.
    EXPECT_EQ(text(request["headers"]["passwordtoken"]), QStringLiteral("<redacted>"));
    EXPECT_TRUE(request["body"].is_null());
    EXPECT_EQ(editor.noteArea()->toPlainText(), QStringLiteral("secret"));
    EXPECT_EQ(editor.menuItems()[2]->toolTip(), QStringLiteral("Disable Encryption"));

    // Another clip set in its place starts over: the unlocked text is gone.
    auto other = std::make_shared<ModelClipDetails>(*editor.currentClip());
    // The other clip is a copy with the same id and fields, so it is the setting of a clip that
    // discards the unlocked text, not a difference in id.
    client.session().editor().setClip(other);
    harness.settle();
    EXPECT_TRUE(client.session().editor().unlockedClipText.isEmpty());
    EXPECT_NE(editor.noteArea()->toPlainText(), QStringLiteral("secret"));
}

TEST(ClipEditorTest, BarFollowsTheNoteAsOfTheLastRedraw) {
    SignedInClient client;
    ASSERT_TRUE(client.start(clips({{{"content", "from a phone"}, {"deviceOS", "Android"}}})));
    EditorHarness harness(client);
    ScreenClipEditor &editor = *harness.editor;
    // Describes each item as "picture|spoken name", so that one comparison covers the look and the
    // accessibility of the whole bar.
    auto pictures = [&] {
        QStringList result;
        for (QToolButton *item : editor.menuItems())
            result << item->property("picture").toString() + QStringLiteral("|") +
                          item->accessibleName();
        return result;
    };
    const QStringList empty = {"cpy|Copy Clip", "fv|Add to favourite", "ulk|Enable Encryption",
                               "dlt|Delete", "save|Save"};
    EXPECT_EQ(pictures(), empty);
    EXPECT_EQ(editor.newClipButton()->accessibleName(), QStringLiteral("New Clip"));
    // The tooltips name the keys that do the same.
    EXPECT_EQ(editor.newClipButton()->toolTip(), QStringLiteral("New Clip (Ctrl+N)"));
    EXPECT_EQ(editor.menuItems()[0]->toolTip(), QStringLiteral("Copy Clip (Ctrl+Shift+C)"));
    EXPECT_EQ(editor.menuItems()[2]->toolTip(), QStringLiteral("Enable Encryption "));
    EXPECT_EQ(editor.menuItems()[4]->toolTip(), QStringLiteral("Save (Ctrl+S)"));
    // isVisibleTo() tells whether the label would show inside the editor, whatever the state of
    // the windows around it.
    EXPECT_FALSE(editor.copiedViaLabel()->isVisibleTo(&editor));

    // Typing alone does not redraw.
    QTest::keyClicks(editor.noteArea(), QStringLiteral("typed"));
    // The note now holds text, but the bar still shows the pictures of an empty one; they change
    // with the redraw that opening a clip brings.
    EXPECT_EQ(pictures(), empty);

    harness.open(QStringLiteral("from a phone"));
    // With a text loaded, copy and save take their "Clr" pictures. Favourite, lock and delete stay
    // as they were, since this clip is neither a favourite nor locked.
    EXPECT_EQ(pictures(), (QStringList{"cpyClr|Copy Clip", "fv|Add to favourite",
                                       "ulk|Enable Encryption", "dlt|Delete", "saveClr|Save"}));
    EXPECT_TRUE(editor.copiedViaLabel()->isVisibleTo(&editor));
    EXPECT_EQ(editor.copiedViaLabel()->text(), QStringLiteral("Copied Via Android"));
    EXPECT_EQ(editor.dateLabel()->text(),
              Utils::customFormatDate(*editor.currentClip()->createdDate));
    // Needed beside the comparison above: customFormatDate() gives an empty text for a date it
    // cannot read, and two empty texts would be equal.
    EXPECT_FALSE(editor.dateLabel()->text().isEmpty());
}

// Redraws come from every list change (a clip deleted or added on another device); only a change
// of the stored text the note shows may replace what the user is typing.
TEST(ClipEditorTest, TypingSurvivesRedrawsThatLeaveTheStoredTextAlone) {
    SignedInClient client;
    ASSERT_TRUE(client.start(clips({"first clip"})));
    EditorHarness harness(client);
    ScreenClipEditor &editor = *harness.editor;
    ClipEditorProvider &provider = client.session().editor();
    // Asks for a refresh and then draws at once, so the checks do not depend on when the event
    // loop would have got round to it.
    auto redraw = [&] {
        provider.refreshEditor(true);
        editor.redrawNow();
    };

    QTest::keyClicks(editor.noteArea(), QStringLiteral("a new draft"));
    // Nothing is stored for this draft, so the redraw has no new stored text to load and must
    // leave the typed one.
    redraw();
    EXPECT_EQ(editor.noteArea()->toPlainText(), QStringLiteral("a new draft"));

    harness.open(QStringLiteral("first clip"));
    EXPECT_EQ(editor.noteArea()->toPlainText(), QStringLiteral("first clip"));
    editor.noteArea()->setPlainText(QStringLiteral("first clip, edited"));
    redraw();
    EXPECT_EQ(editor.noteArea()->toPlainText(), QStringLiteral("first clip, edited"));

    // The clip edited elsewhere: the note shows the new stored text.
    provider.clip->content = QStringLiteral("changed on a phone");
    // The unsaved edit is replaced this time, because the stored text differs from the one the
    // note was loaded with.
    redraw();
    EXPECT_EQ(editor.noteArea()->toPlainText(), QStringLiteral("changed on a phone"));

    // Another clip, or a new note, always loads, even when its text equals the last one loaded.
    editor.noteArea()->setPlainText(QStringLiteral("typed again"));
    provider.setClip(nullptr);
    editor.redrawNow();
    // Setting no clip counts as a new note, so "typed again" must not survive although no stored
    // text changed.
    EXPECT_TRUE(editor.noteArea()->toPlainText().isEmpty());
}

TEST(ClipEditorTest, KeysWorkWhileTheEditorIsShownAndUncovered) {
    SignedInClient client;
    ASSERT_TRUE(client.start(clips({"first clip"})));
    EditorHarness harness(client);
    QWidget *window = client.window();
    // Key shortcuts and keyboard focus work only in the active window, so the test stops here if
    // the window cannot become active.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ScreenClipEditor &editor = *harness.editor;
    // Sends the key to the widget that has the focus, as a keyboard would, and to the window when
    // there is none. A shortcut must work from either place.
    auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        harness.settle();
    };

    // Ctrl+Shift+C copies the note as typed.
    harness.open(QStringLiteral("first clip"));
    editor.noteArea()->setPlainText(QStringLiteral("copied by keys"));
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ClipboardWatcher::readText(), QStringLiteral("copied by keys"));
    EXPECT_EQ(editor.noteArea()->toPlainText(), QStringLiteral("copied by keys"));

    // With the edit undone, Ctrl+N starts a new note with the focus in it; Ctrl+S saves it.
    editor.noteArea()->setPlainText(QStringLiteral("first clip"));
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(editor.mode(), ScreenClipEditor::Mode::Add);
    EXPECT_TRUE(editor.noteArea()->hasFocus());
    QTest::keyClicks(editor.noteArea(), QStringLiteral("typed with keys"));
    // Drops the requests made so far, so that the single insert expected next can only come from
    // Ctrl+S.
    client.clearRequests();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(harness.clipRequests(), QStringList{QStringLiteral("POST /api/Clip/Insert")});
    EXPECT_EQ(harness.overlaysClosed, 1);

    // Under a dialog, or while another section hides the editor, the keys do nothing.
    DesktopToast::queue().clear();
    // An empty widget is enough: what counts is that a dialog route covers the editor. It is
    // removed again before the second half, where the editor is merely hidden.
    client.navigator()->push(new QWidget, {RouteKind::Dialog, false});
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    client.navigator()->pop();
    harness.settle();
    editor.hide();
    press(Qt::Key_S, Qt::ControlModifier);
    // In the table above, copying posts a notice, and so does saving when there is nothing to
    // send. An empty list therefore shows that no key got through, which the unchanged number of
    // requests alone would not.
    EXPECT_TRUE(postedToasts().isEmpty()) << postedToasts().join(", ").toStdString();
    EXPECT_EQ(harness.clipRequests().size(), 1);
}

TEST(CustomFormatDateTest, TheTimeLineShowsTheServiceTimeOnThePcClockLikeTheTile) {
    // A zone five hours west of UTC: a fixed 5 h 30 min shift east would be off by more than
    // ten hours, and the day would move too.
    qputenv("TZ", "UTC+5");
    // Makes the C library read the changed variable. In this notation the sign is reversed:
    // "UTC+5" lies five hours behind UTC. So 20:00 becomes 3:00 PM, 03:00 on 5 March becomes 10:00
    // PM on 4 March, and 04:59 on New Year's Day falls in the old year. The input that ends in "Z"
    // is expected unshifted, as 5:30 PM.
    tzset();
    const struct {
        const char *input;
        const char *expected;
        const char *tile;
    } cases[] = {
        {"2024-03-05T20:00:00", "5 March at 3:00 PM", "2024-3-5  3:00 PM"},
        {"2024-03-05T03:00:00", "4 March at 10:00 PM", "2024-3-4  10:00 PM"},
        {"2025-01-01T04:59:00.123", "31 December at 11:59 PM", "2024-12-31  11:59 PM"},
        {"2024-07-01T17:30:00Z", "1 July at 5:30 PM", "2024-7-1  5:30 PM"},
        {"not a date", "", ""},
    };
    // Both formatters get the same input, so the editor and the tile cannot drift apart in zone or
    // day. An unreadable date must give an empty text in both.
    for (const auto &c : cases) {
        const QString input = QString::fromLatin1(c.input);
        EXPECT_EQ(Utils::customFormatDate(input), QString::fromLatin1(c.expected)) << c.input;
        // The tile shows the same moment.
        EXPECT_EQ(Utils::getFormatedDate(input), QString::fromLatin1(c.tile)) << c.input;
    }
    // The zone belongs to the whole process; without this, later tests would run in the shifted
    // one.
    qunsetenv("TZ");
    tzset();
}

TEST(CustomFormatDateTest, AClipWithoutACreationTimeShowsThePcClockNow) {
    // Five hours west of UTC: the PC's time read as UTC and moved again would be five hours off.
    qputenv("TZ", "UTC+5");
    tzset();
    {
        // The inner block ends the client and the editor before the zone is put back.
        SignedInClient client;
        ASSERT_TRUE(client.start());
        EditorHarness harness(client);
        // createdDate is left unset on purpose, so that the label has to fall back on the present
        // time.
        auto clip = std::make_shared<ModelClipDetails>();
        clip->id = 1;
        clip->content = QStringLiteral("from a phone");
        clip->deviceOS = QStringLiteral("Android");
        // Fixed, so that month names and AM/PM do not depend on the language of the machine.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const auto now = [&] {
            // The word "at" is quoted because a bare "a" in a Qt format stands for the AM/PM mark.
            return english.toString(QDateTime::currentDateTime(),
                                    QStringLiteral("d MMMM 'at' h:mm AP"));
        };
        const QString before = now();
        client.session().editor().setClip(clip);
        harness.settle();
        harness.editor->redrawNow();
        // The minute may turn while the editor draws. Taking the time before and after and
        // accepting either keeps the test from failing at that moment, while a five-hour shift
        // still fails.
        const QString after = now();
        ASSERT_TRUE(harness.editor->dateLabel()->isVisibleTo(harness.editor));
        const QString shown = harness.editor->dateLabel()->text();
        EXPECT_TRUE(shown == before || shown == after)
            << shown.toStdString() << " at local " << before.toStdString();
    }
    qunsetenv("TZ");
    tzset();
}

// A reload of the lists (the refresh button, F5) while a clip is open: the editor goes on working
// on that clip, through the record the reloaded list shows.
TEST(ClipEditorTest, SaveAndFavouriteKeepWorkingAfterTheListsAreReloaded) {
    SignedInClient client;
    ASSERT_TRUE(client.start(clips({"first clip", "second clip"})));
    EditorHarness harness(client);
    // Has the client's window as its parent but is given the window flag, so it shows on its own
    // and the refresh button can be clicked.
    auto *list = new ScreenAllClipsView(client.session(), client.window());
    list->setWindowFlag(Qt::Window);
    list->resize(400, 500);
    list->show();
    list->start();
    ClipBoardProvider &lists = client.session().clips();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists.allClips().size() == 2 && !list->isLoading; }));
    // Finds the record the list shows now. Records are replaced by a reload, so the test keeps the
    // id and looks the clip up again each time.
    const auto listed = [&](qint64 id) -> ClipRef {
        for (const ClipRef &clip : lists.allClips())
            if (clip->id == id) return clip;
        return nullptr;
    };
    const auto reload = [&] {
        // The earlier record is kept for comparison. The size and the loading flag already have
        // their final values before the reload starts, so only a different record proves that it
        // has happened.
        const ClipRef old = lists.allClips().value(0);
        QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !list->isLoading && lists.allClips().size() == 2 &&
                   lists.allClips().value(0) != old;
        }));
        harness.settle();
    };
    // The clip is searched for by its text, so the test does not rely on the order of the list.
    int row = 0;
    while (row < lists.allClips().size() &&
           lists.allClips()[row]->content != QStringLiteral("first clip"))
        ++row;
    ASSERT_LT(row, lists.allClips().size());
    const qint64 id = *lists.allClips()[row]->id;
    // Opened through the list and not with harness.open(), so that the editor starts out on the
    // list's own record.
    list->listView()->openRow(row);
    harness.settle();

    reload();
    ASSERT_TRUE(listed(id));
    // Compares the records themselves and not their contents: after the reload the editor must
    // hold the very object the list shows, or a later change would go to one that nobody displays.
    EXPECT_EQ(client.session().editor().clip, listed(id));
    client.clearRequests();
    DesktopToast::queue().clear();
    harness.run({Action::Type, QStringLiteral("first clip, edited after a reload")});
    harness.run({Action::Save, QString()});
    Json body;
    EXPECT_EQ(harness.clipRequests(&body),
              QStringList{QStringLiteral("PUT /api/Clip/Update/Content")});
    // The update must carry the id of the opened clip; a lost link could otherwise turn the edit
    // into a change of something else.
    EXPECT_EQ(body["Id"], id);
    EXPECT_EQ(postedToasts(), QStringList{QStringLiteral("Clip Updated Successfully!")});
    EXPECT_EQ(harness.editor->mode(), ScreenClipEditor::Mode::Edit);
    // The list shows what was saved.
    ASSERT_TRUE(listed(id));
    EXPECT_EQ(listed(id)->content, QStringLiteral("first clip, edited after a reload"));

    // A second reload, so that favouriting is also tried on a freshly replaced record and not on
    // the one just saved.
    reload();
    client.clearRequests();
    DesktopToast::queue().clear();
    harness.run({Action::Favourite, QString()});
    EXPECT_EQ(harness.clipRequests(),
              QStringList{QStringLiteral("PUT /api/Clip/Update/Favourite")});
    EXPECT_EQ(postedToasts(), QStringList{QStringLiteral("Clip added to the favorite!")});
    EXPECT_TRUE(client.storedClips().is_array());
    // Stays false when the id is not found, so a clip that vanished fails the test just like one
    // without the flag.
    bool storedAsFavourite = false;
    for (const Json &stored : client.storedClips())
        if (stored["id"] == id) storedAsFavourite = stored["isFavourite"] == true;
    EXPECT_TRUE(storedAsFavourite);
    // Removes the view while the client it was built on still exists; as a child it takes itself
    // off the window, so it is not deleted twice.
    delete list;
}

// One clip through its whole life, with the lists following each step over the real-time
// channel.
TEST(ClipEditorWalkTest, AddEditFavouriteLockUnlockDelete) {
    SignedInClient client;
    ASSERT_TRUE(client.start());
    client.session().channel().connectSocket();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return client.session().channel().socket()->isConnected(); }));
    // A connection on the client's side is not enough. The service must also list the socket with
    // a user id before the steps begin, as the lists are to follow over this channel.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const Json sockets = client.service().dev("GET", "/dev/sockets").content();
        return sockets.size() == 1 && sockets[0]["userId"].is_number();
    }));
    EditorHarness harness(client);
    ClipBoardProvider &lists = client.session().clips();
    ClipEditorProvider &shown = client.session().editor();
    const QString uid = QString::number(client.userId());

    harness.run({Action::Type, QStringLiteral("walk text")});
    harness.run({Action::Save, QString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists.allClips().size() == 1; }));
    // The same record is kept through all the later steps. The checks on it show that the list
    // changes its record in place and does not swap it for another.
    const ClipRef record = lists.allClips().front();
    EXPECT_EQ(record->content, QStringLiteral("walk text"));
    EXPECT_TRUE(LastPastedText::matches(QStringLiteral("walk text")));

    QSignalSpy updated(&lists, &ClipBoardProvider::clipUpdated);
    // Saving a new note leaves the editor empty, so the stored clip has to be put back in before
    // it can be edited. Favouriting and locking empty it as well, which is why this returns below.
    shown.setClip(record);
    harness.settle();
    harness.run({Action::Type, QStringLiteral("walk text, edited")});
    harness.run({Action::Save, QString()});
    // The signal may already have come while run() was settling. wait() looks only for a further
    // one and would then time out, so the spy's list is checked first.
    EXPECT_TRUE(!updated.isEmpty() || updated.wait(5000));
    EXPECT_EQ(record->content, QStringLiteral("walk text, edited"));

    shown.setClip(record);
    harness.settle();
    harness.run({Action::Favourite, QString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists.favClips().contains(record); }));
    EXPECT_TRUE(record->isFavourite.value_or(false));
    EXPECT_EQ(client.session().app().layout.settingMenuIndex, 1);

    shown.setClip(record);
    harness.settle();
    harness.run({Action::Lock, QStringLiteral("Walk")});
    const QString listedForm = QStringLiteral("Walk/*~*/") + uid + QStringLiteral("/*~*/");
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->content == listedForm; }));
    EXPECT_TRUE(record->isEncrypted.value_or(false));
    EXPECT_EQ(shown.clip, nullptr);

    shown.setClip(record);
    // Opens the clip the way a tile opens a locked one. The unlock prompt is asserted next,
    // because the following step types into it.
    shown.setClipHide(true);
    harness.settle();
    ASSERT_TRUE(harness.editor->showsUnlockPrompt());
    harness.run({Action::Unlock, QString()});
    EXPECT_EQ(harness.editor->noteArea()->toPlainText(), QStringLiteral("walk text, edited"));
    EXPECT_EQ(record->content, listedForm) << "unlocking changes nothing stored";

    harness.run({Action::Delete, QString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists.allClips().isEmpty(); }));
    EXPECT_TRUE(lists.favClips().isEmpty());
    EXPECT_TRUE(client.storedClips().empty());
    // Two saves, the favourite, the lock, the unlock and the delete each make one call. The unlock
    // posts no notice, so six overlays go with five toasts.
    EXPECT_EQ(harness.overlaysOpened, 6);
    EXPECT_EQ(harness.overlaysClosed, 6);
    EXPECT_EQ(
        postedToasts(),
        (QStringList{"New Clip Added!", "Clip Updated Successfully!", "Clip added to the favorite!",
                     "Clip Updated Successfully!", "Clip Deleted Successfully!"}));
}

// The editor's parts on their own: the bar reports what is clicked and shows what it is told,
// the unlock prompt lets through only a password its check takes, and the commands are no widget.
TEST(ClipEditorPartsTest, TheBarReportsEachItemAndShowsTheStateItIsGiven) {
    ClipEditorBar bar;
    QSignalSpy newClip(&bar, &ClipEditorBar::newClipClicked);
    QSignalSpy copy(&bar, &ClipEditorBar::copyClicked);
    QSignalSpy favourite(&bar, &ClipEditorBar::favouriteClicked);
    QSignalSpy lock(&bar, &ClipEditorBar::lockClicked);
    QSignalSpy remove(&bar, &ClipEditorBar::deleteClicked);
    QSignalSpy save(&bar, &ClipEditorBar::saveClicked);
    // In the order of menuItems(), because the loop below pairs them by index. The new-clip button
    // is not part of that list and has its own spy.
    const QList<QSignalSpy *> spies = {&copy, &favourite, &lock, &remove, &save};
    bar.newClipButton()->click();
    EXPECT_EQ(newClip.count(), 1);
    for (int i = 0; i < spies.size(); ++i) {
        bar.menuItems()[i]->click();
        // Checks all the spies after each click, so an item that also sets off another one is
        // caught. After the second click, copy and favourite stand at 1 and the rest at 0.
        for (int j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << "item " << i << ", spy " << j;
    }
    EXPECT_EQ(newClip.count(), 1);

    auto shown = [&] {
        QStringList result;
        for (QToolButton *item : bar.menuItems())
            result << item->property("picture").toString() + QStringLiteral("|") +
                          item->accessibleName() + QStringLiteral("|") + item->toolTip();
        return result;
    };
    // With everything on, copy, favourite and save change their picture, and favourite and lock
    // change their wording too, since a click would now undo them. Delete looks the same in both
    // states.
    bar.showState(true, true, true);
    EXPECT_EQ(shown(), (QStringList{"cpyClr|Copy Clip|Copy Clip (Ctrl+Shift+C)",
                                    "fvClr|Remove favourite|Remove favourite",
                                    "lck|Disable Encryption|Disable Encryption",
                                    "dlt|Delete|Delete", "saveClr|Save|Save (Ctrl+S)"}));
    bar.showState(false, false, false);
    EXPECT_EQ(shown(), (QStringList{"cpy|Copy Clip|Copy Clip (Ctrl+Shift+C)",
                                    "fv|Add to favourite|Add to favourite",
                                    "ulk|Enable Encryption|Enable Encryption ", "dlt|Delete|Delete",
                                    "save|Save|Save (Ctrl+S)"}));

    // The bar itself is never shown in this test, so plain isVisible() would be false either way;
    // visibility is asked relative to the bar.
    bar.setActionsVisible(false);
    EXPECT_FALSE(bar.newClipButton()->isVisibleTo(&bar));
    for (QToolButton *item : bar.menuItems())
        EXPECT_FALSE(item->isVisibleTo(&bar));
    bar.setActionsVisible(true);
    EXPECT_TRUE(bar.newClipButton()->isVisibleTo(&bar));
    for (QToolButton *item : bar.menuItems())
        EXPECT_TRUE(item->isVisibleTo(&bar));
}

TEST(ClipEditorPartsTest, TheUnlockPromptReportsOnlyAPasswordItsCheckTakes) {
    EXPECT_EQ(ClipUnlockPrompt::validatePassword(QString()),
              QStringLiteral("Please enter your password!"));
    // One blank is a valid password: only an empty entry is refused, and blanks are not trimmed
    // before the check.
    EXPECT_EQ(ClipUnlockPrompt::validatePassword(QStringLiteral(" ")), std::nullopt);

    ClipUnlockPrompt prompt;
    // Shown for real, because isVisible() on the error label is false as long as its window is
    // hidden.
    prompt.show();
    QSignalSpy submitted(&prompt, &ClipUnlockPrompt::submitted);
    prompt.submitButton()->click();
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_EQ(prompt.errorLabel()->text(), QStringLiteral("Please enter your password!"));
    EXPECT_TRUE(prompt.errorLabel()->isVisible());
    prompt.clearError();
    EXPECT_FALSE(prompt.errorLabel()->isVisible());

    EXPECT_EQ(prompt.passwordField()->echoMode(), QLineEdit::Password);
    prompt.passwordField()->setText(QStringLiteral("the password"));
    QTest::keyClick(prompt.passwordField(), Qt::Key_Return);
    prompt.submitButton()->click();
    // Return and the button each report once. The earlier click on the empty field adds nothing,
    // and the fatal check protects the two reads that follow.
    ASSERT_EQ(submitted.count(), 2);
    EXPECT_EQ(submitted[0][0].toString(), QStringLiteral("the password"));
    EXPECT_EQ(submitted[1][0].toString(), QStringLiteral("the password"));
    prompt.clearPassword();
    EXPECT_TRUE(prompt.passwordField()->text().isEmpty());

    // The panel is 300 wide in a window of 1000 and 200 in a window of 100, so it neither grows
    // along with a wide window nor shrinks to fit a very narrow one.
    prompt.fitToWindowWidth(1000);
    EXPECT_EQ(prompt.submitButton()->parentWidget()->width(), 300);
    prompt.fitToWindowWidth(100);
    EXPECT_EQ(prompt.submitButton()->parentWidget()->width(), 200);
}

TEST(ClipEditorPartsTest, TheCommandsAreNoWidgetAndHoldNone) {
    // Checked when the test is compiled: making the commands a widget would stop the build.
    static_assert(!std::is_base_of_v<QWidget, ClipEditorCommands>);
    SignedInClient client;
    ASSERT_TRUE(client.start());
    EditorHarness harness(client);
    ClipEditorCommands &commands = harness.editor->commands();
    // The editor is the parent of the commands, so they are destroyed together with it. The search
    // for widgets below covers children at all depths.
    EXPECT_EQ(commands.parent(), harness.editor.data());
    EXPECT_TRUE(commands.findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(commands.mode(), ClipEditorCommands::Mode::Add);
}
