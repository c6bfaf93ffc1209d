// The clip screens as a keyboard and screen-reader user meets them: a walk with key events only,
// every visible control named, where the keyboard goes after a question, paging through a list in
// a full-screen window, and screenshots of the main frame, the editor and the lists in both themes
// from the smallest window to a full screen.
#include "account_host.h"
#include "screenshots.h"

#include "data/providers/clip_board_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "flows/user_session.h"
#include "platform/clipboard_watcher.h"
#include "screens/auth/screen_login.h"
#include "screens/home/clips/clip_confirm_prompt.h"
#include "screens/home/clips/clip_list_page.h"
#include "screens/home/clips/screen_clip_editor.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/screen_navigation.h"
#include "utils/styles.h"
#include "widgets/clip_list_view.h"
#include "widgets/custom_action_dialog.h"
#include "widgets/prompt_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QWidget *focused() {
    return QApplication::focusWidget();
}

// Presses a key on whatever has the keyboard, as a user would.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *target = focused();
    ASSERT_TRUE(target) << "nothing has the keyboard";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    settle();
}

void type(const QString &text) {
    ASSERT_TRUE(focused());
    QTest::keyClicks(focused(), text);
    settle();
}

// Tabs through the window until `reached` holds for the focused control.
bool tabTo(const std::function<bool(QWidget *)> &reached, int maxSteps = 60) {
    for (int i = 0; i < maxSteps; ++i) {
        if (focused() && reached(focused())) return true;
        if (!focused()) return false;
        QTest::keyClick(focused(), Qt::Key_Tab);
        settle();
    }
    return focused() && reached(focused());
}

bool isNamed(QWidget *widget, const QString &name) {
    return widget && widget->accessibleName() == name;
}

// The visible controls of `root` that a screen reader would announce without a name.
QStringList unnamedControls(QWidget *root) {
    QStringList unnamed;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root->window()) || !widget->isVisible()) continue;
        const bool control =
            qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget) ||
            qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget);
        if (!control) continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        const QString name = accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            unnamed << QStringLiteral("%1 \"%2\" tooltip \"%3\"")
                           .arg(QString::fromLatin1(widget->metaObject()->className()),
                                widget->objectName(), widget->toolTip());
    }
    return unnamed;
}

Json seedClips() {
    return Json{{"clips",
                 {"A note about the harbour trip", "Shopping: bread, apples, tea",
                  Json{{"content", "pinned address"}, {"isFavourite", true}},
                  Json{{"content", "the vault code"}, {"isEncrypted", true}, {"title", "Vault"}}}}};
}

class ClipScreensHost : public AccountHost {
  public:
    // Signed in through the stored session: the checker goes straight to the main frame.
    ScreenNavigation *startSignedIn(QSize size, const Json &clips = seedClips()) {
        if (!start()) return nullptr;
        window->resize(size);
        seeded = seed(clips, true);
        storeSession(seeded);
        startChecker();
        auto *frame = qobject_cast<ScreenNavigation *>(waitForMainFrame());
        if (!frame) return nullptr;
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
        if (!waitForList(frame)) return nullptr;
        return frame;
    }

    static ClipListPage *list(ScreenNavigation *frame) {
        return frame->clipSection() ? frame->clipSection()->currentList() : nullptr;
    }
    static bool waitForList(ScreenNavigation *frame) {
        return QTest::qWaitFor([&] {
            ClipListPage *page = list(frame);
            return page && page->body() == ClipListPage::Body::List && !page->isLoading;
        });
    }
    static ScreenClipEditor *editor(ScreenNavigation *frame) {
        return qobject_cast<ScreenClipEditor *>(frame->detailContent());
    }
    int rowOf(ScreenNavigation *frame, const QString &content) {
        const QList<ClipRef> &clips = session().clips().clips(ClipBoardProvider::Section::All);
        for (int i = 0; i < clips.size(); ++i)
            if (clips[i]->content.value_or(QString()).contains(content)) return i;
        return -1;
    }

