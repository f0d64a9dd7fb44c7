#include "storage/record_cipher.h"

#include "storage/zlv_core_binding.h"
#include "storage/zlv_core_exception.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zv {

RecordCipher::RecordCipher(QByteArray key, ZlvCore& core) : m_key(std::move(key)), m_core(core) {
    if (m_key.size() != ZlvCore::keyBytes)
        throw ZlvCoreException(QStringLiteral("Anahtar uzunluğu yanlış."), -3);
}

RecordCipher::~RecordCipher() {
    m_key.detach();
    secureWipe(m_key.data(), std::size_t(m_key.size()));
}

QByteArray RecordCipher::encodeUtf8(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // A lone surrogate would otherwise be stored as "?" and come back changed.
    if (encoder.hasError())
        throw RecordFormatException(QStringLiteral("Metin geçerli bir Unicode dizisi değil."));
    return bytes;
}

QString RecordCipher::decodeUtf8(const QByteArray& bytes) {
    // Keep a leading byte-order mark as U+FEFF: it is part of the value.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw RecordFormatException(QStringLiteral("Kayıt geçerli UTF-8 değil."));
    return text;
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct DecodeTable {
    int8_t value[128];
    constexpr DecodeTable() : value{} {
        for (int c = 0; c < 128; ++c)
            value[c] = -1;
        for (int i = 0; i < 64; ++i)
            value[int(kAlphabet[i])] = int8_t(i);
    }
};

} // namespace

// Qt's codec is several times slower than the cipher on large records, so the
// record format has its own (standard alphabet, "=" padding, canonical only).
QString RecordCipher::encodeBase64(const QByteArray& bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out(4 * ((n + 2) / 3), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *o++ = char16_t(kAlphabet[v >> 18]);
        *o++ = char16_t(kAlphabet[(v >> 12) & 63]);
        *o++ = char16_t(kAlphabet[(v >> 6) & 63]);
        *o++ = char16_t(kAlphabet[v & 63]);
    }
    if (const qsizetype rest = n - i) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0u);
        *o++ = char16_t(kAlphabet[v >> 18]);
        *o++ = char16_t(kAlphabet[(v >> 12) & 63]);
        *o++ = rest == 2 ? char16_t(kAlphabet[(v >> 6) & 63]) : u'=';
        *o++ = u'=';
    }
    return out;
}

QByteArray RecordCipher::decodeBase64(const QString& text) {
    static constexpr DecodeTable table;
    const auto fail = [] {
        return RecordFormatException(QStringLiteral("Şifreli kayıt geçerli base64 değil."));
    };
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    if (n % 4 != 0)
        throw fail();
    const int pad = n == 0 ? 0 : (in[n - 1] == u'=') + (n >= 2 && in[n - 1] == u'=' && in[n - 2] == u'=');
    QByteArray out(n / 4 * 3 - pad, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto digit = [&](qsizetype at) {
        const char16_t c = in[at];
        const int v = c < 128 ? table.value[c] : -1;
        if (v < 0)
            throw fail();
        return uint32_t(v);
    };
    const qsizetype full = pad ? n - 4 : n;
    for (qsizetype i = 0; i < full; i += 4) {
        const uint32_t v = (digit(i) << 18) | (digit(i + 1) << 12) | (digit(i + 2) << 6) | digit(i + 3);
        *o++ = uchar(v >> 16);
        *o++ = uchar(v >> 8);
        *o++ = uchar(v);
    }
    if (pad) {
        const qsizetype i = n - 4;
        uint32_t v = (digit(i) << 18) | (digit(i + 1) << 12);
        if (pad == 1)
            v |= digit(i + 2) << 6;
        // The bits after the last byte must be zero: one text per blob.
        if ((pad == 2 && (v & 0xFFFF)) || (pad == 1 && (v & 0xFF)))
            throw fail();
        *o++ = uchar(v >> 16);
        if (pad == 1)
            *o++ = uchar(v >> 8);
    }
    return out;
}

QString RecordCipher::seal(const QString& value, const QString& recordKey) const {
    QByteArray plaintext = encodeUtf8(value);
    QByteArray blob;
    try {
        blob = m_core.seal(m_key, encodeUtf8(recordKey), plaintext);
    } catch (...) {
        secureWipe(plaintext.data(), std::size_t(plaintext.size()));
        throw;
    }
    secureWipe(plaintext.data(), std::size_t(plaintext.size()));
    return encodeBase64(blob);
}

QString RecordCipher::open(const QString& body, const QString& recordKey) const {
    const QByteArray blob = decodeBase64(body);
    QByteArray plaintext = m_core.open(m_key, encodeUtf8(recordKey), blob);
    QString text;
    try {
        text = decodeUtf8(plaintext);
    } catch (...) {
        secureWipe(plaintext.data(), std::size_t(plaintext.size()));
        throw;
    }
    secureWipe(plaintext.data(), std::size_t(plaintext.size()));
    return text;
}

} // namespace zv
