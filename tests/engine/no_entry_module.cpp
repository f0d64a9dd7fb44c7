// A library that is not an application module: it lacks the entry.
extern "C" __attribute__((visibility("default"))) int zv_something_else() {
    return 0;
}
