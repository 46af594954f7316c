// The database on a PostgreSQL server, through the engine layer as the
// program uses it: what a failed start-up says, the server's own refusals as
// the program's numbers, a lost server met at the next action and
// reconnected at the one after, the tables and the rights init gives, and
// keys taken once. What a record set does on either store is in
// RecordsetTest, which runs on the server too.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {
namespace {

using data::DbError;
using data::Operation;

// The text for a connection lost during a save. The tests compare it whole, also for a reading
// inside a transaction; a reading or a deletion on its own is worded differently.
const QString kLost =
    "A kapcsolat megszakadt az adatbázis-kiszolgálóval, ezért a művelet nem fejeződött be. A "
    "beírt adatok az ablakban maradtak; a program a következő műveletnél újra kapcsolódik, a "
    "mentés akkor megismételhető.";

// An environment variable set for one scope, and put back afterwards.
class ScopedEnv {
  public:
    // The initialisers run in the order the members are declared, so the old value is fetched
    // before qputenv overwrites it. m_had is kept separately because qgetenv returns an empty
    // array both for an unset variable and for one set to nothing.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    // An unset variable has to be removed again, not set to empty, because a program can tell the
    // two apart.
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The DbError that running FN throws; number 0 when nothing is thrown.
DbError failureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const DbError& e) {
        // Just DbError is caught; another exception passes through to the test framework and fails
        // the test.
        return e;
    }
    // Returning number 0 and an empty text lets the caller's comparison fail with a readable
    // message when the expected refusal did not come.
    return DbError(0, {});
}

// The program's connection to a server database, as it opens one.
struct Program {
    // Declared before db, so that on destruction the connection goes first and the workspace that
    // opened it afterwards.
    data::Workspace workspace{"ZENDOR", "admin", ""};
    std::unique_ptr<data::Database> db;
    // The constructor connects and goes through the start-up checks, so it throws DbError when
    // either fails; openError() builds on that. The wait for locks is set before the connection is
    // opened, and a test that wants a quick refusal passes a shorter one.
    explicit Program(const QString& address, int lockWaitMs = 750) {
        workspace.setBusyTimeoutMs(lockWaitMs);
        db = workspace.openServer(address);
    }
    // Reads a query through a record set and gives each row as its cells joined by '|'. A NULL
    // cell becomes the word NULL and thereby differs from an empty string, which stays empty.
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        auto rs = db->openRecordset(sql, params);
        QStringList out;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                cells << (rs->field(i).isNull() ? QString("NULL") : rs->field(i).toString());
            }
            out << cells.join('|');
        }
        return out;
    }
    // Asked over the program's own connection, so it is the session that endSession() has to end.
    // It counts as an action of the program: after a reported loss, this call is the one that
    // reconnects.
    QString backendPid() { return rows("select pg_backend_pid()").value(0); }
};

// The program object lives inside the call alone, so the connection is closed again when opening
// succeeds, and the result then has number 0.
DbError openError(const QString& address) {
    return failureOf([&] { Program p(address); });
}

// Ends a session from another connection, as a server or its administrator would. The second
// argument makes the server wait up to 5000 ms until the session is really gone; without it the
// program's next statement could still reach the old session, and the tests would depend on
// timing.
void endSession(const QString& pid) {
    serverRows(testServer(), "SELECT pg_terminate_backend($1::int, 5000)", {pid});
}

// A prepared database of the test cluster.
struct ServerDatabase {
    // The database exists, empty, before the constructor's body runs; createServerDatabase then
    // fills in the tables. A role named in grant must therefore exist on the cluster beforehand.
    PgDatabase db;
    explicit ServerDatabase(bool demo = false, const QString& grant = {}) {
        data::createServerDatabase(db.address(), demo, grant);
    }
};

