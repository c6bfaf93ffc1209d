#include "platform/clipboard_direct_read.h"

#include "core/logging.h"
#include "platform/clipboard_privacy.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStringDecoder>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {
// As long as Qt waits for another program's answer.
constexpr int answerTimeoutMs = 5000;
// Property lengths are asked for in 32-bit units: up to 64 MiB of text in one piece, a larger
// one is left to Qt's reader.
constexpr uint32_t maxTextUnits = 16u << 20;
constexpr uint32_t maxFormats = 1024;
constexpr uint32_t maxHintUnits = 64;

struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using XcbOwned = std::unique_ptr<T, FreeDeleter>;

// The X atoms a read needs, named once per connection.
enum Name : size_t {
    Clipboard,
    Targets,
    Utf8String,
    Incr,
    Text,
    CompoundText,
    TextPlain,
    TextPlainUtf8,
    UriList,
    SecretHint,
    OwnWrite,
    // Properties of our window that the copying program writes its answers into.
    TargetsAnswer,
    TextAnswer,
    HintAnswer,
    NameCount
};

// The formats under which X programs offer text (besides the predefined STRING).
constexpr std::array textFormats{Utf8String, Text, CompoundText, TextPlain, TextPlainUtf8, UriList};

QByteArray nameOf(Name name) {
    switch (name) {
    case Clipboard: return QByteArrayLiteral("CLIPBOARD");
    case Targets: return QByteArrayLiteral("TARGETS");
    case Utf8String: return QByteArrayLiteral("UTF8_STRING");
    case Incr: return QByteArrayLiteral("INCR");
    case Text: return QByteArrayLiteral("TEXT");
    case CompoundText: return QByteArrayLiteral("COMPOUND_TEXT");
    case TextPlain: return QByteArrayLiteral("text/plain");
    case TextPlainUtf8: return QByteArrayLiteral("text/plain;charset=utf-8");
    case UriList: return QByteArrayLiteral("text/uri-list");
    case SecretHint: return ClipboardPrivacy::linuxHintFormat().toLatin1();
    case OwnWrite: return ClipboardWatcher::ownWriteFormat.toLatin1();
    case TargetsAnswer: return QByteArrayLiteral("RELAVO_CLIPBOARD_FORMATS");
    case TextAnswer: return QByteArrayLiteral("RELAVO_CLIPBOARD_TEXT");
    case HintAnswer: return QByteArrayLiteral("RELAVO_CLIPBOARD_HINT");
    case NameCount: break;
    }
    return {};
}

// The owner's answers so far: for each format asked for, the property it wrote the copy into, or
// none when it refused.
class Answers {
  public:
    void add(xcb_atom_t format, xcb_atom_t property) { m_answers.emplace_back(format, property); }
    size_t count() const { return m_answers.size(); }
    bool wroteInto(xcb_atom_t format, xcb_atom_t property) const {
        return std::find(m_answers.begin(), m_answers.end(), std::pair(format, property)) !=
               m_answers.end();
    }

  private:
    std::vector<std::pair<xcb_atom_t, xcb_atom_t>> m_answers;
};

QByteArrayView valueOf(const xcb_get_property_reply_t &reply) {
    return {static_cast<const char *>(xcb_get_property_value(&reply)),
            qsizetype(xcb_get_property_value_length(&reply))};
}

// The formats a TARGETS answer lists.
std::vector<xcb_atom_t> atomsIn(const xcb_get_property_reply_t &reply) {
    if (reply.type != XCB_ATOM_ATOM || reply.format != 32) return {};
    const auto *first = static_cast<const xcb_atom_t *>(xcb_get_property_value(&reply));
    return {first, first + xcb_get_property_value_length(&reply) / int(sizeof(xcb_atom_t))};
}

// A connection to the X server of our own, with a window that receives the answers. Its only
// events are those answers, so a read waits on its socket without going through Qt's X thread.
class SelectionReader {
  public:
    ~SelectionReader() { disconnect(); }

