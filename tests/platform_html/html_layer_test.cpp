/*
 * Checks how in-memory pages are bounded, parsed, queried and turned into text. Pages pass as
 * bytes through Document::parse, which either gives a tree or throws PageRefused; selectors and
 * navigation then yield Elements, which the tests compare by their id attributes, in order. The
 * bounds tests feed generated pages to withinPageBounds and to the parser, on both sides of the
 * limits in PageBounds. Memory and stack use are tested by running a parse under a memory budget
 * or on a thread with a small stack. Text functions are checked against written results and
 * against each other, so a change to one of a pair shows up as a difference.
 */
#include "platform/html/html_document.h"
#include "platform/html/page_bounds.h"
#include "platform/html/page_text.h"
#include "platform/html/selector.h"

#include "large_pages.h"
#include "memory_budget.h"
#include "support/temp_dir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace zv;
using zv::html::Document;
using zv::html::Element;
using zv::html::PageBounds;
using zv::html::PageRefused;

namespace {

// The result is the unit's length times the count, so " a" three times is 6 bytes. A count below 1
// gives an empty array.
QByteArray repeated(const char* unit, qsizetype times) {
    return QByteArray(unit).repeated(times);
}

// `open` `depth` times, `inner` in the middle, then `close` as often.
QByteArray nested(const char* open, const char* close, int depth, const char* inner = "x") {
    return repeated(open, depth) + inner + repeated(close, depth);
}

// An element without an id still adds an empty string, so the list keeps the length and order of
// the query result and a stray match can't go unnoticed.
QStringList ids(const QList<Element>& elements) {
    QStringList out;
    for (const Element& e : elements)
        out.append(e.attr(QStringLiteral("id")));
    return out;
}

// Several tests share this page, and its oddities are deliberate input: two blanks inside a class
// list, "boxer" beside "box", an upper-case type value, an unquoted value and an attribute with no
// value. The table has no tbody, so the parser puts one between table and tr. Changing an id, a
// class or the order of elements changes expected lists in several tests.
const char* kPage = R"(<html><body>
<div id="a" class="box  wide">
  <form id="f" action="/auth/login">
    <input id="i1" type="PASSWORD" name="pass">
    <input id="i2" type=text name="user" data-x>
    <span id="s1" class="error">x</span>
  </form>
  <p id="p1" class="note">one</p>
</div>
<div id="b" class="boxer">
  <p id="p2" class="note error">two</p>
  <table><tr id="r1"><td id="c1" class="k">K</td><th id="h1">H</th><td id="c2">V</td></tr>
  <tr id="r2"><td id="c3" class="k">K2</td></tr></table>
</div>
</body></html>)";

} // namespace

