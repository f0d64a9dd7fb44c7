// Opening a stored record body: any text opens or throws the record's errors.
#include "storage/record_cipher.h"
#include "storage/zlv_core_binding.h"
#include "storage/zlv_core_exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zv::RecordCipher cipher(QByteArray(zv::ZlvCore::keyBytes, '\x2a'), zv::ZlvCore::instance());
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)cipher.open(body, QStringLiteral("ois.cache.v1"));
    } catch (const std::exception&) {
    }
    return 0;
}
