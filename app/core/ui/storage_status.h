#pragma once

#include "storage/core_status.h"
#include "storage/secure_box.h"

#include <QString>

namespace zv {

// What the storage banner shows for a box status and its write-failed flag.
struct SecureBoxBannerContent {
    bool visible = false;
    QString text;
    bool showReset = false;
};
// A reset that did nothing says why under the text, as long as the reset is offered.
SecureBoxBannerContent secureBoxBannerContent(SecureBoxStatus status, bool writeFailed,
                                              const QString& resetFailure = {});

// What a screen that edits one sealed record says beside the edit: the locked text
// while the record cannot be written at all, the write-failed text after a failed
// write, else nothing. Never offers the reset (the banner does).
SecureBoxBannerContent recordEditNotice(bool recordWritable, bool writeFailed);

// The encryption card's texts for the native-core probe.
struct EncryptionCardContent {
    bool ok = false;
    QString title;
    QString body;
};
EncryptionCardContent encryptionCardContent(const CoreStatus& status);

// The rail's core chip: label and the two-line tooltip.
QString coreStatusLabel(const CoreStatus& status);
QString coreStatusTooltip(const CoreStatus& status);

namespace reset_dialog {
inline const QString title = QStringLiteral("Açılamayan veriler silinsin mi?");
inline const QString body = QStringLiteral(
    "Bu cihazda açılamayan GNO, OİS ve oturum kayıtları kalıcı olarak silinir. Bu işlem geri alınamaz. "
    "Geçici bir sorun olabilir, önce uygulamayı kapatıp yeniden açmayı dene.");
inline const QString confirm = QStringLiteral("Sil ve sıfırla");
} // namespace reset_dialog

} // namespace zv
