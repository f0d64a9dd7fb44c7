#pragma once

#include "academics/analysis_result.h"

#include <QList>
#include <QStringList>

namespace zv {

inline constexpr int kPagesPerChunk = 6;
inline constexpr int kChunkTextBudget = 60000;
inline constexpr int kMinReadableChars = 50;

// True when the pages hold at least 50 characters of text once each page's
// surrounding white space is removed.
bool hasReadableText(const QStringList& pageTexts);

// Groups of 6 pages from the first; each page under "=== Sayfa i ===" (i from 1
// within the chunk) and cut so a chunk stays near 60000 characters.
QList<PdfChunk> splitIntoChunks(const QStringList& pageTexts);

} // namespace zv
