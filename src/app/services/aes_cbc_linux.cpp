#include "services/aes_cbc.h"

#include "services/encryption_service.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace {
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

const unsigned char *bytes(const QByteArray &array) {
    return reinterpret_cast<const unsigned char *>(array.constData());
}
} // namespace

void AesCbc::wipe(QByteArray &bytes) {
    OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
}

QByteArray AesCbc::run(const QByteArray &key, const QByteArray &iv, const QByteArray &input,
                       Direction direction) {
    const bool encrypting = direction == Direction::Encrypt;
    // One fresh context per call: the operations are rare and short, and nothing of one value
    // carries over into the next.
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) throw std::runtime_error("cannot create a cipher context");
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv),
                          encrypting ? 1 : 0) != 1)
        throw std::runtime_error("cannot set up AES-256-CBC");

    QByteArray output(input.size() + 16, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, bytes(input), int(input.size())) != 1)
        throw std::runtime_error("AES-256-CBC failed");
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        // Encryption cannot fail here; in decryption this is a length that is not a whole number
        // of blocks or padding that does not check out.
        wipe(output);
        if (encrypting) throw std::runtime_error("AES-256-CBC failed");
        throw DecryptionError("stored value has no valid AES-256-CBC padding");
    }
    output.truncate(written + finalWritten);
    return output;
}
