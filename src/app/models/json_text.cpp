#include "models/json_text.h"

namespace JsonText {

Decoded decode(QByteArrayView text, int depthLimit) {
    using Json = nlohmann::ordered_json;
    bool tooDeep = false;
    // The parser itself keeps its nesting on the heap; refusing a level here keeps the value
    // that is built, and everything done with it later, shallow.
    Json::parser_callback_t limitDepth = [&tooDeep, depthLimit](int depth,
                                                                Json::parse_event_t event, Json &) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= depthLimit) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    Json value = Json::parse(text.begin(), text.end(), limitDepth, false);
    if (tooDeep)
        return {std::nullopt,
                "JSON nested more than " + std::to_string(depthLimit) + " levels deep"};
    if (value.is_discarded()) return {std::nullopt, "not JSON"};
    return {std::move(value), {}};
}

} // namespace JsonText
