// Copies made by another process on a real X clipboard, seen by the capture of this one.
#include "core/task_helpers.h"
#include "flows/user_session.h"
#include "platform/clipboard_watcher.h"
#include "flows/clip_capture.h"
#include "services/preference_store.h"
#include "support/run_task.h"
#include "support/signed_in_client.h"
#include "x11/x11_display.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Json = nlohmann::ordered_json;

namespace {
// Another program holding the clipboard until it is destroyed.
class ClipboardOwner {
  public:
    explicit ClipboardOwner(const QStringList &arguments) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(CLIPBOARD_OWNER_PATH), arguments);
    }
    ~ClipboardOwner() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
    }
    // Its text is on the clipboard as this process reads it.
    bool owns(const QString &text) {
        return QTest::qWaitFor([&] { return ClipboardWatcher::readText() == text; }, 10000);
    }
    // It has taken the clipboard (for a copy without text).
    bool started() {
        return QTest::qWaitFor([&] { return m_process.readAllStandardOutput().contains("owning"); },
                               10000);
    }

  private:
    QProcess m_process;
};

class X11ClipboardTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!X11Display::skipReason().isEmpty())
            GTEST_SKIP() << X11Display::skipReason().toStdString();
        ASSERT_TRUE(client.start()) << client.service().log().toStdString();
        // The session's capture takes every clipboard change.
        capture = &client.session().capture();
        PreferenceStore::set(QStringLiteral("isAutoCopy"), QStringLiteral("1"));
        runTask(capture->loadAutoCopyEnabled());
    }

    QStringList uploadedTexts() { return client.insertedTexts(); }
    bool uploaded(const QString &text) { return client.waitForInsert(text); }

    SignedInClient client;
    ClipCapture *capture = nullptr;
};
} // namespace

TEST_F(X11ClipboardTest, APasswordManagersCopyIsNotUploadedButAPlainOneIs) {
    const QString password = QStringLiteral("correct horse battery staple");
    {
        ClipboardOwner manager({password, QStringLiteral("x-kde-passwordManagerHint=secret")});
        ASSERT_TRUE(manager.owns(password));
        // The state follows it as any copy: "Add" turns green, so the user can still add it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->noNewCopy; }));
        // A plain copy after it: once that one has arrived, the secret one had its turn.
        ClipboardOwner editor({QStringLiteral("a plain note")});
        ASSERT_TRUE(editor.owns(QStringLiteral("a plain note")));
        ASSERT_TRUE(uploaded(QStringLiteral("a plain note")));
        EXPECT_FALSE(uploadedTexts().contains(password));
    }
    ClipboardOwner plain({password});
    ASSERT_TRUE(plain.owns(password));
    EXPECT_TRUE(uploaded(password));
    EXPECT_EQ(uploadedTexts().count(password), 1);
}

TEST_F(X11ClipboardTest, TextThisProgramPutsOnTheClipboardIsNotTakenAsACopy) {
    ClipboardWatcher::writeText(QStringLiteral("copied back from the editor"));
    ClipboardOwner editor({QStringLiteral("typed elsewhere")});
    ASSERT_TRUE(editor.owns(QStringLiteral("typed elsewhere")));
    ASSERT_TRUE(uploaded(QStringLiteral("typed elsewhere")));
    EXPECT_EQ(uploadedTexts(), QStringList{QStringLiteral("typed elsewhere")});
}

// Another program's copy is read exactly as it was copied, whatever its letters.
TEST_F(X11ClipboardTest, AnotherProgramsCopyIsReadLetterForLetter) {
    for (const QString &text :
         {QStringLiteral("plain ascii"), QStringLiteral("  Crème brûlée, naïve façade \t"),
          QStringLiteral("日本語のテキスト"), QStringLiteral("emoji 📋✂️ and Ωmega"),
          QStringLiteral("two\nlines")}) {
        ClipboardOwner owner({text});
        ASSERT_TRUE(owner.owns(text)) << text.toStdString();
        const ClipboardContent content = ClipboardWatcher::read();
        EXPECT_EQ(content.text.value_or(QString()), text) << text.toStdString();
        EXPECT_FALSE(content.secret);
        EXPECT_FALSE(content.ownWrite);
    }
}

// The marks another program puts beside its text are read as they say.
TEST_F(X11ClipboardTest, TheMarksBesideAnotherProgramsCopyAreReadAsTheySay) {
    struct Case {
        QString mark;
        bool secret;
        bool ownWrite;
    };
    const Case cases[] = {
        {QStringLiteral("x-kde-passwordManagerHint=secret"), true, false},
        {QStringLiteral("x-kde-passwordManagerHint= secret\n"), true, false},
        {QStringLiteral("x-kde-passwordManagerHint=public"), false, false},
        {ClipboardWatcher::ownWriteFormat + QStringLiteral("=1"), false, true},
        {QStringLiteral("text/html=<b>bold</b>"), false, false},
    };
    int round = 0;
    for (const Case &mark : cases) {
        const QString text = QStringLiteral("marked copy %1").arg(++round);
        ClipboardOwner owner({text, mark.mark});
        ASSERT_TRUE(owner.owns(text)) << mark.mark.toStdString();
        const ClipboardContent content = ClipboardWatcher::read();
        EXPECT_EQ(content.text.value_or(QString()), text);
        EXPECT_EQ(content.secret, mark.secret) << mark.mark.toStdString();
        EXPECT_EQ(content.ownWrite, mark.ownWrite) << mark.mark.toStdString();
    }
}

// Long copies come whole, whichever way their owner hands them over; a copy without text, or no
// copy at all, reads as no text.
TEST_F(X11ClipboardTest, LongCopiesComeWholeAndACopyWithoutTextReadsAsNone) {
    for (const int lines : {2'000, 60'000}) {
        QString text;
        for (int line = 0; line < lines; ++line)
            text += QStringLiteral("line %1: Ωmega 日本語 📋 café\n").arg(line);
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(text.toUtf8());
        file.close();
        ClipboardOwner owner({u'@' + file.fileName()});
        EXPECT_TRUE(owner.owns(text)) << text.size() << " letters";
    }
    {
        ClipboardOwner picture({QString(), QStringLiteral("image/png=not really a picture")});
        ASSERT_TRUE(picture.started());
        EXPECT_EQ(ClipboardWatcher::read().text, std::nullopt);
    }
    // Its owner gone, nobody holds the clipboard.
    EXPECT_EQ(ClipboardWatcher::read().text, std::nullopt);
}
