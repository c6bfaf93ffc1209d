/*
 * Converts between JSON values and optional fields. The readers go through presentValue, so a
 * missing key and a null both give an empty optional, while a present value of the wrong type
 * throws JsonReadError with the key; readAny accepts any type. The toValue overloads go the other
 * way and turn an empty optional into null, so an absent field is still absent after a round trip.
 */
#include "models/json_fields.h"

#include <limits>

namespace JsonFields {

void requireObject(const Json &value) {
    if (!value.is_object()) throw JsonReadError(std::string(), "an object");
}

// The result points into `object`, so it must not be kept beyond the object's life or across a
// change to it.
const Json *presentValue(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> readText(const Json &object, const char *key) {
    const Json *value = presentValue(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw JsonReadError(key, "a text");
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<qint64> readInteger(const Json &object, const char *key) {
    const Json *value = presentValue(object, key);
    if (!value) return std::nullopt;
    // The parser keeps non-negative integers as unsigned; those above the signed range do not fit
    // a 64-bit field and would otherwise wrap around silently.
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<Json::number_unsigned_t>();
        // 9223372036854775807 still passes; 9223372036854775808 throws instead of turning
        // negative.
        if (unsignedValue > Json::number_unsigned_t(std::numeric_limits<qint64>::max()))
            throw JsonReadError(key, "a 64-bit integer");
        return qint64(unsignedValue);
    }
    // Negative integers arrive here, as does everything that is no integer: 5.0 is stored as
    // floating point and is refused, even though its value is whole.
    if (!value->is_number_integer()) throw JsonReadError(key, "an integer");
    return qint64(value->get<Json::number_integer_t>());
}

std::optional<bool> readBoolean(const Json &object, const char *key) {
    const Json *value = presentValue(object, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) throw JsonReadError(key, "a boolean");
    return value->get<bool>();
}

std::optional<double> readNumber(const Json &object, const char *key) {
    const Json *value = presentValue(object, key);
    if (!value) return std::nullopt;
    // Integers count as numbers too, so 3 is read as 3.0.
    if (!value->is_number()) throw JsonReadError(key, "a number");
    return value->get<double>();
}

std::optional<Json> readAny(const Json &object, const char *key) {
    const Json *value = presentValue(object, key);
    if (!value) return std::nullopt;
    return *value;
}

Json toValue(const std::optional<QString> &value) {
    return value ? Json(value->toStdString()) : Json();
}

Json toValue(const std::optional<qint64> &value) {
    return value ? Json(Json::number_integer_t(*value)) : Json();
}

Json toValue(const std::optional<bool> &value) {
    return value ? Json(*value) : Json();
}

Json toValue(const std::optional<double> &value) {
    return value ? Json(*value) : Json();
}

Json toValue(const std::optional<Json> &value) {
    return value ? *value : Json();
}

} // namespace JsonFields