// A password file of the test's own (libpq's PGPASSFILE), so that no
// ~/.pgpass of the machine takes part, and an empty service file.
class LibpqFiles {
  public:
    // Both variables point into the directory of this object before the files are written, which
    // is enough because libpq reads them when it connects. An object must hence be made before the
    // connection it is meant for.
    explicit LibpqFiles(const QString& passwords)
        : m_passwords("PGPASSFILE", m_dir.file("pgpass").toUtf8()),
          m_services("PGSERVICEFILE", m_dir.file("pg_service.conf").toUtf8()) {
        write("pgpass", passwords);
        // Owner-only rights, since libpq passes over a password file that the group or others can
        // access.
        QFile(m_dir.file("pgpass")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        write("pg_service.conf", "");
    }
    QString path(const QString& name) const { return m_dir.file(name); }
    // Opening for writing alone truncates the file, so a second call for the same name replaces
    // its text.
    void write(const QString& name, const QString& text) {
        QFile f(m_dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

  private:
    // Declared first because the two variables' values are built from its path. Destruction runs
    // the other way round: the environment is put back before the directory goes.
    TempDir m_dir;
    ScopedEnv m_passwords;
    ScopedEnv m_services;
};

// Walks through the ways a start-up can fail, from an address nobody answers to a login without
// the needed rights, and compares number and whole text. Roles and databases are prepared once,
// while the password file is made anew for each case.
TEST(ServerStoreTest, StartUpFailuresNameWhatIsMissingAndNeverThePassword) {
    ServerDatabase server;
    PgDatabase& db = server.db;
    const QString secret = "Titok-8472";
    // Three roles for three refusals: one that needs a password, one that may not connect, and one
    // that may connect but has no right on the tables. The returned names are used from here on,
    // not the ones passed in.
    const QString guarded = db.createRole("jelszavas", secret);
    const QString locked = db.createRole("kizart");
    const QString stranger = db.createRole("idegen");
    // A role given the four rights on the ten tables alone, none on the ledger's.
    const QString unledgered = db.createRole("regi");
    // PostgreSQL gives CONNECT to PUBLIC by default, so without this the role "locked" would get
    // in. The others then need the right by name.
    db.rows("REVOKE CONNECT ON DATABASE " + db.name() + " FROM PUBLIC");
    db.rows("GRANT CONNECT ON DATABASE " + db.name() + " TO " + guarded + ", " + stranger + ", " +
            unledgered);
    // Only the tables of schemaTables() are granted, so this role's missing rights begin at the
    // ledger's Bizonylat, which its case spells out in full.
    QStringList ten;
    for (const data::TableDef& t : data::schemaTables()) {
        ten << data::quotedName(t.name);
    }
    db.rows("GRANT SELECT, INSERT, UPDATE, DELETE ON " + ten.join(", ") + " TO " + unledgered);
    // A database that init was never run on.
    PgDatabase empty;
    // A host that begins with a slash is a directory of Unix sockets to libpq, so this needs no
    // network and fails at once.
    const QString nowhere = "/tmp/zendor-nincs-itt-szerver";
    // Takes the first word of the test server's address and drops its "host=", five characters:
    // "host=/tmp/pg port=5432" gives "/tmp/pg". The address must therefore start with the host.
    const QString host = testServer().section(' ', 0, 0).mid(5);
    struct Case {
        const char* what;
        QString address;
        QString passwords;  // the lines of the password file
        int number;
        QString description;  // a regular expression for the whole text
    };
    // Escapes the brackets, dots and question marks of a message so that they match literally.
    // What comes from libpq, or is too long to spell out, is added outside it as a pattern.
    const auto exactly = [](const QString& text) { return QRegularExpression::escape(text); };
    // The number follows the stage: kCantOpen when no connection comes about or the address cannot
    // be read, kGeneric when the login passed but rights or tables are missing, kAuth when the
    // address itself holds a password. The wrong password contains the secret as its tail, so the
    // check in the loop would also notice the password that was really sent.
    const QList<Case> cases = {
        {"no server", "host=" + nowhere + " dbname=x", "", data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló nem érhető el (" + nowhere +
                 ", port 5432). Ellenőrizze, hogy a kiszolgáló fut-e, és hogy a címe helyes-e. "
                 "Részletek: ") +
             ".+"},
        {"no database", testServer().replace("dbname=postgres", "dbname=nincs_ilyen"), "",
         data::errc::kCantOpen,
         exactly("Az adatbázis nem létezik a kiszolgálón (" + host +
                 ", port 5432): 'nincs_ilyen'. Az üres adatbázist a kiszolgáló rendszergazdája "
                 "hozza létre (createdb), a táblákat a zendor-db init.")},
        {"no role", db.address("nincs_ilyen_szerepkor"), "", data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló nem engedi be a(z) 'nincs_ilyen_szerepkor' "
                 "szerepkört a(z) '" +
                 db.name() +
                 "' adatbázisba: a szerepkör nem létezik, vagy a kiszolgáló hozzáférési "
                 "szabályai (pg_hba.conf) nem engedik a belépését.")},
        {"no password", db.address(guarded), "", data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló jelszót kér a(z) '" + guarded +
                 "' szerepkörhöz, de jelszó nincs megadva. A jelszót a zendor.ini nem "
                 "tartalmazhatja: a ~/.pgpass fájlba, a PGPASSFILE változó által megnevezett "
                 "fájlba, a szolgáltatásfájlba (service=NÉV) vagy a PGPASSWORD környezeti "
                 "változóba kell írni.")},
        {"wrong password", db.address(guarded), "*:*:*:" + guarded + ":Rossz-" + secret + "\n",
         data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló elutasította a(z) '" + guarded +
                 "' szerepkör bejelentkezését: a jelszó hibás, vagy nincs ilyen szerepkör.")},
        {"no CONNECT right", db.address(locked), "", data::errc::kCantOpen,
         exactly("A(z) '" + locked + "' szerepkörnek nincs joga kapcsolódni a(z) '" + db.name() +
                 "' adatbázishoz (CONNECT).")},
        {"no right on the tables", db.address(stranger), "", data::errc::kGeneric,
         exactly("A(z) '" + stranger +
                 "' szerepkörnek nincs meg minden joga, amely a programnak kell. Hiányzik: "
                 "SELECT a(z) 'Alapegységek' táblán, INSERT a(z) 'Alapegységek' táblán, ") +
             ".*" + exactly("DELETE a(z) 'Seq' táblán, SELECT a(z) 'Bizonylat' táblán, ") + ".*" +
             exactly("UPDATE a(z) 'BizonylatSorszám' táblán.")},
        {"no right on the ledger's tables", db.address(unledgered), "", data::errc::kGeneric,
         exactly(
             "A(z) '" + unledgered +
             "' szerepkörnek nincs meg minden joga, amely a programnak kell. Hiányzik: "
             "SELECT a(z) 'Bizonylat' táblán, INSERT a(z) 'Bizonylat' táblán, SELECT a(z) "
             "'BizonylatTétel' táblán, INSERT a(z) 'BizonylatTétel' táblán, SELECT a(z) "
             "'Készletmozgás' táblán, INSERT a(z) 'Készletmozgás' táblán, SELECT a(z) "
             "'BizonylatNyomtatás' táblán, INSERT a(z) 'BizonylatNyomtatás' táblán, SELECT a(z) "
             "'Tervezet' táblán, INSERT a(z) 'Tervezet' táblán, UPDATE a(z) 'Tervezet' "
             "táblán, DELETE a(z) 'Tervezet' táblán, SELECT a(z) 'TervezetTétel' táblán, "
             "INSERT a(z) 'TervezetTétel' táblán, UPDATE a(z) 'TervezetTétel' táblán, DELETE "
             "a(z) 'TervezetTétel' táblán, SELECT a(z) 'BizonylatSorszám' táblán, INSERT "
             "a(z) 'BizonylatSorszám' táblán, UPDATE a(z) 'BizonylatSorszám' táblán.")},
        {"no tables", empty.address(), "", data::errc::kGeneric,
         exactly("Az adatbázis nem ZENDOR adatbázis: hiányzik az 'Alapegységek' tábla.")},
        {"password in the address", db.address(guarded) + " password=" + secret, "",
         data::errc::kAuth,
         exactly("Az adatbázis-kiszolgáló címében nem állhat jelszó. A jelszót a libpq a "
                 "~/.pgpass fájlból, a PGPASSFILE változó által megnevezett fájlból, a "
                 "szolgáltatásfájlból (service=NÉV) vagy a PGPASSWORD környezeti változóból "
                 "veszi.")},
        {"password in a URI", "postgresql://" + guarded + ":" + secret + "@localhost/x", "",
         data::errc::kAuth, "Az adatbázis-kiszolgáló címében nem állhat jelszó\\..*"},
        {"unreadable address", "host=x password " + secret, "", data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló címe nem értelmezhető (egy szó után hiányzik az "
                 "egyenlőségjel). A cím libpq-kapcsolódási szöveg (például: host=szerver "
                 "dbname=zendor user=iroda) vagy service=NÉV.")},
        {"mistyped keyword", db.address(guarded) + " passwd=" + secret, "", data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló címe nem értelmezhető (ismeretlen kulcsszó: "
                 "„passwd”). A cím libpq-kapcsolódási szöveg (például: host=szerver "
                 "dbname=zendor user=iroda) vagy service=NÉV.")},
        {"missing \"=\"", "host=x dbname zendor", "", data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló címe nem értelmezhető (a(z) „dbname” után hiányzik "
                 "az egyenlőségjel). A cím libpq-kapcsolódási szöveg (például: host=szerver "
                 "dbname=zendor user=iroda) vagy service=NÉV.")},
        {"open quote", "host=x dbname='zendor", "", data::errc::kCantOpen,
         exactly("Az adatbázis-kiszolgáló címe nem értelmezhető (egy idézőjeles érték nincs "
                 "lezárva). A cím libpq-kapcsolódási szöveg (például: host=szerver "
                 "dbname=zendor user=iroda) vagy service=NÉV.")},
        {"unknown service", "service=zendor_nincs_ilyen", "", data::errc::kCantOpen,
         "A kapcsolódási beállítások hibásak: .*zendor_nincs_ilyen.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made before the connection and dropped at the end of the round, so a password given for
        // one case is not there for the next.
        LibpqFiles files(c.passwords);
        const DbError e = openError(c.address);
        EXPECT_EQ(e.number(), c.number);
        // The anchors ask for the whole text. A dot does not match a line break, so details taken
        // over from libpq have to arrive on a single line.
        EXPECT_TRUE(QRegularExpression("^" + c.description + "$").match(e.description()).hasMatch())
            << e.description().toStdString();
        // Holds for every case, whether the password stood in the address, stood in the file or
        // was not given at all.
        EXPECT_FALSE(e.description().contains(secret));
    }
}

TEST(ServerStoreTest, ConnectsThroughAServiceWithThePasswordInLibpqsOwnFile) {
    ServerDatabase server;
    const QString role = server.db.createRole("iroda", "Iroda-Jelszo-1");
    // The grant covers the tables that exist at this moment, so it has to come after the database
    // was prepared.
    server.db.rows("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " +
                   role);
    LibpqFiles files("*:*:*:" + role + ":Iroda-Jelszo-1\n");
    // The address is a row of key=value words, and a service file wants one on each line, so
    // replacing the blanks is enough. That works as long as no value contains a blank itself.
    files.write("pg_service.conf",
                "[zendor_proba]\n" + server.db.address(role).replace(' ', '\n') + "\n");
    // Neither host, role nor password is in the address. All of them come from the two files,
    // which is how an installation keeps them out of zendor.ini.
    Program program("service=zendor_proba");
    // The server's own answer proves that the role of the service entry logged in, not the account
    // the test runs under.
    EXPECT_EQ(program.rows("select current_user"), QStringList{role});
}

// A password file that others may read is passed over by libpq, which
// says so on standard error only: the program's message says it too.
TEST(ServerStoreTest, APasswordFileOpenToOthersIsNamedInTheMessage) {
    ServerDatabase server;
    const QString role = server.db.createRole("jelszavas", "Jelszo-77");
    // Written with owner-only rights first; the next step opens it to others on purpose.
    LibpqFiles files("*:*:*:" + role + ":Jelszo-77\n");
    const QString pgpass = files.path("pgpass");
    // Read and write for the owner, read for the group and for others: 6, 4 and 4, the 0644 that
    // the message quotes.
    QFile(pgpass).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                 QFile::ReadOther);
    const DbError e = openError(server.db.address(role));
    // The text starts as the one for a missing password, for that is all the server sees. Only its
    // end tells that a password file exists and why it was ignored, along with the command that
    // closes it.
    EXPECT_TRUE(e.description().endsWith(" kell írni. A libpq nem olvassa a(z) " + pgpass +
                                         " jelszófájlt, mert mások is hozzáférnek (jogai: 0644); "
                                         "csak a tulajdonosa olvashatja: chmod 600 " +
                                         pgpass))
        << e.description().toStdString();
    // Closed to others, the file is read: the login passes (the role has
    // no right on the tables yet).
    QFile(pgpass).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Getting as far as the rights check proves that the password was now read and accepted.
    EXPECT_TRUE(openError(server.db.address(role))
                    .description()
                    .startsWith("A(z) '" + role + "' szerepkörnek nincs meg minden joga"));
}

