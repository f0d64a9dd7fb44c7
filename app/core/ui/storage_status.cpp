/*
 * Turns storage and encryption states into the texts the interface shows. The functions keep no
 * state: each result follows from the arguments alone. The box status outranks a failed write, and
 * the two locked and write-failed texts are shared by the banner and the edit notice.
 */
#include "core/ui/storage_status.h"

namespace zv {

namespace {

const QString kLockedText = QStringLiteral("Şifreli verilerin şu an açılamıyor, yaptığın değişiklikler "
                                           "kaydedilmiyor. Uygulamayı kapatıp yeniden aç.");
const QString kWriteFailedText = QStringLiteral("Son değişikliklerin kaydedilemedi.");

// The cases run from most to least serious, and the first match wins: a locked box with a failed
// write shows just the locked text. The last flag offers the reset, which damaged and locked boxes
// get.
SecureBoxBannerContent statusContent(SecureBoxStatus status, bool writeFailed) {
    // Compared by declaration order, so a status added after `damaged` still
    // gets the most serious text.
    const int rank = int(status);
    if (rank >= int(SecureBoxStatus::damaged))
        return {true, QStringLiteral("Bu cihazdaki bazı şifreli kayıtlar açılamıyor."), true};
    if (rank == int(SecureBoxStatus::locked))
        return {true, kLockedText, true};
    if (rank == int(SecureBoxStatus::unavailable))
        return {
            // The banner is visible here, but without a reset.
            true,
            QStringLiteral("Güvenli anahtar kasası kullanılamıyor: verilerin bu cihazda şifresiz saklanıyor, "
                           "girişin hatırlanmıyor."),
            false};
    if (writeFailed)
        return {true, kWriteFailedText, false};
    return {};
}

} // namespace

SecureBoxBannerContent recordEditNotice(bool recordWritable, bool writeFailed) {
    // The locked text outranks the write failure here too.
    if (!recordWritable)
        return {true, kLockedText, false};
    if (writeFailed)
        return {true, kWriteFailedText, false};
    return {};
}

SecureBoxBannerContent secureBoxBannerContent(SecureBoxStatus status, bool writeFailed,
                                              const QString& resetFailure) {
    SecureBoxBannerContent content = statusContent(status, writeFailed);
    // The failure goes on a line of its own, and is dropped once the status no longer offers a
    // reset.
    if (content.showReset && !resetFailure.isEmpty())
        content.text += QLatin1Char('\n') + resetFailure;
    return content;
}

EncryptionCardContent encryptionCardContent(const CoreStatus& status) {
    if (status.ok)
        return {true, QStringLiteral("Verilerin bu cihazda şifreli"),
                QStringLiteral("Oturumun, not ortalaman ve OİS bilgilerin şifrelenerek saklanıyor.")};
    // On failure the probe's own text becomes the body, as it does in the tooltip's second line.
    return {false, QStringLiteral("Şifreleme çekirdeği çalışmıyor"), status.text};
}

QString coreStatusLabel(const CoreStatus& status) {
    return status.ok ? QStringLiteral("Çekirdek hazır") : QStringLiteral("Çekirdek hatası");
}

QString coreStatusTooltip(const CoreStatus& status) {
    return coreStatusLabel(status) + QLatin1Char('\n') + status.text;
}

} // namespace zv
