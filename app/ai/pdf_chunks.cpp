/*
 * Decides whether page texts are worth analysing and packs them into chunks that keep the page
 * order. Both functions trim each page first and keep no state.
 */
#include "ai/pdf_chunks.h"

#include <algorithm>

namespace zv {

bool hasReadableText(const QStringList& pageTexts) {
    qsizetype total = 0;
    for (const QString& page : pageTexts) {
        total += page.trimmed().size();
        if (total >= kMinReadableChars)
            return true;
    }
    return false;
}

QList<PdfChunk> splitIntoChunks(const QStringList& pageTexts) {
    QList<PdfChunk> chunks;
    const qsizetype n = pageTexts.size();
    for (qsizetype start = 0; start < n; start += kPagesPerChunk) {
        const int count = int(std::min<qsizetype>(kPagesPerChunk, n - start));
        // Each page gets an equal share, less 40 characters to cover its heading and line breaks:
        // 9960 for six pages, 59960 for a single last page. Space a short page leaves free is not
        // passed on.
        const int cap = kChunkTextBudget / count - 40;
        PdfChunk chunk;
        chunk.firstPage = int(start) + 1;
        chunk.pageCount = count;
        for (int i = 0; i < count; ++i) {
            QString page = pageTexts[start + i].trimmed();
            if (page.size() > cap)
                page.truncate(cap);
            chunk.text += QStringLiteral("=== Sayfa %1 ===\n").arg(i + 1);
            chunk.text += page;
            chunk.text += u'\n';
        }
        chunks.append(std::move(chunk));
    }
    return chunks;
}

} // namespace zv
