/*
 * Checks the texts that tell the user how storage and encryption are doing: the banner, the
 * encryption card and the status chip. Each text comes from a function that takes a state and
 * returns its content, so the tests build the state by hand and compare the result with the
 * literal Turkish wording, without a window.
 */
#include "core/ui/storage_status.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(SecureBoxBanner, StatusTimesWriteFailed) {
    const QString damaged = QStringLiteral("Bu cihazdaki bazı şifreli kayıtlar açılamıyor.");
    const QString locked = QStringLiteral("Şifreli verilerin şu an açılamıyor, yaptığın değişiklikler "
                                          "kaydedilmiyor. Uygulamayı kapatıp yeniden aç.");
    const QString unavailable = QStringLiteral("Güvenli anahtar kasası kullanılamıyor: verilerin bu cihazda "
                                               "şifresiz saklanıyor, girişin hatırlanmıyor.");
    const QString failed = QStringLiteral("Son değişikliklerin kaydedilemedi.");
    struct Case {
        SecureBoxStatus status;
        bool writeFailed;
        bool visible;
        QString text;
        bool reset;
    };
    // The status outranks the write flag: writeFailed changes the outcome only for ok, where it
    // turns a hidden, empty banner into a visible one. Reset is offered for locked and damaged,
    // but not for unavailable.
    const Case cases[] = {
        {SecureBoxStatus::ok, false, false, {}, false},
        {SecureBoxStatus::ok, true, true, failed, false},
        {SecureBoxStatus::unavailable, false, true, unavailable, false},
        {SecureBoxStatus::unavailable, true, true, unavailable, false},
        {SecureBoxStatus::locked, false, true, locked, true},
        {SecureBoxStatus::locked, true, true, locked, true},
        {SecureBoxStatus::damaged, false, true, damaged, true},
        {SecureBoxStatus::damaged, true, true, damaged, true},
    };
    for (const Case& c : cases) {
        // The trace number names the failing row: its last digit is 1 when writeFailed is set, and
        // the digits before it are the status.
        SCOPED_TRACE(int(c.status) * 10 + int(c.writeFailed));
        const SecureBoxBannerContent content = secureBoxBannerContent(c.status, c.writeFailed);
        EXPECT_EQ(content.visible, c.visible);
        EXPECT_EQ(content.text, c.text);
        EXPECT_EQ(content.showReset, c.reset);
    }
    // Anything ranked above damaged reads as damaged.
    EXPECT_EQ(secureBoxBannerContent(SecureBoxStatus(4), false).text, damaged);
    // A reset that did nothing says why under the text while the reset is offered.
    const QString why =
        QStringLiteral("Sıfırlanamadı: şifreleme çekirdeği çalışmıyor, hiçbir kayıt silinmedi (x).");
    EXPECT_EQ(secureBoxBannerContent(SecureBoxStatus::locked, false, why).text,
              locked + QLatin1Char('\n') + why);
    // With ok there is no reset to explain, so the reason is dropped and the write failure stands
    // alone.
    EXPECT_EQ(secureBoxBannerContent(SecureBoxStatus::ok, true, why).text, failed);
}

TEST(EncryptionCard, CoreWorkingOrNot) {
    // While the core works, the text beside the flag appears in neither title nor body; when it
    // fails, that text becomes the body.
    const EncryptionCardContent ok = encryptionCardContent({true, QStringLiteral("1.0.18")});
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.title, QStringLiteral("Verilerin bu cihazda şifreli"));
    EXPECT_EQ(ok.body, QStringLiteral("Oturumun, not ortalaman ve OİS bilgilerin şifrelenerek saklanıyor."));

    const QString failure = QStringLiteral("Çekirdek yüklenemedi: libzlv_core.so bulunamadı");
    const EncryptionCardContent broken = encryptionCardContent({false, failure});
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.title, QStringLiteral("Şifreleme çekirdeği çalışmıyor"));
    EXPECT_EQ(broken.body, failure);
}

TEST(CoreStatusChip, LabelAndTooltip) {
    EXPECT_EQ(coreStatusLabel({true, QStringLiteral("v1")}), QStringLiteral("Çekirdek hazır"));
    EXPECT_EQ(coreStatusTooltip({true, QStringLiteral("v1")}), QStringLiteral("Çekirdek hazır\nv1"));
    const CoreStatus missing{false, QStringLiteral("Çekirdek yüklenemedi: yok")};
    EXPECT_EQ(coreStatusLabel(missing), QStringLiteral("Çekirdek hatası"));
    // section from index 1 takes all after the first line break, which leaves the reason without
    // the label.
    EXPECT_EQ(coreStatusTooltip(missing).section(QLatin1Char('\n'), 1), missing.text);
}

} // namespace
} // namespace zv
