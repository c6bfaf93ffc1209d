/*
 * Converts between Socket.IO packet text and SocketIoPacket. parse() walks the text left to right
 * with one index, through type, attachment count, namespace, acknowledgement id and JSON, then has
 * dataFits() check the JSON against the type. encodeEvent() goes the other way for events. Nothing
 * is kept between calls.
 */
#include "realtime/socket_io_packet.h"

namespace {
using Json = nlohmann::ordered_json;

// Parses JSON text, refusing values nested deeper than the limit. A refused level is skipped by
// the parser instead of built, so a hostile text costs no more memory than its own length.
std::optional<Json> parseJson(QStringView text, const char **problem) {
    const QByteArray utf8 = text.toUtf8();
    bool tooDeep = false;
    // The depth is 0 for the outermost array or object, so with a limit of 64 the depths 0 to 63
    // are kept and a 65th level is refused.
    Json::parser_callback_t limitDepth = [&tooDeep](int depth, Json::parse_event_t event, Json &) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= SocketIoPacket::maxJsonDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    Json value = Json::parse(utf8.begin(), utf8.end(), limitDepth, false);
    // Tested before the value itself, because a refused level may be cut out of a text that
    // otherwise parsed well, and returning the rest would pass on incomplete data.
    if (tooDeep) {
        *problem = "JSON nested too deeply";
        return std::nullopt;
    }
    if (value.is_discarded()) {
        *problem = "invalid JSON";
        return std::nullopt;
    }
    return value;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The shapes socket.io servers themselves accept for each type.
bool dataFits(SocketIoPacket::Type type, const Json &data, bool present) {
    using Type = SocketIoPacket::Type;
    // "present" tells a missing JSON part from a literal null, since both leave the data null: `0`
    // is a valid Connect packet, `0null` is not.
    switch (type) {
    case Type::Connect:
        return !present || data.is_object();
    case Type::Disconnect:
        return !present;
    case Type::Event:
    case Type::BinaryEvent:
        return present && data.is_array() && !data.empty() && data.front().is_string();
    case Type::Ack:
    case Type::BinaryAck:
        return present && data.is_array();
    case Type::Error:
        return !present || data.is_string() || data.is_object();
    }
    return false;
}
} // namespace

std::optional<SocketIoPacket> SocketIoPacket::parse(QStringView text, QString *problem) {
    auto fail = [&](const char *reason) -> std::optional<SocketIoPacket> {
        if (problem) *problem = QString::fromLatin1(reason);
        return std::nullopt;
    };
    if (text.isEmpty()) return fail("empty packet");
    if (text.front() < u'0' || text.front() > u'6') return fail("unknown packet type");

    SocketIoPacket packet;
    packet.type = static_cast<Type>(text.front().unicode() - u'0');
    qsizetype i = 1;

    if (packet.type == Type::BinaryEvent || packet.type == Type::BinaryAck) {
        const qsizetype start = i;
        // At most six digits, so toInt() cannot overflow. In `51-["a"]` one digit is read and the
        // dash follows; a seventh digit would stand where the dash must be and fail the packet.
        while (i < text.size() && isAsciiDigit(text[i]) && i - start < 6)
            ++i;
        if (i == start || i >= text.size() || text[i] != u'-')
            return fail("malformed attachment count");
        packet.attachments = text.mid(start, i - start).toInt();
        if (packet.attachments < 1) return fail("malformed attachment count");
        ++i;
    }

    // `2/chat,17["a"]` gives the namespace /chat, then id 17, then the array. Without a comma the
    // namespace takes the rest of the text, so `0/chat` has no JSON.
    if (i < text.size() && text[i] == u'/') {
        const qsizetype start = i;
        while (i < text.size() && text[i] != u',')
            ++i;
        packet.nsp = text.mid(start, i - start).toString();
        if (i < text.size()) ++i; // the comma
    }

    // A digit here can only begin an id, as no packet type accepts a bare number as its JSON.
    if (i < text.size() && isAsciiDigit(text[i])) {
        const qsizetype start = i;
        while (i < text.size() && isAsciiDigit(text[i]))
            ++i;
        // Ids are counters; more than 15 digits would no longer be exact.
        if (i - start > 15) return fail("acknowledgement id too long");
        packet.ackId = text.mid(start, i - start).toLongLong();
    }

    const bool present = i < text.size();
    if (present) {
        const char *jsonProblem = "";
        auto data = parseJson(text.mid(i), &jsonProblem);
        if (!data) return fail(jsonProblem);
        packet.data = std::move(*data);
    }
    if (!dataFits(packet.type, packet.data, present)) return fail("JSON of the wrong shape");
    return packet;
}

QString SocketIoPacket::eventName() const {
    // The type is not consulted, so an Ack such as `3["ok"]` also yields its first string.
    if (!data.is_array() || data.empty() || !data.front().is_string()) return {};
    return QString::fromStdString(data.front().get_ref<const std::string &>());
}

QString SocketIoPacket::encodeEvent(const QString &name, const nlohmann::ordered_json &payload) {
    Json arguments = Json::array();
    arguments.push_back(name.toStdString());
    // Appended as a single element, so an array payload stays one argument: `2["name",[1,2]]`.
    arguments.push_back(payload);
    // Invalid UTF-8 inside a payload string is replaced rather than thrown on: an event is
    // better sent with a replacement character than lost.
    const std::string text = arguments.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QStringLiteral("2") + QString::fromStdString(text);
}