    Json seeded;
};
} // namespace

TEST(ClipScreensKeyboardTest, SignInCopyOpenLockUnlockSearchAndSettingsWithKeysOnly) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    host.window->resize(900, 600);
    const Json seeded = host.seed(seedClips(), true);
    const QString email = qs(seeded["user"]["email"]);
    const QString password = qs(seeded["password"]);
    host.startChecker()->splashScreen()->onDelayEnded();
    ASSERT_TRUE(host.waitForPager());
    ASSERT_TRUE(host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage));
    QApplication::setActiveWindow(host.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.window.get()));
    ASSERT_TRUE(QTest::qWaitFor([] { return focused() != nullptr; }));

    // Sign in: the address, Tab, the password, Enter.
    type(email);
    press(Qt::Key_Tab);
    type(password);
    press(Qt::Key_Return);
    auto *frame = qobject_cast<ScreenNavigation *>(host.waitForMainFrame());
    ASSERT_TRUE(frame) << host.toasts().join(", ").toStdString();
    ASSERT_TRUE(ClipScreensHost::waitForList(frame));
    ClipListPage *list = ClipScreensHost::list(frame);
    ClipListView *view = list->listView();

    // Copy the first clip from the list: Tab to the list, Ctrl+C.
    ASSERT_TRUE(tabTo([&](QWidget *w) { return w == view; }));
    ASSERT_TRUE(view->currentIndex().isValid()) << "the focused list shows a focused tile";
    // The newest clip (on top) is locked; the arrow keys move down to the oldest, a plain one.
    const QList<ClipRef> &listed = host.session().clips().clips(ClipBoardProvider::Section::All);
    const int first = int(listed.size()) - 1;
    for (int step = 0; step < 10 && view->currentIndex().row() != first; ++step)
        press(Qt::Key_Down);
    ASSERT_EQ(view->currentIndex().row(), first);
    const ClipRef firstClip = listed.at(first);
    ASSERT_FALSE(firstClip->isEncrypted.value_or(false));
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardWatcher::readText(), firstClip->content.value_or(QString()));

    // Open it with Enter.
    press(Qt::Key_Return);
    ScreenClipEditor *editor = ClipScreensHost::editor(frame);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->currentClip() == firstClip; }));
    editor->redrawNow();
    EXPECT_EQ(editor->noteArea()->toPlainText(), firstClip->content.value_or(QString()));

    // Lock it: Tab to the padlock, Enter, a title, Enter.
    ASSERT_TRUE(tabTo([](QWidget *w) { return isNamed(w, QStringLiteral("Enable Encryption")); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<CustomActionDialog *>(host.navigator->top()) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit *>(focused()) != nullptr; }));
    type(QStringLiteral("Trip"));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstClip->isEncrypted.value_or(false); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.session().editor().clip; }));

    // Open the locked clip from the list and unlock it with the password.
    ASSERT_TRUE(tabTo([&](QWidget *w) { return w == view; }));
    const QModelIndex lockedRow = view->model()->index(
        host.session().clips().clips(ClipBoardProvider::Section::All).indexOf(firstClip), 0);
    ASSERT_TRUE(lockedRow.isValid());
    for (int step = 0; step < 10 && view->currentIndex().row() != lockedRow.row(); ++step)
        press(view->currentIndex().row() < lockedRow.row() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(view->currentIndex().row(), lockedRow.row());
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->showsUnlockPrompt(); }));
    ASSERT_TRUE(tabTo([&](QWidget *w) { return w == editor->passwordField(); }));
    type(password);
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->showsUnlockPrompt(); }));
    editor->redrawNow();
    EXPECT_EQ(editor->noteArea()->toPlainText(), QStringLiteral("A note about the harbour trip"));
    EXPECT_EQ(editor->menuItems()[2]->accessibleName(), QStringLiteral("Disable Encryption"));

    // Search with Ctrl+F, then clear it with Escape.
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(focused(), list->searchField());
    type(QStringLiteral("bread"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto &clips = host.session().clips().clips(ClipBoardProvider::Section::All);
            return !list->isLoading && clips.size() == 1;
        },
        15000));
    press(Qt::Key_Escape);
    EXPECT_TRUE(list->searchField()->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !list->isLoading &&
                   host.session().clips().clips(ClipBoardProvider::Section::All).size() == 4;
        },
        15000));

    // Open the settings from the navigation bar.
    ASSERT_TRUE(tabTo([](QWidget *w) { return isNamed(w, QStringLiteral("Settings")); }));
    press(Qt::Key_Return);
    EXPECT_EQ(host.root->holders().layout.settingMenuIndex, 2);
}

