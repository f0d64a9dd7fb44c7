#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zv {

class ZlvCore;

// Seals and opens the value of one record with the master key, bound to the
// record key as associated data. The stored body is standard padded base64
// of nonce + ciphertext + tag; SecureBox adds the "enc1:" prefix.
class RecordCipher {
public:
    // The key must be exactly 32 bytes (throws ZlvCoreException otherwise).
    RecordCipher(QByteArray key, ZlvCore& core);
    ~RecordCipher();
    RecordCipher(const RecordCipher&) = delete;
    RecordCipher& operator=(const RecordCipher&) = delete;

    QString seal(const QString& value, const QString& recordKey) const;
    // Throws RecordFormatException for bad base64 or UTF-8, ZlvCoreException
    // when the blob does not open.
    QString open(const QString& body, const QString& recordKey) const;

    // Strict codecs of the record format.
    static QByteArray encodeUtf8(const QString& text);
    static QString decodeUtf8(QByteArrayView bytes);
    static QString encodeBase64(QByteArrayView bytes);
    static QByteArray decodeBase64(const QString& text);

private:
    QByteArray m_key;
    ZlvCore& m_core;
};

} // namespace zv
