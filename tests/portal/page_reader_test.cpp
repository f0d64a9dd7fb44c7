// The page reader: pages parsed in a process of their own, which is ended at
// its time or memory budget, and whose tree the program reads as gumbo's.
#include "large_pages.h"
#include "platform/html/html_document.h"
#include "platform/html/page_bounds.h"
#include "platform/html/page_reader.h"
#include "support/temp_dir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>
#include <gumbo.h>

using zv::html::Document;
using zv::html::PageRefused;

namespace {

QByteArray repeated(const char* unit, qsizetype times) {
    return QByteArray(unit).repeated(times);
}

// Every node of a tree in document order: its kind, name, attributes, text.
QStringList dump(const Document& document) {
    QStringList out;
    std::vector<std::pair<const GumboNode*, int>> todo{{document.root().raw(), 0}};
    // From the html element's parent: comments and the doctype's siblings too.
    todo.back().first = todo.back().first->parent;
    while (!todo.empty()) {
        const auto [n, depth] = todo.back();
        todo.pop_back();
        QString line = QString(depth, u' ') + QString::number(n->type);
        const GumboVector* children = nullptr;
        if (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE) {
            const zv::html::Element e(n);
            line += u' ' + e.tag() + u' ' + QString::number(n->v.element.tag_namespace);
            for (unsigned i = 0; i < n->v.element.attributes.length; ++i) {
                const auto* a = static_cast<const GumboAttribute*>(n->v.element.attributes.data[i]);
                line += QStringLiteral(" %1=%2").arg(QString::fromUtf8(a->name), QString::fromUtf8(a->value));
            }
            children = &n->v.element.children;
        } else if (n->type == GUMBO_NODE_DOCUMENT) {
            children = &n->v.document.children;
        } else {
            line += u' ' + QString::fromUtf8(n->v.text.text);
        }
        out << line;
        if (children != nullptr)
            for (unsigned i = children->length; i-- > 0;)
                todo.emplace_back(static_cast<const GumboNode*>(children->data[i]), depth + 1);
    }
    return out;
}

class PageReader : public ::testing::Test {
protected:
    void SetUp() override { zv::html::usePageReader(QStringLiteral(ZV_PAGE_READER)); }
    void TearDown() override { zv::html::usePageReader({}); }
};

} // namespace

// The tree that comes back is gumbo's own, node for node.
TEST_F(PageReader, TreesAreGumbosOwn) {
    QList<QPair<QString, QByteArray>> pages{
        {"empty", ""},
        {"text only", "merhaba"},
        {"doctype, comments and foreign content",
         "<!DOCTYPE html><!-- a --><html><body><svg viewBox='0 0 1 1'><foreignObject><p>x</p></foreignObject>"
         "</svg><math><mi>y</mi></math><template><td>z</td></template></body></html><!-- b -->"},
        {"unknown tags, odd attributes, NUL bytes",
         QByteArray("<x-kart data-a=\"1\" B=2 c><özel>t</özel></x-kart><p \0id=q>\0n</p>", 66)},
        {"entities and white space", "<p title='&lt;&amp;&gt;'>  &nbsp;&uuml;&#x131;  </p>\n\t<pre>\n a</pre>"},
        {"the timetable, every day and slot full", zv::test::timetablePage(10).toUtf8()},
        {"48 courses over eight terms", zv::test::examResultsPage(0, 8, 6).toUtf8()},
    };
    const QDir data(zv::test::fixturePath(QStringLiteral("portal/data")));
    for (const QString& name : data.entryList({QStringLiteral("*.html")}, QDir::Files))
        pages.append({name, zv::test::readFixture(QStringLiteral("portal/data/") + name)});
    for (const auto& [what, page] : pages) {
        zv::html::usePageReader({});
        const QStringList here = dump(Document::parse(page));
        zv::html::usePageReader(QStringLiteral(ZV_PAGE_READER));
        const QStringList there = dump(Document::parse(page));
        EXPECT_EQ(there, here) << what.toStdString();
    }
}

// A page the estimate lets through but gumbo takes seconds or gigabytes on:
// the reader is ended at its budget, the page refused, and the next page is
// read by a new reader.
TEST_F(PageReader, ACostlyPageIsRefusedAtTheBudget) {
    const struct {
        const char* what;
        QByteArray page;
    } cases[] = {
        // ten seconds of gumbo before the doctype was read both ways
        {"a deep legacy page",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
         "\"http://www.w3.org/TR/html4/loose.dtd\">" +
             repeated("<b><p>x<table></table>", 33000)},
        // each paragraph reopens a hundred distinct bold elements: gigabytes
        {"reopened formatting",
         "<div>" + [] {
             QByteArray out;
             for (int i = 0; i < 100; ++i)
                 out += "<b id=" + QByteArray::number(i) + ">";
             return out;
         }() + "</div>" + repeated("<p>x", 60000)},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(zv::html::readPageTree(c.page), PageRefused) << c.what;
        EXPECT_LT(clock.elapsed(), zv::html::kPageReaderBudgetMs + 1500) << c.what;
        EXPECT_EQ(dump(Document::parse(QByteArray("<p>ok</p>"))).size(), 6) << "after " << c.what;
    }
}

// A page within every bound of the cheap estimate that still costs gumbo
// more than the reader's memory: formatting elements with long attributes,
// copied whole each time a paragraph opens them again. Parsed as any page
// is, it is refused by the reader, and the next page is read.
TEST_F(PageReader, APageWithinTheBoundsIsRefusedByTheReader) {
    QByteArray page = "<div>";
    for (int i = 0; i < 10; ++i)
        page += "<b id=" + QByteArray::number(i) + " title=\"" + QByteArray(20000, 'x') + "\">";
    page += "</div>" + repeated("<p>x", 9000);
    ASSERT_TRUE(zv::html::withinPageBounds(page)) << "the estimate refuses it: no case for the reader";
    EXPECT_THROW(Document::parse(page), PageRefused);
    EXPECT_EQ(dump(Document::parse(QByteArray("<p>ok</p>"))).size(), 6);
}

// On a thread with Windows' default 1 MiB stack, the deepest page of the
// size limit is parsed or refused, and the process goes on.
TEST_F(PageReader, DeepPagesOnASmallStack) {
    const QByteArray pages[] = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">" +
            repeated("<b><p>x<table></table>", 33000),
        repeated("<div>", 200000),
        repeated("<b><p>x<table></table>", 33000),
    };
    for (const QByteArray& page : pages) {
        std::optional<int> nodes;
        bool refused = false;
        QThread* thread = QThread::create([&] {
            try {
                nodes = int(dump(Document::parse(page)).size());
            } catch (const PageRefused&) {
                refused = true;
            }
        });
        thread->setStackSize(1024 * 1024);
        thread->start();
        ASSERT_TRUE(thread->wait(QDeadlineTimer(20000)));
        delete thread;
        EXPECT_TRUE(refused || nodes.has_value());
    }
}

// Without a reader to start, pages are refused: none is parsed here instead.
TEST_F(PageReader, AMissingReaderRefusesPages) {
    zv::html::usePageReader(QStringLiteral("/nonexistent/zv_page_reader"));
    EXPECT_THROW(Document::parse(QByteArray("<p>x</p>")), PageRefused);
}
