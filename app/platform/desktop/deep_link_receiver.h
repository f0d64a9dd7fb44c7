#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace zv {

// Links of the app's own scheme that start or reach the program (the sign-in
// callback, for one).
class DeepLinkReceiver {
public:
    using Handler = std::function<void(const QUrl&)>;
    virtual ~DeepLinkReceiver() = default;
    // The link the program was started with, if any.
    virtual std::optional<QUrl> initialLink() const = 0;
    // Links that arrive while the program runs; replaces an earlier handler.
    virtual void setHandler(Handler handler) = 0;
};

inline constexpr const char* kDeepLinkScheme = "zelvora";

// The first argument that is a link of the app's scheme.
std::optional<QUrl> deepLinkFromArguments(const QStringList& arguments);

} // namespace zv
