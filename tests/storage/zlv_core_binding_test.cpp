#include "storage/core_status.h"
#include "storage/zlv_core_binding.h"
#include "storage/zlv_core_exception.h"

#include "core_paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace zv;

namespace {

QByteArray key32() {
    return QByteArray(32, '\x42');
}

// Runs the call and returns the ZlvCoreException it raised.
ZlvCoreException raised(const std::function<void()>& call) {
    // The exception is returned by value, so it outlives the catch block. An exception of an
    // unrelated type is not caught here and fails the test by itself.
    try {
        call();
    } catch (const ZlvCoreException& e) {
        return e;
    }
    ADD_FAILURE() << "no ZlvCoreException";
    // ADD_FAILURE does not leave the function, so a value is still needed; code 0 matches none of
    // the negative codes the callers expect.
    return ZlvCoreException(QString(), 0);
}

TEST(ZlvCoreBinding, DefaultPathIsBesideTheExecutable) {
    EXPECT_EQ(ZlvCore::defaultLibraryPath(), test::binLibrary(QStringLiteral("zlv_core")));
    EXPECT_EQ(ZlvCore::instance().libraryPath(), ZlvCore::defaultLibraryPath());
}

TEST(ZlvCoreBinding, SealAndOpenRoundTrip) {
    ZlvCore core;
    const QByteArray key = core.generateKey();
    ASSERT_EQ(key.size(), 32);
    // Two calls in a row must give different keys.
    EXPECT_NE(key, core.generateKey());
    const QByteArray blob = core.seal(key, "ad", "değer");
    // A sealed blob is 40 bytes longer than its text. "değer" is 6 bytes in UTF-8, since ğ takes
    // two, so the blob has 46.
    EXPECT_EQ(blob.size(), QByteArray("değer").size() + 40);
    EXPECT_EQ(core.open(key, "ad", blob), QByteArray("değer"));

    // Empty text is valid input and still costs the full 40 bytes, which makes 40 the shortest
    // blob that can open.
    const QByteArray empty = core.seal(key, {}, {});
    EXPECT_EQ(empty.size(), 40);
    EXPECT_EQ(core.open(key, {}, empty), QByteArray());
}

TEST(ZlvCoreBinding, ErrorsCarryTheirMessageAndCode) {
    ZlvCore core;
    const QByteArray key = key32();
    const QByteArray blob = core.seal(key, "record.a", "text");
    // The lambdas capture the locals by reference, so the cases must run inside this test, while
    // core, key and blob still exist.
    struct Case {
        const char* what;
        std::function<void()> call;
        QString message;
        int code;
    };
    // Wrong lengths give -3, and a blob of acceptable length that does not authenticate gives -2.
    // The sizes sit right at the limits: 31 and 33 around the 32-byte key, 39 just under the
    // 40-byte minimum. The last two cases each change one input of a valid blob, the associated
    // data or the key.
    const Case cases[] = {
        {"seal, 31-byte key", [&] { core.seal(QByteArray(31, 'k'), {}, "x"); }, "Anahtar uzunluğu yanlış.",
         -3},
        {"seal, 33-byte key", [&] { core.seal(QByteArray(33, 'k'), {}, "x"); }, "Anahtar uzunluğu yanlış.",
         -3},
        {"open, 31-byte key", [&] { core.open(QByteArray(31, 'k'), {}, blob); }, "Anahtar uzunluğu yanlış.",
         -3},
        {"open, 39-byte blob", [&] { core.open(key, {}, QByteArray(39, 'b')); }, "Şifreli veri çok kısa.",
         -3},
        {"open, other associated data", [&] { core.open(key, "record.b", blob); }, "Şifreli veri açılamadı.",
         -2},
        {"open, other key", [&] { core.open(QByteArray(32, 'o'), "record.a", blob); },
         "Şifreli veri açılamadı.", -2},
    };
    for (const Case& c : cases) {
        const ZlvCoreException e = raised(c.call);
        EXPECT_EQ(e.message(), c.message) << c.what;
        EXPECT_EQ(e.code(), c.code) << c.what;
    }
}

// The text form puts the code in parentheses between type name and message; the probe's failure
// text below embeds this same form.
TEST(ZlvCoreBinding, TextFormAndTypeName) {
    const ZlvCoreException e(QStringLiteral("Şifreli veri açılamadı."), -2);
    EXPECT_EQ(e.toString(), QStringLiteral("ZlvCoreException(-2): Şifreli veri açılamadı."));
    EXPECT_EQ(errorTypeName(e), QStringLiteral("ZlvCoreException"));
}

TEST(ZlvCoreBinding, ArgumentChecksMakeNoNativeCall) {
    const QString path = test::binLibrary(QStringLiteral("zlv_core_selftest_fails"));
    ZlvCore core(path);
    // The returned exception is dropped on purpose: raised() already fails the test if nothing is
    // thrown, and the point here is the call counts read further down.
    raised([&] { core.seal(QByteArray(31, 'k'), {}, "x"); });
    raised([&] { core.open(QByteArray(33, 'k'), {}, QByteArray(40, 'b')); });
    raised([&] { core.open(key32(), {}, QByteArray(39, 'b')); });
    // Lengths that would wrap the native 32-bit lengths are refused before
    // the bytes are read (the view below is never dereferenced).
    const char byte = 0;
    // This is 4294967256, the first text length that no longer fits: adding the 40 bytes of
    // overhead gives 4294967296, which wraps to 0 in 32 bits.
    const qsizetype tooLong = qsizetype(std::numeric_limits<uint32_t>::max()) - 39;
    const QByteArray huge = QByteArray::fromRawData(&byte, tooLong);
    const ZlvCoreException e = raised([&] { core.seal(key32(), {}, huge); });
    EXPECT_EQ(e.code(), -3);
    EXPECT_FALSE(e.message().isEmpty());
    // For open the blob length itself is the limit, so 40 is added to reach 4294967296, again one
    // past the largest 32-bit value.
    EXPECT_EQ(raised([&] { core.open(key32(), {}, QByteArray::fromRawData(&byte, tooLong + 40)); }).code(),
              -3);
    // Two seals and three opens were refused above, and neither export may have been entered.
    EXPECT_EQ(test::fakeCoreCalls(path, "zlv_seal"), 0);
    EXPECT_EQ(test::fakeCoreCalls(path, "zlv_open"), 0);
    // The largest length that fits does reach the library's check (-2 from the stand-in's open).
    EXPECT_EQ(raised([&] { core.open(key32(), {}, QByteArray(40, 'b')); }).code(), -2);
    // The count moving from 0 to 1 shows that the counter does register calls, which gives the
    // zeros above their meaning.
    EXPECT_EQ(test::fakeCoreCalls(path, "zlv_open"), 1);
}

// The first call fails, the second tries again and succeeds, and the third returns without going
// to the library, hence two native calls for three requests.
TEST(ZlvCoreBinding, EnsureInitializedRetriesOnlyAfterAFailure) {
    test::TempDir dir;
    const QString path = test::freshCopy(QStringLiteral("zlv_core_init_fails_once"), dir.path());
    ZlvCore core(path);
    const ZlvCoreException e = raised([&] { core.ensureInitialized(); });
    EXPECT_EQ(e.message(), QStringLiteral("Şifreleme çekirdeği başlatılamadı."));
    EXPECT_EQ(e.code(), -1);
    EXPECT_FALSE(core.initialized());
    core.ensureInitialized();
    EXPECT_TRUE(core.initialized());
    core.ensureInitialized();
    EXPECT_EQ(test::fakeCoreCalls(path, "zlv_init"), 2);
}

TEST(ZlvCoreBinding, MissingLibraryOrRelativePathRaisesAndIsRetried) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("libzlv_core.so"));
    ZlvCore missing(path);
    EXPECT_THROW(missing.ensureInitialized(), NativeLibraryError);
    // Not remembered: once the file is there, the next use loads it.
    ASSERT_TRUE(QFile::copy(ZlvCore::defaultLibraryPath(), path));
    // The same object is used again, so the earlier failure must not have been cached in it.
    EXPECT_NO_THROW(missing.ensureInitialized());
    EXPECT_TRUE(missing.selfTest());

    // A bare name would go through the loader's search path: never loaded.
    ZlvCore bare(QStringLiteral("libzlv_core.so"));
    EXPECT_THROW(bare.ensureInitialized(), NativeLibraryError);
    // A refused path stays refused, and calls other than ensureInitialized meet the same check.
    EXPECT_THROW(bare.generateKey(), NativeLibraryError);
}

