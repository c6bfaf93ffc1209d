#pragma once

#include <QString>

#include <stdexcept>

// A stored value could not be decrypted: it is not Base64 text, or its decrypted bytes do not end
// in valid padding (another key, or a damaged value). The message never carries the value.
class DecryptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Encryption of the session values kept in the local database and the preference store.
// AES-256-CBC with PKCS#7 padding, the first 32 characters of the build's key text as the key and
// a zero IV, stored as standard Base64; the stored texts must stay readable by any other AES
// implementation given the same key, so none of these parameters may change. Equal values give
// equal stored texts, which the session restore relies on when it compares both stores.
class EncryptionService {
  public:
    static QString encrypt(const QString &value);
    // Throws DecryptionError. Malformed UTF-8 in the decrypted bytes is replaced, not rejected.
    static QString decrypt(const QString &value);
};
