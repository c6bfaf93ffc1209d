#pragma once

#include "models/json_read_error.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Typed reads and writes of record fields, shared by every record so that the type rules live in
// one place:
// - a missing key and JSON null both give an absent field;
// - any other value must have the field's JSON type, or the read throws JsonReadError naming the
//   key; texts and numbers are never converted into each other;
// - an integer is a number written without fraction or exponent (12, not 12.0) that fits in 64
//   signed bits;
// - an absent field is written as JSON null.
namespace JsonFields {

using Json = nlohmann::ordered_json;

// Records are read from JSON objects only; anything else fails as a whole.
void requireObject(const Json &value);

std::optional<QString> readText(const Json &object, const char *key);
std::optional<qint64> readInteger(const Json &object, const char *key);
std::optional<bool> readBoolean(const Json &object, const char *key);
// Accepts any JSON number, with or without fraction.
std::optional<double> readNumber(const Json &object, const char *key);
// Keeps the value as it arrived; only null counts as absent.
std::optional<Json> readAny(const Json &object, const char *key);

// The value under key, or nullptr when the key is missing or holds null.
const Json *presentValue(const Json &object, const char *key);

// A nested record, read with Record::fromJson. Faults inside it name the path ("user.id").
template <typename Record> std::optional<Record> readRecord(const Json &object, const char *key) {
    const Json *value = presentValue(object, key);
    if (!value) return std::nullopt;
    if (!value->is_object()) throw JsonReadError(key, "an object");
    try {
        return Record::fromJson(*value);
    } catch (const JsonReadError &error) {
        throw error.nestedIn(key);
    }
}

// A list of nested records; every element must be an object ("osClipCount[1]" names a bad one).
template <typename Record>
std::optional<QList<Record>> readRecordList(const Json &object, const char *key) {
    const Json *value = presentValue(object, key);
    if (!value) return std::nullopt;
    if (!value->is_array()) throw JsonReadError(key, "a list");
    QList<Record> records;
    records.reserve(qsizetype(value->size()));
    for (std::size_t i = 0; i < value->size(); ++i) {
        try {
            records.append(Record::fromJson((*value)[i]));
        } catch (const JsonReadError &error) {
            throw error.nestedIn(std::string(key) + "[" + std::to_string(i) + "]");
        }
    }
    return records;
}

Json toValue(const std::optional<QString> &value);
Json toValue(const std::optional<qint64> &value);
Json toValue(const std::optional<bool> &value);
Json toValue(const std::optional<double> &value);
Json toValue(const std::optional<Json> &value);

template <typename Record> Json toValue(const std::optional<Record> &value) {
    return value ? value->toJson() : Json();
}

template <typename Record> Json toValue(const std::optional<QList<Record>> &value) {
    if (!value) return Json();
    Json list = Json::array();
    for (const Record &record : *value)
        list.push_back(record.toJson());
    return list;
}

} // namespace JsonFields
