// The page reader: pages parsed in a process of their own, which is ended at
// its time or memory budget, and whose tree the program reads as gumbo's.
#include "large_pages.h"
#include "memory_budget.h"
#include "platform/html/html_document.h"
#include "platform/html/page_bounds.h"
#include "platform/html/page_reader.h"
#include "platform/html/page_text.h"
#include "platform/html/page_tree_format.h"
#include "support/temp_dir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <functional>
#include <latch>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sched.h>
#endif

#include <gtest/gtest.h>
#include <gumbo.h>

using zv::html::Document;
using zv::html::PageRefused;

namespace {

QByteArray repeated(const char* unit, qsizetype times) {
    return QByteArray(unit).repeated(times);
}

// Every node of a tree in document order, from the document node: its kind,
// name, attributes, text.
QStringList dump(const GumboNode* document) {
    QStringList out;
    std::vector<std::pair<const GumboNode*, int>> todo{{document, 0}};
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
            line += u' ' + QString::number(n->v.document.doc_type_quirks_mode);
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

QStringList dump(const Document& document) {
    // From the html element's parent: comments and the doctype's siblings too.
    return dump(document.root().raw()->parent);
}

// gumbo's own tree of the page, parsed here with its own allocator.
QStringList gumboDump(const QByteArray& page) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
    const QStringList out = dump(output->document);
    gumbo_destroy_output(&options, output);
    return out;
}

class PageReader : public ::testing::Test {
protected:
    void SetUp() override { zv::html::usePageReader(QStringLiteral(ZV_PAGE_READER)); }
    void TearDown() override { zv::html::usePageReader({}); }
};

} // namespace

// The tree that comes back is gumbo's own, node for node, read in the
// reader's process or in this one.
TEST_F(PageReader, TreesAreGumbosOwn) {
    QList<QPair<QString, QByteArray>> pages{
        {"empty", ""},
        {"text only", "merhaba"},
        {"doctype, comments and foreign content",
         "<!DOCTYPE html><!-- a --><html><body><svg viewBox='0 0 1 1'><foreignObject><p>x</p></foreignObject>"
         "</svg><math><mi>y</mi></math><template><td>z</td></template></body></html><!-- b -->"},
        {"a legacy doctype", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>q"},
        {"unknown tags, odd attributes, NUL bytes",
         QByteArray("<x-kart data-a=\"1\" B=2 c><özel>t</özel></x-kart><p \0id=q>\0n</p>", 66)},
        {"unknown tags written oddly", "<X-Kart/><x-a\tb=1><x-b/ c=2><svg><x-c></x-c></svg>"},
        {"entities and white space",
         "<p title='&lt;&amp;&gt;'>  &nbsp;&uuml;&#x131;  </p>\n\t<pre>\n a</pre>"},
        {"the timetable, every day and slot full", zv::test::timetablePage(10).toUtf8()},
        {"48 courses over eight terms", zv::test::examResultsPage(0, 8, 6).toUtf8()},
    };
    const QDir data(zv::test::fixturePath(QStringLiteral("portal/data")));
    for (const QString& name : data.entryList({QStringLiteral("*.html")}, QDir::Files))
        pages.append({name, zv::test::readFixture(QStringLiteral("portal/data/") + name)});
    for (const auto& [what, page] : pages) {
        const QStringList gumbos = gumboDump(page);
        EXPECT_EQ(dump(Document::parse(page)), gumbos) << what.toStdString();
        zv::html::usePageReader({});
        EXPECT_EQ(dump(Document::parse(page)), gumbos) << "in this process: " << what.toStdString();
        zv::html::usePageReader(QStringLiteral(ZV_PAGE_READER));
    }
}

// A page gumbo takes seconds or gigabytes on:
// the reader is ended at its budget (its CPU time, long before the clock's
// backstop), the page refused, and the next page is read by a new reader.
TEST_F(PageReader, ACostlyPageIsRefusedAtTheBudget) {
    const struct {
        const char* what;
        QByteArray page;
    } cases[] = {
        // ten seconds of gumbo before the doctype was read both ways
        {"a deep legacy page", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                               "\"http://www.w3.org/TR/html4/loose.dtd\">" +
                                   repeated("<b><p>x<table></table>", 33000)},
        // each paragraph reopens a hundred distinct bold elements: gigabytes
        {"reopened formatting", "<div>" +
                                    [] {
                                        QByteArray out;
                                        for (int i = 0; i < 100; ++i)
                                            out += "<b id=" + QByteArray::number(i) + ">";
                                        return out;
                                    }() +
                                    "</div>" + repeated("<p>x", 60000)},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(zv::html::readPageTree(c.page), PageRefused) << c.what;
        EXPECT_LT(clock.elapsed(), zv::html::kPageReaderBackstopMs) << c.what;
        EXPECT_EQ(dump(Document::parse(QByteArray("<p>ok</p>"))).size(), 6) << "after " << c.what;
    }
}

#if defined(Q_OS_LINUX)
namespace {

// Runs `work` on a thread of its own (so with a reader of its own) bound to
// one CPU that `spinners` busy threads share with it: the reader it starts
// inherits the binding and gets a small part of that CPU.
void onABusyCpu(int spinners, const std::function<void()>& work) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int cpu = CPU_SETSIZE - 1;
    while (cpu > 0 && !CPU_ISSET(cpu, &allowed))
        --cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    std::atomic<bool> done{false};
    std::latch spinning(spinners);
    std::vector<std::thread> busy;
    for (int i = 0; i < spinners; ++i)
        busy.emplace_back([&] {
            sched_setaffinity(0, sizeof(one), &one);
            spinning.count_down();
            while (!done.load(std::memory_order_relaxed)) {
            }
        });
    spinning.wait();
    std::thread worker([&] {
        sched_setaffinity(0, sizeof(one), &one);
        work();
    });
    worker.join();
    done = true;
    for (std::thread& t : busy)
        t.join();
}

} // namespace

