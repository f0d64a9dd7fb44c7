#include "platform/html/page_worker.h"

namespace zv::html {

QThreadPool& pageWorker() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        // A page of the size limit nests at most about 350,000 elements, and
        // gumbo's recursive free takes well under 100 bytes a level.
        p->setStackSize(64 * 1024 * 1024);
        return p;
    }();
    return *pool;
}

} // namespace zv::html