// A listener on the loopback that answers libpq's request for encryption
// with yes and then says nothing, as a server would whose certificate libpq
// is about to check.
class EncryptingListener {
  public:
    // Binds to port 0, which the zeroed address leaves in place, so the system picks a free port
    // and getsockname reads back which. Several test runs can thus share a machine. The thread is
    // started last, when the socket is already listening, so a client may connect as soon as the
    // constructor returns.
    EncryptingListener() : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(m_socket, 8), 0);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
        // The port is kept in network byte order in the address and has to be turned round before
        // it is printed into a connection string.
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            // Accepted connections stay open until the thread ends. Closing one right after the
            // answer would look like a server that dropped the connection, which is a different
            // failure from the one wanted.
            std::vector<int> clients;
            while (!m_stop) {
                pollfd p{m_socket, POLLIN, 0};
                // The wait is limited to 50 ms so that the loop looks at m_stop again even when
                // nobody connects.
                if (::poll(&p, 1, 50) == 1) {
                    const int client = ::accept(m_socket, nullptr, nullptr);
                    char request[8];
                    // libpq's request for encryption is eight bytes long, and the single letter S
                    // is the server's consent. From then on the next step, checking the
                    // certificate, is up to libpq.
                    if (client >= 0 && ::read(client, request, sizeof request) == 8 &&
                        ::write(client, "S", 1) == 1) {
                        clients.push_back(client);
                    }
                }
            }
            for (const int c : clients) {
                ::close(c);
            }
        });
    }
    ~EncryptingListener() {
        // The flag must be set before the join, or the loop would go on and the join would not
        // return. The socket is closed after that, because until then the thread still polls it.
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    int port() const { return m_port; }

  private:
    int m_socket;
    int m_port = 0;
    // Written by the destructor's thread and read by the listener's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A certificate that cannot be checked is no server that is not running.
TEST(ServerStoreTest, ACertificateFailureIsNotCalledAServerThatIsNotRunning) {
    EncryptingListener listener;
    // An empty password file and service file, so that the machine's own play no part in the
    // result.
    LibpqFiles files("");
    const QString port = QString::number(listener.port());
    // verify-full demands a root certificate, and the file named here does not exist. Since the
    // listener stays silent after its S, connect_timeout puts a limit on the attempt in case libpq
    // should wait for it.
    const DbError e = openError("host=127.0.0.1 port=" + port +
                                " dbname=zendor user=iroda sslmode=verify-full "
                                "sslrootcert=/nincs/ilyen/root.crt connect_timeout=5");
    // The number is the same as for a server that cannot be reached, so the text alone tells the
    // user which of the two it is.
    EXPECT_EQ(e.number(), data::errc::kCantOpen);
    EXPECT_TRUE(e.description().startsWith(
        "Az adatbázis-kiszolgáló tanúsítványa nem fogadható el, vagy az ellenőrzéséhez "
        "szükséges fájl hiányzik (127.0.0.1, port " +
        port +
        "): a kapcsolat nem jött létre. Ellenőrizze a cím sslmode és sslrootcert beállítását "
        "és a kiszolgáló tanúsítványát. Részletek: "))
        << e.description().toStdString();
    // "fut-e" is from the advice to see whether the server is running, which would send the user
    // looking in the wrong place.
    EXPECT_FALSE(e.description().contains("fut-e"));
}

TEST(ServerStoreTest, ServerRefusalsCarryTheProgramsNumbersAndHungarianDescriptions) {
    ServerDatabase server(true);
    Program program(server.db.address());
    struct Case {
        QString sql;
        QVariantList params;
        // What the statement was meant to do is passed along with it, as the program does for its
        // own statements.
        Operation op;
        int number;
        QString description;  // a regular expression for the whole text
    };
    // The key column is NOT NULL, so an empty key breaks a constraint. EGYSEG is a 32-bit integer:
    // "egy" is no number, and 2 to the 40th, 1099511627776, is beyond its largest value,
    // 2147483647. Both give number 20. A table that does not exist falls under the general error,
    // with the server's text in it.
    const QList<Case> cases = {
        {"INSERT INTO Alapegységek VALUES (?, ?)",
         {QVariant(), "kg"},
         Operation::Insert,
         data::errc::kConstraint,
         "Egy kötelező mező nincs kitöltve\\."},
        {"UPDATE Alapanyag SET EGYSEG = ? WHERE A_ID = 0",
         {"egy"},
         Operation::Update,
         20,
         "Egy érték nem tárolható a mezőjében: a típusa vagy a nagysága nem megfelelő\\. "
         "\\(.+\\)"},
        {"UPDATE Alapanyag SET EGYSEG = ? WHERE A_ID = 0",
         {qint64(1) << 40},
         Operation::Update,
         20,
         "Egy érték nem tárolható a mezőjében: .+"},
        {"SELECT * FROM nincs_ilyen_tabla",
         {},
         Operation::Read,
         data::errc::kGeneric,
         "Adatbázishiba: .+nincs_ilyen_tabla.+"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.sql.toStdString());
        const DbError e = failureOf([&] { program.db->execute(t.sql, t.params, t.op); });
        EXPECT_EQ(e.number(), t.number);
        EXPECT_TRUE(QRegularExpression("^" + t.description + "$").match(e.description()).hasMatch())
            << e.description().toStdString();
    }
    // A role that may read but not write: the program's number for a
    // refused right, naming the role.
    const QString reader = server.db.createRole("olvaso");
    // All four rights are given at first, because the start-up checks turn away a role that lacks
    // one. INSERT is taken back after the connection stands, so the refusal comes from the
    // statement itself.
    server.db.rows("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " +
                   reader);
    Program asReader(server.db.address(reader));
    // Takes effect for the session that is already open, since the server checks rights as each
    // statement runs.
    server.db.rows("REVOKE INSERT ON alapegységek FROM " + reader);
    const DbError refused = failureOf([&] {
        asReader.db->execute("INSERT INTO Alapegységek VALUES (?, ?)", {99, "x"});
    });
    EXPECT_EQ(refused.number(), data::errc::kAuth);
    EXPECT_TRUE(refused.description().startsWith(
        "A(z) '" + reader +
        "' szerepkörnek nincs joga ehhez a művelethez az adatbázis-kiszolgálón. ("))
        << refused.description().toStdString();
}

TEST(ServerStoreTest, ARowAnotherWorkstationLocksIsRefusedAfterTheWait) {
    ServerDatabase server;
    // A wait of 100 ms in place of the default 750, to keep the test short.
    Program program(server.db.address(), 100);
    ServerSession other(server.db.address());
    // The transaction stays open, so the row lock taken by the UPDATE lasts until the COMMIT
    // further down.
    other.run("BEGIN");
    other.run("UPDATE alapegységek SET egyseg = 'kilogramm' WHERE e_id = 1");
    // The same row as the other session changed. The statement waits for the lock, gives up after
    // the set time and is reported as busy, with no trace of the server's own wording.
    const DbError e = failureOf(
        [&] { program.db->execute("UPDATE Alapegységek SET EGYSEG = ? WHERE E_ID = 1", {"kg!"}); });
    EXPECT_EQ(e.number(), data::errc::kBusy);
    EXPECT_EQ(e.description(),
              "A módosítandó adatokat egy másik munkaállomás zárolja. Próbálja újra egy kis idő "
              "múlva.");
    other.run("COMMIT");
    // With the lock gone the same statement passes and reports one changed row, so the earlier
    // refusal did not harm the connection. The last write wins: the other session's 'kilogramm' is
    // replaced.
    EXPECT_EQ(program.db->execute("UPDATE Alapegységek SET EGYSEG = ? WHERE E_ID = 1", {"kg!"}), 1);
    EXPECT_EQ(server.db.scalar("SELECT egyseg FROM alapegységek WHERE e_id = 1"), "kg!");
}

// Columns another program adds or drops while a workstation is connected
// (an upgrade): a read the workstation prepared before is refused once with
// a message saying why, and the next try reads the table as it now is. A
// statement whose result brings its own shape is prepared anew at once.
TEST(ServerStoreTest, ATableWhoseColumnsChangedMeanwhileIsReadAnewAtTheNextTry) {
    ServerDatabase server(true);
    Program program(server.db.address());
    // The star is what makes this statement sensitive: its result takes the shape the table had
    // when it was prepared.
    const QString sql = "select * from Alapegységek order by e_id";
    // Running the query once has it prepared on this connection before the columns change; a first
    // run after the change would meet no refusal.
    const QStringList before = program.rows(sql);
    ASSERT_FALSE(before.isEmpty());
    // Prepared before the change as well. It writes the value the row already has, so the rows in
    // "before" stay valid for the comparisons below.
    EXPECT_EQ(program.db->execute("UPDATE Alapegységek SET EGYSEG = ? WHERE E_ID = ?", {"kg", 1}),
              1);
    ServerSession other(server.db.address());
    const QString refusal =
        "Egy másik program időközben megváltoztatta az adatbázis egy táblájának oszlopait "
        "(például frissítette az adatbázist), ezért a művelet nem hajtható végre. Próbálja újra.";
    // A column added without a default is NULL in the existing rows, so "1|kg" is expected to turn
    // into "1|kg|NULL".
    QStringList widened;
    for (const QString& r : before) {
        widened << r + "|NULL";
    }
    // The second round starts from the result of the first: dropping the added column brings back
    // the original shape, and hence the original rows.
    for (const char* change : {"ADD COLUMN proba integer", "DROP COLUMN proba"}) {
        SCOPED_TRACE(change);
        other.run(QString("ALTER TABLE alapegységek ") + change);
        // The server will not run a prepared statement whose result columns have changed. The
        // program passes this on as a refusal and does not hand over rows of a shape its caller
        // did not expect.
        const DbError e = failureOf([&] { program.rows(sql); });
        EXPECT_EQ(e.number(), data::errc::kGeneric);
        EXPECT_EQ(e.description(), refusal);
        EXPECT_EQ(program.rows(sql), QString(change).startsWith("ADD") ? widened : before);
        // An UPDATE without a result has no columns that could differ, so the server plans it anew
        // and the user notices nothing.
        EXPECT_EQ(
            program.db->execute("UPDATE Alapegységek SET EGYSEG = ? WHERE E_ID = ?", {"kg", 1}), 1);
    }
}

TEST(ServerStoreTest, ACommitAfterAFailedStatementIsRefusedAndSavesNothing) {
    ServerDatabase server;
    Program program(server.db.address());
    {
        data::Transaction t(*program.db);
        program.db->execute("INSERT INTO Alapegységek VALUES (?, ?)", {100, "új"});
        // The second row repeats key 100. After such an error PostgreSQL puts the whole
        // transaction in a failed state, in which it accepts nothing but its end.
        EXPECT_EQ(failureOf([&] {
                      program.db->execute("INSERT INTO Alapegységek VALUES (?, ?)", {100, "új"});
                  }).number(),
                  data::errc::kConstraint);
        // The server answers a COMMIT in that state by rolling back and does not call it an error.
        // Taken at face value, the user would believe the rows were saved, so commit() has to
        // throw.
        EXPECT_EQ(failureOf([&] { t.commit(); }).description(),
                  "A tranzakciót az adatbázis-kiszolgáló visszavonta egy korábbi hiba miatt; semmi "
                  "sem került mentésre.");
    }
    // Read after the block, when the transaction object is gone, so the connection is ready for
    // the next action.
    EXPECT_FALSE(program.db->inTransaction());
    // Counted from another connection. Key 100 is not there, although its first insert had been
    // accepted.
    EXPECT_EQ(server.db.scalar("SELECT count(*) FROM alapegységek WHERE e_id = 100"), "0");
}

TEST(ServerStoreTest, AnEndedSessionIsReportedOnceAndTheNextActionReconnects) {
    ServerDatabase server;
    Program program(server.db.address());
    const QString insert = "INSERT INTO Alapegységek VALUES (?, ?)";
    // Besides adding a row, this leaves the insert prepared on the first connection; the prepared
    // form is lost along with the session.
    program.db->execute(insert, {100, "egy"}, Operation::Insert);
    endSession(program.backendPid());
    // This statement finds the session ended. It is reported and not repeated silently, since
    // after a break the program could not tell in general whether a write had taken effect.
    const DbError e = failureOf([&] {
        program.db->execute(insert, {101, "kettő"}, Operation::Insert);
    });
    EXPECT_EQ(e.number(), 10);
    EXPECT_EQ(e.description(), kLost);
    // The same statement, prepared again on the new connection.
    program.db->execute(insert, {101, "kettő"}, Operation::Insert);
    // Both rows are there once. Had the refused insert been carried out after all, repeating it
    // would have broken the key.
    EXPECT_EQ(server.db.rows("SELECT e_id, egyseg FROM alapegységek WHERE e_id >= 100 ORDER BY 1"),
              (QStringList{"100|egy", "101|kettő"}));
}

// The message says what the lost connection interrupted: a reading leaves
// nothing to repeat and no typing to speak of, a deletion may be repeated.
TEST(ServerStoreTest, ALostConnectionIsWordedForTheActionItInterrupted) {
    ServerDatabase server;
    Program program(server.db.address());
    // The row that all three cases work on. It has to survive the refused deletion, as the last
    // check confirms.
    program.db->execute("INSERT INTO Alapegységek VALUES (?, ?)", {100, "egy"});
    // The cases run in this order on one connection. Each one begins with backendPid(), which is
    // the action that reconnects after the loss the previous case reported.
    const struct {
        const char* action;
        std::function<void()> run;
        QString said;
    } cases[] = {
        {"a reading",
         [&] {
             endSession(program.backendPid());
             program.rows("SELECT egyseg FROM Alapegységek WHERE e_id = ?", {100});
         },
         "A kapcsolat megszakadt az adatbázis-kiszolgálóval, ezért az adatok olvasása nem "
         "fejeződött be. A program a következő műveletnél újra kapcsolódik."},
        {"a deletion",
         [&] {
             // The session ends before the DELETE is sent, so the row stays and the message can
             // offer to repeat the deletion.
             endSession(program.backendPid());
             program.db->execute("DELETE FROM Alapegységek WHERE e_id = ?", {100},
                                 Operation::Delete);
         },
         "A kapcsolat megszakadt az adatbázis-kiszolgálóval, ezért a törlés nem fejeződött be. "
         "A program a következő műveletnél újra kapcsolódik, a törlés akkor megismételhető."},
        {"a reading inside a save",
         [&] {
             // The transaction is opened first, so the read belongs to a save. The message then
             // has to speak of the typed data, although the interrupted statement was only a
             // SELECT.
             data::Transaction t(*program.db);
             endSession(program.backendPid());
             program.rows("SELECT egyseg FROM Alapegységek WHERE e_id = ?", {100});
         },
         kLost},
    };
    for (const auto& c : cases) {
        const DbError e = failureOf(c.run);
        EXPECT_EQ(e.number(), 10) << c.action;
        EXPECT_EQ(e.description(), c.said) << c.action;
    }
    // The deletion that was reported as unfinished did in fact not happen.
    EXPECT_EQ(server.db.scalar("SELECT count(*) FROM alapegységek WHERE e_id = 100"), "1");
}

// A whole table's rows are read in binary as they come: the rows, in key
// order, with the exact values; a server silent in the middle of them is
// given up in the set time, and one that ended the session is told as a
// reading; the next action connects again.
TEST(ServerStoreTest, AWholeTableIsReadExactlyAndAServerSilentMeanwhileIsGivenUp) {
    ServerDatabase server;
    // Built by hand and not through Program, because the server timeout has to be set before the
    // connection is opened and Program sets only the wait for locks.
    data::Workspace workspace{"ZENDOR", "admin", ""};
    workspace.setServerTimeoutMs(1000);
    const auto db = workspace.openServer(server.db.address());
    // Rows given out of key order, with values that a careless conversion would change: accented
    // names, a NULL and an empty memo, a line break, a very large and a very small number, 0.1,
    // which has no exact binary form, and a negative zero. The zero is cast from text because a
    // plain -0 is an integer and loses its sign.
    db->execute(
        "INSERT INTO Alapanyag (A_ID, NEV, EGYSEG, KESZLET, AFA_KAT, MEMO) VALUES "
        "(3, 'Őrölt paprika', NULL, 0.1, -2.5e-300, 'két\nsor'), "
        "(1, 'cukor', 1, 1e308, 0, ''), (2, 'Ánizs', 9, CAST('-0' AS float8), 27, NULL)");
    db->execute("UPDATE Alapanyag SET NEV = 'Cukor' WHERE A_ID = 1");  // rewritten: last on disk
    // Without an order of its own (then in the order the server keeps them)
    // and with one; closed by a semicolon, ended by a comment, with a row
    // lock.
    const QList<QVariantList> all = {
        {qlonglong(1), "Cukor", qlonglong(1), 1e308, 0.0, ""},
        {qlonglong(2), "Ánizs", qlonglong(9), -0.0, 27.0, QVariant()},
        {qlonglong(3), "Őrölt paprika", QVariant(), 0.1, -2.5e-300, "két\nsor"}};
    const QString columns = "select A_ID, NEV, EGYSEG, KESZLET, AFA_KAT, MEMO from Alapanyag";
    // Sorts by the key in the first column. Without ORDER BY the rows come as the server keeps
    // them, so the variants can be compared with one expected list only after sorting.
    const auto byKey = [](QList<QVariantList> rows) {
        std::sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
            return a[0].toLongLong() < b[0].toLongLong();
        });
        return rows;
    };
    // The variants check that whatever way the reading is sent keeps the statement valid when it
    // ends in a semicolon or a comment, or when it locks its rows.
    for (const QString& sql :
         {columns, columns + ";", columns + " -- a comment", columns + " where A_ID > 0",
          columns + " order by 1", columns + " order by 1 for update"}) {
        QList<QVariantList> read;
        // One way hands over row by row and the other collects a list; both have to deliver the
        // same values.
        db->forEachRow(sql, {}, [&](const QVariantList& row) { read << row; });
        EXPECT_EQ(byKey(read), all) << qPrintable(sql);
        EXPECT_EQ(byKey(db->rows(sql)), all) << qPrintable(sql);
    }
    // A double's sign and every bit, not only its value.
    const QVariant negativeZero = byKey(db->rows(columns)).value(1).value(3);
    EXPECT_TRUE(std::signbit(negativeZero.toDouble()));
    // SHOW is no SELECT, yet it has to give its row through the same call. Its answer also
    // confirms the encoding that the accented texts rely on.
    EXPECT_EQ(db->rows("SHOW client_encoding"), (QList<QVariantList>{{"UTF8"}}));
    // Many rows: the stream comes in many messages.
    const QList<QVariantList> many = db->rows(
        "select n, n * 0.1::float8, repeat('ő', n % 50) from generate_series(1, 100000) as n");
    ASSERT_EQ(many.size(), 100000);
    EXPECT_EQ(many[99999], (QVariantList{qlonglong(100000), 100000 * 0.1, QString()}));
    EXPECT_EQ(many[48], (QVariantList{qlonglong(49), 49 * 0.1, QString(49, QChar(u'ő'))}));
    // A record set puts the rows in key order even though the query names none: row 1, rewritten
    // last, still comes first.
    auto rs = db->openRecordset("select * from Alapanyag");
    QStringList keys;
    for (; !rs->eof(); rs->moveNext()) {
        keys << rs->field(0).toString();
    }
    EXPECT_EQ(keys, (QStringList{"1", "2", "3"}));
    // Rows 1 and 2 pass at once and the third sleeps for 5 seconds, longer than the 1000 ms
    // allowed, so the silence falls into the middle of a reading. The cast to text is there
    // because pg_sleep has no value of its own to return.
    const DbError silent = failureOf([&] {
        db->rows(
            "SELECT n, pg_sleep(CASE WHEN n = 3 THEN 5 ELSE 0 END)::text FROM "
            "generate_series(1, 5) AS n");
    });
    EXPECT_EQ(silent.number(), data::errc::kConnectionLost);
    // The "1 másodperc" is the timeout set above, turned into seconds.
    EXPECT_EQ(silent.description(),
              "Az adatbázis-kiszolgáló 1 másodperc alatt sem válaszolt, ezért a program "
              "megszakította az adatok olvasását. A program a következő műveletnél újra "
              "kapcsolódik.");
    // The first action after the broken reading, so it connects again. The pid is that of the new
    // session, which is then ended in its turn.
    const QString pid = db->rows("SELECT pg_backend_pid()").value(0).value(0).toString();
    endSession(pid);
    const DbError ended = failureOf([&] { db->rows("select * from Alapanyag"); });
    // An ended session is worded differently from a silent one, though both are losses during a
    // reading.
    EXPECT_EQ(ended.description(),
              "A kapcsolat megszakadt az adatbázis-kiszolgálóval, ezért az adatok olvasása nem "
              "fejeződött be. A program a következő műveletnél újra kapcsolódik.");
    // Connected for the third time, and the three rows are unharmed.
    EXPECT_EQ(db->rows("select count(*) from Alapanyag").value(0).value(0).toInt(), 3);
}

