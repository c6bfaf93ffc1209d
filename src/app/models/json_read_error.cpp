/*
 * Builds the text of a read error and extends its key outward, one enclosing record at a time, as
 * the readers catch and rethrow it.
 */
#include "models/json_read_error.h"

namespace {
std::string describe(const std::string &key, const std::string &expected) {
    if (key.empty()) return "JSON value is not " + expected;
    return "JSON key \"" + key + "\" does not hold " + expected;
}
} // namespace

// The base class is initialised first, so describe sees both strings before they are moved into
// the members.
JsonReadError::JsonReadError(std::string key, std::string expected)
    : std::runtime_error(describe(key, expected)), m_key(std::move(key)),
      m_expected(std::move(expected)) {}

JsonReadError JsonReadError::nestedIn(const std::string &parentKey) const {
    // An empty key takes the parent's name alone: "user", not "user.".
    if (m_key.empty()) return JsonReadError(parentKey, m_expected);
    // A list element's key ("[2]") joins its parent without a dot.
    const bool element = m_key.front() == '[';
    return JsonReadError(parentKey + (element ? "" : ".") + m_key, m_expected);
}
