/*
 * Builds the three legal texts the app shows, the privacy notice and two consent texts, and cuts a
 * body into paragraphs for display. The texts are written here with numbered place marks, which
 * are filled from the build configuration where a text has them. LegalTexts is the way in for QML:
 * an id leads to a title and body, and the body then goes to paragraphs(), which marks the
 * headings. The wording and the heading pattern in legalParagraphs therefore depend on each other.
 */
#include "account/ui/legal_documents.h"

#include "account/account_service.h"
#include "zelvora/build_config.h"

#include <QRegularExpression>

namespace zv {

namespace {
// The build values are decoded as UTF-8, here and in the two functions below, so that Turkish
// letters come out whole.
QString developer() {
    return QString::fromUtf8(build::developerName);
}
QString contact() {
    return QString::fromUtf8(build::developerContact);
}
QString university() {
    return QString::fromUtf8(build::universityName);
}
} // namespace

// %1 is the developer, %2 the contact and %3 the university. The contact stands in two places and
// the university in three, so each value is given once and fills all its marks.
LegalDocument kvkkNoticeDocument() {
    // The compiler joins the pieces into one text, so a break between two pieces does not show and
    // the blank between words must stand inside a piece. Only \n starts a new paragraph. A section
    // title needs a line of its own beginning with its number, a dot and a blank, or it is shown
    // as ordinary text.
    const QString body = QStringLiteral(
        "Bu aydınlatma metni, 6698 sayılı Kişisel Verilerin Korunması Kanunu'nun (KVKK) 10. maddesi "
        "uyarınca, "
        "Zelvora uygulamasının kişisel verilerini nasıl işlediğini açıklar.\n"
        "\n"
        "1. Veri sorumlusu\n"
        "Veri sorumlusu: uygulamanın geliştiricisi, %1. İletişim: %2.\n"
        "Zelvora bağımsız bir öğrenci projesidir. Resmî bir %3 uygulaması değildir ve %3 tarafından "
        "onaylanmamıştır. %3, bu uygulamada işlenen verilerin veri sorumlusu değildir.\n"
        "\n"
        "2. Hangi verileri işliyoruz?\n"
        "• Kimlik ve hesap: kullanıcı adı, ad, soyad ve şifre. Şifreni yalnızca giriş hizmeti tutar ve tek "
        "yönlü "
        "olarak özetlenmiş (hash) biçimde saklar.\n"
        "• Eğitim: fakülte ve bölüm.\n"
        "• Mesajlar: genel odaya, bölüm odasına ve doğrudan mesaj olarak gönderdiğin mesajlar; şikâyet "
        "edilen "
        "mesajların kopyaları.\n"
        "• Çevrimiçi durumu: uygulamayı en son ne zaman kullandığın.\n"
        "• Hata bildirimleri: başlık, açıklama ve uygulama sürümü.\n"
        "• Şifre sıfırlama talepleri (yalnızca talepte bulunursan): kullanıcı adın ve yazdığın iletişim "
        "bilgisi. "
        "Bunları yalnızca yöneticiler görür; iletişim bilgisi talep kapanınca silinir.\n"
        "• Yapay zekâ kullanımı (yalnızca kullanırsan): PDF metni, sohbet soruları ve yanıtları, günlük "
        "kullanım "
        "sayısı.\n"
        "• Teknik veriler: altyapı sağlayıcısının kayıtlarında IP adresi ve bağlantı zamanı.\n"
        "• Ders verileri (yalnızca kullanırsan): notlar, devamsızlık sayıları, kaydedilen yapay zekâ "
        "analizleri ve "
        "yönetici hesaplarının ders PDF'leri. Bunlar, her cihazında görebilmen için sunucuda tutulur; "
        "yalnızca "
        "sen erişebilirsin ve istediğin zaman silebilirsin.\n"
        "• Cihazından hiç çıkmayan veriler: not ortalaması hesaplayıcısına girdiklerin, yönetici olmayan "
        "kullanıcıların eklediği PDF'ler, tema ve görünüm ayarları.\n"
        "\n"
        "3. Hangi amaçlarla işliyoruz?\n"
        "• Hesabını oluşturmak ve giriş yapmanı sağlamak.\n"
        "• Mesajlaşma ve duyuruları sunmak.\n"
        "• Ders notlarının yapay zekâ ile analizi ve yapay zekâ sohbeti.\n"
        "• Kötüye kullanımı önlemek (spam, hakaret, kota istismarı).\n"
        "• Hata bildirimlerini değerlendirmek.\n"
        "• Güvenliği sağlamak ve uygulamayı güncel tutmak.\n"
        "\n"
        "4. Hukuki sebepler (KVKK md. 5 ve 6)\n"
        "• Sözleşmenin kurulması ve ifası: hesap, mesajlaşma ve hata bildirimleri.\n"
        "• Veri sorumlusunun meşru menfaati: güvenlik, kötüye kullanımın önlenmesi ve çevrimiçi durumu.\n"
        "• Açık rıza: verilerin yurt dışında işlenmesi (Açık Rıza Metni — Yurt Dışına Aktarım) ve yapay zekâ "
        "hizmeti (Açık Rıza Metni — Yapay Zekâ).\n"
        "\n"
        "5. Kimlere aktarıyoruz?\n"
        "• Altyapı sağlayıcısı (Supabase; sunucuları yurt dışında): tüm hesap ve mesaj verileri.\n"
        "• Yapay zekâ hizmeti (DeepSeek, Çin Halk Cumhuriyeti): yalnızca yapay zekâ özelliklerini "
        "kullandığında.\n"
        "• Uygulamanın yöneticileri: şikâyet edilen mesajlar, hata bildirimleri ve yapay zekâ sohbet "
        "kayıtları; "
        "doğrudan mesajlar değil.\n"
        "• Giriş yapmış diğer kullanıcılar: kullanıcı adın, adın, soyadın, bölümün ve çevrimiçi durumun.\n"
        "Verilerin reklam amacıyla kullanılmaz ve satılmaz.\n"
        "\n"
        "6. Ne kadar süre saklıyoruz?\n"
        "Verilerin hesabın var olduğu sürece saklanır. Talep edersen hesap ve profil verilerin silinir; "
        "kanunen "
        "tutulması gereken kayıtlar (örneğin yönetici işlem kayıtları) yasal süre boyunca saklanır.\n"
        "\n"
        "7. Haklarınız (KVKK md. 11)\n"
        "KVKK'nın 11. maddesi uyarınca kişisel verilerinin işlenip işlenmediğini öğrenme, işlenmişse buna "
        "ilişkin "
        "bilgi isteme, işlenme amacını ve amacına uygun kullanılıp kullanılmadığını öğrenme, yurt içinde "
        "veya yurt "
        "dışında aktarıldığı üçüncü kişileri bilme, eksik veya yanlış işlenmişse düzeltilmesini, şartları "
        "oluşmuşsa silinmesini veya yok edilmesini isteme, bu işlemlerin aktarıldığı üçüncü kişilere "
        "bildirilmesini "
        "isteme, münhasıran otomatik sistemlerle analiz edilmesi sonucu aleyhine bir sonuç çıkmasına itiraz "
        "etme ve "
        "kanuna aykırı işleme nedeniyle zarara uğrarsan zararın giderilmesini talep etme haklarına "
        "sahipsin.\n"
        "Taleplerini %2 adresine yazabilirsin; en geç 30 gün içinde ücretsiz olarak yanıtlanır.");
    // One arg() call with all three values replaces the marks in a single pass, so a value that
    // itself contains "%2" stays as it is. Chained calls would replace inside values already put
    // in. The order of the values must follow the numbers in the text.
    return {QStringLiteral("KVKK Aydınlatma Metni"), body.arg(developer(), contact(), university())};
}

// Here %1 is the contact, not the developer as in the notice, because this text has only one mark.
// A sentence copied from one text to the other needs its numbers changed.
LegalDocument transferConsentDocument() {
    const QString body = QStringLiteral(
        "KVKK Aydınlatma Metni'ni okudum. Hesap, profil, mesaj, çevrimiçi durumu ve hata bildirimi "
        "verilerimin, "
        "veritabanını ve giriş hizmetini işleten altyapı sağlayıcısının (Supabase) yurt dışındaki "
        "sunucularında "
        "saklanmasına ve işlenmesine, 6698 sayılı Kanun'un 9. maddesi uyarınca açık rıza veriyorum.\n"
        "\n"
        "Hesap ve mesajlaşma hizmetleri bu sunucularda çalıştığı için bu rıza olmadan hesap oluşturulamaz. "
        "Hesap "
        "gerektirmeyen özellikler (not ortalaması hesaplayıcısı, temalar) rıza olmadan da çalışır. Bu "
        "rızayı, "
        "hesabının silinmesiyle birlikte, %1 adresine yazarak istediğin zaman geri çekebilirsin.");
    return {QStringLiteral("Açık Rıza Metni — Yurt Dışına Aktarım"), body.arg(contact())};
}

// The text tells the user that this consent can be withdrawn in the settings;
// SessionController::setAiConsent(false) is the call behind that, so the wording and that path
// have to stay in step.
LegalDocument aiConsentDocument() {
    const QString body = QStringLiteral(
        "Yapay zekâ özelliklerini (PDF analizi, deneme sınavı, yapay zekâ sohbeti, çalışma planı, OİS "
        "mesajlarında önemlileri bulma ve özet) kullandığımda, 6698 sayılı Kanun'un 9. maddesi uyarınca "
        "şunlara "
        "açık rıza veriyorum:\n"
        "• Seçtiğim PDF'in metni, sohbet mesajlarım, sınav tarihleri, ders kodları ve ders notlarımın konu "
        "başlıkları, OİS mesajlarının konuları ve özetlenecek bir OİS mesajının metni, yanıt üretilmesi için "
        "yapay zekâ hizmetine (DeepSeek, Çin Halk Cumhuriyeti) gönderilir.\n"
        "• Sohbet, çalışma planı ve OİS mesajı istekleri ile yanıtları kötüye kullanımı önlemek için "
        "kaydedilir ve "
        "uygulamanın yöneticileri tarafından görülebilir.\n"
        "\n"
        "Bu rıza isteğe bağlıdır. Rıza vermezsen yapay zekâ özellikleri kapalı kalır, başka hiçbir şey "
        "etkilenmez. Rızanı istediğin zaman Ayarlar → Gizlilik bölümünden geri çekebilirsin.\n"
        "\n"
        "Yapay zekâya özel nitelikli kişisel veri (örneğin kimlik numarası veya sağlık bilgisi) içeren belge "
        "ya "
        "da mesaj göndermeyeceğim.");
    // This body has no place marks, so it is passed on without arg(). A mark added to the text
    // would be shown as it stands until a value is given here.
    return {QStringLiteral("Açık Rıza Metni — Yapay Zekâ"), body};
}

// "1. Veri sorumlusu\n\nMetin" gives two paragraphs: "1. Veri sorumlusu" as a heading and "Metin"
// as plain text. The empty line between them is dropped, so spacing is left to whoever shows the
// list. An empty or blank body gives an empty list.
QList<LegalParagraph> legalParagraphs(const QString& body) {
    // Static, so the pattern is set up once. The anchor and the dot matter: "10. maddesi" in the
    // middle of a line is no heading, nor is a line that starts with "6698 sayılı".
    static const QRegularExpression heading(QStringLiteral("^\\d+\\. "));
    QList<LegalParagraph> out;
    const QStringList lines = body.trimmed().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        // The pattern is tried on the line before trimming: an indented "  1. Başlık" loses its
        // blanks in the text but counts as an ordinary paragraph.
        out.append({text, heading.match(line).hasMatch()});
    }
    return out;
}