TEST(ServerStoreTest, ATransactionCutOffWritesNothingAndNothingRunsUntilItIsRolledBack) {
    ServerDatabase server;
    Program program(server.db.address());
    const QString insert = "INSERT INTO Alapegységek VALUES (?, ?)";
    {
        // The block limits the transaction's life, so the rollback is done before the checks that
        // follow it.
        data::Transaction t(*program.db);
        program.db->execute(insert, {100, "egy"});
        // Asking for the pid belongs to the transaction as well; the session that holds key 100
        // uncommitted is the one that ends.
        endSession(program.backendPid());
        EXPECT_EQ(failureOf([&] {
                      program.db->execute(insert, {101, "kettő"});
                  }).description(),
                  kLost);
        // Not on a new connection as if the transaction went on.
        EXPECT_EQ(failureOf([&] {
                      program.db->execute(insert, {102, "három"});
                  }).description(),
                  kLost);
        // The commit must fail too, or the caller would take the save for done.
        EXPECT_EQ(failureOf([&] { t.commit(); }).description(), kLost);
    }
    EXPECT_FALSE(program.db->inTransaction());
    // None of the three keys arrived: the server dropped the first with its session, and the other
    // two were not sent on.
    EXPECT_EQ(server.db.scalar("SELECT count(*) FROM alapegységek WHERE e_id >= 100"), "0");
    // Once the old transaction has ended, a new one may reconnect, and its row is then the single
    // one from key 100 upwards.
    data::Transaction again(*program.db);
    program.db->execute(insert, {103, "négy"});
    again.commit();
    EXPECT_EQ(server.db.rows("SELECT e_id FROM alapegységek WHERE e_id >= 100"),
              QStringList{"103"});
}