TEST(ClipScreensKeyboardTest, ListKeysAskBeforeDeletingAndNewNoteAsksBeforeDiscarding) {
    ClipScreensHost host;
    ScreenNavigation *frame = host.startSignedIn(QSize(900, 600));
    ASSERT_TRUE(frame);
    ClipListView *view = ClipScreensHost::list(frame)->listView();
    ScreenClipEditor *editor = ClipScreensHost::editor(frame);
    ASSERT_TRUE(editor);

    // A locked clip is never copied from the list.
    ClipboardWatcher::writeText(QStringLiteral("before"));
    view->setFocus(Qt::TabFocusReason);
    settle();
    view->setCurrentIndex(view->model()->index(host.rowOf(frame, QStringLiteral("Vault")), 0));
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardWatcher::readText(), QStringLiteral("before"));

    // Delete asks; Escape keeps the clip, the confirming button deletes it.
    const int row = host.rowOf(frame, QStringLiteral("Shopping"));
    view->setCurrentIndex(view->model()->index(row, 0));
    press(Qt::Key_Delete);
    ASSERT_TRUE(qobject_cast<ClipConfirmPrompt *>(host.navigator->top()));
    press(Qt::Key_Escape);
    EXPECT_FALSE(qobject_cast<ClipConfirmPrompt *>(host.navigator->top()));
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Delete")), 0);
    view->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Delete);
    auto *prompt = qobject_cast<ClipConfirmPrompt *>(host.navigator->top());
    ASSERT_TRUE(prompt);
    prompt->confirmButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Clip Deleted Successfully!")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.rowOf(frame, QStringLiteral("Shopping")) < 0; }));

    // Ctrl+N on a typed note asks first; "Cancel" keeps the text, "Discard" drops it.
    editor->noteArea()->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("draft"));
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<ClipConfirmPrompt *>(host.navigator->top()) != nullptr; }));
    press(Qt::Key_Return); // the focused answer is "Cancel"
    EXPECT_EQ(editor->noteArea()->toPlainText(), QStringLiteral("draft"));
    press(Qt::Key_N, Qt::ControlModifier);
    prompt = qobject_cast<ClipConfirmPrompt *>(host.navigator->top());
    ASSERT_TRUE(prompt);
    QTest::keyClick(prompt->confirmButton(), Qt::Key_Space);
    settle();
    editor->redrawNow();
    EXPECT_TRUE(editor->noteArea()->toPlainText().isEmpty());
    EXPECT_TRUE(editor->noteArea()->hasFocus());
    // An empty note starts over without a question.
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(qobject_cast<ClipConfirmPrompt *>(host.navigator->top()));
}

TEST(ClipScreensKeyboardTest, ShownStateFollowsHeldState) {
    ClipScreensHost host;
    ScreenNavigation *frame = host.startSignedIn(QSize(900, 600));
    ASSERT_TRUE(frame);
    ClipListPage *list = ClipScreensHost::list(frame);
    ResponsiveUiProvider &ui = host.root->holders().layout;

    // The expand picture follows the pane however it is closed or opened.
    EXPECT_EQ(list->expandIcon, ui.isExpanded);
    ui.setExpandedStatus();
    settle();
    EXPECT_EQ(list->expandIcon, ui.isExpanded);
    ui.setExpandedStatus();
    settle();
    EXPECT_EQ(list->expandIcon, ui.isExpanded);

    // A highlighted row goes when the editor is emptied.
    ClipListView *view = list->listView();
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(0, 0));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.session().editor().clip != nullptr; }));
    EXPECT_TRUE(view->selectionModel()->hasSelection());
    host.session().editor().setClip(nullptr);
    settle();
    EXPECT_FALSE(view->selectionModel()->hasSelection());
}