// The reader's budget is CPU time: on a busy machine a long page takes longer
// on the clock but is read, and a page past the budget is still refused by
// it, before the clock's backstop.
TEST_F(PageReader, ABusyMachineDelaysPagesButRefusesOnlyCostlyOnes) {
    QByteArray longPage = "<html><body><div class=\"mesaj\">";
    while (longPage.size() < 1000 * 1000)
        longPage +=
            "<p>Vize <b>tarihi</b> <i>değişti</i>, <span>yeni</span> <a href=\"#\">tarih</a> yakında.</p>\n";
    longPage += "</div></body></html>";
    const QByteArray costly = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                              "\"http://www.w3.org/TR/html4/loose.dtd\">" +
                              repeated("<b><p>x<table></table>", 33000);
    qsizetype paragraphs = -1;
    bool costlyRefused = false;
    qint64 costlyMs = 0;
    onABusyCpu(7, [&] {
        try {
            paragraphs = Document::parse(longPage).select(QStringLiteral("p")).size();
        } catch (const PageRefused&) {
        }
        QElapsedTimer clock;
        clock.start();
        try {
            zv::html::readPageTree(costly);
        } catch (const PageRefused&) {
            costlyRefused = true;
        }
        costlyMs = clock.elapsed();
    });
    EXPECT_GT(paragraphs, 10000) << "the long page was refused";
    EXPECT_TRUE(costlyRefused);
    EXPECT_LT(costlyMs, zv::html::kPageReaderBackstopMs);
}

// A reader that stalls, using no CPU time at all, is ended by the clock.
TEST_F(PageReader, AStalledReaderIsEndedAtTheBackstop) {
    const zv::test::TempDir dir;
    const QString reader = dir.write(QStringLiteral("stalled_reader"), "#!/bin/sh\nexec sleep 600\n");
    ASSERT_TRUE(QFile::setPermissions(reader, QFile::ReadOwner | QFile::ExeOwner));
    zv::html::usePageReader(reader);
    EXPECT_THROW(zv::html::readPageTree("<p>x</p>"), PageRefused);
}
#endif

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

namespace {

QByteArray distinctFormatting(int count, const QByteArray& attributes = {}) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "<b id=" + QByteArray::number(i) + attributes + ">";
    return out;
}

} // namespace

// A page within every bound of the cheap estimate that still costs gumbo
// more than the reader may spend: formatting elements with long attributes,
// copied whole each time a paragraph opens them again. Parsed as any page
// is, it is refused, and the next page is read.
TEST_F(PageReader, APageWithinTheBoundsIsRefusedByTheReader) {
    QByteArray page = "<div>";
    for (int i = 0; i < 10; ++i)
        page += "<b id=" + QByteArray::number(i) + " title=\"" + QByteArray(20000, 'x') + "\">";
    page += "</div>" + repeated("<p>x", 9000);
    ASSERT_TRUE(zv::html::withinPageBounds(page)) << "the estimate refuses it: no case for the reader";
    EXPECT_THROW(Document::parse(page), PageRefused);
    EXPECT_EQ(dump(Document::parse(QByteArray("<p>ok</p>"))).size(), 6);
}

