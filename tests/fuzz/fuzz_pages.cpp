// Every parser of portal pages on one input: none may crash, hang or grow
// without bound, whatever the page.
#include "core/errors/app_error.h"
#include "platform/html/html_document.h"
#include "platform/html/page_bounds.h"
#include "platform/html/page_text.h"
#include "portal/ois_parsers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Bytes that aren't valid UTF-8 turn into replacement characters here, so the text parsers
    // below get well-formed text, while measurePage and Document::parse take the raw bytes.
    const QString html = QString::fromUtf8(bytes);
    const QUrl base(QStringLiteral("https://ois.example.edu.tr"));
    const QUrl page(QStringLiteral("https://ois.example.edu.tr/sistem/mesaj/goruntule/id/1"));
    (void)zv::html::measurePage(bytes);
    // A refused page skips the rest of this block only: the parsers further down take the text
    // itself and still run.
    try {
        const zv::html::Document doc = zv::html::Document::parse(bytes);
        (void)zv::normalizedText(doc.root());
        (void)zv::parseOisInfoTable(doc);
        (void)doc.select(QStringLiteral("div p, td.k, [href], #x .y"));
    } catch (const zv::html::PageRefused&) {
    }
    // Each parser has a try of its own, so an AppError from one doesn't keep the next from seeing
    // the same input. An exception of another type isn't caught and ends the run as a finding.
    auto guarded = [](auto&& parse) {
        try {
            parse();
        } catch (const zv::AppError&) {
        }
    };
    guarded([&] { (void)zv::parseLoginForm(html, page, base); });
    guarded([&] { (void)zv::isLoginPage(html); });
    guarded([&] { (void)zv::loginErrorText(html); });
    guarded([&] { (void)zv::collectLinks(html, page); });
    guarded([&] { (void)zv::parseOisSchedule(html); });
    guarded([&] { (void)zv::parseExamResults(html); });
    guarded([&] { (void)zv::parseMessageDetail(html, page); });
    guarded([&] { (void)zv::pageFallbackText(html); });
    return 0;
}
