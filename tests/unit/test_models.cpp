/*
 * Checks how the JSON records are read and written back. A table of read forms pairs a function
 * that reads JSON and writes it again with the keys of that form, and one set of parameterized
 * tests applies the same rules to each listed field: right type, null or missing, wrong type,
 * other letter case. The tests after it use sample records with distinct values to fix the exact
 * key order, nested records, error paths, request bodies and the response envelope. Comparing
 * dumped text matters in many places, because it also catches members in another order and 12
 * turned into 12.0.
 */
#include "models/api_data_response.h"
#include "models/change_password_request.h"
#include "models/json_read_error.h"
#include "models/model_auth_request.h"
#include "models/model_auth_response.h"
#include "models/model_clip_details.h"
#include "models/model_clip_statistics.h"
#include "models/model_device_details.h"
#include "models/model_exception_api_insert.h"
#include "models/model_plan_details.h"
#include "models/model_user_details.h"
#include "models/rv_update.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// Failures print the written form instead of raw bytes. Internal linkage: other test files of the
// same binary may print these records their own way.
static void PrintTo(const ModelClipDetails &value, std::ostream *out) {
    *out << value.toJson().dump();
}
static void PrintTo(const ModelDeviceDetails &value, std::ostream *out) {
    *out << value.toJson().dump();
}
static void PrintTo(const ModelUserDetails &value, std::ostream *out) {
    *out << value.toJson().dump();
}
static void PrintTo(const ModelPlanDetails &value, std::ostream *out) {
    *out << value.toJson().dump();
}
static void PrintTo(const ModelAuthResponse &value, std::ostream *out) {
    *out << value.toJson().dump();
}
static void PrintTo(const APIDataResponse &value, std::ostream *out) {
    *out << value.toJson().dump();
}
// Uses toMap() because this record's toJson() returns finished text as a QString, not a JSON
// value.
static void PrintTo(const RVUpdate &value, std::ostream *out) {
    *out << value.toMap().dump();
}

