// The page reader's answer as the program reads it: any bytes at all, as a
// failing or hostile reader could send them. The tree is refused or read, and
// every query the parsers make reads it without harm.
#include "platform/html/html_document.h"
#include "platform/html/page_bounds.h"
#include "platform/html/page_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        // The caps of the largest page: the fewest answers refused for size.
        const zv::html::Document doc =
            zv::html::Document::fromPageTree(answer, zv::html::PageBounds::maxBytes);
        qsizetype seen = 0;
        for (const zv::html::Element& e : doc.select(QStringLiteral("*"))) {
            seen += e.tag().size() + e.attr(QStringLiteral("id")).size() + e.hasClass(QStringLiteral("k"));
            seen += e.textNodes({QStringLiteral("script")}).size() + e.childNodes().size();
            seen += e.closestAncestor(QStringLiteral("table")).isNull() +
                    e.nextSiblingElement(QStringLiteral("td")).isNull();
            for (const zv::html::Node& n : e.childNodes())
                seen += n.text().size();
        }
        seen += doc.select(QStringLiteral("div p, td.k, [href], #x .y, x-kart, input[type=password]")).size();
        doc.walk([&](const zv::html::Element& e) { seen += e.parent().isNull(); },
                 [&](QByteArrayView text) { seen += text.size(); });
        seen += zv::normalizedText(doc.root()).size();
        (void)seen;
    } catch (const zv::html::PageRefused&) {
    }
    return 0;
}
