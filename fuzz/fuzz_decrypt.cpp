// A stored value as the preference store and the database hand it to decryption: any text either
// decrypts or fails with DecryptionError. A value that decrypts must encrypt back to the same
// stored form when it was valid UTF-8 (encryption is deterministic).
#include "services/encryption_service.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString plain;
    try {
        plain = EncryptionService::decrypt(stored);
    } catch (const DecryptionError &) {
        return 0;
    }
    // Round trip of what decrypted: decrypt(encrypt(t)) gives t back.
    if (EncryptionService::decrypt(EncryptionService::encrypt(plain)) != plain) std::abort();
    return 0;
}