// Pages whose trees are too deep or too costly: refused, and the next page
// is read by a new reader when this one had to be ended.
TEST_F(PageReader, HostilePagesAreRefused) {
    const struct {
        const char* what;
        QByteArray page;
    } cases[] = {
        {"unclosed tags", repeated("<x>", 21800)},
        {"deep divs", repeated("<div>", 50000)},
        {"deep inline", repeated("<span>", 18000) + "x" + repeated("</span>", 18000)},
        {"self-closing divs still open", repeated("<div/>", 1000)},
        {"misnested formatting keeps the blocks open", repeated("<b><div></b>", 1000)},
        {"unknown end tags stop at blocks", repeated("<x><div></x>", 1000)},
        {"divs after a comment closed by --!>", "<!-- x --!>" + repeated("<div>", 100000)},
        {"divs after a style inside svg", "<svg><style>" + repeated("<div>", 100000)},
        {"divs after an xmp the select ignores", "<select><xmp></select>" + repeated("<div>", 100000)},
        // each paragraph reopens the bold elements the div closed: far more
        // nodes than bytes, with their attributes copied each time
        {"reopened formatting", "<div>" + distinctFormatting(100) + "</div>" + repeated("<p>x", 10000)},
        {"reopened formatting with long attributes",
         "<div>" + distinctFormatting(100, " title=" + QByteArray(1000, 'a')) + "</div>" +
             repeated("<p>x", 999)},
        {"one reopened bold in every paragraph", "<div><b></div>" + repeated("<p>x", 90000)},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Document::parse(c.page), PageRefused) << c.what;
        EXPECT_EQ(dump(Document::parse(QByteArray("<p>ok</p>"))).size(), 6) << "after " << c.what;
    }
}

// Pages that reach an assertion of gumbo 0.10 end the reader, not the
// program: refused there, read where the reader's gumbo takes them.
TEST_F(PageReader, PagesThatBreakTheParserEndOnlyTheReader) {
    const QByteArray pages[] = {
        "<table><math><mtext><![CDATA[z]]>x",
        "<table><math><select><annotation-xml encoding=\"text/html\"><select><tr>",
        "<table><svg><th><desc><select></table>",
        "<svg><tr><desc><table><table><td></td><d><select><select></body>",
        "<svg><tr><desc><table><table><c><table><d>",
        "<template><svg><html><desc><template></template></body>",
    };
    for (const QByteArray& page : pages) {
        try {
            (void)dump(Document::parse(page));
        } catch (const PageRefused&) {
        }
        EXPECT_EQ(dump(Document::parse(QByteArray("<p>ok</p>"))).size(), 6) << "after " << page.constData();
    }
}

namespace {

namespace tree = zv::html::tree;

// A reader's answer written by hand, node by node.
class Answer {
public:
    Answer() { m_bytes.resize(4); }

    std::uint32_t document(std::uint8_t quirks = GUMBO_DOCTYPE_NO_QUIRKS) {
        head(GUMBO_NODE_DOCUMENT, tree::kNoParent);
        m_bytes.append(char(quirks));
        return m_count++;
    }
    struct Attribute {
        QByteArray name, value;
        std::uint8_t ns = GUMBO_ATTR_NAMESPACE_NONE;
    };
    std::uint32_t element(std::uint32_t parent, std::uint32_t tag, const QByteArray& original = {},
                          const QList<Attribute>& attributes = {}, std::uint8_t ns = GUMBO_NAMESPACE_HTML,
                          std::uint8_t type = GUMBO_NODE_ELEMENT) {
        head(type, parent);
        tree::putU32(m_bytes, tag);
        m_bytes.append(char(ns));
        tree::putString(m_bytes, original.constData(), std::size_t(original.size()));
        tree::putU32(m_bytes, std::uint32_t(attributes.size()));
        for (const Attribute& a : attributes) {
            m_bytes.append(char(a.ns));
            tree::putString(m_bytes, a.name.constData(), std::size_t(a.name.size()));
            tree::putString(m_bytes, a.value.constData(), std::size_t(a.value.size()));
        }
        return m_count++;
    }
    std::uint32_t text(std::uint32_t parent, const QByteArray& text, std::uint8_t type = GUMBO_NODE_TEXT) {
        head(type, parent);
        tree::putString(m_bytes, text.constData(), std::size_t(text.size()));
        return m_count++;
    }
    // Bytes as they come, for fields no writer call makes.
    void raw(const QByteArray& bytes) { m_bytes += bytes; }
    void count(std::uint32_t nodes) { m_countOverride = nodes; }

