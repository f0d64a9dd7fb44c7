/*
 * Fetches the master key from the secure store as base64 text, and makes one when none is stored
 * and no sealed record depends on an older one. Reading and creating both end in decodeMasterKey,
 * so a key is handed out only after its length is checked.
 */
#include "storage/master_key.h"

#include "platform/base/debug_line.h"
#include "platform/securestore/secure_store.h"
#include "storage/record_cipher.h"
#include "storage/zlv_core_binding.h"

namespace zv {

std::optional<QByteArray> decodeMasterKey(const QString& text) {
    QByteArray key = RecordCipher::decodeBase64(text);
    // 32 bytes make 44 base64 characters with one "=", which decode to 44 / 4 * 3 - 1 = 32.
    if (key.size() != ZlvCore::keyBytes) {
        secureWipe(key.data(), std::size_t(key.size()));
        return std::nullopt;
    }
    return key;
}

QCoro::Task<std::optional<QByteArray>> createMasterKey(SecureStore& store, ZlvCore& core) {
    QByteArray key = core.generateKey();
    const QString text = RecordCipher::encodeBase64(key);
    secureWipe(key.data(), std::size_t(key.size()));
    const QString entry = masterKeyEntry;
    co_await store.write(entry, text);
    const std::optional<QString> back = co_await store.read(entry);
    // Hands out no key that the store does not give back: records sealed with it could not be
    // opened at the next start.
    if (!back || *back != text)
        co_return std::nullopt;
    co_return decodeMasterKey(text);
}

QCoro::Task<std::optional<QByteArray>> readMasterKey(SecureStore& store, ZlvCore& core,
                                                     bool hasEncryptedRecords) {
    std::optional<QByteArray> key;
    QString failure;
    try {
        const QString entry = masterKeyEntry;
        const std::optional<QString> text = co_await store.read(entry);
        if (text) {
            // Text that is not base64 throws and is logged below; a wrong length gives none
            // without a log line.
            key = decodeMasterKey(*text);
        } else if (!hasEncryptedRecords) {
            // Only a missing entry leads here: a key made now could not open
            // records sealed with an earlier one, so none is made when they exist.
            key = co_await createMasterKey(store, core);
        }
    } catch (const std::exception& e) {
        failure = errorTypeName(e);
    } catch (...) {
        failure = QStringLiteral("Exception");
    }
    if (!failure.isEmpty()) {
        debugLine(QStringLiteral("Anahtar kasası kullanılamıyor: ") + failure);
        co_return std::nullopt;
    }
    co_return key;
}

} // namespace zv