TEST(ServerStoreTest, AStoppedServerIsReportedUntilItIsBackAndThenTheActionSucceeds) {
    // A cluster of its own, because stopping the shared test server would break the other tests.
    PgCluster cluster;
    serverRows(cluster.address(), "CREATE DATABASE z");
    data::createServerDatabase(cluster.address("z"), false);
    Program program(cluster.address("z"));
    const QString insert = "INSERT INTO Alapegységek VALUES (?, ?)";
    program.db->execute(insert, {100, "egy"});
    // A stopped server ends its sessions, so the program's first statement after this meets a
    // broken connection and the second one a server that does not answer.
    cluster.stop();
    // The session the server ended, then a server that is not there.
    EXPECT_EQ(failureOf([&] { program.db->execute(insert, {101, "kettő"}); }).description(), kLost);
    // Now the program tries to reconnect and fails. The message puts the cause, in the words of a
    // failed start-up, between the news of the loss and the promise to try again.
    const DbError away = failureOf([&] { program.db->execute(insert, {101, "kettő"}); });
    EXPECT_EQ(away.number(), 10);
    EXPECT_TRUE(away.description().startsWith(
        "A kapcsolat megszakadt az adatbázis-kiszolgálóval, és újra kapcsolódni sem sikerült: Az "
        "adatbázis-kiszolgáló nem érhető el ("))
        << away.description().toStdString();
    EXPECT_TRUE(away.description().endsWith(
        " A beírt adatok az ablakban maradtak; a program a következő műveletnél ismét "
        "megpróbál kapcsolódni."));
    // The program keeps the address it was opened with, so the cluster has to come back at the
    // same one.
    cluster.start();
    program.db->execute(insert, {101, "kettő"});
    // Key 100 was committed before the stop and is still there; 101 is stored once, by the attempt
    // that succeeded.
    EXPECT_EQ(serverRows(cluster.address("z"),
                         "SELECT e_id FROM alapegységek WHERE e_id >= 100 ORDER BY 1"),
              (QStringList{"100", "101"}));
}