    QByteArray bytes() const {
        QByteArray out = m_bytes;
        tree::setU32(out.data(), m_countOverride.value_or(m_count));
        return out;
    }

private:
    void head(std::uint8_t type, std::uint32_t parent) {
        m_bytes.append(char(type));
        tree::putU32(m_bytes, parent);
    }
    QByteArray m_bytes;
    std::uint32_t m_count = 0;
    std::optional<std::uint32_t> m_countOverride;
};

// document > html > body, and `build` adds what the case needs below the body.
QByteArray answerWith(const std::function<void(Answer&, std::uint32_t body)>& build,
                      std::uint8_t quirks = GUMBO_DOCTYPE_NO_QUIRKS) {
    Answer a;
    const std::uint32_t doc = a.document(quirks);
    const std::uint32_t html = a.element(doc, GUMBO_TAG_HTML);
    const std::uint32_t body = a.element(html, GUMBO_TAG_BODY);
    build(a, body);
    return a.bytes();
}

constexpr qsizetype kPageBytes = 4096;

// What a query of every kind the parsers make reads of a document.
qsizetype readEverything(const Document& document) {
    qsizetype seen = 0;
    for (const zv::html::Element& e : document.select(QStringLiteral("*"))) {
        seen += e.tag().size() + e.attr(QStringLiteral("id")).size() + e.hasClass(QStringLiteral("k"));
        seen += e.textNodes().join(QString()).size() + e.children().size() + e.childNodes().size();
        seen += e.parent().isNull() + e.closestAncestor(QStringLiteral("table")).isNull();
    }
    seen += document.select(QStringLiteral("div p, td.k, [href], #x .y, x-kart")).size();
    document.walk([&](const zv::html::Element& e) { seen += e.tag().size(); },
                  [&](QByteArrayView text) { seen += text.size(); });
    return seen + zv::normalizedText(document.root()).size();
}

} // namespace