TEST(HtmlSelector, MatchesTheSupportedForms) {
    const Document doc = Document::parse(QByteArray(kPage));
    struct Case {
        const char* selector;
        QStringList expected;
    };
    // Expected ids stand in document order, not in selector order. "#b .note" leaves out p1, which
    // lies in #a, and "table p" finds nothing because p2 stands before the table, not in it.
    const Case cases[] = {
        {"p", {"p1", "p2"}},
        {".box", {"a"}}, // class-list membership, not a text prefix: "boxer" is not "box"
        {".box.wide", {"a"}},
        {"div.wide", {"a"}},
        {"[data-x]", {"i2"}},
        {"input[type=password]", {"i1"}}, // type compares without case
        {"input[type=\"text\"]", {"i2"}},
        {"input[name='PASS']", {}}, // other attributes keep their case
        {"#b .note", {"p2"}},
        {"div p.note", {"p1", "p2"}},
        {"form input", {"i1", "i2"}},
        {"div form span.error", {"s1"}},
        {"table p", {}},
        // groups come back merged in document order, without duplicates
        {".error, #a, .note", {"a", "s1", "p1", "p2"}},
        {"td.k , th", {"c1", "h1", "c3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(doc.select(QString::fromUtf8(c.selector))), c.expected) << c.selector;
}

TEST(HtmlSelector, ScopedQueriesSeeOnlyDescendants) {
    const Document doc = Document::parse(QByteArray(kPage));
    const Element b = doc.selectFirst(QStringLiteral("#b"));
    // Queries on a null element return nothing, so going on without #b would only bury the real
    // failure under later ones.
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(ids(b.select(QStringLiteral(".note"))), QStringList{"p2"});
    EXPECT_EQ(b.selectFirst(QStringLiteral("td")).attr(QStringLiteral("id")), QStringLiteral("c1"));
    // The scope element itself is not among its own results.
    EXPECT_TRUE(b.select(QStringLiteral("#b")).isEmpty());
    // the selector still sees ancestors outside the scope
    EXPECT_EQ(ids(b.select(QStringLiteral("body td.k"))), (QStringList{"c1", "c3"}));
    // A default-constructed Element can be queried and gives an empty list, so callers may chain a
    // select onto a selectFirst that found nothing.
    EXPECT_TRUE(Element().select(QStringLiteral("p")).isEmpty());
}

TEST(HtmlSelector, RejectsTextItDoesNotUnderstand) {
    // The whole text is rejected instead of being matched in part: "a," is an error because of its
    // empty second group, though the first group is valid. The child combinator and pseudo-classes
    // are outside the supported grammar.
    for (const char* bad : {"", "p >", "a[href", "div > p", "a,", "p:first-child"})
        EXPECT_THROW(html::Selector::parse(QString::fromUtf8(bad)), html::SelectorSyntaxError) << bad;
}

TEST(HtmlNavigation, AncestorsSiblingsChildrenAndText) {
    const Document doc = Document::parse(QByteArray(kPage));
    const Element c1 = doc.selectFirst(QStringLiteral("#c1"));
    EXPECT_EQ(c1.closestAncestor(QStringLiteral("tr")).attr(QStringLiteral("id")), QStringLiteral("r1"));
    EXPECT_EQ(c1.closestAncestor(QStringLiteral("div")).attr(QStringLiteral("id")), QStringLiteral("b"));
    // The form lies in #a, a different branch, so the climb from c1 passes the top without meeting
    // it.
    EXPECT_TRUE(c1.closestAncestor(QStringLiteral("form")).isNull());
    // the th between the two cells is passed over
    EXPECT_EQ(c1.nextSiblingElement(QStringLiteral("td")).attr(QStringLiteral("id")), QStringLiteral("c2"));
    // The search ends with the row: c3 is the next td in the document, but it has another parent.
    EXPECT_TRUE(doc.selectFirst(QStringLiteral("#c2")).nextSiblingElement(QStringLiteral("td")).isNull());
    const Element r1 = doc.selectFirst(QStringLiteral("#r1"));
    // The white space between the rows is a text node under the same implied tbody, and it is
    // stepped over.
    EXPECT_EQ(r1.nextSiblingElement(QStringLiteral("tr")).attr(QStringLiteral("id")), QStringLiteral("r2"));
    EXPECT_EQ(ids(r1.children(QStringLiteral("td"))), (QStringList{"c1", "c2"}));
    // The second argument narrows by class: c2 is a td as well but has no class k.
    EXPECT_EQ(ids(r1.children(QStringLiteral("td"), QStringLiteral("k"))), QStringList{"c1"});
    // In gumbo's tree the html element hangs below the document node. That node is not an element,
    // so the parent is reported as null.
    EXPECT_TRUE(doc.root().parent().isNull());
    EXPECT_EQ(doc.root().tag(), QStringLiteral("html"));
}

TEST(HtmlNavigation, TextNodesKeepWhiteSpaceAndSkipSubtrees) {
    const Document doc = Document::parse(QByteArray(
        "<div id=d>A <b>B</b><!-- c --> <script>S()</script>&amp;&nbsp;D<custom-tag>E</custom-tag></div>"));
    const Element d = doc.selectFirst(QStringLiteral("#d"));
    // Only direct children count, so B, S() and E are missing. The lone blank is the text between
    // the comment and the script. The two entities and the D form one node.
    EXPECT_EQ(d.ownTextNodes(), (QStringList{"A ", " ", QString::fromUtf8("&\u00a0D")}));
    EXPECT_EQ(d.textNodes(), (QStringList{"A ", "B", " ", "S()", QString::fromUtf8("&\u00a0D"), "E"}));
    // Naming a tag drops everything below it: S() and E go, while the text around those elements
    // stays.
    EXPECT_EQ(d.textNodes({QStringLiteral("script"), QStringLiteral("custom-tag")}),
              (QStringList{"A ", "B", " ", QString::fromUtf8("&\u00a0D")}));
    EXPECT_EQ(elementText(d, QStringLiteral("|")), QString::fromUtf8("A |B| |S()|&\u00a0D|E"));
    // Text of neighbouring nodes is kept apart by a blank even where the source has none, so D and
    // E become "D E". The no-break space also turns into a plain blank.
    EXPECT_EQ(normalizedText(d), QString::fromUtf8("A B S() & D E"));
    EXPECT_EQ(d.selectFirst(QStringLiteral("custom-tag")).tag(), QStringLiteral("custom-tag"));
}

TEST(PageText, CollapsesEveryKindOfSpace) {
    const struct {
        QString in, out;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral(" \t\n "), QString()},
        {QString::fromUtf8("\u00a0a\u2009\u2009b\u3000\r\nc\u202f"), QStringLiteral("a b c")},
        {QStringLiteral("x  y"), QStringLiteral("x y")},
    };
    // Qt treats a null and an empty QString as equal, so the first two cases check only that
    // nothing is left.
    for (const auto& c : cases)
        EXPECT_EQ(collapseWhitespace(c.in), c.out) << c.in.toStdString();
}

TEST(PageText, CollapsedTextReadsBytesAsQtDecodesThem) {
    // Well-formed UTF-8 is decoded on the way; anything else as QString::fromUtf8 reads it.
    const QByteArray cases[] = {
        "",
        " a  b \t",
        "\xC2\xA0x\xE2\x80\x83\xE2\x80\x83y\xE3\x80\x80",
        "\xEF\xBB\xBF a",
        "a\xEF\xBB\xBF b",
        "\xEF\xBB\xBF",
        "\xF0\x9F\x98\x80 \xC4\xB0\xC5\x9F",
        "x\xC3(y",
        "\xED\xA0\x80z",
        "z\xE2\x82",
        "\xC0\x80 \xF4\x90\x80\x80",
        "\xEF\xBF\xBE\xEF\xB7\x90",
    };
    // The expected value is computed, which pins collapsedText to Qt's decoder also for broken
    // input: cut-off sequences, an encoded surrogate, an overlong NUL and a code point past
    // U+10FFFF. A byte-order mark is dropped by Qt only at the very start, so "a", mark, " b"
    // keeps it. Failures print hex because such bytes may not be printable.
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(collapsedText(bytes), collapseWhitespace(QString::fromUtf8(bytes)))
            << bytes.toHex().toStdString();
}

TEST(PageText, TurkishCaseRules) {
    EXPECT_EQ(turkishLower(QString::fromUtf8("SINAV SONUÇLARI")), QString::fromUtf8("sınav sonuçları"));
    EXPECT_EQ(turkishLower(QString::fromUtf8("İSTANBUL Işık")), QString::fromUtf8("istanbul ışık"));
    EXPECT_EQ(turkishLower(QString()), QString());
    EXPECT_EQ(turkishUpperCase(QString::fromUtf8("istanbul ılık")), QString::fromUtf8("İSTANBUL ILIK"));
}

// The quick look before a page is parsed: its size, and the attributes of
// one tag as the tokenizer reads them. (Trees too deep or too costly are the
// page reader's to find: page_reader_test.)
TEST(PageBounds, PagesPastTheQuickLookAreRefusedBeforeParsing) {
    // The same name is repeated, though a parser keeps only the first of equal attributes: what
    // counts is how many are written, not how many survive.
    const QByteArray attributes = repeated(" a", PageBounds::maxAttributes + 1);
    // The later cases make sure the look finds its way back to markup: "a<b" inside a script opens
    // no tag, and "--!>" ends a comment. A scan that stayed inside either would miss the
    // overloaded tag behind it. End tags and a tag cut off by the end of the page count too.
    const struct {
        const char* what;
        QByteArray page;
    } refused[] = {
        {"too large", QByteArray(PageBounds::maxBytes + 1, 'a')},
        {"many attributes", "<a" + attributes + ">"},
        {"many attributes on an end tag", "<p>x</p" + attributes + ">"},
        {"many attributes without a close", "<p>x<a" + attributes},
        {"many attributes after a self-closing slash", "<br/" + attributes + "/>"},
        {"many attributes with values", "<a" + repeated(" b=c", PageBounds::maxAttributes + 1) + ">"},
        {"many attributes after a script", "<script>a<b</script><a" + attributes + ">"},
        {"many attributes after a comment closed by --!>", "<!-- <x --!><a" + attributes + ">"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(zv::html::withinPageBounds(c.page)) << c.what;
        EXPECT_THROW(Document::parse(c.page), PageRefused) << c.what;
    }
    // The counterpart: blanks and names that look like attributes but are not, in quoted values,
    // comments, raw text and doctypes. The bound holds for one tag at a time. As " a" is two
    // bytes, left(400) is at most 200 attributes and left(200) at most 100, and they are not added
    // up. These pages are only looked at, not parsed.
    const struct {
        const char* what;
        QByteArray page;
    } passed[] = {
        {"exactly the size bound", QByteArray(PageBounds::maxBytes, 'a')},
        {"attributes up to the bound", "<a" + repeated(" a", PageBounds::maxAttributes) + ">"},
        {"the same number over two tags", "<a" + attributes.left(400) + "><b" + attributes.left(200) + ">"},
        {"blanks and equals in quoted values", "<a title='" + attributes + "'>"},
        {"attributes in a comment", "<!-- <a" + attributes + "> -->"},
        {"attributes in a script", "<script>document.write('<a" + attributes + ">')</script>"},
        {"attributes in a textarea", "<TEXTAREA><a" + attributes + "></textarea>"},
        {"attributes in a doctype", "<!DOCTYPE html" + attributes + ">"},
        {"attributes after plaintext", "<plaintext><a" + attributes + ">"},
    };
    for (const auto& c : passed)
        EXPECT_TRUE(zv::html::withinPageBounds(c.page)) << c.what;
}

// Pages of plain markup at its densest, and every fixture: within every
// bound, read here as by the reader.
TEST(PageBounds, OrdinaryPagesPass) {
    // Unclosed p, li, td and option elements end when the next one opens, so 100000 paragraphs are
    // siblings and the tree stays shallow. A depth estimate that merely counted open tags would
    // refuse these pages.
    QList<QPair<QString, QByteArray>> pages{
        {"unclosed paragraphs", repeated("<p>x", 100000)},
        {"unclosed list items", "<ul>" + repeated("<li>x", 50000)},
        {"unclosed cells and rows", "<table>" + repeated("<tr><td>a<td>b", 30000) + "</table>"},
        {"unclosed options", "<select>" + repeated("<option>x", 50000)},
        {"unclosed font in cells", "<table>" + repeated("<tr><td><font size=2>x", 30000)},
        {"repeated links", repeated("<a href=#>x", 50000)},
        {"line breaks", repeated("x<br>", 100000)},
        {"three bold paragraphs closed by a block", "<b><i><u>" + repeated("<p>x", 1000) + "<div>y</div>"},
        {"markup inside scripts", "<script>" + repeated("s += '<div><span>';", 20000) + "</script><p>x"},
        {"markup inside comments", "<!-- " + repeated("<div>", 20000) + " -->"},
        {"quoted '>' in attributes", repeated("<i title='a>b'>x</i>", 20000)},
        {"nesting near the bound", nested("<div>", "</div>", PageBounds::maxDepth - 10)},
        {"the timetable, every day and slot full", zv::test::timetablePage(10).toUtf8()},
        {"48 courses over eight terms", zv::test::examResultsPage(0, 8, 6).toUtf8()},
        {"900 KB of course rows", zv::test::courseRowsPage(0, 5000).toUtf8()},
    };
    const QDir data(zv::test::fixturePath(QStringLiteral("portal/data")));
    // Every fixture page in the directory is picked up by its extension, so a new one is tested
    // without a change here.
    for (const QString& name : data.entryList({QStringLiteral("*.html")}, QDir::Files))
        pages.append({name, zv::test::readFixture(QStringLiteral("portal/data/") + name)});
    for (const auto& [what, page] : pages) {
        EXPECT_TRUE(zv::html::withinPageBounds(page)) << what.toStdString();
        EXPECT_NO_THROW(Document::parse(page)) << what.toStdString();
    }
}

// A page nested far past the depth bound is refused, also on a thread with
// Windows' default 1 MiB stack: gumbo's tree lives in an arena and is never
// freed by recursion.
TEST(PageBounds, DeepPagesAreRefusedOnASmallStack) {
    for (const QByteArray& page : {repeated("<span>", 150000), repeated("<x>", 200000)}) {
        bool refused = false;
        QThread* thread = QThread::create([&] {
            try {
                (void)Document::parse(page);
            } catch (const PageRefused&) {
                // Written on the other thread and read below only after wait() has returned, so
                // the plain bool needs no lock.
                refused = true;
            }
        });
        // The size applies to a thread that is yet to start, so it has to be set before start().
        thread->setStackSize(1024 * 1024);
        thread->start();
        ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
        // QThread::create leaves ownership with the caller. Destroying a QThread that still runs
        // is fatal, so this comes after the successful wait.
        delete thread;
        EXPECT_TRUE(refused);
    }
}

TEST(PageBounds, ParseErrorsAreNotKept) {
    // Within the bounds, but each stray </p> is a parse error that gumbo's
    // default options would keep with a copy of the 250 open elements.
    const QByteArray page = repeated("<x>", 250) + repeated("</p>", 240000);
    ASSERT_TRUE(zv::html::withinPageBounds(page));
    // Kept errors would hold 240000 times 250, or 60 million, stack entries. The budget of 192 MiB
    // is about 201 million bytes, less than four bytes for each.
    EXPECT_TRUE(zv::test::runsWithinMemory(192LL << 20, [&] {
        const Document doc = Document::parse(page);
        // By HTML's rules a stray </p> makes an empty paragraph, so this count shows that the tree
        // was built whole.
        if (doc.select(QStringLiteral("p")).size() != 240000)
            throw std::runtime_error("wrong tree");
    }));
}

TEST(HtmlNavigation, DeepTreesWalkWithoutRecursion) {
    // The bound also has to cover what surrounds the spans, such as html, body, the b and its
    // text; six levels are left for them.
    const int depth = PageBounds::maxDepth - 6;
    const Document doc = Document::parse(nested("<span class=s>", "</span>", depth, "<b id=in>x</b>"));
    EXPECT_EQ(doc.select(QStringLiteral("span.s")).size(), depth);
    EXPECT_EQ(doc.selectFirst(QStringLiteral("span span b")).attr(QStringLiteral("id")),
              QStringLiteral("in"));
    EXPECT_EQ(doc.root().textNodes(), QStringList{"x"});
    // The climb passes every span before it reaches the body, the longest way up that this page
    // offers.
    EXPECT_EQ(doc.selectFirst(QStringLiteral("#in")).closestAncestor(QStringLiteral("body")).tag(),
              QStringLiteral("body"));
}

TEST(PageText, NormalizedTextIsTheCollapsedTextOfEveryElement) {
    // Nesting, comments, templates, foreign content and a byte-order mark.
    const char* pages[] = {
        "<table><tr><td> a <b>b<i>c</i></b>\td</td><td><table><tr><td>x</td></tr></table>y</td></tr></table>",
        "<div>A<!-- c --><template>T<p>U</p></template><svg><![CDATA[ C "
        "]]></svg>\xEF\xBB\xBFZ\xEF\xBB\xBF</div>",
        "<p>\xC2\xA0 \xE2\x80\x83</p><ul><li>1<li>2<li></ul><div><div><div>deep</div></div>end</div>",
    };
    for (const char* page : pages) {
        const Document doc = Document::parse(QByteArray(page));
        // Checking each element, not just the root, compares the two routes at every nesting
        // level. The byte-order mark opens a text node, where decoding node by node and decoding
        // joined bytes could differ.
        for (const Element& e : doc.select(QStringLiteral("*")))
            EXPECT_EQ(normalizedText(e), collapseWhitespace(elementText(e)))
                << page << " " << e.tag().toStdString();
    }
    EXPECT_EQ(normalizedText(Element()), QString());
}

TEST(HtmlNavigation, ClassListsSplitAtEveryHtmlBlank) {
    const Document doc = Document::parse(QByteArray("<p id=p CLASS=\"a\tb\nc\fd\re  f\">x</p>"));
    const Element p = doc.selectFirst(QStringLiteral("#p"));
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        EXPECT_TRUE(p.hasClass(QString::fromUtf8(name))) << name;
    // Class names are compared whole and with their case. A name that is empty or contains a blank
    // can't be an entry of the list, so it never matches.
    for (const char* name : {"", "a b", "ab", "A", " a"})
        EXPECT_FALSE(p.hasClass(QString::fromUtf8(name))) << name;
    // The value comes back with its tabs and double blanks; splitting is left to hasClass.
    EXPECT_EQ(p.attr(QStringLiteral("Class")),
              QStringLiteral("a\tb\nc\fd\ne  f")); // the parser reads CR as LF
    // A name that shares its first four letters with "class" but ends outside ASCII must not be
    // taken for it.
    EXPECT_FALSE(p.hasAttr(QString::fromUtf8("clası")));

    // Names outside ASCII compare as text.
    const Document other = Document::parse(QByteArray("<p id=q class=\"s\xC4\xB1nav \xC3\xB6"
                                                      "dev\">x</p>"));
    const Element q = other.selectFirst(QString::fromUtf8(".ödev"));
    EXPECT_EQ(q.attr(QStringLiteral("id")), QStringLiteral("q"));
    EXPECT_TRUE(q.hasClass(QString::fromUtf8("sınav")));
    // Dotless ı and i are different letters here; no Turkish folding is applied to class names.
    EXPECT_FALSE(q.hasClass(QString::fromUtf8("sinav")));
    EXPECT_EQ(other.root()
                  .selectFirst(QStringLiteral("body"))
                  .children(QStringLiteral("p"), QString::fromUtf8("sınav"))
                  .size(),
              1);
}

TEST(HtmlNavigation, AttributesAreFoundByTheirWholeNameInAnyAsciiCase) {
    const Document doc =
        Document::parse(QByteArray("<p id=p data-xy=2 DATA-X=1 classx=3 class=c>a</p><p id=q data-x>b</p>"));
    // The longer names data-xy and classx stand before data-x and class, so a lookup by prefix
    // would return 2 or 3 instead of 1 or c.
    const Element p = doc.selectFirst(QStringLiteral("#p"));
    const struct {
        const char* name;
        const char* value; // nullptr: not there
    } cases[] = {
        {"data-x", "1"}, {"Data-X", "1"}, {"data-xy", "2"}, {"data", nullptr},    {"data-x ", nullptr},
        {"classx", "3"}, {"class", "c"},  {"CLASS", "c"},   {"classxy", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(p.hasAttr(name), c.value != nullptr) << c.name;
        // A null pointer becomes a null QString, which equals an empty one. So attr alone can't
        // tell a missing attribute from one without a value, and hasAttr is checked beside it.
        EXPECT_EQ(p.attr(name), QString::fromUtf8(c.value)) << c.name;
    }
    EXPECT_EQ(ids(doc.select(QStringLiteral("[data-x]"))), QStringList({"p", "q"}));
    // q has data-x with no value, so it passes the presence test above but not this comparison.
    EXPECT_EQ(ids(doc.select(QStringLiteral("[DATA-X=1]"))), QStringList({"p"}));
    EXPECT_EQ(ids(doc.select(QStringLiteral("p.c[classx=3]"))), QStringList({"p"}));
    EXPECT_EQ(ids(doc.select(QStringLiteral("[data]"))), QStringList());
}

TEST(HtmlNavigation, OneWalkSeesWhatTheQueriesSee) {
    const Document doc = Document::parse(QByteArray(kPage));
    QList<Element> elements;
    QStringList texts;
    // Text arrives as UTF-8 bytes and is decoded into strings here, so it can be compared with
    // textNodes().
    doc.walk([&](const Element& e) { elements.append(e); },
             [&](QByteArrayView text) { texts.append(QString::fromUtf8(text)); });
    // List equality covers order as well as content, so the walk must visit elements in the same
    // document order as the query.
    EXPECT_EQ(elements, doc.select(QStringLiteral("*")));
    EXPECT_EQ(texts, doc.root().textNodes());
}
