#pragma once

#include <QByteArray>
#include <QString>

namespace zv::html {

// From now on pages are parsed by the page reader at `program`: a process of
// its own that is ended when a page costs it more than its CPU time or
// memory, and the page is then refused. Empty: in this process (tests, fuzzing).
void usePageReader(const QString& program);
QString pageReaderProgram();

// The reader beside the running program ("zv_page_reader", ".exe" on Windows).
QString pageReaderBesideProgram();

// The reader's CPU time and memory for one page. CPU time, not the clock: on
// a busy machine a page within it takes longer but is still read. The clock
// only ends a reader that stalls without using its time.
inline constexpr int kPageReaderCpuBudgetMs = 1500;
inline constexpr int kPageReaderBackstopMs = 30000;
inline constexpr qint64 kPageReaderMemoryBytes = qint64(768) * 1024 * 1024;

// The tree of page_tree_format.h for `utf8`, read by this thread's reader
// (started on first use, again after it was ended). Throws PageRefused when
// the reader runs out of CPU time or memory, stalls past the backstop, ends
// or cannot start, or announces a tree longer than PageBounds::maxTreeBytes
// of the page.
QByteArray readPageTree(const QByteArray& utf8);

} // namespace zv::html
