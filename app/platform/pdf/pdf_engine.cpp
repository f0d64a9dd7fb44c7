/*
 * Tells the rest of the program, from the ZV_HAVE_PDF macro, whether PDF support was built in.
 */
#include "platform/pdf/pdf_text.h"

namespace zv {

bool pdfEngineAvailable() {
    return ZV_HAVE_PDF != 0;
}

QString pdfEngineMissingText() {
    return QStringLiteral("Bu Windows sürümünde PDF görüntüleyici ve PDF metin okuma yok: PDF'yi bilgisayarındaki "
                          "PDF uygulamasıyla açabilirsin.");
}

} // namespace zv
