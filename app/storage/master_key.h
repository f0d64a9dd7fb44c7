#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace zv {

class SecureStore;
class ZlvCore;

// The one entry of the OS secure store: base64 of the 32-byte master key.
inline const QString masterKeyEntry = QStringLiteral("zlv.master_key.v1");

// The stored key, or none. Creates one only when the entry does not exist
// and no encrypted record does either. Never throws: a failure of the store
// (unavailable, access denied, locked) or a malformed entry logs
// "Anahtar kasası kullanılamıyor: <type>" and gives none.
QCoro::Task<std::optional<QByteArray>> readMasterKey(SecureStore& store, ZlvCore& core,
                                                     bool hasEncryptedRecords);

// Generates a key, writes it and reads it back; none when the read-back
// differs. Throws the store's errors and ZlvCoreException.
QCoro::Task<std::optional<QByteArray>> createMasterKey(SecureStore& store, ZlvCore& core);

// The key held by an entry's text: none unless it is strict base64 of exactly
// 32 bytes. Throws RecordFormatException for text that is not base64.
std::optional<QByteArray> decodeMasterKey(const QString& text);

} // namespace zv
