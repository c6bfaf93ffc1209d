#pragma once

#include <QByteArrayView>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Decoding of JSON text that arrives from outside (service answers). Records are read from the
// decoded value recursively, and nlohmann copies and writes values recursively too, so a text
// nesting a hundred thousand arrays would overflow the stack after decoding. Decoding refuses
// such a text instead, without building the refused levels.
namespace JsonText {

// Deeper than any answer the service gives (an envelope holding a list of records holding a
// list is five levels), far below what recursion can bear.
inline constexpr int maxDepth = 64;

struct Decoded {
    // Absent when the text is refused.
    std::optional<nlohmann::ordered_json> value;
    // Why it was refused; names the kind of fault only, never quotes the text.
    std::string problem;
};

Decoded decode(QByteArrayView text, int depthLimit = maxDepth);

} // namespace JsonText
