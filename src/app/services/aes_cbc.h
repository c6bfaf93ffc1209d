#pragma once

#include <QByteArray>

// AES-256-CBC with PKCS#7 padding, done by the system's own cryptography: Nettle on Linux, CNG
// (bcrypt) on Windows, so that no cipher code of ours is involved.
namespace AesCbc {
enum class Direction { Encrypt, Decrypt };

// `key` is 32 bytes and `iv` 16. Decrypting input that is not a whole number of blocks or ends in
// padding that does not check out throws DecryptionError; anything else that fails throws
// std::runtime_error.
QByteArray run(const QByteArray &key, const QByteArray &iv, const QByteArray &input,
               Direction direction);

// Overwrites the bytes in a way the compiler cannot leave out.
void wipe(QByteArray &bytes);
} // namespace AesCbc
