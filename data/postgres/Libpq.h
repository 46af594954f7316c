#pragma once

// libpq, loaded when the program first reaches a PostgreSQL server: a
// program on a file never loads it (nor the TLS, Kerberos and LDAP
// libraries it stands on), so its start-up and memory stay the file's own.
// Where this header is included, the PQ... calls go through it.

#include <libpq-fe.h>

namespace zendor::data::postgres {

#define ZENDOR_LIBPQ_FUNCTIONS(X) \
    X(PQbackendPID)               \
    X(PQcancel)                   \
    X(PQclear)                    \
    X(PQcmdStatus)                \
    X(PQcmdTuples)                \
    X(PQconnectPoll)              \
    X(PQconnectStartParams)       \
    X(PQconnectdbParams)          \
    X(PQconnectionNeedsPassword)  \
    X(PQconninfo)                 \
    X(PQconninfoFree)             \
    X(PQconninfoParse)            \
    X(PQconsumeInput)             \
    X(PQdb)                       \
    X(PQerrorMessage)             \
    X(PQescapeIdentifier)         \
    X(PQfformat)                  \
    X(PQfinish)                   \
    X(PQfname)                    \
    X(PQfreeCancel)               \
    X(PQfreemem)                  \
    X(PQftable)                   \
    X(PQftablecol)                \
    X(PQftype)                    \
    X(PQgetCancel)                \
    X(PQgetCopyData)              \
    X(PQgetResult)                \
    X(PQgetisnull)                \
    X(PQgetlength)                \
    X(PQgetvalue)                 \
    X(PQhost)                     \
    X(PQisBusy)                   \
    X(PQnfields)                  \
    X(PQntuples)                  \
    X(PQparameterStatus)          \
    X(PQpingParams)               \
    X(PQport)                     \
    X(PQreset)                    \
    X(PQresultErrorField)         \
    X(PQresultStatus)             \
    X(PQsendDescribePrepared)     \
    X(PQsendPrepare)              \
    X(PQsendQuery)                \
    X(PQsendQueryParams)          \
    X(PQsendQueryPrepared)        \
    X(PQserverVersion)            \
    X(PQsetErrorVerbosity)        \
    X(PQsetSingleRowMode)         \
    X(PQsocket)                   \
    X(PQstatus)                   \
    X(PQunescapeBytea)            \
    X(PQuser)

// Functions of libpq 14 on: a library without them is still used, the
// statements they would send together going one by one (nullptr here).
#define ZENDOR_LIBPQ_OPTIONAL(X) \
    X(PQenterPipelineMode)       \
    X(PQexitPipelineMode)        \
    X(PQpipelineSync)

struct Libpq {
#define ZENDOR_LIBPQ_POINTER(name) decltype(&::name) name = nullptr;
    ZENDOR_LIBPQ_FUNCTIONS(ZENDOR_LIBPQ_POINTER)
    ZENDOR_LIBPQ_OPTIONAL(ZENDOR_LIBPQ_POINTER)
#undef ZENDOR_LIBPQ_POINTER
};

// The library, loaded at the first call; throws DbError (kCantOpen) when it
// cannot be, naming the Debian package that brings it.
const Libpq& libpq();

}  // namespace zendor::data::postgres

// Every call goes through the loaded library (a function-like macro: the
// declarations of libpq-fe.h above stay as they are).
#define PQbackendPID(...) ::zendor::data::postgres::libpq().PQbackendPID(__VA_ARGS__)
#define PQcancel(...) ::zendor::data::postgres::libpq().PQcancel(__VA_ARGS__)
#define PQclear(...) ::zendor::data::postgres::libpq().PQclear(__VA_ARGS__)
#define PQcmdStatus(...) ::zendor::data::postgres::libpq().PQcmdStatus(__VA_ARGS__)
#define PQcmdTuples(...) ::zendor::data::postgres::libpq().PQcmdTuples(__VA_ARGS__)
#define PQconnectPoll(...) ::zendor::data::postgres::libpq().PQconnectPoll(__VA_ARGS__)
#define PQconnectStartParams(...) \
    ::zendor::data::postgres::libpq().PQconnectStartParams(__VA_ARGS__)
#define PQconnectdbParams(...) ::zendor::data::postgres::libpq().PQconnectdbParams(__VA_ARGS__)
#define PQconnectionNeedsPassword(...) \
    ::zendor::data::postgres::libpq().PQconnectionNeedsPassword(__VA_ARGS__)