// The reader's answer is where the program stops trusting what a page did
// to the parser: every field is checked, and an answer that is not a whole,
// sound tree refuses the page.
TEST(PageReaderAnswer, EveryFieldIsChecked) {
    using Build = std::function<void(Answer&, std::uint32_t)>;
    const Build paragraph = [](Answer& a, std::uint32_t body) {
        const auto p = a.element(body, GUMBO_TAG_P, {}, {{"class", "k"}});
        a.text(p, "merhaba");
    };
    const Document sound = Document::fromPageTree(answerWith(paragraph), kPageBytes);
    EXPECT_EQ(sound.selectFirst(QStringLiteral("p.k")).textNodes(), QStringList{QStringLiteral("merhaba")});
    EXPECT_EQ(Document::fromPageTree(answerWith([](Answer& a, std::uint32_t body) {
                                         a.element(body, GUMBO_TAG_UNKNOWN, "<x-kart\tdata-a=1/>");
                                     }),
                                     kPageBytes)
                  .selectFirst(QStringLiteral("x-kart"))
                  .tag(),
              QStringLiteral("x-kart"));

    const auto deep = [](int levels) {
        return [levels](Answer& a, std::uint32_t body) {
            for (int i = 0; i < levels; ++i)
                body = a.element(body, GUMBO_TAG_DIV);
        };
    };
    const auto textNodes = [](int n) {
        return [n](Answer& a, std::uint32_t body) {
            for (int i = 0; i < n; ++i)
                a.text(body, "x");
        };
    };
    const struct {
        const char* what;
        QByteArray answer;
        qsizetype pageBytes = kPageBytes;
    } cases[] = {
        {"a tag far past gumbo's",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, 0xFFFFFF); })},
        {"the tag after the last",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, GUMBO_TAG_LAST); })},
        {"a namespace past MathML",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, GUMBO_TAG_DIV, {}, {}, 3); })},
        {"an attribute namespace past XMLNS", answerWith([](Answer& a, std::uint32_t body) {
             a.element(body, GUMBO_TAG_DIV, {}, {{"id", "x", 4}});
         })},
        {"a node type past template",
         answerWith([](Answer& a, std::uint32_t body) { a.text(body, "x", GUMBO_NODE_TEMPLATE + 1); })},
        {"a second document",
         answerWith([](Answer& a, std::uint32_t body) { a.text(body, "x", GUMBO_NODE_DOCUMENT); })},
        {"a quirks mode past limited quirks", answerWith(paragraph, GUMBO_DOCTYPE_LIMITED_QUIRKS + 1)},
        {"an unknown tag without its text",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, GUMBO_TAG_UNKNOWN); })},
        {"an unknown tag written as an end tag",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, GUMBO_TAG_UNKNOWN, "</x-a>"); })},
        {"an unknown tag left open",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, GUMBO_TAG_UNKNOWN, "<x-a"); })},
        {"an unknown tag of two bytes",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, GUMBO_TAG_UNKNOWN, "<>"); })},
        {"a known tag with a text of its own",
         answerWith([](Answer& a, std::uint32_t body) { a.element(body, GUMBO_TAG_P, "<p>"); })},
        {"a NUL in a text",
         answerWith([](Answer& a, std::uint32_t body) { a.text(body, QByteArray("a\0b", 3)); })},
        {"a NUL in an attribute value", answerWith([](Answer& a, std::uint32_t body) {
             a.element(body, GUMBO_TAG_P, {}, {{"id", QByteArray("a\0b", 3)}});
         })},
        {"a text node with a child", answerWith([](Answer& a, std::uint32_t body) {
             const auto t = a.text(body, "x");
             a.text(t, "y");
         })},
        {"a comment with a child", answerWith([](Answer& a, std::uint32_t body) {
             const auto t = a.text(body, "x", GUMBO_NODE_COMMENT);
             a.element(t, GUMBO_TAG_P);
         })},
        {"a parent after its child", answerWith([](Answer& a, std::uint32_t) { a.element(7, GUMBO_TAG_P); })},
        {"a node of its own", answerWith([](Answer& a, std::uint32_t) { a.element(3, GUMBO_TAG_P); })},
        {"no parent below the document",
         answerWith([](Answer& a, std::uint32_t) { a.element(tree::kNoParent, GUMBO_TAG_P); })},
        {"a count above the nodes", answerWith([](Answer& a, std::uint32_t) { a.count(4); })},
        {"a count below the nodes", answerWith([&](Answer& a, std::uint32_t body) {
             paragraph(a, body);
             a.count(4);
         })},
        {"a count of four billion", answerWith([](Answer& a, std::uint32_t) { a.count(0xFFFFFFFF); })},
        {"a count of none", answerWith([](Answer& a, std::uint32_t) { a.count(0); })},
        {"an attribute count past the bytes", answerWith([](Answer& a, std::uint32_t body) {
             // an element below the body: tag, namespace, no text, then the count
             QByteArray node(1, char(GUMBO_NODE_ELEMENT));
             tree::putU32(node, body);
             tree::putU32(node, GUMBO_TAG_P);
             node.append('\0');
             tree::putU32(node, 0);
             tree::putU32(node, 0x7FFFFFFF);
             a.raw(node + QByteArray(9, '\0'));
             a.count(4);
         })},
        {"a text longer than what is left", answerWith([](Answer& a, std::uint32_t body) {
             QByteArray node(1, char(GUMBO_NODE_TEXT));
             tree::putU32(node, body);
             tree::putU32(node, 1000);
             a.raw(node + "xyz");
             a.count(4);
         })},
        {"bytes after the last node", answerWith([](Answer& a, std::uint32_t) { a.raw("\x02"); })},
        {"no element below the document",
         [] {
             Answer a;
             const auto doc = a.document();
             a.text(doc, " c ", GUMBO_NODE_COMMENT);
             return a.bytes();
         }()},
        {"a first node that is no document",
         [] {
             Answer a;
             a.element(tree::kNoParent, GUMBO_TAG_HTML);
             return a.bytes();
         }()},
        {"nesting past the depth bound", answerWith(deep(zv::html::PageBounds::maxDepth + 10))},
        {"more nodes than the page makes", answerWith(textNodes(9000)), 10},
        {"more attributes than the page makes", answerWith([](Answer& a, std::uint32_t body) {
             QList<Answer::Attribute> many;
             for (int i = 0; i < 9000; ++i)
                 many.append({"a" + QByteArray::number(i), {}});
             a.element(body, GUMBO_TAG_P, {}, many);
         }),
         10},
        {"a tree longer than the page makes",
         answerWith([](Answer& a, std::uint32_t body) { a.text(body, QByteArray(2 << 20, 'x')); }), 10},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Document::fromPageTree(c.answer, c.pageBytes), PageRefused) << c.what;
    // Within the caps of a larger page, the same trees are read.
    EXPECT_NO_THROW(Document::fromPageTree(answerWith(textNodes(9000)), 100000));
    EXPECT_NO_THROW(Document::fromPageTree(answerWith(deep(zv::html::PageBounds::maxDepth - 2)), kPageBytes));
}

