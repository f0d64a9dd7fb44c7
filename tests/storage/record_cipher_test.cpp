/*
 * Pins down the text that RecordCipher makes of a value: UTF-8, sealed by the core with the record
 * key as associated data, then written as Base64. Values go through seal and open as a pair, and
 * altered bodies, other record keys and broken Unicode are fed in to see which error results.
 * RecordFormatException marks text that breaks the encoding rules, ZlvCoreException a body or key
 * that fails in the core.
 */
#include "storage/record_cipher.h"
#include "storage/zlv_core_binding.h"
#include "storage/zlv_core_exception.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

class RecordCipherTest : public ::testing::Test {
protected:
    ZlvCore core;
    // Members are initialised in the order of their declaration, so core has to stand above the
    // cipher that takes its key from it.
    RecordCipher cipher{core.generateKey(), core};
};

TEST_F(RecordCipherTest, StoredLengthFollowsTheFormat) {
    for (int n : {0, 1, 2, 3, 4, 100, 1000}) {
        const QString value(n, QLatin1Char('a'));
        const QString body = cipher.seal(value, QStringLiteral("k"));
        // Sealing adds 40 bytes and Base64 turns each started group of three into four characters:
        // n = 100 gives 140 bytes, 47 groups and 188 characters. The 5 is the length of the stored
        // prefix "enc1:".
        EXPECT_EQ(5 + body.size(), 5 + 4 * ((n + 40 + 2) / 3)) << n;
        // Padding is missing only when the byte count divides by three, as for n = 2 with its 42
        // bytes.
        EXPECT_TRUE(body.endsWith(QLatin1Char('=')) || (n + 40) % 3 == 0) << n;
        EXPECT_EQ(cipher.open(body, QStringLiteral("k")), value);
    }
    EXPECT_EQ(cipher.seal(QString(), QStringLiteral("k")).size(), 56);
}

TEST_F(RecordCipherTest, ValuesComeBackUnchanged) {
    // A decoder that strips a leading byte-order mark or stops at a NUL would shorten some of
    // these values.
    const QString cases[] = {
        QStringLiteral("ğüşıöçĞÜŞİÖÇ"),
        QStringLiteral("{\"ad\":\"İlknur\",\"not\":\"AA\"}"),
        QString(QChar(0xFEFF)) + QStringLiteral("starts with a byte-order mark"),
        QString(QChar(0xFEFF)),
        QStringLiteral("emoji 🐢 and NUL ") + QChar(0) + QStringLiteral(" inside"),
    };
    for (const QString& value : cases) {
        const QString back =
            cipher.open(cipher.seal(value, QStringLiteral("gpa.terms.v1")), QStringLiteral("gpa.terms.v1"));
        EXPECT_EQ(back, value) << value.toStdString();
        EXPECT_EQ(back.size(), value.size());
    }
}

TEST_F(RecordCipherTest, RecordKeyIsTheAssociatedData) {
    const QString body = cipher.seal(QStringLiteral("v"), QStringLiteral("ois.cache.v1"));
    // The key is right and only the record key differs, so a sealed text moved under another
    // record's name does not open there.
    EXPECT_THROW(cipher.open(body, QStringLiteral("gpa.terms.v1")), ZlvCoreException);
    // A copy moved under ".okunamadi" still opens with the record key alone,
    // while a ".kilitliyken" value is sealed for its whole key.
    EXPECT_THROW(cipher.open(body, QStringLiteral("ois.cache.v1.okunamadi")), ZlvCoreException);
    const QString locked = cipher.seal(QStringLiteral("v"), QStringLiteral("ois.cache.v1.kilitliyken"));
    EXPECT_EQ(cipher.open(locked, QStringLiteral("ois.cache.v1.kilitliyken")), QStringLiteral("v"));
    EXPECT_THROW(cipher.open(locked, QStringLiteral("ois.cache.v1")), ZlvCoreException);
}

TEST_F(RecordCipherTest, TwoSealsDifferAndBothOpen) {
    const QString a = cipher.seal(QStringLiteral("same"), QStringLiteral("k"));
    const QString b = cipher.seal(QStringLiteral("same"), QStringLiteral("k"));
    // Equal values give different texts, so stored texts cannot be compared to learn whether a
    // value changed.
    EXPECT_NE(a, b);
    EXPECT_EQ(cipher.open(a, QStringLiteral("k")), QStringLiteral("same"));
    EXPECT_EQ(cipher.open(b, QStringLiteral("k")), QStringLiteral("same"));
}