// The tables as init makes them: names as an unquoted name folds (ASCII
// letters only), the columns' types, the keys the only NOT NULLs, the bill of
// materials' references, the Hungarian collation on the name columns.
TEST(ServerStoreTest, InitMakesTheTablesWithTheTypesTheProgramsValuesNeed) {
    ServerDatabase server;
    // Begins with the type of the name column, since the lists below put "b_nev " in front of it.
    // The collation appears on that column alone.
    const QString partner =
        "text magyar,b_irszam text,b_cim text,b_irszam2 text,b_cim2 text,b_adoszam text,b_bank "
        "text,b_bankszamlaszam text,b_telefon text,b_fax text,b_kapcsolattarto text";
    // Each line is "table: column type", followed by the collation where the column has one of its
    // own, and by "key" where NULL is refused. "alapanyagÁrak" shows the folding: the leading A
    // becomes small, while the accented Á stays as it was.
    const QStringList expected = {
        "alapegységek: e_id integer key,egyseg text magyar",
        "alapanyag: a_id integer key,nev text magyar,extra_attr text,egyseg integer,keszlet "
        "double precision,min_keszlet double precision,vtsz text,afa_kat double precision,memo "
        "text,sarzsos integer",
        "csomagoló: cs_id integer key,description text magyar,memo text,t_egyseg "
        "integer,t_mennyiseg double precision,egyseg integer,keszlet double "
        "precision,min_keszlet double precision,sarzsos integer",
        "késztermék: k_id integer key,nev text magyar,extra_attr text,egyseg integer,keszlet "
        "double precision,vtsz text,afa_kat double precision,memo text,ar double precision,ar2 "
        "double precision,ar3 double precision,ar4 double precision,ar5 double precision,"
        "eltarthatosag integer",
        "beszállítók: b_id integer key,b_nev " + partner,
        "megrendelők: m_id integer key,b_nev " + partner,
        "alapanyagÁrak: ar_id integer key,a_id integer,b_id integer,ar double precision",
        "késztermékalapanyag: ka_id integer key,k_id integer,a_id integer,mennyiseg double "
        "precision",
        "késztermékcsomagoló: kcs_id integer key,k_id integer,cs_id integer,mennyiseg double "
        "precision",
        "seq: table text key,last_id integer",
        "bizonylat: biz_id integer key,tipus text,szam text,ev integer,sorszam integer,datum "
        "text,b_id integer,partner_szam text,atvevo text,megjegyzes text,storno_biz_id "
        "integer,rogzitette text,rogzitve text",
        "bizonylattétel: bt_id integer key,biz_id integer,tetel_tipus text,tetel_id "
        "integer,mennyiseg double precision,egysegar double precision,afa_kat double "
        "precision,sarzs text,lejarat text,tervezett double precision",
        "készletmozgás: km_id integer key,biz_id integer,bt_id integer,tetel_tipus "
        "text,tetel_id integer,mennyiseg double precision,keszlet_utana double precision",
        "tervezet: tz_id integer key,tipus text,szam text,ev integer,sorszam integer,datum "
        "text,b_id integer,partner_szam text,atvevo text,megjegyzes text,storno_biz_id "
        "integer,rogzitette text,rogzitve text",
        "tervezettétel: tt_id integer key,tz_id integer,tetel_tipus text,tetel_id "
        "integer,mennyiseg double precision,egysegar double precision,afa_kat double "
        "precision,sarzs text,lejarat text",
        "bizonylatsorszám: tipus text,ev integer,utolso integer",
        "bizonylatnyomtatás: bny_id integer key,biz_id integer,nyomtatva text,nyomtatta text",
    };
    QStringList described;
    // The tables come from the server's catalogue, and the array merely puts them in the order of
    // the list above. A table not named in it has no position and is sorted to the end, so an
    // unexpected one makes the comparison fail and is not overlooked.
    for (const QString& table :
         server.db.rows("SELECT relname FROM pg_class WHERE relkind = 'r' AND relnamespace = "
                        "'public'::regnamespace ORDER BY array_position($1::text[], relname::text)",
                        {"{alapegységek,alapanyag,csomagoló,késztermék,beszállítók,megrendelők,"
                         "alapanyagÁrak,késztermékalapanyag,késztermékcsomagoló,seq,bizonylat,"
                         "bizonylattétel,készletmozgás,tervezet,tervezettétel,bizonylatsorszám,"
                         "bizonylatnyomtatás}"})) {
        // collation_name is NULL for a column with the default collation, so nothing is printed
        // there. The word "key" stands for NOT NULL; bizonylatsorszám has none, so its three
        // columns may be NULL as far as the server is concerned.
        described << table + ": " +
                         server.db
                             .rows(
                                 "SELECT c.column_name || ' ' || c.data_type || CASE WHEN "
                                 "c.collation_name IS NOT NULL THEN ' ' || c.collation_name "
                                 "ELSE '' END || CASE WHEN c.is_nullable = 'NO' THEN ' key' "
                                 "ELSE '' END FROM information_schema.columns c WHERE "
                                 "c.table_name = $1 ORDER BY c.ordinal_position",
                                 {table})
                             .join(',');
    }
    EXPECT_EQ(described, expected);
    // The letter a is PostgreSQL's code for NO ACTION on delete. The references are the same ten
    // that a SQLite file has. conkey[1] takes the first column of a constraint, which is enough
    // for keys of one column.
    EXPECT_EQ(
        server.db.rows("SELECT f.relname || '.' || a.attname || ' -> ' || t.relname || ' ' || "
                       "c.confdeltype::text FROM pg_constraint c JOIN pg_class f ON f.oid = "
                       "c.conrelid JOIN pg_class t ON t.oid = c.confrelid JOIN pg_attribute a ON "
                       "a.attrelid = c.conrelid AND a.attnum = c.conkey[1] WHERE c.contype = 'f' "
                       "ORDER BY 1"),
        (QStringList{
            "bizonylat.storno_biz_id -> bizonylat a", "bizonylatnyomtatás.biz_id -> bizonylat a",
            "bizonylattétel.biz_id -> bizonylat a", "készletmozgás.biz_id -> bizonylat a",
            "készletmozgás.bt_id -> bizonylattétel a", "késztermékalapanyag.a_id -> alapanyag a",
            "késztermékalapanyag.k_id -> késztermék a", "késztermékcsomagoló.cs_id -> csomagoló a",
            "késztermékcsomagoló.k_id -> késztermék a", "tervezettétel.tz_id -> tervezet a"}));
    // ks-level2 compares letters and accents but not case. The collation has to be
    // non-deterministic, the 0 at the end, or strings differing in case alone would still count as
    // different.
    EXPECT_EQ(server.db.rows("SELECT colliculocale, collisdeterministic FROM pg_collation WHERE "
                             "collname = 'magyar'"),
              QStringList{"hu-HU-u-ks-level2|0"});
    // The rule's reason: the schema's own spelling, quoted, names nothing here.
    Program program(server.db.address());
    // Quoted, a name is taken as written, and the table is called "késztermék" with a small k.
    // Statements therefore use names without quotes, or quoted in the folded form.
    EXPECT_THROW(program.db->openRecordset("select * from \"Késztermék\""), DbError);
    EXPECT_EQ(program.rows("select LAST_ID from SEQ where \"table\" = 'Alapanyag'"),
              QStringList{"0"})
        << "an unquoted name in any ASCII case and a folded quoted one resolve";
}

