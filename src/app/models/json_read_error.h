#pragma once

#include <stdexcept>
#include <string>

// A record was built from JSON whose value under some key has the wrong type. The whole read
// fails; the callers treat it as an unexpected fault and report it. The message names the key
// (with the path through nested records, e.g. "user.id" or "osClipCount[2].clipCount") and the
// type that was expected, never the value: values are clip texts, tokens and passwords, and the
// message ends up in fault reports.
class JsonReadError : public std::runtime_error {
  public:
    // An empty key means the value that was handed to the reader itself.
    JsonReadError(std::string key, std::string expected);

    const std::string &key() const noexcept { return m_key; }
    const std::string &expected() const noexcept { return m_expected; }

    // The same fault seen from the enclosing object, whose value under parentKey held the record.
    JsonReadError nestedIn(const std::string &parentKey) const;

  private:
    std::string m_key;
    std::string m_expected;
};