TEST(ClipScreensAccessibilityTest, NoVisibleControlIsUnnamed) {
    ClipScreensHost host;
    ScreenNavigation *frame = host.startSignedIn(QSize(1000, 640));
    ASSERT_TRUE(frame);
    QWidget *window = host.window.get();
    auto check = [&](const char *screen) {
        settle();
        const QStringList unnamed = unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << screen << ": " << unnamed.join("; ").toStdString();
    };
    check("main frame, empty editor");

    ClipListView *view = ClipScreensHost::list(frame)->listView();
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(host.rowOf(frame, QStringLiteral("harbour")), 0));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.session().editor().clip != nullptr; }));
    check("editor with a clip");

    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(host.rowOf(frame, QStringLiteral("Vault")), 0));
    press(Qt::Key_Return);
    ScreenClipEditor *editor = ClipScreensHost::editor(frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->showsUnlockPrompt(); }));
    check("unlock prompt");

    Utils::callToDisplayWarningMessage(frame, QStringLiteral("A warning"));
    check("warning prompt");
    press(Qt::Key_Escape);
    EXPECT_FALSE(qobject_cast<WarningPrompt *>(host.navigator->top()));

    for (int entry : {1, 2}) {
        frame->selectEntry(entry);
        check(entry == 1 ? "favourites" : "settings");
    }
}

TEST(ClipScreensScreenshotTest, MainFrameEditorAndListsInBothThemes) {
    ClipScreensHost host;
    ScreenNavigation *frame = host.startSignedIn(QSize(770, 550));
    ASSERT_TRUE(frame);
    QWidget *window = host.window.get();
    auto shoot = [&](const QString &name) {
        settle();
        if (ScreenClipEditor *editor = ClipScreensHost::editor(frame)) editor->redrawNow();
        settle();
        const QImage image = window->grab().toImage();
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(770, 550));
        EXPECT_TRUE(image.save(screenshotPath(name + QStringLiteral(".png"))))
            << name.toStdString();
    };
    auto open = [&](const QString &content) {
        ClipListView *view = ClipScreensHost::list(frame)->listView();
        view->setFocus(Qt::TabFocusReason);
        view->setCurrentIndex(view->model()->index(host.rowOf(frame, content), 0));
        press(Qt::Key_Return);
        settle();
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        applyTheme(host.root->holders().theme, dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        frame->selectEntry(0);
        ASSERT_TRUE(ClipScreensHost::waitForList(frame));
        host.session().editor().setClipMethodToInitial();
        ScreenClipEditor *editor = ClipScreensHost::editor(frame);
        ASSERT_TRUE(editor);
        shoot(QStringLiteral("main_frame") + suffix);
        shoot(QStringLiteral("editor_empty") + suffix);
        open(QStringLiteral("harbour"));
        shoot(QStringLiteral("editor_clip") + suffix);
        open(QStringLiteral("Vault"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->showsUnlockPrompt(); }));
        shoot(QStringLiteral("editor_locked") + suffix);
        editor->passwordField()->setFocus(Qt::TabFocusReason);
        type(qs(host.seeded["password"]).left(4));
        shoot(QStringLiteral("editor_unlocking") + suffix);
        frame->selectEntry(1);
        ASSERT_TRUE(ClipScreensHost::waitForList(frame));
        shoot(QStringLiteral("list_favourites") + suffix);
    }
    applyTheme(host.root->holders().theme, false);
}