#define PQconninfo(...) ::zendor::data::postgres::libpq().PQconninfo(__VA_ARGS__)
#define PQconninfoFree(...) ::zendor::data::postgres::libpq().PQconninfoFree(__VA_ARGS__)
#define PQconninfoParse(...) ::zendor::data::postgres::libpq().PQconninfoParse(__VA_ARGS__)
#define PQconsumeInput(...) ::zendor::data::postgres::libpq().PQconsumeInput(__VA_ARGS__)
#define PQenterPipelineMode(...) ::zendor::data::postgres::libpq().PQenterPipelineMode(__VA_ARGS__)
#define PQexitPipelineMode(...) ::zendor::data::postgres::libpq().PQexitPipelineMode(__VA_ARGS__)
#define PQpipelineSync(...) ::zendor::data::postgres::libpq().PQpipelineSync(__VA_ARGS__)
#define PQdb(...) ::zendor::data::postgres::libpq().PQdb(__VA_ARGS__)
#define PQerrorMessage(...) ::zendor::data::postgres::libpq().PQerrorMessage(__VA_ARGS__)
#define PQescapeIdentifier(...) ::zendor::data::postgres::libpq().PQescapeIdentifier(__VA_ARGS__)
#define PQfformat(...) ::zendor::data::postgres::libpq().PQfformat(__VA_ARGS__)
#define PQfinish(...) ::zendor::data::postgres::libpq().PQfinish(__VA_ARGS__)
#define PQfname(...) ::zendor::data::postgres::libpq().PQfname(__VA_ARGS__)
#define PQfreeCancel(...) ::zendor::data::postgres::libpq().PQfreeCancel(__VA_ARGS__)
#define PQfreemem(...) ::zendor::data::postgres::libpq().PQfreemem(__VA_ARGS__)
#define PQftable(...) ::zendor::data::postgres::libpq().PQftable(__VA_ARGS__)
#define PQftablecol(...) ::zendor::data::postgres::libpq().PQftablecol(__VA_ARGS__)
#define PQftype(...) ::zendor::data::postgres::libpq().PQftype(__VA_ARGS__)
#define PQgetCancel(...) ::zendor::data::postgres::libpq().PQgetCancel(__VA_ARGS__)
#define PQgetCopyData(...) ::zendor::data::postgres::libpq().PQgetCopyData(__VA_ARGS__)
#define PQgetResult(...) ::zendor::data::postgres::libpq().PQgetResult(__VA_ARGS__)
#define PQgetisnull(...) ::zendor::data::postgres::libpq().PQgetisnull(__VA_ARGS__)
#define PQgetlength(...) ::zendor::data::postgres::libpq().PQgetlength(__VA_ARGS__)
#define PQgetvalue(...) ::zendor::data::postgres::libpq().PQgetvalue(__VA_ARGS__)
#define PQhost(...) ::zendor::data::postgres::libpq().PQhost(__VA_ARGS__)
#define PQisBusy(...) ::zendor::data::postgres::libpq().PQisBusy(__VA_ARGS__)
#define PQnfields(...) ::zendor::data::postgres::libpq().PQnfields(__VA_ARGS__)
#define PQntuples(...) ::zendor::data::postgres::libpq().PQntuples(__VA_ARGS__)
#define PQparameterStatus(...) ::zendor::data::postgres::libpq().PQparameterStatus(__VA_ARGS__)
#define PQpingParams(...) ::zendor::data::postgres::libpq().PQpingParams(__VA_ARGS__)
#define PQport(...) ::zendor::data::postgres::libpq().PQport(__VA_ARGS__)
#define PQreset(...) ::zendor::data::postgres::libpq().PQreset(__VA_ARGS__)
#define PQresultErrorField(...) ::zendor::data::postgres::libpq().PQresultErrorField(__VA_ARGS__)
#define PQresultStatus(...) ::zendor::data::postgres::libpq().PQresultStatus(__VA_ARGS__)
#define PQsendDescribePrepared(...) \
    ::zendor::data::postgres::libpq().PQsendDescribePrepared(__VA_ARGS__)
#define PQsendPrepare(...) ::zendor::data::postgres::libpq().PQsendPrepare(__VA_ARGS__)
#define PQsendQuery(...) ::zendor::data::postgres::libpq().PQsendQuery(__VA_ARGS__)
#define PQsendQueryParams(...) ::zendor::data::postgres::libpq().PQsendQueryParams(__VA_ARGS__)
#define PQsendQueryPrepared(...) ::zendor::data::postgres::libpq().PQsendQueryPrepared(__VA_ARGS__)
#define PQserverVersion(...) ::zendor::data::postgres::libpq().PQserverVersion(__VA_ARGS__)
#define PQsetErrorVerbosity(...) ::zendor::data::postgres::libpq().PQsetErrorVerbosity(__VA_ARGS__)
#define PQsetSingleRowMode(...) ::zendor::data::postgres::libpq().PQsetSingleRowMode(__VA_ARGS__)
#define PQsocket(...) ::zendor::data::postgres::libpq().PQsocket(__VA_ARGS__)
#define PQstatus(...) ::zendor::data::postgres::libpq().PQstatus(__VA_ARGS__)
#define PQunescapeBytea(...) ::zendor::data::postgres::libpq().PQunescapeBytea(__VA_ARGS__)
#define PQuser(...) ::zendor::data::postgres::libpq().PQuser(__VA_ARGS__)
