#include "services/encryption_service.h"

#include "core/build_settings.h"
#include "services/aes_cbc.h"

#include <QByteArray>

#include <stdexcept>

namespace {

constexpr int keyLength = 32;
constexpr int blockLength = 16;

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
    ~KeyBytes() { AesCbc::wipe(m_bytes); }
    KeyBytes(const KeyBytes &) = delete;
    KeyBytes &operator=(const KeyBytes &) = delete;

    const QByteArray &bytes() const { return m_bytes; }

  private:
    QByteArray m_bytes;
};

QByteArray runCipher(const QByteArray &input, bool encrypting) {
    const KeyBytes key;
    const QByteArray zeroIv(blockLength, '\0');
    return AesCbc::run(key.bytes(), zeroIv, input,
                       encrypting ? AesCbc::Direction::Encrypt : AesCbc::Direction::Decrypt);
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