    std::optional<ClipboardContent> read() {
        if (!connected()) return std::nullopt;
        ask(Targets, TargetsAnswer);
        ask(Utf8String, TextAnswer);
        Answers answers;
        if (!awaitAnswers(2, answers)) return giveUp();

        // Both answers come back with one round trip. The text is read without being deleted,
        // as deleting a piece-by-piece answer would start its transfer.
        const auto formatsCookie = xcb_get_property(m_connection, true, m_window,
                                                    atom(TargetsAnswer), XCB_ATOM_ATOM, 0,
                                                    maxFormats);
        const auto textCookie = xcb_get_property(m_connection, false, m_window, atom(TextAnswer),
                                                 XCB_GET_PROPERTY_TYPE_ANY, 0, maxTextUnits);
        const XcbOwned<xcb_get_property_reply_t> formatsReply(
            xcb_get_property_reply(m_connection, formatsCookie, nullptr));
        const XcbOwned<xcb_get_property_reply_t> textReply(
            xcb_get_property_reply(m_connection, textCookie, nullptr));
        if (!formatsReply || !textReply) return giveUp();
        if (textReply->type != atom(Incr)) {
            xcb_delete_property(m_connection, m_window, atom(TextAnswer));
            xcb_flush(m_connection);
        }

        const std::vector<xcb_atom_t> formats =
            answers.wroteInto(atom(Targets), atom(TargetsAnswer)) ? atomsIn(*formatsReply)
                                                                  : std::vector<xcb_atom_t>{};
        const auto offers = [&](xcb_atom_t format) {
            return std::find(formats.begin(), formats.end(), format) != formats.end();
        };
        // Some owners say they wrote a text they do not have: no property is no text.
        const bool textGiven = answers.wroteInto(atom(Utf8String), atom(TextAnswer)) &&
                               textReply->type != XCB_NONE;
        const bool offersText =
            textGiven || offers(XCB_ATOM_STRING) ||
            std::any_of(textFormats.begin(), textFormats.end(),
                        [&](Name name) { return offers(atom(name)); });
        if (!offersText) return ClipboardContent{};
        // Text in another encoding, in pieces or larger than one piece: Qt's reader knows them.
        if (!textGiven || textReply->type != atom(Utf8String) || textReply->format != 8 ||
            textReply->bytes_after > 0)
            return std::nullopt;
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(valueOf(*textReply));
        if (utf8.hasError() || text.isEmpty()) return std::nullopt;

        ClipboardContent content;
        content.text = std::move(text);
        content.ownWrite = offers(atom(OwnWrite));
        content.secret = offers(atom(SecretHint)) && hintSaysSecret();
        return content;
    }

  private:
    xcb_atom_t atom(Name name) const { return m_atoms[name]; }

    void ask(Name format, Name answer) {
        xcb_convert_selection(m_connection, m_window, atom(Clipboard), atom(format), atom(answer),
                              XCB_CURRENT_TIME);
    }

    // Waits for the owner's answers to the `count` questions asked; false when it does not give
    // them in time or the connection broke.
    bool awaitAnswers(size_t count, Answers &answers) {
        xcb_flush(m_connection);
        const QDeadlineTimer deadline(answerTimeoutMs);
        while (answers.count() < count) {
            const XcbOwned<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
            if (!event) {
                if (xcb_connection_has_error(m_connection)) return false;
                const qint64 left = deadline.remainingTime();
                if (left <= 0) return false;
                pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                if (::poll(&socket, 1, int(left)) < 0 && errno != EINTR) return false;
                continue;
            }
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
            if (notify->requestor == m_window && notify->selection == atom(Clipboard))
                answers.add(notify->target, notify->property);
        }
        return true;
    }

    // The password manager's mark. One that cannot be read is taken at its word.
    bool hintSaysSecret() {
        ask(SecretHint, HintAnswer);
        Answers answers;
        if (!awaitAnswers(1, answers)) {
            giveUp();
            return true;
        }
        if (!answers.wroteInto(atom(SecretHint), atom(HintAnswer))) return false;
        const XcbOwned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, true, m_window, atom(HintAnswer),
                             XCB_GET_PROPERTY_TYPE_ANY, 0, maxHintUnits),
            nullptr));
        return !reply || ClipboardPrivacy::isSecretHint(valueOf(*reply).toByteArray());
    }

    // The owner did not answer in time (or the display went away): the copy counts as holding no
    // text, as with Qt's reader. A late answer must not be taken for the next copy's, so the next
    // read starts afresh.
    ClipboardContent giveUp() {
        qCWarning(lcPlatform) << "the clipboard could not be read: no answer from its owner";
        disconnect();
        return {};
    }

    bool connected() {
        if (m_connection) return true;
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
        // The display named in DISPLAY, as Qt's own connection (the program is given no other).
        int screenNumber = 0;
        xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);

        std::array<xcb_intern_atom_cookie_t, NameCount> cookies{};
        for (size_t name = 0; name < NameCount; ++name) {
            const QByteArray text = nameOf(Name(name));
            cookies[name] = xcb_intern_atom(connection, false, uint16_t(text.size()),
                                            text.constData());
        }
        bool named = true;
        for (size_t name = 0; name < NameCount; ++name) {
            const XcbOwned<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection, cookies[name], nullptr));
            named = named && reply;
            m_atoms[name] = reply ? reply->atom : XCB_NONE;
        }
        if (!named) {
            xcb_disconnect(connection);
            return false;
        }
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0,
                          1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(connection);
        m_connection = connection;
        return true;
    }

    void disconnect() {
        if (m_connection) xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_window = XCB_NONE;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    std::array<xcb_atom_t, NameCount> m_atoms{};
};
} // namespace

std::optional<ClipboardContent> ClipboardDirectRead::read() {
    // This program's own copy is at hand; asking the X server for it would wait on ourselves.
    if (QGuiApplication::clipboard()->ownsClipboard()) return std::nullopt;
    static SelectionReader reader;
    return reader.read();
}
