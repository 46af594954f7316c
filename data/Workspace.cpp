// The workspace: the login, and opening a database file or a server's
// database with every check it must pass before a window may use it.

#include "data/Workspace.h"

#include <pthread.h>
#include <sched.h>

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <future>
#include <optional>
#include <thread>

#include "data/Database.h"
#include "data/JetFile.h"
#include "data/engine/Session.h"
#include "data/schema/SchemaDetail.h"

namespace zendor::data {

namespace {

// Every page of the file is read once and its structure checked (no index
// is compared with its table: that is zendor-db check's longer work). A
// damaged page in a table no window has read yet would otherwise take the
// next save's data into a broken file.
void requireSound(const QStringList& damage, const QString& path) {
    if (!damage.isEmpty()) {
        throw DbError(errc::kCorrupt, "Az adatbázisfájl sérült: " + QDir::toNativeSeparators(path) +
                                          " (" + damage.first() + ")");
    }
}

// THREAD on another processor than the one that starts it, where there is
// one: a new thread would otherwise wait behind its busy creator on the
// same processor, and the two would take turns instead of working at once.
void placeElsewhere(std::thread& thread) {
    cpu_set_t elsewhere;
    const int here = sched_getcpu();
    if (here >= 0 && sched_getaffinity(0, sizeof elsewhere, &elsewhere) == 0 &&
        CPU_ISSET(here, &elsewhere) && CPU_COUNT(&elsewhere) > 1) {
        CPU_CLR(here, &elsewhere);
        pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere);
    }
}

// The structure check of a database on a connection of its own (ACCESS, and
// TIMEOUTS' busy wait), in a thread of its own (placeElsewhere).
class CheckBeside {
  public:
    CheckBeside(const engine::Location& location, const engine::Timeouts& timeouts,
                engine::Access access = engine::Access::ReadWrite)
        : m_check([location, timeouts, access] {
              return engine::open(location, access, timeouts)
                  ->damage(engine::StructureCheck::Quick);
          }),
          m_damage(m_check.get_future()),
          m_thread(std::ref(m_check)) {
        placeElsewhere(m_thread);
    }
    ~CheckBeside() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    CheckBeside(const CheckBeside&) = delete;
    CheckBeside& operator=(const CheckBeside&) = delete;

    // Waits for the check; its failure (DbError) is thrown here.
    QStringList damage() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_damage.get();
    }

  private:
    std::packaged_task<QStringList()> m_check;
    std::future<QStringList> m_damage;
    std::thread m_thread;
};

// A closed workspace opens no database.
void requireOpen(bool open) {
    if (!open) {
        throw detail::misuse("A munkaterület le van zárva, rajta adatbázis nem nyitható meg.");
    }
}

}  // namespace

Workspace::Workspace(QString name, QString user, QString password)
    : m_name(std::move(name)), m_user(std::move(user)) {
    if (m_user.compare("admin", Qt::CaseInsensitive) != 0 || !password.isEmpty()) {
        throw DbError(errc::kAuth,
                      "Érvénytelen felhasználónév vagy jelszó. Az adatbázist csak az 'admin' "
                      "felhasználó nyithatja meg, üres jelszóval.");
    }
}

Workspace::~Workspace() = default;

namespace {

// The connection to LOCATION.
std::unique_ptr<engine::Connection> connectTo(const engine::Location& location,
                                              const engine::Timeouts& timeouts) {
    try {
        return engine::open(location, engine::Access::ReadWrite, timeouts);
    } catch (const DbError& e) {
        // A user's database from before the move to this file format: say
        // so, and name the command that converts it. Two lines, joined by a
        // carriage return as every two-line message is.
        if (e.number() == errc::kNotADb && looksLikeJetFile(location.address)) {
            throw DbError(errc::kNotADb, jetFileDescription(location.address).replace('\n', '\r'));
        }
        throw;
    }
}

// The connection to LOCATION, with the checks of the store's own structure.
std::shared_ptr<Session> connect(const engine::Location& location,
                                 const engine::Timeouts& timeouts) {
    std::unique_ptr<engine::Connection> connection = connectTo(location, timeouts);
    requireSound(connection->damage(engine::StructureCheck::Quick), location.address);
    return std::make_shared<Session>(std::move(connection), location);
}

}  // namespace

std::unique_ptr<Database> Workspace::openDatabase(const QString& path) {
    requireOpen(m_open);
    return checked(connect(engine::Location::file(path), {m_busyTimeoutMs, m_serverTimeoutMs}));
}

std::unique_ptr<Database> Workspace::openDatabase(const QString& path,
                                                  const std::function<void()>& meanwhile) {
    return openDatabase(path, meanwhile, nullptr);
}