// init --grant gives the workstations' role the four rights the program
// needs on every table, and nothing more; a role's name is never SQL.
TEST(ServerStoreTest, AGrantGivesTheWorkstationsRoleTheFourRightsAndNoMore) {
    PgDatabase db;
    // The role is made before the tables, because createServerDatabase grants to it and refuses a
    // name the server does not know.
    const QString office = db.createRole("iroda");
    data::createServerDatabase(db.address(), false, office);
    QStringList rights;
    // The order by oid follows the creation of the tables, so the ten of the schema come before
    // the seven of the ledger in the expected list.
    for (const QString& table :
         db.rows("SELECT relname FROM pg_class WHERE relkind = 'r' AND relnamespace = "
                 "'public'::regnamespace ORDER BY oid")) {
        // Asks for seven rights, three more than the program needs, so that a right too many would
        // show up as well. The ordinality keeps them in the order of the array, and quote_ident is
        // needed for "alapanyagÁrak", whose capital letter would not be found otherwise.
        rights << db.scalar(
            "SELECT string_agg(p, ',' ORDER BY n) FROM unnest(ARRAY['SELECT', "
            "'INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', "
            "'TRIGGER']) WITH ORDINALITY AS x(p, n) WHERE "
            "has_table_privilege($1, to_regclass(quote_ident($2)), p)",
            {office, table});
    }
    // The ledger's posted documents, moves and prints are only ever
    // inserted; its counters never deleted.
    EXPECT_EQ(rights, QStringList(10, "SELECT,INSERT,UPDATE,DELETE") +
                          (QStringList{"SELECT,INSERT", "SELECT,INSERT", "SELECT,INSERT",
                                       "SELECT,INSERT", "SELECT,INSERT,UPDATE,DELETE",
                                       "SELECT,INSERT,UPDATE,DELETE", "SELECT,INSERT,UPDATE"}));
    // Ties the grant to the start-up checks: what init gives is enough for the program to open the
    // database.
    EXPECT_NO_THROW(Program(db.address(office)));
    // A name that would end the statement is a name, of no role.
    PgDatabase other;
    // The name contains a quote that would close an identifier and a statement to follow it. It
    // has to come back in the message as a role that does not exist.
    const DbError e = failureOf([&] {
        data::createServerDatabase(other.address(), false, "x\", PUBLIC; DROP TABLE seq; --");
    });
    EXPECT_EQ(e.description(),
              "A(z) 'x\", PUBLIC; DROP TABLE seq; --' szerepkör nem létezik a kiszolgálón; a "
              "kiszolgáló rendszergazdája hozza létre (createuser).");
    // A refused role leaves the database without any table, so init can simply be run again with
    // the right name.
    EXPECT_EQ(other.scalar("SELECT count(*) FROM pg_class WHERE relnamespace = "
                           "'public'::regnamespace"),
              "0");
    // A database that holds tables is not prepared again.
    const DbError again = failureOf([&] { data::createServerDatabase(db.address(), false); });
    EXPECT_EQ(again.description(),
              "A(z) '" + db.name() +
                  "' adatbázis nem üres, táblák vannak benne; a ZENDOR táblái csak üres "
                  "adatbázisban hozhatók létre.");
}

