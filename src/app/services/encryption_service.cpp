#include "services/encryption_service.h"

#include "core/build_settings.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int keyLength = 32;
constexpr int blockLength = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Wipes the key bytes when the call ends, so no copy of the key lingers in freed memory.
class KeyBytes {
  public:
    KeyBytes() {
        // The key text is used as characters, not Base64-decoded; it is a Base64-alphabet text,
        // so its first 32 characters are 32 UTF-8 bytes.
        m_bytes = BuildSettings::current().encryptionKey.left(keyLength).toUtf8();
        if (m_bytes.size() != keyLength)
            throw std::logic_error(
                "the encryption key setting must begin with 32 ASCII characters");
    }
    ~KeyBytes() { OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size())); }
    KeyBytes(const KeyBytes &) = delete;
    KeyBytes &operator=(const KeyBytes &) = delete;

    const unsigned char *data() const {
        return reinterpret_cast<const unsigned char *>(m_bytes.constData());
    }

  private:
    QByteArray m_bytes;
};

// One fresh cipher context per call: the operations are rare and short, and nothing of one value
// carries over into the next.
QByteArray runCipher(const QByteArray &input, bool encrypting) {
    const KeyBytes key;
    const unsigned char iv[blockLength] = {};

    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) throw std::runtime_error("cannot create a cipher context");
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv,
                          encrypting ? 1 : 0) != 1)
        throw std::runtime_error("cannot set up AES-256-CBC");

    QByteArray output(input.size() + blockLength, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         int(input.size())) != 1)
        throw std::runtime_error("AES-256-CBC failed");
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        // Encryption cannot fail here; in decryption this is a length that is not a whole number
        // of blocks or padding that does not check out.
        OPENSSL_cleanse(output.data(), size_t(output.size()));
        if (encrypting) throw std::runtime_error("AES-256-CBC failed");
        throw DecryptionError("stored value has no valid AES-256-CBC padding");
    }
    output.truncate(written + finalWritten);
    return output;
}

} // namespace

QString EncryptionService::encrypt(const QString &value) {
    return QString::fromLatin1(runCipher(value.toUtf8(), true).toBase64());
}

QString EncryptionService::decrypt(const QString &value) {
    // Characters outside Latin-1 become '?', which is not Base64 either.
    const QByteArray text = value.toLatin1();
    // Qt also accepts Base64 without its padding; stored values are always padded, so a length
    // that is not a multiple of four is a damaged value.
    if (text.size() % 4 != 0) throw DecryptionError("stored value is not Base64 text");
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw DecryptionError("stored value is not Base64 text");
    // fromUtf8 puts U+FFFD in place of malformed sequences instead of failing.
    return QString::fromUtf8(runCipher(decoded.decoded, false));
}