namespace {

// --- Field types, for every readable record and every field --------------------------------------

enum class Kind { Integer, Text, Boolean, Number };

// A key as it is read, the key under which the same value is written, and its type. The two keys
// differ for clips, where "id" is written as "Id", and are the same in most other records.
struct Field {
    const char *readKey;
    const char *writtenKey;
    Kind kind;
};

// One read form of a record, observed through its written form so that one table serves all
// records.
struct ReadForm {
    const char *name;
    // Takes the JSON of one record and returns its written form. A refused read leaves this
    // function as a JsonReadError, which the tests below rely on.
    Json (*readThenWrite)(const Json &);
    // Holds the plain fields only. Nested parts such as user, plan, content and osClipCount are
    // not listed here and have tests of their own further down.
    std::vector<Field> fields;
};

// Without this overload a failing test would show the parameter as a bare pointer address. It has
// to stay in the namespace of ReadForm for GoogleTest to find it.
void PrintTo(const ReadForm *form, std::ostream *out) {
    *out << form->name;
}

// Fits records that have a static fromJson and a toJson returning JSON. The two forms that read or
// write through other names are wrapped by the functions below.
template <typename Record> Json readThenWrite(const Json &json) {
    return Record::fromJson(json).toJson();
}

// The second way to read a clip, from keys with a capital first letter. Both ways share one
// written form.
Json clipFromPascalCase(const Json &json) {
    return ModelClipDetails::fromJsonFromCapLetters(json).toJson();
}

Json updateReadThenWrite(const Json &json) {
    return RVUpdate::fromMap(json).toMap();
}

// The table is a static local, built on the first call and kept until the program ends.
// everyReadForm() hands out pointers into it, so it must not be changed or returned by value. A
// new field of a record needs a line here to be covered by the shared rules; in both clip forms
// the socket id is written as "socketId".
const std::vector<ReadForm> &readForms() {
    static const std::vector<ReadForm> forms = {
        {"ClipCamelCase",
         &readThenWrite<ModelClipDetails>,
         {{"id", "Id", Kind::Integer},
          {"userId", "UserId", Kind::Integer},
          {"socketId", "socketId", Kind::Text},
          {"userEmail", "UserEmail", Kind::Text},
          {"deviceId", "DeviceId", Kind::Text},
          {"deviceName", "DeviceName", Kind::Text},
          {"contentType", "ContentType", Kind::Text},
          {"content", "Content", Kind::Text},
          {"deviceOS", "DeviceOS", Kind::Text},
          {"isEncrypted", "IsEncrypted", Kind::Boolean},
          {"userGroupId", "UserGroupId", Kind::Integer},
          {"isFavourite", "IsFavourite", Kind::Boolean},
          {"createdDate", "CreatedDate", Kind::Text},
          {"updatedDate", "UpdatedDate", Kind::Text},
          {"action", "Action", Kind::Text}}},
        {"ClipPascalCase",
         &clipFromPascalCase,
         {{"Id", "Id", Kind::Integer},
          {"UserId", "UserId", Kind::Integer},
          {"SocketId", "socketId", Kind::Text},
          {"UserEmail", "UserEmail", Kind::Text},
          {"DeviceId", "DeviceId", Kind::Text},
          {"DeviceName", "DeviceName", Kind::Text},
          {"ContentType", "ContentType", Kind::Text},
          {"Content", "Content", Kind::Text},
          {"DeviceOS", "DeviceOS", Kind::Text},
          {"IsEncrypted", "IsEncrypted", Kind::Boolean},
          {"UserGroupId", "UserGroupId", Kind::Integer},
          {"IsFavourite", "IsFavourite", Kind::Boolean},
          {"CreatedDate", "CreatedDate", Kind::Text},
          {"UpdatedDate", "UpdatedDate", Kind::Text},
          {"Action", "Action", Kind::Text}}},
        {"Device",
         &readThenWrite<ModelDeviceDetails>,
         {{"id", "id", Kind::Integer},
          {"userId", "userId", Kind::Integer},
          {"platform", "platform", Kind::Text},
          {"os", "os", Kind::Text},
          {"deviceId", "deviceId", Kind::Text},
          {"deviceName", "deviceName", Kind::Text},
          {"relavoVersion", "relavoVersion", Kind::Text},
          {"status", "status", Kind::Text},
          {"fireBaseToken", "fireBaseToken", Kind::Text},
          {"accessToken", "accessToken", Kind::Text},
          {"createdDate", "createdDate", Kind::Text},
          {"updatedDate", "updatedDate", Kind::Text},
          {"lastActiveDate", "lastActiveDate", Kind::Text}}},
        {"User",
         &readThenWrite<ModelUserDetails>,
         {{"id", "id", Kind::Integer},
          {"name", "name", Kind::Text},
          {"email", "email", Kind::Text},
          {"password", "password", Kind::Text},
          {"status", "status", Kind::Text},
          {"isVerified", "isVerified", Kind::Boolean},
          {"stripeCustomerId", "stripeCustomerId", Kind::Text},
          {"planId", "planId", Kind::Integer},
          {"planRegisterDate", "planRegisterDate", Kind::Text},
          {"planExpireDate", "planExpireDate", Kind::Text},
          {"createdDate", "createdDate", Kind::Text},
          {"updatedDate", "updatedDate", Kind::Text}}},
        {"Plan",
         &readThenWrite<ModelPlanDetails>,
         {{"id", "id", Kind::Integer},
          {"planName", "planName", Kind::Text},
          {"clipCount", "clipCount", Kind::Integer},
          {"deviceCount", "deviceCount", Kind::Integer},
          {"userGroupCount", "userGroupCount", Kind::Integer},
          {"price", "price", Kind::Number},
          {"hasAds", "hasAds", Kind::Boolean},
          {"hasScanner", "hasScanner", Kind::Boolean},
          {"hasWebPortal", "hasWebPortal", Kind::Boolean},
          {"hasWebPortalAds", "hasWebPortalAds", Kind::Boolean},
          {"stripePackage", "stripePackage", Kind::Text},
          {"createdDate", "createdDate", Kind::Text},
          {"updatedDate", "updatedDate", Kind::Text}}},
        {"AuthResponse",
         &readThenWrite<ModelAuthResponse>,
         {{"accessToken", "accessToken", Kind::Text}}},
        {"Envelope",
         &readThenWrite<APIDataResponse>,
         {{"status", "status", Kind::Text}, {"message", "message", Kind::Text}}},
        {"Update",
         &updateReadThenWrite,
         {{"id", "id", Kind::Integer},
          {"platform", "platform", Kind::Text},
          {"os", "os", Kind::Text},
          {"version", "version", Kind::Text},
          {"updateType", "updateType", Kind::Text},
          {"releaseNote", "releaseNote", Kind::Text},
          {"downloadLink", "downloadLink", Kind::Text},
          {"createdDate", "createdDate", Kind::Text}}},
        {"ClipStatistics",
         &readThenWrite<ModelClipStatistics>,
         {{"clipCount", "clipCount", Kind::Integer},
          {"favoriteClipCount", "favoriteClipCount", Kind::Integer},
          {"encryptedClipCount", "encryptedClipCount", Kind::Integer}}},
        {"ClipOSStatistics",
         &readThenWrite<ModelClipOSStatistics>,
         {{"os", "OS", Kind::Text},
          {"clipCount", "ClipCount", Kind::Integer},
          {"percentage", "Percentage", Kind::Number}}},
    };
    return forms;
}

// Values of the right JSON type, with the value the written form must carry for each.
std::vector<std::pair<Json, Json>> acceptedValues(Kind kind) {
    switch (kind) {
    case Kind::Integer:
        // Besides plain numbers this covers both ends of the 64-bit range, which would be damaged
        // by a detour through double or a 32-bit int.
        return {{Json(12), Json(12)},
                {Json(0), Json(0)},
                {Json(-7), Json(-7)},
                {Json::parse("9223372036854775807"), Json(std::numeric_limits<qint64>::max())},
                {Json::parse("-9223372036854775808"), Json(std::numeric_limits<qint64>::min())}};
    case Kind::Text:
        // An empty text has to arrive as an empty text, not as an absent field, and non-ASCII
        // characters must pass through unchanged.
        return {{Json(""), Json("")},
                {Json("12"), Json("12")}, // a number in a text stays text
                {Json("Zo\xC3\xAB \xF0\x9F\x99\x82"), Json("Zo\xC3\xAB \xF0\x9F\x99\x82")}};
    case Kind::Boolean:
        return {{Json(true), Json(true)}, {Json(false), Json(false)}};
    case Kind::Number:
        // A Number field accepts whole numbers too but is written as a floating-point value: 12
        // comes out as 12.0, and -3e2 as -300.0.
        return {{Json(12.5), Json(12.5)},
                {Json(12), Json(12.0)},
                {Json::parse("-3e2"), Json(-300.0)},
                {Json(0), Json(0.0)}};
    }
    // The switch returns for each of the four kinds. This line only gives the function a value
    // after it.
    return {};
}

// Values of another JSON type. "S3CR3T" stands for a password or token that must never show up
// in the error message.
std::vector<Json> rejectedValues(Kind kind) {
    // The marker is hidden inside an object and a list as well, so a message that prints a whole
    // nested value is caught too. null is in none of the lists below because it counts as absent,
    // not as a wrong type.
    const Json object = Json::parse(R"({"S3CR3T": 1})");
    const Json list = Json::parse(R"(["S3CR3T"])");
    switch (kind) {
    case Kind::Integer:
        // Digits in a text are not converted. 9223372036854775808 is parsed as an unsigned
        // integer, for which nlohmann's is_number_integer() is still true, so checking the type
        // alone would let it through and wrap it around.
        return {Json("S3CR3T"),
                Json("12"),
                Json::parse("12.0"), // a fraction, even a zero one, is not an integer
                Json::parse("1e3"),
                Json::parse("9223372036854775808"), // one past the 64-bit range
                Json(true),
                object,
                list};
    case Kind::Text:
        return {Json(12), Json(12.5), Json(false), object, list};
    case Kind::Boolean:
        // Neither the numbers 1 and 0 nor the text "true" stand in for a boolean.
        return {Json("S3CR3T"), Json("true"), Json(1), Json(0), object, list};
    case Kind::Number:
        return {Json("S3CR3T"), Json("12.5"), Json(true), object, list};
    }
    return {};
}

// True for signed and unsigned integers alike. That matters because the parser stores a
// non-negative number as unsigned while a qint64 is written as signed.
bool hasIntegerType(const Json &value) {
    return value.is_number_integer();
}

// One test per read form and rule; the fields of the form are looped inside, each traced by key.
class ReadFormTest : public testing::TestWithParam<const ReadForm *> {};

TEST_P(ReadFormTest, ValueOfTheRightTypeArrivesUnderTheWrittenKey) {
    for (const Field &field : GetParam()->fields) {
        SCOPED_TRACE(field.readKey);
        for (const auto &[value, written] : acceptedValues(field.kind)) {
            // The input holds this one key, so the value found under the written key can have come
            // from nowhere else.
            const Json out = GetParam()->readThenWrite(Json{{field.readKey, value}});
            // Stops this form's test at a missing key, since at() in the next line would throw.
            ASSERT_TRUE(out.contains(field.writtenKey)) << out.dump();
            EXPECT_EQ(out.at(field.writtenKey), written) << value.dump();
            // 12 and 12.0 compare equal in JSON; the type is what keeps integers integers.
            EXPECT_EQ(hasIntegerType(out.at(field.writtenKey)), hasIntegerType(written))
                << value.dump();
        }
    }
}

TEST_P(ReadFormTest, NullAndMissingKeyAreAbsent) {
    for (const Field &field : GetParam()->fields) {
        SCOPED_TRACE(field.readKey);
        // Tries an explicit null and then an object without the key. Both must lead to the same
        // result: the written key is there and holds null, so a reader of the output cannot tell
        // them apart.
        for (const Json &input : {Json{{field.readKey, nullptr}}, Json::object()}) {
            const Json out = GetParam()->readThenWrite(input);
            ASSERT_TRUE(out.contains(field.writtenKey)) << out.dump();
            EXPECT_TRUE(out.at(field.writtenKey).is_null()) << input.dump();
        }
    }
}

TEST_P(ReadFormTest, ValueOfAnotherTypeFailsTheWholeReadNamingOnlyTheKey) {
    for (const Field &field : GetParam()->fields) {
        SCOPED_TRACE(field.readKey);
        for (const Json &value : rejectedValues(field.kind)) {
            // Valid neighbours must not rescue the read.
            Json input = Json::parse(R"({"unknownBefore": "x"})");
            // ordered_json keeps the order of insertion, so the bad value sits between two unknown
            // members. Ignoring unknown keys must not turn into ignoring the error next to them.
            input[field.readKey] = value;
            input["unknownAfter"] = 1;
            try {
                GetParam()->readThenWrite(input);
                ADD_FAILURE() << value.dump() << " was accepted";
            } catch (const JsonReadError &error) {
                // These keys sit at the top level, so the reported key is the bare name. Longer
                // paths are checked with the nested records.
                EXPECT_EQ(error.key(), field.readKey);
                const std::string message = error.what();
                EXPECT_NE(message.find(field.readKey), std::string::npos) << message;
                EXPECT_EQ(message.find("S3CR3T"), std::string::npos) << message;
                // Applies to short values too. For the value 1 in a boolean field the message may
                // contain no digit 1 at all, and for false in a text field not the word false.
                // Keep this in mind when rewording the message.
                EXPECT_EQ(message.find(value.dump()), std::string::npos) << message;
            }
        }
    }
}

// Keys are matched exactly: the other letter case at the start (which is the other clip form)
// and unknown keys are ignored.
TEST_P(ReadFormTest, KeyInAnotherCaseIsIgnored) {
    for (const Field &field : GetParam()->fields) {
        SCOPED_TRACE(field.readKey);
        // Turns the first letter around: "id" becomes "Id" and "SocketId" becomes "socketId". For
        // the two clip forms this is the key the other form reads, so the forms must not accept
        // each other's keys.
        std::string otherCase = field.readKey;
        otherCase[0] = char(std::isupper(otherCase[0]) ? std::tolower(otherCase[0])
                                                       : std::toupper(otherCase[0]));
        // Uses a value the field would accept, so the key is the one reason left for the field to
        // stay absent. The same value under "unknown" must not be picked up either.
        const Json value = acceptedValues(field.kind).front().first;
        const Json out = GetParam()->readThenWrite(Json{{otherCase, value}, {"unknown", value}});
        EXPECT_TRUE(out.at(field.writtenKey).is_null()) << out.dump();
    }
}

TEST_P(ReadFormTest, OnlyAnObjectCanBeRead) {
    for (const char *text : {"null", "[]", "\"text\"", "12", "true"}) {
        try {
            GetParam()->readThenWrite(Json::parse(text));
            ADD_FAILURE() << text << " was accepted";
        } catch (const JsonReadError &error) {
            // The key is empty because the error concerns the value as a whole, not one of its
            // members. A null at the top is refused here although a null member merely counts as
            // absent.
            EXPECT_EQ(error.key(), "");
        }
    }
}

TEST_P(ReadFormTest, EmptyObjectGivesAllFieldsAbsent) {
    const Json out = GetParam()->readThenWrite(Json::object());
    // Walks over the written keys instead of the table, so it also covers keys that are not listed
    // there, such as the envelope's content and the list of the clip statistics.
    for (const auto &item : out.items())
        EXPECT_TRUE(item.value().is_null()) << item.key();
}

// Passes pointers instead of copies of the forms. They stay valid because they point into the
// static table.
std::vector<const ReadForm *> everyReadForm() {
    std::vector<const ReadForm *> forms;
    for (const ReadForm &form : readForms())
        forms.push_back(&form);
    return forms;
}

INSTANTIATE_TEST_SUITE_P(Records, ReadFormTest, testing::ValuesIn(everyReadForm()),
                         [](const testing::TestParamInfo<const ReadForm *> &info) {
                             // The name of the form becomes the end of the test's name, so it must
                             // be unique in the table and free of blanks and punctuation.
                             return std::string(info.param->name);
                         });

// --- Each record: fields read from their own keys, written form with its exact key order -------

// Every field holds a value of its own, so a field read into or written from its neighbour shows.
ModelClipDetails sampleClip() {
    ModelClipDetails clip;
    clip.id = 41;
    clip.userId = 7;
    clip.socketId = QStringLiteral("sock-9");
    clip.userEmail = QStringLiteral("ann@example.com");
    clip.deviceId = QStringLiteral("M-1/*~*/YW5u");
    clip.deviceName = QStringLiteral("ANN-PC");
    clip.contentType = QStringLiteral("text");
    clip.content = QStringLiteral("Hello");
    clip.deviceOS = QStringLiteral("Windows");
    // The two booleans of a clip differ, false here and true for isFavourite, so mixing them up
    // would change the record.
    clip.isEncrypted = false;
    clip.userGroupId = 3;
    clip.isFavourite = true;
    clip.createdDate = QStringLiteral("2024-05-01T10:00:00");
    clip.updatedDate = QStringLiteral("2024-05-02T11:00:00");
    clip.action = QStringLiteral("Add");
    return clip;
}

TEST(ModelClipDetailsTest, ReadsBothFormsAndWritesPascalCaseWithCamelCaseSocketId) {
    const Json camelCase = Json::parse(R"({
        "id": 41, "userId": 7, "socketId": "sock-9", "userEmail": "ann@example.com",
        "deviceId": "M-1/*~*/YW5u", "deviceName": "ANN-PC", "contentType": "text",
        "content": "Hello", "deviceOS": "Windows", "isEncrypted": false, "userGroupId": 3,
        "isFavourite": true, "createdDate": "2024-05-01T10:00:00",
        "updatedDate": "2024-05-02T11:00:00", "action": "Add"})");
    // Lists the members in the reverse of the written order, so a reader that depended on position
    // would fail.
    const Json pascalCase = Json::parse(R"({
        "Action": "Add", "UpdatedDate": "2024-05-02T11:00:00",
        "CreatedDate": "2024-05-01T10:00:00", "IsFavourite": true, "UserGroupId": 3,
        "IsEncrypted": false, "DeviceOS": "Windows", "Content": "Hello",
        "ContentType": "text", "DeviceName": "ANN-PC", "DeviceId": "M-1/*~*/YW5u",
        "UserEmail": "ann@example.com", "SocketId": "sock-9", "UserId": 7, "Id": 41})");

    EXPECT_EQ(ModelClipDetails::fromJson(camelCase), sampleClip());
    EXPECT_EQ(ModelClipDetails::fromJsonFromCapLetters(pascalCase), sampleClip());
    // Fixes the full text, including the order of the keys and the one key that starts with a
    // small letter, socketId.
    EXPECT_EQ(sampleClip().toJson().dump(),
              R"({"Id":41,"UserId":7,"socketId":"sock-9","UserEmail":"ann@example.com",)"
              R"("DeviceId":"M-1/*~*/YW5u","DeviceName":"ANN-PC","ContentType":"text",)"
              R"("Content":"Hello","DeviceOS":"Windows","IsEncrypted":false,"UserGroupId":3,)"
              R"("IsFavourite":true,"CreatedDate":"2024-05-01T10:00:00",)"
              R"("UpdatedDate":"2024-05-02T11:00:00","Action":"Add"})");
}

