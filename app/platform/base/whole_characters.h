#pragma once

#include <QStringView>

#include <algorithm>

namespace zv {

// How many UTF-16 units of the text a cut to at most maxUnits keeps: one fewer when
// the cut would fall between the halves of a surrogate pair, which would leave half
// a character (an emoji's first half) that is then stored or sent.
inline qsizetype wholeCharacterLength(QStringView text, qsizetype maxUnits) {
    if (text.size() <= maxUnits)
        return text.size();
    qsizetype n = std::max<qsizetype>(maxUnits, 0);
    if (n > 0 && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return n;
}

// Where the text holds half a character (a surrogate without its other half), as a
// field's maximumLength leaves it when a paste crosses the limit; -1 when nowhere.
inline qsizetype halfCharacterAt(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

} // namespace zv
