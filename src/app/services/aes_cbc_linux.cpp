/*
 * Encrypts and decrypts with libgcrypt's AES-256-CBC. The cipher is given whole blocks only, so
 * the PKCS#7 padding is added here before encrypting and checked and removed here after
 * decrypting. Each run opens its own handle, while the library's setup is done once per process.
 * When the cipher or the padding check fails, the output buffer is wiped before the exception
 * leaves.
 */
#include "services/aes_cbc.h"

#include "services/encryption_service.h"

#include <gcrypt.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <stdexcept>

// libgcrypt is already in every process of the desktop (the session bus's client library links
// it through libsystemd), so the cipher costs no library of its own to load.
namespace {
constexpr int blockSize = 16;

void initialiseOnce() {
    static std::once_flag once;
    // If the version check throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        // libgcrypt wants this call before any other, as it also initialises the library.
        if (!gcry_check_version(GCRYPT_VERSION))
            throw std::runtime_error("libgcrypt is older than the one this program was built with");
        // Only stored values pass through here; none of them needs locked memory.
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            // Secure memory must be settled before initialisation is declared finished. Both steps
            // are skipped when other code in the process has already finished it.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
}

struct CipherDeleter {
    void operator()(gcry_cipher_hd_t handle) const { gcry_cipher_close(handle); }
};
using Cipher = std::unique_ptr<std::remove_pointer_t<gcry_cipher_hd_t>, CipherDeleter>;

Cipher openCipher(const QByteArray &key, const QByteArray &iv) {
    initialiseOnce();
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_CBC, 0) != 0)
        throw std::runtime_error("cannot set up AES-256-CBC");
    // The handle gets its owner before the key is set, so the throw below still closes it.
    Cipher cipher(handle);
    if (gcry_cipher_setkey(handle, key.constData(), size_t(key.size())) != 0 ||
        gcry_cipher_setiv(handle, iv.constData(), size_t(iv.size())) != 0)
        throw std::runtime_error("cannot set up AES-256-CBC");
    return cipher;
}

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
    const Cipher cipher = openCipher(key, iv);
    if (direction == Direction::Encrypt) {
        // The padding is 1 to 16 bytes, never 0: 5 bytes of input get 11 and make one block, while
        // 16 bytes get another 16 and make two.
        const int padding = blockSize - int(input.size() % blockSize);
        QByteArray output = input + QByteArray(padding, char(padding));
        // With no separate input given, libgcrypt encrypts the buffer in place.
        if (gcry_cipher_encrypt(cipher.get(), output.data(), size_t(output.size()), nullptr, 0) !=
            0) {
            wipe(output);
            throw std::runtime_error("AES-256-CBC failed");
        }
        return output;
    }
    // Even an empty text encrypts to one full block, so empty input cannot have come from the
    // branch above.
    if (input.isEmpty() || input.size() % blockSize != 0)
        throw DecryptionError("stored value is not a whole number of AES blocks");
    QByteArray output(input.size(), Qt::Uninitialized);
    if (gcry_cipher_decrypt(cipher.get(), output.data(), size_t(output.size()), input.constData(),
                            size_t(input.size())) != 0) {
        wipe(output);
        throw std::runtime_error("AES-256-CBC failed");
    }
    const qsizetype length = unpaddedLength(output);
    if (length < 0) {
        wipe(output);
        throw DecryptionError("stored value has no valid AES-256-CBC padding");
    }
    output.truncate(length);
    return output;
}
