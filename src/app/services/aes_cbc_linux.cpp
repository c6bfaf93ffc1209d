#include "services/aes_cbc.h"

#include "services/encryption_service.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>

#include <cstring>
#include <stdexcept>

// Nettle is the cipher library beneath the system's TLS, on every Debian machine. Its AES is a
// few functions side by side: the cipher touches a few pages of code, where libgcrypt's global
// initialisation (it also sits in every process, through libsystemd) touched half a megabyte.
namespace {
constexpr int blockSize = AES_BLOCK_SIZE;

// Copies of the key schedule and the chaining value, wiped when done.
struct Cipher {
    Cipher(const QByteArray &key, const QByteArray &iv, AesCbc::Direction direction) {
        if (key.size() != AES256_KEY_SIZE || iv.size() != blockSize)
            throw std::runtime_error("cannot set up AES-256-CBC");
        const auto *bytes = reinterpret_cast<const uint8_t *>(key.constData());
        if (direction == AesCbc::Direction::Encrypt)
            aes256_set_encrypt_key(&schedule, bytes);
        else
            aes256_set_decrypt_key(&schedule, bytes);
        for (int i = 0; i < blockSize; ++i)
            chain[i] = uint8_t(iv[i]);
    }
    ~Cipher() {
        explicit_bzero(&schedule, sizeof schedule);
        explicit_bzero(chain, sizeof chain);
    }
    Cipher(const Cipher &) = delete;
    Cipher &operator=(const Cipher &) = delete;

    aes256_ctx schedule;
    uint8_t chain[blockSize];
};

// The length of the text that PKCS#7 padding leaves, or -1 when the padding does not check out.
qsizetype unpaddedLength(const QByteArray &plain) {
    // A 16-byte block ending in eleven bytes of value 11 gives length 5; a last byte of 0 or 17 is
    // refused, as is a run in which one byte differs.
    if (plain.isEmpty()) return -1;
    const int padding = static_cast<unsigned char>(plain.back());
    if (padding < 1 || padding > blockSize || padding > plain.size()) return -1;
    for (qsizetype i = plain.size() - padding; i < plain.size(); ++i)
        if (static_cast<unsigned char>(plain[i]) != padding) return -1;
    return plain.size() - padding;
}
} // namespace

void AesCbc::wipe(QByteArray &bytes) {
    // Pass an array that shares its buffer with no other: data() detaches a shared one, and the
    // bytes cleared are then those of the new copy.
    explicit_bzero(bytes.data(), size_t(bytes.size()));
}

QByteArray AesCbc::run(const QByteArray &key, const QByteArray &iv, const QByteArray &input,
                       Direction direction) {
    Cipher cipher(key, iv, direction);
    if (direction == Direction::Encrypt) {
        const int padding = blockSize - int(input.size() % blockSize);
        QByteArray output = input + QByteArray(padding, char(padding));
        auto *bytes = reinterpret_cast<uint8_t *>(output.data());
        cbc_encrypt(&cipher.schedule, reinterpret_cast<nettle_cipher_func *>(aes256_encrypt),
                    blockSize, cipher.chain, size_t(output.size()), bytes, bytes);
        return output;
    }
    if (input.isEmpty() || input.size() % blockSize != 0)
        throw DecryptionError("stored value is not a whole number of AES blocks");
    QByteArray output(input.size(), Qt::Uninitialized);
    cbc_decrypt(&cipher.schedule, reinterpret_cast<nettle_cipher_func *>(aes256_decrypt), blockSize,
                cipher.chain, size_t(output.size()), reinterpret_cast<uint8_t *>(output.data()),
                reinterpret_cast<const uint8_t *>(input.constData()));
    const qsizetype length = unpaddedLength(output);
    if (length < 0) {
        wipe(output);
        throw DecryptionError("stored value has no valid AES-256-CBC padding");
    }
    output.truncate(length);
    return output;
}
