import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// The consent declaration for the AI features, in full.
Rectangle {
    objectName: "aiConsentTextPage"
    color: Style.pageBackground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        AiPageBar {
            Layout.fillWidth: true
            title: "Açık Rıza Metni — Yapay Zekâ"
            backName: "aiConsentTextBack"
        }
        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: text.implicitHeight + 48
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Text {
                id: text
                x: (flick.width - width) / 2
                y: 24
                width: Math.min(720, flick.width - 32)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.4
                font: Style.bodyLarge
                color: Style.colors.onSurface
                text: "KVKK Aydınlatma Metni'ni okudum. Uygulamanın yapay zekâ özelliklerini (PDF analizi, deneme sınavı, yapay zekâ sohbeti, çalışma planı, önemli portal mesajlarının bulunması ve özetlenmesi) kullanırken:\n\n"
                      + "•  seçtiğim PDF'in metninin, sohbet mesajlarımın, çalışma planı için sınav tarihlerimin, ders kodlarımın ve ders notlarımdaki konu başlıklarının, portal mesajlarının konularının ve özetlenecek portal mesajının metninin, cevap üretilmesi için DeepSeek'e (Çin Halk Cumhuriyeti) aktarılmasına;\n"
                      + "•  sohbet, çalışma planı ve portal mesajı isteklerimin ve cevaplarının kötüye kullanımı önlemek için kaydedilmesine ve uygulamanın yöneticilerince görülebilmesine\n\n"
                      + "KVKK'nın 9. maddesi uyarınca açık rızamla onay veriyorum.\n\n"
                      + "Bu onay isteğe bağlıdır. Onay vermezsem yapay zekâ özellikleri kapalı kalır, diğer bütün özellikler çalışmaya devam eder. Onayımı istediğim zaman Ayarlar → Gizlilik bölümünden geri çekebilirim. Özel nitelikli kişisel veri (kimlik numarası, sağlık bilgisi gibi) içeren belgeleri ve mesajları yapay zekâya göndermemem gerektiğini biliyorum."
            }
        }
    }
}
