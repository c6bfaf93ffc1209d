#include "core/build_settings.h"
#include "services/encryption_service.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

// Every stored form below was made with the openssl command line, not with our code, for the
// default key text "r6am+wfl5oTuPV9XbfSLXs8i8O8XtSvBo8FegGB4SK1w", whose first 32 characters
// "r6am+wfl5oTuPV9XbfSLXs8i8O8XtSvB" are the key bytes:
//
//   printf '%s' "$TEXT" | openssl enc -aes-256-cbc
//       -K 7236616d2b77666c356f5475505639586266534c58733869384f385874537642
//       -iv 00000000000000000000000000000000 -base64 -A
//
// Other AES-256-CBC implementations must be able to read what we store, so these have to match
// byte for byte.
struct StoredFormCase {
    const char *name;
    QString text;
    QString stored;
};

void PrintTo(const StoredFormCase &value, std::ostream *out) {
    *out << value.name;
}

const StoredFormCase storedFormCases[] = {
    {"One", QStringLiteral("1"), QStringLiteral("XDEpVzuETvv6bVV3PVotDA==")},
    {"Zero", QStringLiteral("0"), QStringLiteral("ZhteqB6cJF0QYoEKcW8dfQ==")},
    // Empty text still gives one whole block of padding.
    {"Empty", QString(), QStringLiteral("nVPLC4ecBIr2kcZ1h/6yoA==")},
    {"Email", QStringLiteral("hello@example.com"),
     QStringLiteral("8FmWSNQJEaTwlipUHrTt3irhSttjdbsFSd79HAPu+jg=")},
    // Non-ASCII goes in as UTF-8 (the 'ë', the dash, CJK and a character outside the BMP).
    {"NonAscii",
     QString::fromUtf8("Zo\xC3\xAB \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
                       "\xF0\x9F\x99\x82"),
     QStringLiteral("dYA6knh0qJfvGhROr3BUUQxbisoMnHWi+N1HfSQgIx4=")},
    // Exactly one block of text: PKCS#7 appends a full block of padding.
    {"WholeBlock", QStringLiteral("0123456789abcdef"),
     QStringLiteral("MamejydrA7h4sszCN0AQX4uLJygPLJx169hCPZIW3Mg=")},
};

class StoredFormTest : public testing::TestWithParam<StoredFormCase> {};

TEST_P(StoredFormTest, EncryptGivesTheOpensslStoredForm) {
    EXPECT_EQ(EncryptionService::encrypt(GetParam().text), GetParam().stored);
}

