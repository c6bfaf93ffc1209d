// Decoding of answer bodies: nesting beyond the limit is refused without building it, so that
// reading, copying and writing the value afterwards cannot overflow the stack.
#include "models/api_data_response.h"
#include "models/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Repeats the opening and then the closing text, with nothing in between: nested(2) gives [[]].
// That is valid JSON for arrays, but objects would need a value at the core.
std::string nested(int depth, const std::string &open = "[", const std::string &close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}
} // namespace

TEST(JsonText, DecodesWithinTheDepthLimitAndRefusesBeyondIt) {
    struct Case {
        const char *label;
        std::string text;
        bool decoded;
        const char *problem;
    };
    // Objects are built by hand because the innermost one needs a value: two levels would read
    // {"a":{"a":1}}.
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i)
        deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(100000, '}');
    // The unclosed arrays are expected to be reported as nested, not as broken JSON: the depth
    // limit is reached long before the reader could notice the missing end.
    const Case cases[] = {
        {"an envelope", R"({"status":"Success","message":"m","content":[{"id":1}]})", true, ""},
        {"nesting at the limit", nested(JsonText::maxDepth), true, ""},
        {"one level more", nested(JsonText::maxDepth + 1), false, "nested"},
        {"100,000 arrays", nested(100000), false, "nested"},
        {"100,000 objects", deepObjects, false, "nested"},
        {"100,000 arrays, unclosed", std::string(100000, '['), false, "nested"},
        {"cut off", R"({"status":"Success","mess)", false, "not JSON"},
        {"empty", "", false, "not JSON"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        const JsonText::Decoded result = JsonText::decode(QByteArrayView(item.text));
        EXPECT_EQ(result.value.has_value(), item.decoded);
        // Looks for a part of the reason, not its full wording. An empty text is found in every
        // string, so rows that decode pass this line whatever the reason holds.
        EXPECT_NE(result.problem.find(item.problem), std::string::npos) << result.problem;
        if (result.value) {
            // What is decoded is read and written again like any answer.
            EXPECT_EQ(nlohmann::ordered_json::parse(result.value->dump()), *result.value);
        }
    }
}

TEST(JsonText, ADecodedEnvelopeKeepsItsContent) {
    const auto result = JsonText::decode(
        QByteArrayView(R"({"status":"Fail","message":"No","content":{"a":[1,2.5,"x"]}})"));
    ASSERT_TRUE(result.value);
    const APIDataResponse envelope = APIDataResponse::fromJson(*result.value);
    EXPECT_TRUE(envelope.isFail());
    EXPECT_EQ(envelope.message, QStringLiteral("No"));
    // Compares the written text, so 2.5 and the order of the list must survive both the decoding
    // and the envelope.
    EXPECT_EQ(envelope.content->dump(), R"({"a":[1,2.5,"x"]})");
}
