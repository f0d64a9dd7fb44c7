/*
 * Tells from the raw UTF-8 bytes, without building a tree, whether a page keeps to the byte limit
 * and to the limit on attributes in one tag. A single cursor moves forward over the page: run()
 * finds each "<" and hands over to a skipper or to tag(), which leaves the cursor behind what it
 * consumed. tag() also records where the name ended, and run() reads that straight afterwards to
 * spot elements whose content is text. Input that breaks off anywhere still passes, since only a
 * count or size over the limit fails.
 */
#include "platform/html/page_bounds.h"

#include <string_view>

namespace zv::html {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Only `text` is folded, so `lowerWord` must already be in lower case.
bool sameLower(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerWord[i])
            return false;
    return true;
}

// The name, in lower case, of an element whose text runs to its own end tag,
// markup or not; empty for the others.
std::string_view rawTextName(std::string_view name) {
    for (std::string_view raw :
         {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"})
        if (sameLower(name, raw))
            return raw;
    // A match is returned as a view of the string literal, so it outlives the loop and does not
    // depend on the page's own spelling.
    return {};
}

// One pass over the page as the HTML tokenizer splits it into tags.
class Scan {
public:
    explicit Scan(QByteArrayView page) : m_p(page.data()), m_end(page.data() + page.size()) {}

    bool run() {
        while (m_p < m_end) {
            // The character after "<" is only looked at here, so in "<<b>" the second "<" is read
            // again and still opens a tag.
            if (*m_p++ != '<' || m_p == m_end)
                continue;
            const char c = *m_p;
            if (c == '!') {
                ++m_p;
                if (startsWith("--"))
                    skipComment();
                else
                    skipPast('>');
            } else if (c == '?') {
                skipPast('>');
            } else if (c == '/') {
                ++m_p;
                if (m_p < m_end && isAlpha(*m_p)) {
                    // End tags go through the same count: attributes written on them are held to
                    // the limit too.
                    if (!tag())
                        return false;
                } else {
                    skipPast('>');
                }
            } else if (isAlpha(c)) {
                const char* name = m_p;
                if (!tag())
                    return false;
                const std::string_view tagName(name, std::size_t(m_nameEnd - name));
                if (sameLower(tagName, "plaintext"))
                    return true; // the rest of the page is text
                // Without this, a "<" inside a script's string would be counted as a tag. The
                // cursor stops on the end tag's "<", which the loop then reads as usual.
                if (const std::string_view raw = rawTextName(tagName); !raw.empty())
                    skipToEndTag(raw);
            }
        }
        return true;
    }

private:
    bool startsWith(std::string_view s) const {
        return std::size_t(m_end - m_p) >= s.size() && std::string_view(m_p, s.size()) == s;
    }

    void skipPast(char c) {
        while (m_p < m_end && *m_p != c)
            ++m_p;
        if (m_p < m_end)
            ++m_p;
    }

    // After "<!--": "-->" or "--!>" ends it, and "<!-->" and "<!--->" are whole.
    void skipComment() {
        m_p += 2;
        if (startsWith(">")) {
            ++m_p;
            return;
        }
        if (startsWith("->")) {
            m_p += 2;
            return;
        }
        while (m_p < m_end) {
            if (startsWith("-->")) {
                m_p += 3;
                return;
            }
            if (startsWith("--!>")) {
                m_p += 4;
                return;
            }
            ++m_p;
        }
    }

    // From the tag's name to its ">"; false when a tag has too many attributes.
    bool tag() {
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>')
            ++m_p;
        m_nameEnd = m_p;
        int attributes = 0;
        for (;;) {
            while (m_p < m_end && (isSpace(*m_p) || *m_p == '/'))
                ++m_p;
            if (m_p == m_end)
                return true;
            if (*m_p == '>') {
                ++m_p;
                return true;
            }
            // A name may start with "=", and runs to a blank, "/", ">" or "=".
            ++m_p;
            // The step before this loop guarantees progress even when the name starts with "=".
            while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>' && *m_p != '=')
                ++m_p;
            // Repeated names count each time, and exactly maxAttributes still passes. `<a b=1 b
            // c>` counts three.
            if (++attributes > PageBounds::maxAttributes)
                return false;
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end || *m_p != '=')
                continue;
            ++m_p;
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            // A ">" inside quotes belongs to the value. Unquoted, "/" does too, so `href=/x/y` is
            // one attribute.
            if (m_p < m_end && (*m_p == '"' || *m_p == '\'')) {
                const char quote = *m_p++;
                skipPast(quote);
            } else {
                while (m_p < m_end && !isSpace(*m_p) && *m_p != '>')
                    ++m_p;
            }
        }
    }

    // To the "</name" (`name` in lower case) that ends the element's text.
    void skipToEndTag(std::string_view name) {
        while (m_p < m_end) {
            if (*m_p == '<' && std::size_t(m_end - m_p) > name.size() + 1 && m_p[1] == '/' &&
                sameLower(std::string_view(m_p + 2, name.size()), name)) {
                const char* after = m_p + 2 + name.size();
                // The name must end here: "</titles>" does not close a title.
                if (after == m_end || isSpace(*after) || *after == '/' || *after == '>')
                    return;
            }
            ++m_p;
        }
    }

    const char* m_p;
    const char* const m_end;
    const char* m_nameEnd = nullptr;
};

} // namespace

bool withinPageBounds(QByteArrayView utf8) {
    // Size is tested first, so an oversized page is never scanned.
    return utf8.size() <= PageBounds::maxBytes && Scan(utf8).run();
}

} // namespace zv::html
