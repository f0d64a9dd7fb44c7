#include "storage/record_cipher.h"

#include "storage/zlv_core_binding.h"
#include "storage/zlv_core_exception.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

namespace zv {

RecordCipher::RecordCipher(QByteArray key, ZlvCore& core) : m_key(std::move(key)), m_core(core) {
    if (m_key.size() != ZlvCore::keyBytes)
        throw ZlvCoreException(QStringLiteral("Anahtar uzunluğu yanlış."), -3);
}

RecordCipher::~RecordCipher() {
    m_key.detach();
    secureWipe(m_key.data(), std::size_t(m_key.size()));
}

namespace {

[[noreturn]] void notUnicode() {
    // A lone surrogate has no UTF-8 form: a stand-in would bring the value back changed.
    throw RecordFormatException(QStringLiteral("Metin geçerli bir Unicode dizisi değil."));
}

// UTF-8 length of the text, exact when it has no lone surrogate (the encoder
// refuses those); the buffer is then made once at its final size.
qsizetype utf8Length(QStringView text) {
    const char16_t* p = text.utf16();
    qsizetype n = text.size();
    for (qsizetype i = 0; i < text.size(); ++i)
        n += (p[i] >= 0x80) + (p[i] >= 0x800) - (p[i] >= 0xD800 && p[i] <= 0xDFFF);
    return n;
}

// Strict UTF-16 to UTF-8 into `out` (utf8Length bytes).
void encodeUtf8Into(QStringView text, char* out) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *o++ = uchar(c);
        } else if (c < 0x800) {
            *o++ = uchar(0xC0 | (c >> 6));
            *o++ = uchar(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || p == end || !QChar::isLowSurrogate(*p))
                notUnicode();
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *o++ = uchar(0xF0 | (u >> 18));
            *o++ = uchar(0x80 | ((u >> 12) & 0x3F));
            *o++ = uchar(0x80 | ((u >> 6) & 0x3F));
            *o++ = uchar(0x80 | (u & 0x3F));
        } else {
            *o++ = uchar(0xE0 | (c >> 12));
            *o++ = uchar(0x80 | ((c >> 6) & 0x3F));
            *o++ = uchar(0x80 | (c & 0x3F));
        }
    }
}

} // namespace

QByteArray RecordCipher::encodeUtf8(const QString& text) {
    QByteArray bytes(utf8Length(text), Qt::Uninitialized);
    encodeUtf8Into(text, bytes.data());
    return bytes;
}

QString RecordCipher::decodeUtf8(QByteArrayView bytes) {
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
QString RecordCipher::encodeBase64(QByteArrayView bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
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

namespace {

// Buffers of a record on the stack up to this size.
constexpr qsizetype kInlineBytes = 4096;
using RecordBuffer = QVarLengthArray<char, kInlineBytes>;

// Wipes a plaintext buffer on every path out of the scope.
class WipeOnExit {
public:
    WipeOnExit(char* data, qsizetype size) : m_data(data), m_size(size) {}
    ~WipeOnExit() { secureWipe(m_data, std::size_t(m_size)); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    char* m_data;
    qsizetype m_size;
};

} // namespace

QString RecordCipher::seal(const QString& value, const QString& recordKey) const {
    RecordBuffer plaintext(utf8Length(value));
    const WipeOnExit wipe(plaintext.data(), plaintext.size());
    encodeUtf8Into(value, plaintext.data());
    const QByteArray associatedData = encodeUtf8(recordKey);
    // nonce + ciphertext + tag in one buffer, encoded straight into the result
    RecordBuffer blob(plaintext.size() + ZlvCore::overheadBytes);
    m_core.sealInto(m_key, associatedData, QByteArrayView(plaintext.data(), plaintext.size()), blob.data());
    return encodeBase64(QByteArrayView(blob.data(), blob.size()));
}

QString RecordCipher::open(const QString& body, const QString& recordKey) const {
    const QByteArray blob = decodeBase64(body);
    const QByteArray associatedData = encodeUtf8(recordKey);
    // A blob shorter than the overhead is refused by the core.
    RecordBuffer plaintext(std::max<qsizetype>(0, blob.size() - ZlvCore::overheadBytes));
    const WipeOnExit wipe(plaintext.data(), plaintext.size());
    m_core.openInto(m_key, associatedData, blob, plaintext.data());
    return decodeUtf8(QByteArrayView(plaintext.data(), plaintext.size()));
}

} // namespace zv