std::unique_ptr<Database> Workspace::openDatabase(const QString& path,
                                                  const std::function<void()>& meanwhile,
                                                  FileCheckAhead* ahead) {
    requireOpen(m_open);
    const engine::Location location = engine::Location::file(path);
    const engine::Timeouts timeouts{m_busyTimeoutMs, m_serverTimeoutMs};
    auto session = std::make_shared<Session>(connectTo(location, timeouts), location);
    // The check reads the whole file; its own connection opens only now,
    // after ours has rolled back a save another program left unfinished.
    std::optional<CheckBeside> beside;
    if (ahead == nullptr || ahead->path() != path) {
        ahead = nullptr;
        beside.emplace(location, timeouts);
    }
    std::unique_ptr<Database> db;
    std::exception_ptr failure;
    try {
        db = checked(std::move(session));
        if (meanwhile) {
            meanwhile();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Damage comes first, as it does without MEANWHILE. A check begun ahead
    // that could not finish is done again here, as it would have been.
    std::optional<QStringList> damage = ahead != nullptr ? ahead->damage() : std::nullopt;
    if (!damage) {
        damage = beside ? beside->damage()
                        : engine::open(location, engine::Access::ReadWrite, timeouts)
                              ->damage(engine::StructureCheck::Quick);
    }
    requireSound(*damage, location.address);
    if (failure) {
        std::rethrow_exception(failure);
    }
    return db;
}

struct FileCheckAhead::Check {
    // No busy wait: a file locked now is checked by openDatabase instead.
    explicit Check(const QString& path)
        : beside(engine::Location::file(path), engine::Timeouts{0, kServerAnswerTimeoutMs},
                 engine::Access::ReadOnly) {}
    CheckBeside beside;
};

FileCheckAhead::FileCheckAhead(const QString& path)
    : m_path(path), m_check(std::make_unique<Check>(path)) {}

FileCheckAhead::~FileCheckAhead() = default;

std::optional<QStringList> FileCheckAhead::damage() {
    try {
        return m_check->beside.damage();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<Database> Workspace::openServer(const QString& address) {
    requireOpen(m_open);
    return checked(
        connect(engine::Location::onServer(address), {m_busyTimeoutMs, m_serverTimeoutMs}));
}

std::unique_ptr<Database> Workspace::openServer(const QString& address,
                                                const std::function<void()>& meanwhile) {
    if (!meanwhile) {
        return openServer(address);
    }
    requireOpen(m_open);
    const engine::Location location = engine::Location::onServer(address);
    const engine::Timeouts timeouts{m_busyTimeoutMs, m_serverTimeoutMs};
    // The client library is loaded here first: loaded there, it would wait
    // behind the libraries the windows load meanwhile, and they behind it.
    engine::preload(location);
    // The connection is made and checked there, and only then used here:
    // never by two threads at once. Its waits keep their deadlines there.
    std::packaged_task<std::unique_ptr<Database>()> open(
        [this, location, timeouts] { return checked(connect(location, timeouts)); });
    std::future<std::unique_ptr<Database>> opened = open.get_future();
    std::thread thread(std::move(open));
    placeElsewhere(thread);
    std::exception_ptr failure;
    try {
        meanwhile();
    } catch (...) {
        failure = std::current_exception();
    }
    thread.join();
    std::unique_ptr<Database> db = opened.get();  // the open's failure first
    if (failure) {
        std::rethrow_exception(failure);
    }
    return db;
}

std::unique_ptr<Database> Workspace::checked(std::shared_ptr<Session> session) {
    // The checks read the catalogue once between them, where the store can.
    struct Held {
        std::shared_ptr<Session> session;  // closed with a refused database
        explicit Held(std::shared_ptr<Session> s) : session(std::move(s)) {
            session->engine().holdCatalogue(true);
        }
        ~Held() {
            if (session->isOpen()) {
                session->engine().holdCatalogue(false);
            }
        }
    } held(session);
    std::unique_ptr<Database> db(new Database(std::move(session)));
    // The role's rights first: without them the tables would look missing.
    QString problem = db->rightsProblem();
    if (problem.isEmpty()) {
        problem = detail::schemaProblem(*db);
    }
    if (problem.isEmpty()) {
        problem = db->orderProblem();
    }
    if (!problem.isEmpty()) {
        throw DbError(errc::kGeneric, problem);  // the connection closes with it
    }
    return db;
}

void Workspace::close() {
    m_open = false;
}

bool Workspace::isOpen() const {
    return m_open;
}

QString Workspace::name() const {
    return m_name;
}

QString Workspace::user() const {
    return m_user;
}

void Workspace::setBusyTimeoutMs(int ms) {
    m_busyTimeoutMs = ms;
}

int Workspace::busyTimeoutMs() const {
    return m_busyTimeoutMs;
}

void Workspace::setServerTimeoutMs(int ms) {
    m_serverTimeoutMs = ms > 0 ? ms : kServerAnswerTimeoutMs;
}

int Workspace::serverTimeoutMs() const {
    return m_serverTimeoutMs;
}

}  // namespace zendor::data
