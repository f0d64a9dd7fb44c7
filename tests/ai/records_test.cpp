/*
 * Pins down how AI replies, quotas and stored analyses are read from loose JSON and written back,
 * and how PDF pages are packed for the AI. Literals go through parseValue or parseObject into the
 * code under test, and the results are mostly compared as whole values. The chunk and analysis
 * tests belong together: splitIntoChunks restarts the page numbers in a chunk, and
 * AnalysisResult::fromAi uses the chunk's firstPage to turn them back into document pages. fromAi
 * filters strictly, while fromJson reads the stored form and drops far less. The tests share no
 * state, so their order does not matter.
 */
#include "academics/analysis_result.h"
#include "ai/pdf_chunks.h"
#include "core/ai/ai_types.h"
#include "platform/json/lenient_int.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Wraps the literal in an array because a JSON document has an array or object at its top, so 7 is
// parsed as [7]. A malformed literal gives an empty array and thus an Undefined value, with no
// failure here; a typo in a row that expects the default would go unnoticed.
QJsonValue parseValue(const char* json) {
    const QByteArray wrapped = QByteArray("[") + json + "]";
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

// Reports bad JSON but carries on with an empty object, since gtest's ASSERT macros cannot be used
// in a function that returns a value.
QJsonObject parseObject(const char* json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

} // namespace

TEST(LenientInt, ReadsNumbersAndTextsTheForgivingWay) {
    struct Case {
        const char* json;
        int expected;
    };
    // JSON numbers lose their fraction toward zero (2.9 gives 2, -2.9 gives -2), but a text with a
    // fraction such as "1.5" is refused. Texts may have outer blanks, including U+00A0, one sign
    // and a 0x prefix: "-0x10" gives -16. The smallest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {"7", 7},
        {"-7", -7},
        {"2.9", 2},
        {"-2.9", -2},
        {"10.0", 10},
        {"\"3\"", 3},
        {"\"  +42 \"", 42},
        {"\"-5\"", -5},
        {"\"0x1F\"", 31},
        {"\"-0x10\"", -16},
        {"\"\\u00a012\\u00a0\"", 12},
        {"\"2147483647\"", 2147483647},
        {"\"-2147483648\"", -2147483647 - 1},
        // Everything below falls back to the default.
        {"\"\"", -1},
        {"\"abc\"", -1},
        {"\"1.5\"", -1},
        {"\"0x\"", -1},
        {"\"+-3\"", -1},
        {"\"٣\"", -1},
        {"\"2147483648\"", -1},
        {"1e20", -1},
        {"-3000000000", -1},
        {"null", -1},
        {"true", -1},
        {"[1]", -1},
        {"{}", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lenientInt(parseValue(c.json), -1), c.expected) << c.json;
    // Undefined is what a missing key yields. The different default, 9, shows that the caller's
    // value comes back and not a fixed -1.
    EXPECT_EQ(lenientInt(QJsonValue(QJsonValue::Undefined), 9), 9);
}

TEST(AiQuota, ReadsAndKeepsRemainingWithinBounds) {
    struct Case {
        const char* json;
        AiQuota expected;
        int remaining;
    };
    // The fields keep what was read, even a limit of -5; bounds apply only in remaining(). 12 used
    // of 10 gives 0, not -2. The text "true" is not a JSON boolean, so it leaves unlimited off.
    // With the smallest int as use and the largest as limit, the plain difference would overflow
    // an int, and the expected answer is the limit itself.
    const Case cases[] = {
        {R"({"used":"3","limit":10.0,"unlimited":false})", {3, 10, false}, 7},
        {R"({"used":12,"limit":10})", {12, 10, false}, 0},
        {R"({"used":0,"limit":5,"unlimited":"true"})", {0, 5, false}, 5},
        {R"({"used":99,"limit":5,"unlimited":true})", {99, 5, true}, AiQuota::unlimitedRemaining},
        {R"({})", {0, 0, false}, 0},
        // A negative limit or negative use never gives more than the limit.
        {R"({"used":1,"limit":-5})", {1, -5, false}, 0},
        {R"({"used":-2147483648,"limit":2147483647})", {-2147483647 - 1, 2147483647, false}, 2147483647},
        // Numbers past the int range read as the default.
        {R"({"used":1e30,"limit":4e12})", {0, 0, false}, 0},
        {R"({"used":2,"limit":"99999999999"})", {2, 0, false}, 0},
    };
    for (const Case& c : cases) {
        const AiQuota quota = AiQuota::fromJson(parseObject(c.json));
        EXPECT_EQ(quota, c.expected) << c.json;
        EXPECT_EQ(quota.remaining(), c.remaining) << c.json;
    }
}

TEST(AiChatMessage, JsonFormNamesTheRole) {
    // Objects are compared whole, so an extra or missing key fails too, while key order plays no
    // part.
    EXPECT_EQ(AiChatMessage({true, "soru"}).toJson(), parseObject(R"({"role":"user","content":"soru"})"));
    EXPECT_EQ(AiChatMessage({false, ""}).toJson(), parseObject(R"({"role":"assistant","content":""})"));
}

TEST(ReadableText, NeedsFiftyCharactersAfterTrimming) {
    // 9 + 40 gives 49 characters and 9 + 41 gives 50, which puts the two padded lists on either
    // side of the threshold. The count runs over all pages together, not per page.
    const QString nine = QString(9, u'a');
    EXPECT_FALSE(hasReadableText({}));
    // 49 characters spread over padded pages.
    EXPECT_FALSE(hasReadableText({"  " + nine + "\n", "\t" + QString(40, u'b') + "  ", "   "}));
    EXPECT_TRUE(hasReadableText({"  " + nine + "\n", "\t" + QString(41, u'b') + "  "}));
    EXPECT_TRUE(hasReadableText({QString(50, u'x')}));
    // 79 characters before trimming, 49 after: no-break spaces count as blanks and cannot lift a
    // page over the limit.
    EXPECT_FALSE(hasReadableText({QString(49, u'x') + QString(30, QChar(0x00A0))}));
}

// Chunks hold up to six pages, so 13 pages split into 6 + 6 + 1. firstPage counts from 1 in the
// whole document.
TEST(SplitIntoChunks, ThirteenPagesMakeThreeChunksWithPageHeaders) {
    QStringList pages;
    for (int i = 1; i <= 13; ++i)
        pages << QStringLiteral("  sayfa %1 metni \n").arg(i);
    const QList<PdfChunk> chunks = splitIntoChunks(pages);
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].firstPage, 1);
    EXPECT_EQ(chunks[0].pageCount, 6);
    EXPECT_EQ(chunks[1].firstPage, 7);
    EXPECT_EQ(chunks[1].pageCount, 6);
    EXPECT_EQ(chunks[2].firstPage, 13);
    EXPECT_EQ(chunks[2].pageCount, 1);
    // The header says page 1 although this is page 13 of the document: numbering restarts in the
    // chunk. The document page is firstPage + header number - 1, here 13 + 1 - 1.
    EXPECT_EQ(chunks[2].text, "=== Sayfa 1 ===\nsayfa 13 metni\n");
    EXPECT_TRUE(
        chunks[1].text.startsWith("=== Sayfa 1 ===\nsayfa 7 metni\n=== Sayfa 2 ===\nsayfa 8 metni\n"));
    EXPECT_TRUE(chunks[1].text.endsWith("=== Sayfa 6 ===\nsayfa 12 metni\n"));
    EXPECT_TRUE(splitIntoChunks({}).isEmpty());
}

