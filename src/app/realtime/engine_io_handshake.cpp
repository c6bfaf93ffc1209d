/*
 * Turns the JSON of an Engine.IO open packet into a checked session id and heartbeat timing. parse
 * accepts the packet as a whole or not at all, and leaves the timing range to a helper that both
 * fields share.
 */
#include "realtime/engine_io_handshake.h"

#include <nlohmann/json.hpp>

namespace {
std::optional<int> timing(const nlohmann::json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    // The library stores non-negative literals as unsigned. The range is checked in 64 bits before
    // narrowing, since 4294967297 cast to int first could pass as 1. A value such as 25000.0 is a
    // float and was refused above.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value < 1 || value > std::uint64_t(EngineIoHandshake::maxTimingMs)) return std::nullopt;
        return int(value);
    }
    const auto value = found->get<std::int64_t>();
    if (value < 1 || value > EngineIoHandshake::maxTimingMs) return std::nullopt;
    return int(value);
}
} // namespace

std::optional<EngineIoHandshake> EngineIoHandshake::parse(QStringView data, QString *problem) {
    auto fail = [&](const char *reason) -> std::optional<EngineIoHandshake> {
        if (problem) *problem = QString::fromLatin1(reason);
        return std::nullopt;
    };
    const QByteArray text = data.toUtf8();
    // With exceptions switched off, malformed JSON yields a discarded value, which the object
    // check below rejects as well.
    const auto object = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!object.is_object()) return fail("open packet is not a JSON object");
    const auto sid = object.find("sid");
    if (sid == object.end() || !sid->is_string() || sid->get_ref<const std::string &>().empty())
        return fail("open packet has no session id");
    const auto interval = timing(object, "pingInterval");
    const auto timeout = timing(object, "pingTimeout");
    if (!interval || !timeout) return fail("open packet has no usable ping timing");
    return EngineIoHandshake{QString::fromStdString(sid->get<std::string>()), *interval, *timeout};
}