// The exports are looked up together as the library loads; one the library
// lacks fails only its own call, each time, and the rest work.
TEST(ZlvCoreBinding, AMissingExportFailsOnlyItsOwnCall) {
    const QString path = test::binLibrary(QStringLiteral("zlv_core_no_version"));
    ZlvCore core(path);
    core.ensureInitialized();
    EXPECT_TRUE(core.selfTest());
    // The second pass shows that the failed lookup is reported again and not only on first use.
    for (int i = 0; i < 2; ++i) {
        try {
            core.version();
            ADD_FAILURE() << "no NativeLibraryError";
        } catch (const NativeLibraryError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("zlv_version işlevi bulunamadı")))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(core.generateKey().size(), ZlvCore::keyBytes);
    // Initialization, the explicit self test and the two failed version calls together ran the
    // native self test once.
    EXPECT_EQ(test::fakeCoreCalls(path, "zlv_self_test"), 1);
}

// Covers four outcomes: a working core, a failed self test, a library that is not there and a
// failed initialization. Nothing initializes the core beforehand, so probe has to do it and must
// turn the exceptions into text instead of letting them out.
TEST(CoreStatusProbe, ReportsVersionOrFailureText) {
    {
        ZlvCore core;
        const CoreStatus status = CoreStatus::probe(core);
        EXPECT_TRUE(status.ok);
        // Only the start is compared, which leaves the libsodium version free to change.
        EXPECT_TRUE(status.text.startsWith(QStringLiteral("core 0.2.0 / libsodium ")))
            << status.text.toStdString();
    }
    {
        ZlvCore core(test::binLibrary(QStringLiteral("zlv_core_selftest_fails")));
        const CoreStatus status = CoreStatus::probe(core);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.text, QStringLiteral("Şifreleme testi başarısız"));
    }
    {
        test::TempDir dir;
        ZlvCore core(dir.file(QStringLiteral("libzlv_core.so")));
        const CoreStatus status = CoreStatus::probe(core);
        EXPECT_FALSE(status.ok);
        EXPECT_TRUE(status.text.startsWith(QStringLiteral("Çekirdek yüklenemedi: ")))
            << status.text.toStdString();
        // The loader's reason varies by system, so the test asks only that some text follows the
        // prefix.
        EXPECT_GT(status.text.size(), QStringLiteral("Çekirdek yüklenemedi: ").size());
    }
    {
        test::TempDir dir;
        ZlvCore core(test::freshCopy(QStringLiteral("zlv_core_init_fails_once"), dir.path()));
        EXPECT_EQ(
            CoreStatus::probe(core).text,
            QStringLiteral("Çekirdek yüklenemedi: ZlvCoreException(-1): Şifreleme çekirdeği başlatılamadı."));
    }
}

} // namespace