// The version is a constant of its own and is not worked out from the texts, so editing a body
// does not change it.
QString LegalTexts::version() const {
    return kLegalTextsVersion;
}

// Gives the same name that fills %3 in the notice, so a screen showing it agrees with the text.
QString LegalTexts::universityName() const {
    return university();
}

// Each id listed here needs its branch in document(); without one, that id would lead to an empty
// map.
QStringList LegalTexts::documentIds() const {
    return {QStringLiteral("kvkk"), QStringLiteral("transfer"), QStringLiteral("ai")};
}

// The text is built anew on each call. An unknown id gives an empty map, so title and body read as
// undefined in QML; ids are compared exactly, and "KVKK" is not found.
QVariantMap LegalTexts::document(const QString& id) const {
    LegalDocument d;
    if (id == QLatin1String("kvkk"))
        d = kvkkNoticeDocument();
    else if (id == QLatin1String("transfer"))
        d = transferConsentDocument();
    else if (id == QLatin1String("ai"))
        d = aiConsentDocument();
    else
        return {};
    return {{QStringLiteral("title"), d.title}, {QStringLiteral("body"), d.body}};
}

// Takes the body, not the id, so the caller passes on what document() returned under "body". Each
// paragraph becomes a map with "text" and "heading", since the plain struct has no properties QML
// could read; the order stays that of the text.
QVariantList LegalTexts::paragraphs(const QString& body) const {
    QVariantList out;
    for (const LegalParagraph& p : legalParagraphs(body))
        out.append(QVariantMap{{QStringLiteral("text"), p.text}, {QStringLiteral("heading"), p.heading}});
    return out;
}

} // namespace zv