TEST(SplitIntoChunks, CapsEachPageByChunkSize) {
    // Longer than the largest cap, 59960 for a lone page, so the page is cut for all six counts.
    const QString big(70000, u'z');
    for (int count = 1; count <= 6; ++count) {
        QStringList pages;
        for (int i = 0; i < count; ++i)
            pages << big;
        const QList<PdfChunk> chunks = splitIntoChunks(pages);
        ASSERT_EQ(chunks.size(), 1);
        // The chunk's 60000 characters are shared evenly, less 40 per page for the header and line
        // break. Six pages get 10000 - 40 = 9960 each; with a 16-character header and a newline
        // that makes 6 * 9977 = 59862, still within the limit.
        const int cap = 60000 / count - 40;
        const QString header = QStringLiteral("=== Sayfa 1 ===\n");
        // The search starts behind the header's own newline, and the page text has none, so the
        // first hit marks where the page was cut.
        EXPECT_EQ(chunks[0].text.indexOf(u'\n', header.size()), header.size() + cap) << count;
        EXPECT_LE(chunks[0].text.size(), 60000) << count;
    }
    // 12000 characters fit a one-page chunk but not a six-page one; empty pages keep their header.
    const QString page(12000, u'q');
    const PdfChunk single = splitIntoChunks({page})[0];
    EXPECT_EQ(single.text, "=== Sayfa 1 ===\n" + page + "\n");
    const PdfChunk six = splitIntoChunks({page, "", "", "", "", ""})[0];
    EXPECT_TRUE(six.text.startsWith("=== Sayfa 1 ===\n" + QString(9960, u'q') + "\n=== Sayfa 2 ===\n\n"));
    EXPECT_TRUE(six.text.endsWith("=== Sayfa 6 ===\n\n"));
}

