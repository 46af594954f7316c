#include "data/postgres/Libpq.h"

#include <dlfcn.h>

#include "data/DbError.h"

namespace zendor::data::postgres {

namespace {

Libpq load() {
    void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        throw DbError(errc::kCantOpen,
                      QString("A PostgreSQL-kiszolgáló eléréséhez szükséges libpq könyvtár nem "
                              "tölthető be (Debian-csomag: libpq5): %1")
                          .arg(QString::fromLocal8Bit(dlerror())));
    }
    Libpq api;
#define ZENDOR_LIBPQ_RESOLVE(name)                                                           \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name));                  \
    if (api.name == nullptr) {                                                               \
        throw DbError(errc::kCantOpen,                                                       \
                      QString("A libpq könyvtár túl régi, hiányzik belőle: %1").arg(#name)); \
    }
    ZENDOR_LIBPQ_FUNCTIONS(ZENDOR_LIBPQ_RESOLVE)
#undef ZENDOR_LIBPQ_RESOLVE
#define ZENDOR_LIBPQ_RESOLVE_OPTIONAL(name) \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name));
    ZENDOR_LIBPQ_OPTIONAL(ZENDOR_LIBPQ_RESOLVE_OPTIONAL)
#undef ZENDOR_LIBPQ_RESOLVE_OPTIONAL
    return api;
}

}  // namespace

const Libpq& libpq() {
    // A throw from load() leaves api uninitialised, so the next call tries again.
    static const Libpq api = load();
    return api;
}

}  // namespace zendor::data::postgres