// The reader's real answers for real pages, mutated as a failing or hostile
// reader could: each mutated answer is refused or gives a tree that every
// query reads without harm.
TEST_F(PageReader, MutatedAnswersAreRefusedOrRead) {
    QList<QByteArray> pages{
        zv::test::timetablePage(2).toUtf8(),
        zv::test::examResultsPage(0, 2, 3).toUtf8(),
        "<!DOCTYPE html><x-kart a=1><svg><g/></svg><template><td>z</td></template><!-- c --></x-kart>",
    };
    const QDir data(zv::test::fixturePath(QStringLiteral("portal/data")));
    for (const QString& name : data.entryList({QStringLiteral("*.html")}, QDir::Files))
        pages.append(zv::test::readFixture(QStringLiteral("portal/data/") + name));
    QRandomGenerator random(20260101);
    int read = 0, refused = 0;
    for (const QByteArray& page : pages) {
        const QByteArray answer = zv::html::readPageTree(page);
        for (int round = 0; round < 250; ++round) {
            QByteArray mutated = answer;
            const auto at = [&] { return qsizetype(random.bounded(quint32(mutated.size()))); };
            switch (random.bounded(5)) {
            case 0: // a few bytes changed
                for (quint32 n = 1 + random.bounded(4); n > 0; --n)
                    mutated[at()] = char(random.bounded(256));
                break;
            case 1: { // a field overwritten with a telling number
                const quint32 values[] = {0xFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF, 0, 1, GUMBO_TAG_LAST, 0x10000};
                const qsizetype where = qMin(at(), mutated.size() - 4);
                tree::setU32(mutated.data() + where, values[random.bounded(quint32(std::size(values)))]);
                break;
            }
            case 2: // cut short
                mutated.truncate(at());
                break;
            case 3: // a piece left out
                mutated.remove(at(), 1 + random.bounded(64));
                break;
            default: { // a piece repeated
                const qsizetype from = at();
                mutated.insert(at(), mutated.mid(from, 1 + random.bounded(64)));
                break;
            }
            }
            try {
                const Document document = Document::fromPageTree(mutated, page.size());
                EXPECT_GE(readEverything(document), 0);
                ++read;
            } catch (const PageRefused&) {
                ++refused;
            }
        }
    }
    // Both ways were taken: the queries ran on trees that were not the reader's.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
}

// A reader that announces a tree out of all proportion to the page is not
// read to the end: the page is refused before the program holds it.
TEST_F(PageReader, AnAnswerPastItsBoundIsNotRead) {
    const zv::test::TempDir dir;
    // One GiB announced (little-endian), and then as much sent.
    const QString fake =
        dir.write(QStringLiteral("fake_reader.sh"),
                  "#!/bin/sh\nprintf '\\000\\000\\000\\100'\nexec head -c 1073741824 /dev/zero\n");
    ASSERT_TRUE(QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    zv::html::usePageReader(fake);
    EXPECT_TRUE(zv::test::runsWithinMemory(256LL << 20, [] {
        // On a thread of its own: its reader is a new one, not the one this
        // process's main thread inherited from the test's.
        bool refused = false;
        std::thread reading([&] {
            try {
                (void)Document::parse(QByteArray("<p>x</p>"));
            } catch (const PageRefused&) {
                refused = true;
            }
        });
        reading.join();
        if (!refused)
            throw std::runtime_error("the answer was read");
    }));
}
