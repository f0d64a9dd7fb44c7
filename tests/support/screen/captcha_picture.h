#pragma once

#include <QByteArray>

namespace zv::test {

// A real PNG for the portal's captcha box (the word "d o g r u" over stripes),
// for the screens that show the connect dialog.
QByteArray captchaPng();

} // namespace zv::test