TEST(ClipScreensKeyboardTest, ACancelledDeleteGivesTheKeyboardBackToWhatAsked) {
    ClipScreensHost host;
    ScreenNavigation *frame = host.startSignedIn(QSize(900, 600));
    ASSERT_TRUE(frame);
    ClipListView *view = ClipScreensHost::list(frame)->listView();
    ScreenClipEditor *editor = ClipScreensHost::editor(frame);
    ASSERT_TRUE(editor);
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(host.rowOf(frame, QStringLiteral("harbour")), 0));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.session().editor().clip != nullptr; }));
    editor->redrawNow();

    // The editor's Delete, reached with Tab: the question opens on "Cancel", and however it is
    // dismissed the keyboard is back on Delete (the first control of the window is "Add", where
    // Space would upload the clipboard).
    ASSERT_TRUE(tabTo([](QWidget *w) { return isNamed(w, QStringLiteral("Delete")); }));
    QWidget *deleteItem = focused();
    struct Case {
        const char *name;
        Qt::Key key; // pressed on the question's focused "Cancel"
    };
    for (const Case &c : {Case{"Escape", Qt::Key_Escape}, Case{"Cancel", Qt::Key_Return}}) {
        SCOPED_TRACE(c.name);
        press(Qt::Key_Return);
        auto *prompt = qobject_cast<ClipConfirmPrompt *>(host.navigator->top());
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->accessibleName(), QStringLiteral("Delete this clip?"));
        EXPECT_EQ(focused(), prompt->cancelButton());
        press(c.key);
        EXPECT_FALSE(qobject_cast<ClipConfirmPrompt *>(host.navigator->top()));
        EXPECT_EQ(focused(), deleteItem)
            << (focused() ? focused()->accessibleName().toStdString() : "nothing has it");
    }

    // The list's Delete key: Escape gives the keyboard back to the list.
    view->setFocus(Qt::TabFocusReason);
    settle();
    press(Qt::Key_Delete);
    ASSERT_TRUE(qobject_cast<ClipConfirmPrompt *>(host.navigator->top()));
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), view);
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Delete")), 0);
    EXPECT_GE(host.rowOf(frame, QStringLiteral("harbour")), 0);

    // Answered "Delete", the editor's question deletes the clip.
    deleteItem->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    auto *prompt = qobject_cast<ClipConfirmPrompt *>(host.navigator->top());
    ASSERT_TRUE(prompt);
    QTest::keyClick(prompt->confirmButton(), Qt::Key_Space);
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Clip Deleted Successfully!")));
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Delete")), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.rowOf(frame, QStringLiteral("harbour")) < 0; }));
}

