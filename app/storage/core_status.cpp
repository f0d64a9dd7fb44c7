/*
 * Probes the core and folds the outcome into a CoreStatus whose text is the version on success and
 * a message otherwise. Initialisation comes before the self test, and a throw from either becomes
 * a failed status.
 */
#include "storage/core_status.h"

#include "storage/zlv_core_binding.h"
#include "storage/zlv_core_exception.h"

namespace zv {

CoreStatus CoreStatus::probe(ZlvCore& core) {
    try {
        core.ensureInitialized();
        CoreStatus status;
        status.ok = core.selfTest();
        status.text = status.ok ? core.version() : QStringLiteral("Şifreleme testi başarısız");
        return status;
    } catch (const ZlvCoreException& e) {
        return {false, QStringLiteral("Çekirdek yüklenemedi: ") + e.toString()};
    } catch (const std::exception& e) {
        return {false, QStringLiteral("Çekirdek yüklenemedi: ") + errorText(e)};
    } catch (...) {
        // Covers thrown values that are not std::exception and so carry no text to show.
        return {false, QStringLiteral("Çekirdek yüklenemedi: bilinmeyen hata")};
    }
}

} // namespace zv
