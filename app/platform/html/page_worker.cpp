/*
 * Makes the single-thread pool on the first call and never destroys it.
 */
#include "platform/html/page_worker.h"

namespace zv::html {

QThreadPool& pageWorker() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

} // namespace zv::html
