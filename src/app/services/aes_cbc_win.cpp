/*
 * Encrypts or decrypts one byte array with AES in CBC mode through Windows CNG. A call checks the
 * input length when decrypting, opens the key handles, works on a private copy of the IV and trims
 * the output to the length CNG reports. Bad stored data surfaces as DecryptionError, while
 * provider, key and encryption failures surface as std::runtime_error. No handle or buffer is kept
 * between calls.
 */
#include "services/aes_cbc.h"

#include "services/encryption_service.h"

#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>

namespace {
constexpr int blockLength = 16;

// The algorithm and key handles of one call, closed whatever happens.
class CngKey {
  public:
    explicit CngKey(const QByteArray &key) {
        // If this first step fails there is nothing to release yet, so it throws straight away.
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0)))
            throw std::runtime_error("cannot open the AES provider");
        if (!BCRYPT_SUCCESS(BCryptSetProperty(
                m_algorithm, BCRYPT_CHAINING_MODE,
                reinterpret_cast<PUCHAR>(const_cast<wchar_t *>(BCRYPT_CHAIN_MODE_CBC)),
                sizeof(BCRYPT_CHAIN_MODE_CBC), 0)) ||
            !BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(
                m_algorithm, &m_key, nullptr, 0,
                reinterpret_cast<PUCHAR>(const_cast<char *>(key.constData())), ULONG(key.size()),
                0))) {
            // The destructor does not run when a constructor throws, so the provider has to be
            // closed by hand here.
            BCryptCloseAlgorithmProvider(m_algorithm, 0);
            throw std::runtime_error("cannot set up AES-256-CBC");
        }
    }
    ~CngKey() {
        // The key was made from the provider, so it goes first.
        BCryptDestroyKey(m_key);
        BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    CngKey(const CngKey &) = delete;
    CngKey &operator=(const CngKey &) = delete;

    BCRYPT_KEY_HANDLE handle() const { return m_key; }

  private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_KEY_HANDLE m_key = nullptr;
};
} // namespace

void AesCbc::wipe(QByteArray &bytes) {
    // SecureZeroMemory is not optimised away as a plain memset could be. data() detaches a shared
    // array, so the caller must hold the only reference for the original bytes to be cleared.
    SecureZeroMemory(bytes.data(), size_t(bytes.size()));
}

QByteArray AesCbc::run(const QByteArray &key, const QByteArray &iv, const QByteArray &input,
                       Direction direction) {
    const bool encrypting = direction == Direction::Encrypt;
    // CNG reports a partial block and bad padding alike as an invalid parameter; the empty value
    // is no valid stored text either.
    if (!encrypting && (input.isEmpty() || input.size() % blockLength != 0))
        throw DecryptionError("stored value is not a whole number of AES blocks");

    const CngKey cngKey(key);
    // CNG writes the chaining state back into the IV it is given.
    QByteArray chain = iv;
    auto *in = reinterpret_cast<PUCHAR>(const_cast<char *>(input.constData()));
    // Padding adds 1 to 16 bytes: 5 bytes of input become 16, and 16 become 32. One extra block is
    // therefore enough in both directions.
    QByteArray output(input.size() + blockLength, Qt::Uninitialized);
    ULONG written = 0;
    const NTSTATUS status =
        encrypting ? BCryptEncrypt(cngKey.handle(), in, ULONG(input.size()), nullptr,
                                   reinterpret_cast<PUCHAR>(chain.data()), ULONG(chain.size()),
                                   reinterpret_cast<PUCHAR>(output.data()), ULONG(output.size()),
                                   &written, BCRYPT_BLOCK_PADDING)
                   : BCryptDecrypt(cngKey.handle(), in, ULONG(input.size()), nullptr,
                                   reinterpret_cast<PUCHAR>(chain.data()), ULONG(chain.size()),
                                   reinterpret_cast<PUCHAR>(output.data()), ULONG(output.size()),
                                   &written, BCRYPT_BLOCK_PADDING);
    if (!BCRYPT_SUCCESS(status)) {
        // A failed decryption may already have left plain text in the buffer.
        wipe(output);
        if (encrypting) throw std::runtime_error("AES-256-CBC failed");
        throw DecryptionError("stored value has no valid AES-256-CBC padding");
    }
    output.truncate(int(written));
    return output;
}
