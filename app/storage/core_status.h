#pragma once

#include <QString>

namespace zv {

class ZlvCore;

// The result of probing the native core once per run: the version text when
// the core initialised and passed its self-test, else the failure text.
struct CoreStatus {
    bool ok = false;
    QString text;

    // Never throws.
    static CoreStatus probe(ZlvCore& core);
};

} // namespace zv