TEST_F(RecordCipherTest, MalformedBodiesAreFormatErrors) {
    const QString good = cipher.seal(QStringLiteral("x"), QStringLiteral("k")); // 41 bytes: "=" padded
    ASSERT_TRUE(good.endsWith(QStringLiteral("=")));
    // 41 bytes leave two for the last group, written as three characters and one "=". The third
    // character carries four data bits and two spare bits that must be zero; "B" stands for 000001
    // and sets one of them.
    const QString cases[] = {
        good.chopped(1),                                 // padding missing
        good.left(10) + QLatin1Char('*') + good.mid(11), // outside the alphabet
        good.left(10) + QLatin1Char('-') + good.mid(11), // URL-safe alphabet
        good.left(10) + QLatin1Char(' ') + good.mid(11), // white space
        good + QLatin1Char('\n'),
        good.left(10) + QChar(0x00C7) + good.mid(11), // non-ASCII letter
        good.chopped(2) + QStringLiteral("B="),       // non-zero bits after the last byte
        QStringLiteral("===="),
    };
    for (const QString& body : cases)
        EXPECT_THROW(cipher.open(body, QStringLiteral("k")), RecordFormatException) << body.toStdString();
    // "QUJD" is well-formed Base64 for three bytes, fewer than the 40 that sealing adds, so the
    // error comes from the core and not from the decoder.
    EXPECT_THROW(cipher.open(QStringLiteral("QUJD"), QStringLiteral("k")), ZlvCoreException); // too short
}

TEST_F(RecordCipherTest, PlaintextThatIsNotUtf8DoesNotOpen) {
    const QByteArray key(32, '\x07');
    RecordCipher own(key, core);
    const QByteArray bad[] = {
        QByteArray("\xC3\x28", 2),     // broken two-byte sequence
        QByteArray("abc\xFF", 4),      // invalid byte
        QByteArray("\xED\xA0\x80", 3), // encoded surrogate
        QByteArray("\xC0\xAF", 2),     // overlong
        QByteArray("\xE2\x82", 2),     // truncated at the end
    };
    for (const QByteArray& plain : bad) {
        // Sealed by the core directly, with the same key and record key, since the cipher takes
        // only text. The body therefore opens, and just the UTF-8 step is left to fail.
        const QString body = QString::fromLatin1(core.seal(key, "k", plain).toBase64());
        EXPECT_THROW(own.open(body, QStringLiteral("k")), RecordFormatException)
            << plain.toHex().toStdString();
    }
}

TEST_F(RecordCipherTest, AValueThatIsNotValidUnicodeIsRefused) {
    // Storing a replacement character instead would silently give back another value than the one
    // written.
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    EXPECT_THROW(cipher.seal(loneSurrogate, QStringLiteral("k")), RecordFormatException);
}

TEST_F(RecordCipherTest, EveryMisplacedSurrogateIsRefusedInValueAndKey) {
    const QString cases[] = {
        QStringLiteral("a") + QChar(0xD83D),                    // high surrogate at the end
        QStringLiteral("a") + QChar(0xDC00) + QLatin1Char('b'), // low surrogate alone
        QString(QChar(0xDE00)) + QChar(0xD83D),                 // pair in the wrong order
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
    };
    for (const QString& value : cases) {
        EXPECT_THROW(cipher.seal(value, QStringLiteral("k")), RecordFormatException);
        // The record key is encoded as UTF-8 too, so the same rule holds for it.
        EXPECT_THROW(cipher.seal(QStringLiteral("v"), value), RecordFormatException);
    }
}

TEST(RecordCipherCodecs, Utf8IsTheStandardEncodingAtEveryLengthBoundary) {
    // The points lie on both sides of each change in length: 0x7F and 0x80 for one to two bytes,
    // 0x7FF and 0x800 for two to three, 0xFFFF and 0x10000 for three to four. 0xD7FF and 0xE000
    // enclose the surrogates.
    const char32_t points[] = {0x0,    0x7F,   0x80,   0x7FF,   0x800,   0xD7FF,
                               0xE000, 0xFEFF, 0xFFFF, 0x10000, 0x1F422, 0x10FFFF};
    QString all;
    for (const char32_t u : points) {
        const QString one = QString::fromUcs4(&u, 1);
        EXPECT_EQ(RecordCipher::encodeUtf8(one), one.toUtf8()) << unsigned(u);
        all += one;
    }
    EXPECT_EQ(RecordCipher::encodeUtf8(all), all.toUtf8());
    EXPECT_EQ(RecordCipher::decodeUtf8(RecordCipher::encodeUtf8(all)), all);
}

TEST(RecordCipher, KeyMustBe32Bytes) {
    ZlvCore core;
    // The length is checked on construction, before anything is sealed.
    EXPECT_THROW(RecordCipher(QByteArray(16, 'k'), core), ZlvCoreException);
}

} // namespace
