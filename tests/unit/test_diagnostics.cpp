// Where diagnostic lines go, and how much of a message reaches the screen.
#include "core/logging.h"
#include "utils/alerts.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {
// Captures what the process writes to one of its standard streams.
class Captured {
  public:
    // Flushes first, so text buffered earlier still goes to the real stream. The swap is made on
    // the descriptor, so both stdio output and direct writes to it end up in the file.
    Captured(FILE *stream) : m_stream(stream), m_fd(fileno(stream)) {
        std::fflush(m_stream);
        m_file.open();
        m_saved = dup(m_fd);
        dup2(m_file.handle(), m_fd);
    }
    ~Captured() { restore(); }
    // Ends the capture as well: later output goes to the real stream again. The file is reopened
    // by name to read from its start, whatever the position of the handle that was written
    // through.
    QByteArray text() {
        restore();
        QFile file(m_file.fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

  private:
    // Runs from text() and again from the destructor; -1 marks that the stream is already back.
    // The flush must come before dup2, or buffered text would miss the file.
    void restore() {
        if (m_saved < 0) return;
        std::fflush(m_stream);
        dup2(m_saved, m_fd);
        close(m_saved);
        m_saved = -1;
    }
    FILE *m_stream;
    int m_fd;
    int m_saved = -1;
    QTemporaryFile m_file;
};
} // namespace

TEST(Diagnostics, WarningsAndWorseGoToStandardErrorTheRestToStandardOutput) {
    Logging::installHandler();
    struct Case {
        const char *label;
        void (*write)();
        bool toStderr;
    };
    const Case cases[] = {
        {"debug", [] { qCDebug(lcNet) << "line-debug"; }, false},
        {"info", [] { qCInfo(lcNet) << "line-info"; }, false},
        {"warning", [] { qCWarning(lcNet) << "line-warning"; }, true},
        {"critical", [] { qCCritical(lcNet) << "line-critical"; }, true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        QByteArray out;
        QByteArray err;
        {
            // Both streams are captured together, so a line can be shown to be missing from the
            // other one. They are restored by text() before the checks, so failure reports reach
            // the real output.
            Captured capturedErr(stderr);
            Captured capturedOut(stdout);
            item.write();
            out = capturedOut.text();
            err = capturedErr.text();
        }
        // For the warning case this gives "relavo.net warning: line-warning".
        const QByteArray line = QByteArray("relavo.net ") + item.label + ": line-" + item.label;
        EXPECT_EQ(err.contains(line), item.toStderr) << err.toStdString();
        EXPECT_EQ(out.contains(line), !item.toStderr) << out.toStdString();
    }
    // The handler is process-wide; a null pointer brings back Qt's default one.
    qInstallMessageHandler(nullptr);
}

TEST(Diagnostics, ShownMessagesAreCutToAFewHundredCharacters) {
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two code units
    struct Case {
        const char *label;
        QString text;
        QString shown;
    };
    const QString limitText(Utils::maxShownMessageLength, u'a');
    // The ellipsis counts towards the limit, so a long text keeps one character less than the
    // limit. In the last case the pair starts at limit - 2 and a plain cut would keep half of it,
    // so it is dropped whole and the result is one unit shorter than the limit.
    const Case cases[] = {
        {"short", QStringLiteral("Clip Updated Successfully!"),
         QStringLiteral("Clip Updated Successfully!")},
        {"at the limit", limitText, limitText},
        {"ten megabytes", QString(10 * 1024 * 1024, u'x'),
         QString(Utils::maxShownMessageLength - 1, u'x') + QChar(0x2026)},
        {"a pair across the cut",
         QString(Utils::maxShownMessageLength - 2, u'a') + pair + QStringLiteral("bb"),
         QString(Utils::maxShownMessageLength - 2, u'a') + QChar(0x2026)},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        EXPECT_EQ(Utils::elideForDisplay(item.text), item.shown);
    }
}