// Thirty clips in a full-screen window: each is reached with the wheel, the rows under the
// pointer stay put as pages arrive, and after a refresh the end of the list loads more again.
TEST(ClipPagingTest, ThirtyClipsInAFullScreenWindow) {
    ClipScreensHost host;
    ScreenNavigation *frame = host.startSignedIn(QSize(1920, 1080), Json{{"generateClips", 30}});
    ASSERT_TRUE(frame);
    ClipListPage *list = ClipScreensHost::list(frame);
    ClipListView *view = list->listView();
    QScrollBar *bar = view->verticalScrollBar();
    const QList<ClipRef> &clips = host.session().clips().clips(ClipBoardProvider::Section::All);
    const auto idle = [&] {
        return QTest::qWaitFor([&] { return !list->isLoading && !list->isLoadingMore; });
    };
    const QString listPath = QStringLiteral("/api/Clip/Select/List");
    ASSERT_TRUE(idle());
    // However tall the view, the first pages leave something to scroll to, or all are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 || clips.size() == 30; }));
    ASSERT_TRUE(idle());

    const QPoint pointer = view->viewport()->rect().center();
    const auto wheelDown = [&] {
        QWheelEvent wheel(pointer, view->viewport()->mapToGlobal(pointer), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    };
    // Turns of the wheel until a page is asked for; then the page arrives under the pointer.
    const auto wheelUntilAPageArrives = [&] {
        for (int turn = 0; turn < 100; ++turn) {
            wheelDown();
            if (!list->isLoadingMore) continue;
            // The page is on its way; the loading row under the last tile is in place.
            QCoreApplication::processEvents();
            const int rows = int(clips.size());
            const int position = bar->value();
            const int under = view->indexAt(pointer).row();
            if (!QTest::qWaitFor([&] { return !list->isLoadingMore; })) return false;
            settle();
            EXPECT_GT(clips.size(), rows);
            EXPECT_EQ(bar->value(), position) << "the list moved when the page came";
            EXPECT_EQ(view->indexAt(pointer).row(), under);
            return true;
        }
        return false;
    };
    while (clips.size() < 30)
        ASSERT_TRUE(wheelUntilAPageArrives()) << clips.size() << " clips reachable";
    EXPECT_EQ(clips.size(), 30);
    // The oldest clip, at the end, is on screen once the wheel has brought the list there.
    for (int turn = 0; turn < 100 && bar->value() < bar->maximum(); ++turn)
        wheelDown();
    ASSERT_TRUE(idle());
    settle();
    const QRect last = view->visualRect(view->model()->index(29, 0));

    EXPECT_TRUE(view->viewport()->rect().contains(last))
        << last.top() << " of " << view->viewport()->height();
    EXPECT_EQ(view->model()->index(29, 0).data().toString(), QStringLiteral("Clip number 1"));
    // The service said that was all: more turns of the wheel at the end ask nothing.
    const int askedAtTheEnd = host.requestCount(listPath);
    for (int turn = 0; turn < 10; ++turn)
        wheelDown();
    ASSERT_TRUE(idle());
    EXPECT_EQ(host.requestCount(listPath), askedAtTheEnd);

    // Refreshed while at the end: the list starts again from its first page, and the wheel at
    // its end asks for the next one.
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clips.size() < 30; }));
    ASSERT_TRUE(idle());
    settle();
    ASSERT_TRUE(idle());
    const int rowsAfterRefresh = int(clips.size());
    const int asked = host.requestCount(listPath);
    ASSERT_TRUE(wheelUntilAPageArrives());
    EXPECT_EQ(host.requestCount(listPath), asked + 1);
    EXPECT_EQ(clips.size(), rowsAfterRefresh + 10);
}

// The lists and the editor from the smallest window to a full screen, in both themes: the tiles'
// footers show the device and the time beside the refresh button.
TEST(ClipScreensScreenshotTest, ListsAndEditorFromTheSmallestWindowToAFullScreen) {
    Json clips = seedClips();
    clips["clips"].push_back(Json{{"content", "Directions from the station: left at the bakery, "
                                              "then the second street on the right, number 14"},
                                  {"deviceOS", "Android"}});
    clips["clips"].push_back(Json{{"content", "Meeting moved to Thursday 10:30, room 4B"},
                                  {"deviceOS", "iOS"},
                                  {"isFavourite", true}});
    for (const QSize size : {QSize(700, 400), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ClipScreensHost host;
        ScreenNavigation *frame = host.startSignedIn(size, clips);
        ASSERT_TRUE(frame);
        QWidget *window = host.window.get();
        for (const bool dark : {false, true}) {
            applyTheme(host.root->holders().theme, dark);
            frame->selectEntry(0);
            ASSERT_TRUE(ClipScreensHost::waitForList(frame));
            ClipListView *view = ClipScreensHost::list(frame)->listView();
            view->setFocus(Qt::TabFocusReason);
            view->setCurrentIndex(
                view->model()->index(host.rowOf(frame, QStringLiteral("Directions")), 0));
            press(Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return host.session().editor().clip != nullptr; }));
            settle();
            if (ScreenClipEditor *editor = ClipScreensHost::editor(frame)) editor->redrawNow();
            settle();
            const QImage image = window->grab().toImage();
            EXPECT_EQ(image.size() / image.devicePixelRatio(), size);
            const QString name = QStringLiteral("clips_%1x%2_%3.png")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_TRUE(image.save(screenshotPath(name))) << name.toStdString();
        }
        applyTheme(host.root->holders().theme, false);
    }
}
