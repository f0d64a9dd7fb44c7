/*
 * Tests the C interface of the sealing library: which symbols it exports, how it treats bad
 * arguments, and whether sealed data opens again only when it is unchanged and the key and
 * associated data match. The helpers freshKey, seal and open wrap the raw pointer calls and size
 * the buffers, so a test can work with byte vectors. A sealed blob is a 24-byte nonce, the
 * ciphertext and a 16-byte tag, hence 40 bytes longer than its plaintext. Tests of null pointers
 * and exact lengths call the library directly.
 */
#include "zlv_core.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Two digits make one byte: "5051" gives 0x50, 0x51. QByteArray::fromHex skips characters that are
// not hex digits, so a typing error shortens the result instead of raising an error.
Bytes fromHex(const char* hex) {
    const QByteArray raw = QByteArray::fromHex(hex);
    return Bytes(raw.begin(), raw.end());
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that returns one. A failure is recorded and the test goes on.
Bytes freshKey() {
    Bytes key(ZLV_KEY_BYTES);
    EXPECT_EQ(zlv_keygen(key.data()), ZLV_OK);
    return key;
}

// The library writes into the caller's buffer and does not allocate one, so the room for nonce and
// tag is added here: 5 bytes of plaintext need a blob of 45.
Bytes seal(const Bytes& key, const Bytes& ad, const Bytes& plain) {
    Bytes blob(plain.size() + ZLV_OVERHEAD_BYTES);
    EXPECT_EQ(zlv_seal(key.data(), ad.data(), uint32_t(ad.size()), plain.data(), uint32_t(plain.size()),
                       blob.data()),
              ZLV_OK);
    return blob;
}

// The blob must be at least ZLV_OVERHEAD_BYTES long, because the subtraction is unsigned and would
// wrap. The output is filled with 0xA5 on every call, so zeros found after a failure were written
// by that very call.
int32_t open(const Bytes& key, const Bytes& ad, const Bytes& blob, Bytes& out) {
    out.assign(blob.size() - ZLV_OVERHEAD_BYTES, 0xA5);
    return zlv_open(key.data(), ad.data(), uint32_t(ad.size()), blob.data(), uint32_t(blob.size()),
                    out.data());
}

TEST(ZlvCoreExports, AreExactlyTheSixFunctions) {
    QProcess nm;
    // -D lists the dynamic symbols, which are what a program loading the library can see, and
    // --defined-only drops those the library itself imports.
    nm.start(QStringLiteral(ZV_NM),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(ZLV_CORE_FILE)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        // A line holds address, type and name, so the name is the third part. The empty piece
        // after the last newline has a single part and is skipped.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 3)
            names << QString::fromLatin1(parts.at(2));
    }
    names.sort();
    // The whole sorted list is compared, so an extra export fails the test just as a missing one
    // does.
    EXPECT_EQ(names, (QStringList{"zlv_init", "zlv_keygen", "zlv_open", "zlv_seal", "zlv_self_test",
                                  "zlv_version"}));
}

TEST(ZlvCoreExports, RejectBadArgumentsBeforeDoingAnyWork) {
    const Bytes key = freshKey();
    const Bytes ad = bytesOf("ad");
    const Bytes plain = bytesOf("plain");
    // Larger than the 45 bytes that sealing "plain" would write, so a call that wrongly got
    // through would still stay inside the buffer.
    Bytes out(64, 0);
    const Bytes blob = seal(key, ad, plain);
    struct Case {
        const char* what;
        int32_t result;
    };
    // The calls run while this array is being built; the loop below only compares. The literal
    // lengths 2 and 5 belong to "ad" and "plain", and 39 is one byte less than nonce and tag need.
    const Case cases[] = {
        {"keygen: null key", zlv_keygen(nullptr)},
        {"seal: null key", zlv_seal(nullptr, ad.data(), 2, plain.data(), 5, out.data())},
        {"seal: null output", zlv_seal(key.data(), ad.data(), 2, plain.data(), 5, nullptr)},
        {"seal: null ad with a length", zlv_seal(key.data(), nullptr, 2, plain.data(), 5, out.data())},
        {"seal: null plaintext with a length", zlv_seal(key.data(), ad.data(), 2, nullptr, 5, out.data())},
        {"open: null key", zlv_open(nullptr, ad.data(), 2, blob.data(), uint32_t(blob.size()), out.data())},
        {"open: null blob", zlv_open(key.data(), ad.data(), 2, nullptr, uint32_t(blob.size()), out.data())},
        {"open: null ad with a length",
         zlv_open(key.data(), nullptr, 2, blob.data(), uint32_t(blob.size()), out.data())},
        {"open: blob of 39 bytes", zlv_open(key.data(), ad.data(), 2, blob.data(), 39, out.data())},
        {"open: null output",
         zlv_open(key.data(), ad.data(), 2, blob.data(), uint32_t(blob.size()), nullptr)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, ZLV_ERR_ARGUMENT) << c.what;
}

TEST(ZlvCoreExports, InitAndSelfTestPass) {
    EXPECT_EQ(zlv_init(), ZLV_OK);
    EXPECT_EQ(zlv_init(), ZLV_OK); // already initialised is success too
    EXPECT_EQ(zlv_self_test(), ZLV_OK);
}

TEST(ZlvCoreExports, VersionIsBuiltOnceAndNamesLibsodium) {
    const char* first = zlv_version();
    // Compares the pointers, not the texts: both calls must return the same string in memory.
    EXPECT_EQ(first, zlv_version());
    // The core version is fixed in full, so raising it means changing this line. For libsodium
    // only the major number is fixed.
    EXPECT_TRUE(std::string(first).starts_with("core 0.2.0 / libsodium 1.")) << first;
}

TEST(ZlvCoreSeal, BlobIsNonceCiphertextTagAndOpens) {
    const Bytes key = freshKey();
    const Bytes ad = bytesOf("gpa.terms.v1");
    const Bytes plain = bytesOf("{\"terms\":[]}");
    const Bytes blob = seal(key, ad, plain);
    // 12 bytes of plaintext become 52: 24 of nonce, 12 of ciphertext and 16 of tag.
    ASSERT_EQ(blob.size(), plain.size() + 40);
    Bytes out;
    EXPECT_EQ(open(key, ad, blob, out), ZLV_OK);
    EXPECT_EQ(out, plain);
}

TEST(ZlvCoreSeal, EmptyPlaintextAndEmptyAdWithNullPointers) {
    const Bytes key = freshKey();
    Bytes blob(40, 0);
    // A null pointer is accepted when its length is 0; the same pointer with a length is an
    // argument error.
    EXPECT_EQ(zlv_seal(key.data(), nullptr, 0, nullptr, 0, blob.data()), ZLV_OK);
    EXPECT_NE(blob, Bytes(40, 0)); // nonce and tag were written
    // A spare byte supplies a real address, since a null output is refused in the argument test.
    // Its value shows whether anything was written.
    uint8_t out = 0x5A;
    EXPECT_EQ(zlv_open(key.data(), nullptr, 0, blob.data(), 40, &out), ZLV_OK);
    EXPECT_EQ(out, 0x5A); // nothing to write for an empty plaintext
}

TEST(ZlvCoreSeal, TwoSealsOfOneValueDifferAndBothOpen) {
    const Bytes key = freshKey();
    const Bytes ad = bytesOf("k");
    const Bytes plain = bytesOf("same value");
    const Bytes a = seal(key, ad, plain);
    const Bytes b = seal(key, ad, plain);
    // The first 24 bytes are the nonce. It must be new for every seal, because two messages under
    // one key and nonce share a keystream and would reveal how their plaintexts differ.
    EXPECT_NE(Bytes(a.begin(), a.begin() + 24), Bytes(b.begin(), b.begin() + 24));
    EXPECT_NE(a, b);
    Bytes out;
    EXPECT_EQ(open(key, ad, a, out), ZLV_OK);
    EXPECT_EQ(out, plain);
    EXPECT_EQ(open(key, ad, b, out), ZLV_OK);
    EXPECT_EQ(out, plain);
}

TEST(ZlvCoreOpen, FailureZeroFillsTheOutput) {
    const Bytes key = freshKey();
    const Bytes plain = bytesOf("secret record text");
    const Bytes blob = seal(key, bytesOf("record.a"), plain);
    const Bytes zeros(plain.size(), 0);
    Bytes out;
    // The three attempts change one thing each: the associated data, then the key, then the
    // associated data left out. All of them must give the same error and leave no plaintext
    // behind.
    EXPECT_EQ(open(key, bytesOf("record.b"), blob, out), ZLV_ERR_CRYPTO);
    EXPECT_EQ(out, zeros);
    EXPECT_EQ(open(freshKey(), bytesOf("record.a"), blob, out), ZLV_ERR_CRYPTO);
    EXPECT_EQ(out, zeros);
    EXPECT_EQ(open(key, {}, blob, out), ZLV_ERR_CRYPTO);
    EXPECT_EQ(out, zeros);
}

TEST(ZlvCoreOpen, EverySingleByteChangeIsDetected) {
    const Bytes key = freshKey();
    const Bytes ad = bytesOf("k");
    const Bytes blob = seal(key, ad, bytesOf("twelve bytes"));
    // 12 bytes of text make a blob of 52, so the loop covers the nonce (0 to 23), the ciphertext
    // (24 to 35) and the tag (36 to 51).
    for (std::size_t i = 0; i < blob.size(); ++i) {
        // Flips the lowest and then the highest bit, which makes 104 altered blobs in all.
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
            Bytes changed = blob;
            changed[i] ^= flip;
            Bytes out;
            EXPECT_EQ(open(key, ad, changed, out), ZLV_ERR_CRYPTO) << "byte " << i;
            EXPECT_EQ(out, Bytes(out.size(), 0)) << "byte " << i;
        }
    }
}

// XChaCha20-Poly1305 vector of draft-arciszewski-xchacha (appendix A.3.1),
// laid out as our sealed blob: nonce, ciphertext, tag.
TEST(ZlvCoreOpen, KnownAnswerVector) {
    // Only opening can be checked against fixed bytes: zlv_seal takes no nonce from the caller, so
    // its output differs from call to call.
    const Bytes key = fromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    const Bytes ad = fromHex("50515253c0c1c2c3c4c5c6c7");
    const Bytes nonce = fromHex("404142434445464748494a4b4c4d4e4f5051525354555657");
    const Bytes cipherAndTag = fromHex(
        "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39"
        "ae64c6708c54c216cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff9"
        "21f9664c97637da9768812f615c68b13b52e"
        "c0875924c1c7987947deafd8780acf49");
    const std::string plain =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
        "future, sunscreen would be it.";
    // 24 bytes of nonce, 114 of ciphertext and 16 of tag give 154, from which open() derives the
    // plaintext length of 114.
    Bytes blob = nonce;
    blob.insert(blob.end(), cipherAndTag.begin(), cipherAndTag.end());
    Bytes out;
    ASSERT_EQ(open(key, ad, blob, out), ZLV_OK);
    EXPECT_EQ(out, bytesOf(plain));
}

} // namespace