TEST(ModelClipDetailsTest, SocketIdFromTheChannelIsWrittenBackInCamelCase) {
    const Json written =
        ModelClipDetails::fromJsonFromCapLetters(Json::parse(R"({"SocketId": "abc#1", "Id": 5})"))
            .toJson();
    EXPECT_EQ(written.at("socketId"), "abc#1");
    // The value must not be written under both spellings.
    EXPECT_FALSE(written.contains("SocketId"));
}

TEST(ModelClipDetailsTest, NewClipWritesEveryKeyWithAbsentFieldsAsNull) {
    ModelClipDetails clip;
    // Sets a single field on a default-constructed clip. The other keys have to appear with null
    // instead of being left out, so the set of keys does not depend on what is filled in.
    clip.content = QStringLiteral("copied");
    EXPECT_EQ(clip.toJson().dump(),
              R"({"Id":null,"UserId":null,"socketId":null,"UserEmail":null,"DeviceId":null,)"
              R"("DeviceName":null,"ContentType":null,"Content":"copied","DeviceOS":null,)"
              R"("IsEncrypted":null,"UserGroupId":null,"IsFavourite":null,"CreatedDate":null,)"
              R"("UpdatedDate":null,"Action":null})");
}

ModelDeviceDetails sampleDevice() {
    ModelDeviceDetails device;
    // id and userId differ so that swapping them would show; the same goes for the three
    // one-letter dates below.
    device.id = 3;
    device.userId = 7;
    device.platform = QStringLiteral("Desktop");
    device.os = QStringLiteral("Windows");
    device.deviceId = QStringLiteral("M-1/*~*/YW5u");
    device.deviceName = QStringLiteral("ANN-PC");
    device.relavoVersion = QStringLiteral("1.0.0+1");
    device.status = QStringLiteral("Active");
    device.fireBaseToken = QStringLiteral("fb");
    device.accessToken = QStringLiteral("at");
    device.createdDate = QStringLiteral("c");
    device.updatedDate = QStringLiteral("u");
    device.lastActiveDate = QStringLiteral("l");
    return device;
}

// A long list holds each repeated short text once: the device, its system and the type are the
// same data in every record, and a never-edited clip's two dates are one text.
TEST(ModelClipDetailsTest, RepeatedTextsOfManyRecordsAreHeldOnce) {
    // Each call builds its own JSON and so its own copies of the texts. Any sharing found below
    // must come from reading the record, not from the input.
    auto page = [](int id, const char *updated) {
        return ModelClipDetails::fromJson(Json{{"id", id},
                                               {"deviceId", "office-pc"},
                                               {"deviceOS", "Windows"},
                                               {"contentType", "text"},
                                               {"content", "text " + std::to_string(id)},
                                               {"createdDate", "2026-12-15T09:51:00"},
                                               {"updatedDate", updated}});
    };
    // In the first record both dates are the same text; in the second the update came later.
    const ModelClipDetails first = page(1, "2026-12-15T09:51:00");
    const ModelClipDetails second = page(2, "2026-12-15T10:02:00");
    // isSharedWith() is true only if both strings use the same data in memory. Comparing with ==
    // would pass even if each record held its own copy.
    EXPECT_TRUE(first.deviceId->isSharedWith(*second.deviceId));
    EXPECT_TRUE(first.deviceOS->isSharedWith(*second.deviceOS));
    EXPECT_TRUE(first.contentType->isSharedWith(*second.contentType));
    // Here the sharing is inside one record, between two of its fields.
    EXPECT_TRUE(first.updatedDate->isSharedWith(*first.createdDate));
    // Guards against sharing too much: an update date that differs from the creation date has to
    // keep its own text.
    EXPECT_EQ(second.updatedDate, QStringLiteral("2026-12-15T10:02:00"));
    EXPECT_EQ(second.content, QStringLiteral("text 2"));
}

TEST(ModelDeviceDetailsTest, ReadsAndWritesTheSameKeysInOrder) {
    // The same text serves as input and as expected output, so it must stay compact and in the
    // written key order.
    const char *form = R"({"id":3,"userId":7,"platform":"Desktop","os":"Windows",)"
                       R"("deviceId":"M-1/*~*/YW5u","deviceName":"ANN-PC",)"
                       R"("relavoVersion":"1.0.0+1","status":"Active","fireBaseToken":"fb",)"
                       R"("accessToken":"at","createdDate":"c","updatedDate":"u",)"
                       R"("lastActiveDate":"l"})";
    EXPECT_EQ(ModelDeviceDetails::fromJson(Json::parse(form)), sampleDevice());
    EXPECT_EQ(sampleDevice().toJson().dump(), form);
}

TEST(ModelDeviceDetailsTest, EmptyPlaceholderHasZerosAndEmptyTextsNotAbsentFields) {
    // The placeholder holds 0 and "" where a default-constructed record would write null. Code
    // that tests a field for presence will therefore find these fields present.
    EXPECT_EQ(ModelDeviceDetails::toEmpty().toJson().dump(),
              R"({"id":0,"userId":0,"platform":"","os":"","deviceId":"","deviceName":"",)"
              R"("relavoVersion":"","status":"","fireBaseToken":"","accessToken":"",)"
              R"("createdDate":"","updatedDate":"","lastActiveDate":""})");
}

ModelUserDetails sampleUser() {
    ModelUserDetails user;
    // id 7 and planId 2 differ, so reading one in place of the other would show.
    user.id = 7;
    user.name = QStringLiteral("Ann");
    user.email = QStringLiteral("ann@example.com");
    user.password = QStringLiteral("pw");
    user.status = QStringLiteral("Active");
    user.isVerified = true;
    user.stripeCustomerId = QStringLiteral("cus_1");
    user.planId = 2;
    user.planRegisterDate = QStringLiteral("r");
    user.planExpireDate = QStringLiteral("e");
    user.createdDate = QStringLiteral("c");
    user.updatedDate = QStringLiteral("u");
    return user;
}

// The text of sampleUser() in its written form. The sign-in test further down places it inside a
// larger text, so the two must be changed together.
const char *sampleUserForm = R"({"id":7,"name":"Ann","email":"ann@example.com","password":"pw",)"
                             R"("status":"Active","isVerified":true,"stripeCustomerId":"cus_1",)"
                             R"("planId":2,"planRegisterDate":"r","planExpireDate":"e",)"
                             R"("createdDate":"c","updatedDate":"u"})";

TEST(ModelUserDetailsTest, ReadsAndWritesTheSameKeysInOrder) {
    EXPECT_EQ(ModelUserDetails::fromJson(Json::parse(sampleUserForm)), sampleUser());
    EXPECT_EQ(sampleUser().toJson().dump(), sampleUserForm);
}

ModelPlanDetails samplePlan() {
    ModelPlanDetails plan;
    plan.id = 2;
    plan.planName = QStringLiteral("Free");
    plan.clipCount = 100;
    plan.deviceCount = 3;
    plan.userGroupCount = 1;
    plan.price = 4.99;
    // The four flags alternate between true and false, so a flag taken from its neighbour changes
    // the record.
    plan.hasAds = true;
    plan.hasScanner = false;
    plan.hasWebPortal = true;
    plan.hasWebPortalAds = false;
    plan.stripePackage = QStringLiteral("pkg");
    plan.createdDate = QStringLiteral("c");
    plan.updatedDate = QStringLiteral("u");
    return plan;
}

// The text of samplePlan(), also reused by the sign-in test. The price 4.99 has to be written as
// 4.99, without extra digits from the floating-point value.
const char *samplePlanForm = R"({"id":2,"planName":"Free","clipCount":100,"deviceCount":3,)"
                             R"("userGroupCount":1,"price":4.99,"hasAds":true,"hasScanner":false,)"
                             R"("hasWebPortal":true,"hasWebPortalAds":false,"stripePackage":"pkg",)"
                             R"("createdDate":"c","updatedDate":"u"})";

TEST(ModelPlanDetailsTest, ReadsAndWritesTheSameKeysInOrder) {
    EXPECT_EQ(ModelPlanDetails::fromJson(Json::parse(samplePlanForm)), samplePlan());
    EXPECT_EQ(samplePlan().toJson().dump(), samplePlanForm);
}

// --- Sign-in result -------------------------------------------------------------------------

struct AuthReadCase {
    // One sign-in content, which nested records it must give, and the full text written for it
    // afterwards.
    const char *name;
    const char *content;
    bool hasUser;
    bool hasPlan;
    const char *written;
};

// Shows a failing case by its name instead of by the raw bytes of the structure.
void PrintTo(const AuthReadCase &value, std::ostream *out) {
    *out << value.name;
}

class AuthResponseReadTest : public testing::TestWithParam<AuthReadCase> {};

TEST_P(AuthResponseReadTest, NestedRecordsOnlyWhenPresentAndNotNull) {
    const AuthReadCase &c = GetParam();
    const ModelAuthResponse response = ModelAuthResponse::fromJson(Json::parse(c.content));
    EXPECT_EQ(response.user.has_value(), c.hasUser);
    EXPECT_EQ(response.plan.has_value(), c.hasPlan);
    // The nested records follow another rule than plain fields: an absent user or plan is left out
    // of the text, while an absent accessToken is written as null. The content {} therefore gives
    // {"accessToken":null}.
    EXPECT_EQ(response.toJson().dump(), c.written);
}

// A plan that is null is treated like one that is missing, so PlanNull writes the token alone. A
// nested record that is present is written with all its keys, even if just the id was given.
const AuthReadCase authReadCases[] = {
    {"Complete", R"({"user": {"id": 7}, "plan": {"id": 2}, "accessToken": "t"})", true, true,
     R"({"user":{"id":7,"name":null,"email":null,"password":null,"status":null,)"
     R"("isVerified":null,"stripeCustomerId":null,"planId":null,"planRegisterDate":null,)"
     R"("planExpireDate":null,"createdDate":null,"updatedDate":null},)"
     R"("plan":{"id":2,"planName":null,"clipCount":null,"deviceCount":null,)"
     R"("userGroupCount":null,"price":null,"hasAds":null,"hasScanner":null,)"
     R"("hasWebPortal":null,"hasWebPortalAds":null,"stripePackage":null,)"
     R"("createdDate":null,"updatedDate":null},"accessToken":"t"})"},
    {"PlanMissing", R"({"user": {"id": 7}, "accessToken": "t"})", true, false,
     R"({"user":{"id":7,"name":null,"email":null,"password":null,"status":null,)"
     R"("isVerified":null,"stripeCustomerId":null,"planId":null,"planRegisterDate":null,)"
     R"("planExpireDate":null,"createdDate":null,"updatedDate":null},"accessToken":"t"})"},
    {"PlanNull", R"({"plan": null, "accessToken": "t"})", false, false, R"({"accessToken":"t"})"},
    // An empty object is a user whose fields are all absent, not a missing user.
    {"EmptyUserObject", R"({"user": {}})", true, false,
     R"({"user":{"id":null,"name":null,"email":null,"password":null,"status":null,)"
     R"("isVerified":null,"stripeCustomerId":null,"planId":null,"planRegisterDate":null,)"
     R"("planExpireDate":null,"createdDate":null,"updatedDate":null},"accessToken":null})"},
    {"Nothing", R"({})", false, false, R"({"accessToken":null})"},
};

INSTANTIATE_TEST_SUITE_P(Contents, AuthResponseReadTest, testing::ValuesIn(authReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ModelAuthResponseTest, ReadsTheNestedRecordsCompletely) {
    // Puts the two sample texts together into one content, so the nested records are compared in
    // full and not just by their id.
    const Json content = Json::parse(std::string(R"({"user":)") + sampleUserForm + R"(,"plan":)" +
                                     samplePlanForm + R"(,"accessToken":"tok"})");
    ModelAuthResponse expected;
    expected.user = sampleUser();
    expected.plan = samplePlan();
    expected.accessToken = QStringLiteral("tok");
    EXPECT_EQ(ModelAuthResponse::fromJson(content), expected);
}

// A content that must be refused, the function that reads it, and the path the error has to give.
// Names of nested members are joined with dots, and list elements are given by a zero-based index
// in brackets.
struct BadContentCase {
    const char *name;
    void (*read)(const Json &);
    const char *content;
    const char *key;
};

// Drops the result, because just the exception matters here. The two wrappers give readers with
// different return types one signature for the table.
void readAuthResponse(const Json &json) {
    ModelAuthResponse::fromJson(json);
}
void readClipStatistics(const Json &json) {
    ModelClipStatistics::fromJson(json);
}

void PrintTo(const BadContentCase &value, std::ostream *out) {
    *out << value.name;
}

class NestedReadFailureTest : public testing::TestWithParam<BadContentCase> {};

TEST_P(NestedReadFailureTest, NamesThePathToTheBadValue) {
    const BadContentCase &c = GetParam();
    const Json content = Json::parse(c.content);
    try {
        c.read(content);
        ADD_FAILURE() << "accepted";
    } catch (const JsonReadError &error) {
        // The reader of the nested record knows only its own key, so the path is complete only if
        // the outer reader adds its part in front: "id" has to arrive as "user.id".
        EXPECT_EQ(error.key(), c.key);
        EXPECT_EQ(std::string(error.what()).find("S3CR3T"), std::string::npos) << error.what();
    }
}

// In OsElementField the first element is valid and the second holds a text as its count, which
// gives osClipCount[1].clipCount. A null element is refused, although a null member would count as
// absent. 10.0 is refused for clipCount because a number with a fraction is not an integer, even
// if the fraction is zero.
const BadContentCase badContentCases[] = {
    {"UserIsText", &readAuthResponse, R"({"user": "S3CR3T", "accessToken": "t"})", "user"},
    {"UserIsList", &readAuthResponse, R"({"user": [], "accessToken": "t"})", "user"},
    {"UserIdIsText", &readAuthResponse, R"({"user": {"id": "12"}, "accessToken": "t"})", "user.id"},
    {"PlanPriceIsText", &readAuthResponse, R"({"plan": {"price": "S3CR3T"}})", "plan.price"},
    {"PlanClipCountHasFraction", &readAuthResponse, R"({"plan": {"clipCount": 10.0}})",
     "plan.clipCount"},
    {"TokenIsNumber", &readAuthResponse, R"({"user": {"id": 1}, "accessToken": 5})", "accessToken"},
    {"OsListIsObject", &readClipStatistics, R"({"osClipCount": {}})", "osClipCount"},
    {"OsElementIsNull", &readClipStatistics, R"({"osClipCount": [null]})", "osClipCount[0]"},
    {"OsElementField", &readClipStatistics,
     R"({"osClipCount": [{"os": "Windows", "clipCount": 1}, {"os": "Android", "clipCount": "S3CR3T"}]})",
     "osClipCount[1].clipCount"},
};

INSTANTIATE_TEST_SUITE_P(Records, NestedReadFailureTest, testing::ValuesIn(badContentCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Written-only bodies --------------------------------------------------------------------

TEST(ModelAuthRequestTest, SignInBodyCarriesBothPartsWithUnfilledFieldsAsNull) {
    // The request holds both parts from the start, so their fields can be set directly without
    // creating the records first.
    ModelAuthRequest request;
    request.user.email = QStringLiteral("ann@example.com");
    request.user.password = QStringLiteral("pw");
    request.device.platform = QStringLiteral("Desktop");
    request.device.os = QStringLiteral("Windows");
    request.device.deviceId = QStringLiteral("M-1/*~*/YW5u");
    request.device.relavoVersion = QStringLiteral("1.0.0+1");
    // The device is written before the user. Fields that were not filled in stay in the text as
    // null in both parts.
    EXPECT_EQ(request.toJson().dump(),
              R"({"device":{"id":null,"userId":null,"platform":"Desktop","os":"Windows",)"
              R"("deviceId":"M-1/*~*/YW5u","deviceName":null,"relavoVersion":"1.0.0+1",)"
              R"("status":null,"fireBaseToken":null,"accessToken":null,"createdDate":null,)"
              R"("updatedDate":null,"lastActiveDate":null},)"
              R"("user":{"id":null,"name":null,"email":"ann@example.com","password":"pw",)"
              R"("status":null,"isVerified":null,"stripeCustomerId":null,"planId":null,)"
              R"("planRegisterDate":null,"planExpireDate":null,"createdDate":null,)"
              R"("updatedDate":null}})");
}

TEST(ChangePasswordRequestTest, ResetBodyKeepsItsKeyOrderAndNullOldPassword) {
    ChangePasswordRequest request;
    // userEmail and email are separate keys, both filled here with the same address. oldPassword
    // is left unset so that its null can be checked in the text.
    request.userEmail = QStringLiteral("ann@example.com");
    request.email = QStringLiteral("ann@example.com");
    request.newPassword = QStringLiteral("new");
    request.verificationCode = QStringLiteral("0427");
    EXPECT_EQ(request.toJson().dump(),
              R"({"userEmail":"ann@example.com","email":"ann@example.com","oldPassword":null,)"
              R"("newPassword":"new","verificationCode":"0427"})");
}

TEST(FaultReportTest, ReportBodyAlwaysCarriesNullInputsAndNullServiceFields) {
    RVException exception;
    exception.methodName = QStringLiteral("getClips");
    exception.message = QStringLiteral("boom");
    exception.details = QStringLiteral("#0 main");
    exception.platform = QStringLiteral("Desktop");
    exception.user = QStringLiteral("System User");
    exception.dateTime = QStringLiteral("2024-05-01 10:00:00");
    exception.os = QStringLiteral("Windows");
    exception.version = QStringLiteral("1.0.0+1");
    ModelExceptionAPIInsert report;
    report.exception = exception;
    // The keys of a report start with a capital letter, unlike those of the other bodies above.
    // Id, Status, CreatedDate and Inputs are not set here and have to appear as null.
    EXPECT_EQ(report.toJson().dump(),
              R"({"Exception":{"MethodName":"getClips","Message":"boom","Details":"#0 main",)"
              R"("Platform":"Desktop","User":"System User","DateTime":"2024-05-01 10:00:00",)"
              R"("OS":"Windows","Version":"1.0.0+1","Id":null,"Status":null,)"
              R"("CreatedDate":null},"Inputs":null})");
    // Without an exception its key is left out altogether, while Inputs is still written as null.
    EXPECT_EQ(ModelExceptionAPIInsert().toJson().dump(), R"({"Inputs":null})");
}

// --- Envelope -------------------------------------------------------------------------------

TEST(APIDataResponseTest, ContentIsKeptExactlyAsItArrived) {
    // Covers each JSON type but null, which would count as absent. false, {} and [] are included
    // because a check for emptiness instead of presence would lose them.
    for (const char *content : {R"({"b": 1, "a": [1, 2.0]})", R"([{"id": 1}])", R"("text")", "12",
                                "12.0", "false", "{}", "[]"}) {
        // The members stand in the order in which the envelope is written: status, content,
        // message. This is what allows the whole text to be compared with toJson() below.
        const Json body = Json::parse(std::string(R"({"status":"Success","content":)") + content +
                                      R"(,"message":"ok"})");
        const APIDataResponse response = APIDataResponse::fromJson(body);
        ASSERT_TRUE(response.content.has_value()) << content;
        // dump() tells key order and 12 from 12.0 apart, where == would not.
        EXPECT_EQ(response.content->dump(), Json::parse(content).dump());
        EXPECT_EQ(response.toJson().dump(), body.dump());
    }
}

TEST(APIDataResponseTest, EmptyResponseHasThreeAbsentFields) {
    const APIDataResponse response =
        APIDataResponse::fromJson(Json::parse(R"({"content": null, "extra": 1})"));
    // A content of null equals no content, and the unknown member leaves no trace in the record.
    EXPECT_EQ(response, APIDataResponse());
    EXPECT_EQ(APIDataResponse().toJson().dump(),
              R"({"status":null,"content":null,"message":null})");
}

// --- Update and usage figures ---------------------------------------------------------------

TEST(RVUpdateTest, ReadsAndWritesTheSameKeysAndGivesTheJsonText) {
    const char *form = R"({"id":9,"platform":"Desktop","os":"Windows","version":"1.2.0",)"
                       R"("updateType":"Critical","releaseNote":"<p>Fixes</p>",)"
                       R"("downloadLink":"https://example.com/d","createdDate":"May 1"})";
    RVUpdate expected;
    expected.id = 9;
    expected.platform = QStringLiteral("Desktop");
    expected.os = QStringLiteral("Windows");
    expected.version = QStringLiteral("1.2.0");
    expected.updateType = QStringLiteral("Critical");
    expected.releaseNote = QStringLiteral("<p>Fixes</p>");
    expected.downloadLink = QStringLiteral("https://example.com/d");
    expected.createdDate = QStringLiteral("May 1");
    EXPECT_EQ(RVUpdate::fromMap(Json::parse(form)), expected);
    // toMap() gives a JSON value that still has to be dumped, while toJson() in the next line
    // gives the same text directly as a QString.
    EXPECT_EQ(expected.toMap().dump(), form);
    EXPECT_EQ(expected.toJson(), QString::fromUtf8(form));
}

TEST(ModelClipStatisticsTest, ReadsTheListAndWritesElementsInPascalCase) {
    // One percentage is written as 50 and the other as 50.0. Both must be read as the same number
    // and written as 50.0.
    const Json figures = Json::parse(R"({"clipCount": 12, "favoriteClipCount": 3,
        "encryptedClipCount": 1, "osClipCount": [
            {"os": "Windows", "clipCount": 6, "percentage": 50},
            {"os": "Android", "clipCount": 6, "percentage": 50.0}]})");
    const ModelClipStatistics statistics = ModelClipStatistics::fromJson(figures);
    ASSERT_TRUE(statistics.osClipCount.has_value());
    // Stops here if the size is wrong, since the element access below needs both entries.
    ASSERT_EQ(statistics.osClipCount->size(), 2);
    EXPECT_EQ(statistics.osClipCount->at(0).percentage, 50.0);
    EXPECT_EQ(statistics.osClipCount->at(1).percentage, 50.0);
    EXPECT_EQ(statistics.osClipCount->at(1).os, QStringLiteral("Android"));
    // The outer keys keep their small first letter, while those of the elements change: "os" is
    // read and "OS" is written.
    EXPECT_EQ(statistics.toJson().dump(),
              R"({"clipCount":12,"favoriteClipCount":3,"encryptedClipCount":1,"osClipCount":[)"
              R"({"OS":"Windows","ClipCount":6,"Percentage":50.0},)"
              R"({"OS":"Android","ClipCount":6,"Percentage":50.0}]})");
}

TEST(ModelClipStatisticsTest, MissingListIsAbsentAndAnEmptyListIsKept) {
    const ModelClipStatistics missing = ModelClipStatistics::fromJson(Json::parse("{}"));
    EXPECT_FALSE(missing.osClipCount.has_value());
    // A missing list is written as null and an empty one as [], so the two remain distinguishable
    // after writing and reading again.
    EXPECT_TRUE(missing.toJson().at("osClipCount").is_null());

    const ModelClipStatistics empty =
        ModelClipStatistics::fromJson(Json::parse(R"({"osClipCount": []})"));
    // An empty list must count as present. Testing the list for emptiness instead of presence
    // would merge it with the missing one.
    ASSERT_TRUE(empty.osClipCount.has_value());
    EXPECT_TRUE(empty.osClipCount->isEmpty());
    EXPECT_EQ(empty.toJson().at("osClipCount").dump(), "[]");
}

} // namespace