TEST(AnalysisResultFromAi, ClampsPagesIntoTheChunkAndDropsIncompleteItems) {
    // Covers document pages 7 to 12. A reply's page is clamped to 1..6 and then shifted by 6, so 9
    // becomes 12, and 0 or a missing page becomes 7.
    const PdfChunk chunk{7, 6, {}};
    const QJsonObject reply = parseObject(R"({
        "pages": [
            {"page": 9, "summary": " dokuz "},
            {"page": 0, "summary": "sıfır"},
            {"summary": "yok"},
            {"page": "3", "summary": "   "},
            "metin", 5,
            {"page": 2.7, "summary": "iki"}
        ],
        "formulas": [
            {"name": "Newton", "text": "F = m a", "meaning": "kuvvet", "page": 2, "is_general_formula": false},
            {"name": "Ohm", "text": " V = I R ", "meaning": "gerilim", "page": 3},
            {"name": "Boş", "text": "", "page": 1},
            {"name": "Euler", "text": "e^(iπ)+1=0", "meaning": 4, "page": 1, "is_general_formula": null},
            {"name": "Açık", "text": "a+b", "page": 1, "is_general_formula": true}
        ],
        "terms": [
            {"term": "Entropi", "definition": "düzensizlik", "page": 6},
            {"term": "", "definition": "x"},
            {"term": 42, "definition": "sayı"}
        ],
        "questions": [
            {"question": "S1", "options": ["a","b","c","d"], "answer": 1, "explanation": "e", "page": 4},
            {"question": "S2", "options": ["a","b","c"], "answer": 1},
            {"question": "S3", "options": ["a","b","c","d"], "answer": 4},
            {"question": "S4", "options": ["a","b","c","d"], "answer": "iki"},
            {"question": "S5", "options": ["a","b","c","d"], "answer": "2", "page": 1},
            {"question": "S6", "options": ["a", 3, " c ", null], "answer": 3.9, "page": 8},
            {"question": "S7", "options": ["a","b","c","d"]},
            {"question": "", "options": ["a","b","c","d"], "answer": 0},
            {"question": "S8", "options": ["a","b","c","d"], "answer": -1}
        ]
    })");
    const AnalysisResult result = AnalysisResult::fromAi(reply, chunk);
    // 2.7 is read as 2 and gives page 8. The blank summary and the entries that are not objects
    // are gone, and the reply's order is kept.
    EXPECT_EQ(result.pages, (QList<PageSummary>{{12, "dokuz"}, {7, "sıfır"}, {7, "yok"}, {8, "iki"}}));
    // Only an explicit false in is_general_formula drops a formula (Newton); a missing or null
    // flag keeps it. An empty text drops it too, while a meaning that is no string just becomes
    // empty.
    EXPECT_EQ(result.formulas,
              (QList<Formula>{
                  {"Ohm", "V = I R", "gerilim", 9}, {"Euler", "e^(iπ)+1=0", "", 7}, {"Açık", "a+b", "", 7}}));
    EXPECT_EQ(result.terms, (QList<Term>{{"Entropi", "düzensizlik", 12}}));
    // A question needs a text, four options and an answer that reads as 0 to 3; answers out of
    // range are dropped, not clamped. S6 survives because its non-text options turn into empty
    // strings, which keeps the count at four, and 3.9 reads as 3.
    EXPECT_EQ(result.questions, (QList<QuizQuestion>{{"S1", {"a", "b", "c", "d"}, 1, "e", 10},
                                                     {"S5", {"a", "b", "c", "d"}, 2, "", 7},
                                                     {"S6", {"a", "", "c", ""}, 3, "", 12}}));
}

TEST(AnalysisResultFromAi, NonListSectionsCountAsEmpty) {
    const AnalysisResult result = AnalysisResult::fromAi(
        parseObject(R"({"pages": {"page": 1}, "formulas": "x", "terms": null})"), {1, 1, {}});
    EXPECT_TRUE(result.isEmpty());
}