TEST_P(StoredFormTest, DecryptReadsTheOpensslStoredForm) {
    EXPECT_EQ(EncryptionService::decrypt(GetParam().stored), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(DefaultKey, StoredFormTest, testing::ValuesIn(storedFormCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The stored "is_authenticated" flag: encrypt("1") with the default key is exactly the Base64 of
//   printf 1 | openssl enc -aes-256-cbc
//       -K 7236616d2b77666c356f5475505639586266534c58733869384f385874537642
//       -iv 00000000000000000000000000000000 -base64
// which prints XDEpVzuETvv6bVV3PVotDA==, and it is the same on every call.
TEST(EncryptionServiceTest, EncryptOfOneEqualsOpensslEncOfOne) {
    EXPECT_EQ(EncryptionService::encrypt(QStringLiteral("1")),
              QStringLiteral("XDEpVzuETvv6bVV3PVotDA=="));
    EXPECT_EQ(EncryptionService::encrypt(QStringLiteral("1")),
              QStringLiteral("XDEpVzuETvv6bVV3PVotDA=="));
}

TEST(EncryptionServiceTest, RoundTripsAnyText) {
    const QString texts[] = {
        QString(),
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.token-like.value"),
        QString::fromUtf8("\xC3\x84rger \xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80"),
        QString(1000, QLatin1Char('x')),
    };
    for (const QString &text : texts)
        EXPECT_EQ(EncryptionService::decrypt(EncryptionService::encrypt(text)), text)
            << "length " << text.size();
}

// Puts another key text in place for one test and the build's back afterwards, also on failure.
class KeySettingOverride {
  public:
    explicit KeySettingOverride(const QString &keyText) : m_saved(BuildSettings::current()) {
        BuildSettings settings = m_saved;
        settings.encryptionKey = keyText;
        BuildSettings::install(settings);
    }
    ~KeySettingOverride() { BuildSettings::install(m_saved); }

  private:
    const BuildSettings m_saved;
};

// Only the first 32 characters of the key text are the key; the key text is not Base64-decoded.
// Vector: printf 1 | openssl enc -aes-256-cbc
//   -K 4162436445664768496a4b6c4d6e4f705172537455765778597a303132333435
//   -iv 0...0 -base64
TEST(EncryptionServiceTest, KeyIsTheFirst32CharactersOfTheKeySetting) {
    const KeySettingOverride key(
        QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz012345+thisTailIsIgnored"));
    const QString stored = EncryptionService::encrypt(QStringLiteral("1"));
    EXPECT_EQ(stored, QStringLiteral("yhYq08LH2bvt2RgjcBy5Fw=="));
    EXPECT_EQ(EncryptionService::decrypt(stored), QStringLiteral("1"));
}

TEST(EncryptionServiceTest, DecryptReplacesMalformedUtf8) {
    // printf 'A\xffB' | openssl enc ... (default key): 0xFF never occurs in UTF-8.
    EXPECT_EQ(EncryptionService::decrypt(QStringLiteral("v/aymH2a1NCGWdHE5h95sg==")),
              QStringLiteral("A") + QChar(QChar::ReplacementCharacter) + QStringLiteral("B"));
}

struct DecryptFailureCase {
    const char *name;
    QString stored;
};

void PrintTo(const DecryptFailureCase &value, std::ostream *out) {
    *out << value.name;
}

const DecryptFailureCase notBase64Cases[] = {
    {"Prose", QStringLiteral("not base64!")},
    {"MissingPadding", QStringLiteral("XDEpVzuETvv6bVV3PVotDA")},
    {"UrlSafeAlphabet", QStringLiteral("XDEpVzuE_vv6bVV3PVotDA==")},
    {"InnerSpace", QStringLiteral("XDEp VzuETvv6bVV3PVotDA==")},
    {"TrailingNewline", QStringLiteral("XDEpVzuETvv6bVV3PVotDA==\n")},
    {"DataAfterPadding", QStringLiteral("XDEpVzuETvv6bVV3PVotDA==XDEp")},
    {"NonLatin1", QString::fromUtf8("XDEpVzuETvv6bVV3PVot\xE2\x82\xAC==")},
};

const DecryptFailureCase badPaddingCases[] = {
    // Nothing to decrypt: not even one block.
    {"Empty", QString()},
    // Three bytes: not a whole block.
    {"ShortOfABlock", QStringLiteral("AAAA")},
    // 16 zero bytes encrypted with -nopad: decrypts to a last byte of 0, never valid padding.
    {"ZeroPadByte", QStringLiteral("fOD5zAkb+lMu8XFOlARRQw==")},
    // The first block of the "0123456789abcdef" value alone: its last byte is 'f'.
    {"TruncatedValue", QStringLiteral("MamejydrA7h4sszCN0AQXw==")},
};

class DecryptFailureTest : public testing::TestWithParam<DecryptFailureCase> {};

TEST_P(DecryptFailureTest, ThrowsWithoutTheValueInTheMessage) {
    const QString stored = GetParam().stored;
    try {
        const QString text = EncryptionService::decrypt(stored);
        ADD_FAILURE() << "decrypted to " << text.size() << " characters";
    } catch (const DecryptionError &error) {
        if (!stored.isEmpty()) {
            EXPECT_EQ(std::string(error.what()).find(stored.toStdString()), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NotBase64, DecryptFailureTest, testing::ValuesIn(notBase64Cases),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(BadPadding, DecryptFailureTest, testing::ValuesIn(badPaddingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