// Each check made before the first window names what is wrong, the role's
// rights before the tables, the tables before the order of the names; and
// what the checks read is no answer once the program works on.
TEST(ServerStoreTest, StartUpChecksNameWhatIsWrongWithTheDatabase) {
    // Finds the definition of Megrendelők, whose column names are quoted in the messages below.
    // The pointer is kept past the loop and checked before it is used.
    const data::TableDef* customers = nullptr;
    for (const data::TableDef& t : data::schemaTables()) {
        customers = t.name == "Megrendelők" ? &t : customers;
    }
    ASSERT_NE(customers, nullptr);
    const QString columns = customers->columnNames().join(", ");
    struct Case {
        const char* what;
        QStringList sql;  // run on the prepared database as its owner
        bool asRole;      // opened as a role with the four rights on every table
        QString description;
    };
    // An added column counts as a wrong order, because the list must match to its end. The last
    // case has two faults at once: the report names the missing right and not the missing table,
    // which shows what is checked first. The role holds USAGE through PUBLIC alone, so revoking it
    // there is enough, whatever rights it has on the tables.
    const QList<Case> cases = {
        {"a table's columns in another order",
         {"ALTER TABLE megrendelők ADD COLUMN kedvezmeny integer"},
         false,
         "A 'Megrendelők' tábla oszlopai nem a várt sorrendben vannak. Várt: " + columns +
             "; az adatbázisban: " + columns + ", kedvezmeny."},
        {"a table missing",
         {"DROP TABLE seq"},
         false,
         "Az adatbázis nem ZENDOR adatbázis: hiányzik a 'Seq' tábla."},
        {"a bill of materials without its reference",
         {"ALTER TABLE késztermékcsomagoló DROP CONSTRAINT késztermékcsomagoló_cs_id_fkey"},
         false,
         "A 'KésztermékCsomagoló' tábla 'CS_ID' oszlopa nem hivatkozik a 'Csomagoló' táblára, "
         "így a felhasznált tételek is törölhetők volnának."},
        {"the Hungarian collation missing",
         {"ALTER COLLATION magyar RENAME TO masik"},
         false,
         "Hiányzik a(z) 'magyar' rendezés (a magyar ábécérend) az adatbázisból."},
        {"a collation of that name in another order",
         {"ALTER COLLATION magyar RENAME TO masik",
          "CREATE COLLATION magyar (provider = icu, locale = 'und-u-ks-level2', deterministic = "
          "false)"},
         false,
         "A(z) 'magyar' rendezés nem a magyar ábécérendet követi, vagy megkülönbözteti a kis- "
         "és nagybetűket."},
        {"a name column in another collation",
         {"ALTER TABLE alapanyag ALTER COLUMN nev TYPE text COLLATE \"C\""},
         false,
         "A(z) 'Alapanyag' tábla 'NEV' oszlopa nem a(z) 'magyar' rendezést használja, így a "
         "nevek nem magyar ábécérendben állnak."},
        {"no right on the schema, and a table missing",
         {"REVOKE USAGE ON SCHEMA public FROM PUBLIC", "DROP TABLE seq"},
         true,
         "A(z) '%1' szerepkörnek nincs meg minden joga, amely a programnak kell. Hiányzik: "
         "USAGE a tábláit tartalmazó sémán."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for every case, so the damage of one does not reach the next.
        ServerDatabase server;
        const QString role = server.db.createRole("iroda");
        server.db.rows("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " +
                       role);
        for (const QString& sql : c.sql) {
            // These statements return no rows, hence the empty list.
            EXPECT_EQ(server.db.rows(sql), QStringList());
        }
        const DbError e = openError(server.db.address(c.asRole ? role : QString()));
        EXPECT_EQ(e.number(), data::errc::kGeneric);
        // Only the case opened as the role has a place for the role's name in its text, which is
        // known here and not when the list is built.
        EXPECT_EQ(e.description(), c.asRole ? c.description.arg(role) : c.description);
    }
    // Past its checks the program sees a column another program adds.
    ServerDatabase server;
    // Connected while the table still has its old columns; opened after the change, the program
    // would be refused as in the first case above.
    Program program(server.db.address());
    server.db.rows("ALTER TABLE megrendelők ADD COLUMN kedvezmeny integer");
    // The names are read from the server again. Columns remembered from the start-up checks would
    // lack the new one.
    EXPECT_EQ(program.db->columnNames("Megrendelők").join(", "), columns + ", kedvezmeny");
}

// Several workstations adding rows at once: every key once, each with its
// row, the counter at the largest key.
TEST(ServerStoreTest, KeysAreHandedOutOnceEachFromSeveralWorkstationsAtOnce) {
    ServerDatabase server;
    // One list for each thread. A thread writes to its own alone, so no lock is needed, and they
    // are read after the threads have ended.
    QStringList failures[4];
    std::vector<std::unique_ptr<QThread>> threads;
    for (QStringList& f : failures) {
        // The lambda refers to the server, and the pointer goes to an element of the array. Both
        // outlive the threads, since the test waits for every thread before it goes on.
        threads.emplace_back(QThread::create(
            [&](QStringList* out) {
                try {
                    // Every thread opens its own connection, as a workstation would, and uses it
                    // in that thread only.
                    Program program(server.db.address());
                    for (int i = 0; i < 150; ++i) {
                        // Key and row are saved in one transaction, so a key is not used up
                        // without its row.
                        data::Transaction t(*program.db);
                        const qint32 key = program.db->takeNextKey("Alapanyag");
                        // The name repeats the key, so a row can be matched with the key that was
                        // handed out for it.
                        program.db->execute("INSERT INTO Alapanyag (A_ID, NEV) VALUES (?, ?)",
                                            {key, QString("sor %1").arg(key)});
                        t.commit();
                    }
                } catch (const DbError& e) {
                    *out << e.description();
                }
            },
            &f));
        threads.back()->start();
    }
    // All four have to be finished before the rows are counted and the lists are read.
    for (auto& t : threads) {
        t->wait();
    }
    for (const QStringList& f : failures) {
        // An error ends its thread early and leaves its text here, so a failure shows its cause
        // and not just a wrong count.
        EXPECT_EQ(f, QStringList());
    }
    // Four threads with 150 rows each make 600. Equal count and distinct count mean that no key
    // was given twice, and a maximum of 600 that none was skipped.
    EXPECT_EQ(server.db.rows("SELECT count(*), count(DISTINCT a_id), max(a_id) FROM alapanyag"),
              QStringList{"600|600|600"});
    // The counter agrees with the largest key, so the next one handed out would be new.
    EXPECT_EQ(server.db.scalar("SELECT last_id FROM seq WHERE \"table\" = 'Alapanyag'"), "600");
}

}  // namespace
}  // namespace zendor::test