// Stored pages are already document pages, so they are not clamped: -3 stays, and a missing page
// reads as 1. Empty texts and the general-formula flag drop nothing here. Unlike in fromAi, a bad
// answer is pulled into 0..3 (4 gives 3, -7 and "x" give 0), but three options still cost the
// question its place.
TEST(AnalysisResultFromJson, KeepsEveryItemButNeedsFourOptions) {
    const QJsonObject stored = parseObject(R"({
        "pages": [{"page": 40, "summary": ""}, {"summary": "s"}],
        "formulas": [{"name": "", "text": "", "meaning": "", "page": "0x10", "is_general_formula": false}],
        "terms": [{"term": "", "definition": "d", "page": -3}],
        "questions": [
            {"question": "", "options": ["a","b","c","d"], "answer": 4, "page": 2},
            {"question": "Q", "options": ["a","b","c","d"], "answer": -7},
            {"question": "Q", "options": ["a","b","c","d"], "answer": "x"},
            {"question": "Q3", "options": ["a","b","c"], "answer": 1}
        ]
    })");
    const AnalysisResult result = AnalysisResult::fromJson(stored);
    EXPECT_EQ(result.pages, (QList<PageSummary>{{40, ""}, {1, "s"}}));
    EXPECT_EQ(result.formulas, (QList<Formula>{{"", "", "", 16}}));
    EXPECT_EQ(result.terms, (QList<Term>{{"", "d", -3}}));
    EXPECT_EQ(result.questions, (QList<QuizQuestion>{{"", {"a", "b", "c", "d"}, 3, "", 2},
                                                     {"Q", {"a", "b", "c", "d"}, 0, "", 1},
                                                     {"Q", {"a", "b", "c", "d"}, 0, "", 1}}));
}

TEST(AnalysisResultStoredForm, RoundTripsWithFixedKeyOrder) {
    AnalysisResult result;
    result.pages = {{2, "Özet \"tırnak\" \\ ve\nsatır"}, {3, "emoji 😀"}};
    result.formulas = {{"Alan", "A = πr²", "daire", 2}};
    result.terms = {{"Vektör", "yönlü\tbüyüklük", 3}};
    result.questions = {{"Hangisi?", {"a", "b", "c", "d\u0001"}, 2, "çünkü", 3}};

    // The text has its own key order, pages first. QJsonObject keeps its keys sorted, so printing
    // toJson() through QJsonDocument would put formulas first.
    const QByteArray text = result.toJsonText();
    EXPECT_TRUE(text.startsWith(R"({"pages":[{"page":2,"summary":")")) << text.constData();
    EXPECT_NE(text.indexOf(R"(],"formulas":[{"name":"Alan","text":"A = πr²","meaning":"daire","page":2}],)"),
              -1);
    // In a raw string \t is a backslash and a letter, so this expects the tab to be escaped, while
    // Turkish letters stay as plain UTF-8.
    EXPECT_NE(text.indexOf(R"("terms":[{"term":"Vektör","definition":"yönlü\tbüyüklük","page":3}],)"), -1);
    EXPECT_NE(
        text.indexOf(R"("questions":[{"question":"Hangisi?","options":["a","b","c","d\u0001"],"answer":2,)"
                     R"("explanation":"çünkü","page":3}]})"),
        -1)
        << text.constData();

    QJsonParseError error;
    const QJsonObject reparsed = QJsonDocument::fromJson(text, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    // Ties the two writers together: the hand-ordered text and toJson() must hold the same data.
    EXPECT_EQ(reparsed, result.toJson());
    EXPECT_EQ(AnalysisResult::fromJson(reparsed), result);
    EXPECT_EQ(AnalysisResult::fromJson(AnalysisResult().toJson()), AnalysisResult());
    EXPECT_EQ(AnalysisResult().toJsonText(), R"({"pages":[],"formulas":[],"terms":[],"questions":[]})");
}

TEST(AnalysisResultMerge, SortsPagesAndAppendsTheRest) {
    AnalysisResult a;
    a.pages = {{7, "a7"}, {8, "a8"}};
    a.terms = {{"ta", "", 7}};
    AnalysisResult b;
    b.pages = {{1, "b1"}, {8, "b8"}, {2, "b2"}};
    b.terms = {{"tb", "", 1}};
    b.questions = {{"q", {"1", "2", "3", "4"}, 0, "", 2}};

    const AnalysisResult merged = a.merge(b);
    QList<int> pageNumbers;
    for (const PageSummary& p : merged.pages)
        pageNumbers << p.page;
    // Page 8 appears twice because both sides have one; merging does not remove duplicates.
    EXPECT_EQ(pageNumbers, (QList<int>{1, 2, 7, 8, 8}));
    // Terms are appended, not sorted: the one from page 7 stays ahead of the one from page 1.
    EXPECT_EQ(merged.terms, (QList<Term>{{"ta", "", 7}, {"tb", "", 1}}));
    EXPECT_EQ(merged.questions.size(), 1);
    EXPECT_EQ(a.pages.size(), 2) << "merging makes a new result";
    EXPECT_FALSE(merged.isEmpty());
    EXPECT_TRUE(AnalysisResult().merge(AnalysisResult()).isEmpty());
}
