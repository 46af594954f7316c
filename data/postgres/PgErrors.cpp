/*
 * Turns what libpq and the server report about a failure into Hungarian messages, most of them
 * wrapped in a DbError that also carries an error code. The functions keep no state and return
 * their result, so the caller decides whether to throw it. A failed connection is sorted by
 * missing password, then by the ping, then by the server's SQLSTATE. A failed statement is sorted
 * by SQLSTATE alone, a lost connection first. For losses in mid-action the wording follows the
 * interrupted action, because the user must learn whether repeating it makes sense.
 */
#include "data/postgres/PgErrors.h"

#include "data/engine/Engine.h"

namespace zendor::data::postgres {

namespace {

// An empty MESSAGE leaves TEXT as it is, so no empty parentheses are shown.
QString withServerText(const QString& text, const QString& message) {
    return message.isEmpty() ? text : text + " (" + message + ")";
}

}  // namespace

namespace {

// The message, with %1 for the server and %2 for libpq's words, of a
// connection whose encryption failed (TEXT, libpq's words); empty for
// another failure.
QString tlsFailure(const QString& text) {
    // Tested before "SSL" because libpq's words can hold both: "SSL error: certificate verify
    // failed" must give the advice on sslrootcert, not the general one on encryption. A missing
    // root certificate file is caught here too.
    if (text.contains("certificate", Qt::CaseInsensitive)) {
        return "Az adatbázis-kiszolgáló tanúsítványa nem fogadható el, vagy az ellenőrzéséhez "
               "szükséges fájl hiányzik (%1): a kapcsolat nem jött létre. Ellenőrizze a cím "
               "sslmode és sslrootcert beállítását és a kiszolgáló tanúsítványát. Részletek: %2";
    }
    if (text.contains("SSL")) {
        return "A titkosított kapcsolat nem jött létre az adatbázis-kiszolgálóval (%1). "
               "Ellenőrizze a cím sslmode beállítását és a kiszolgáló titkosítási beállításait. "
               "Részletek: %2";
    }
    // The empty text tells connectFailureText() to go on to its "cannot be reached" message.
    return {};
}

}  // namespace

// The order of the tests matters: a missing password wins over whatever the ping said, and the
// SQLSTATE is looked at only when the ping found the server answering.
QString connectFailureText(const ConnectFailure& failure) {
    const QString& user = failure.user;
    const QString& database = failure.database;
    if (failure.needsPassword) {
        const QString& passfile = failure.passwordFileProblem;
        return QString(
                   "Az adatbázis-kiszolgáló jelszót kér a(z) '%1' szerepkörhöz, de jelszó nincs "
                   "megadva. A jelszót a zendor.ini nem tartalmazhatja: a ~/.pgpass fájlba, a "
                   "PGPASSFILE változó által megnevezett fájlba, a szolgáltatásfájlba "
                   "(service=NÉV) vagy a PGPASSWORD környezeti változóba kell írni.")
                   .arg(user) +
               (passfile.isEmpty() ? QString() : " " + passfile);
    }
    switch (failure.ping) {
        case ConnectFailure::Ping::NoResponse:
            // A server that answered but whose encryption or certificate
            // was refused is running: saying it may not be would mislead.
            if (const QString tls = tlsFailure(failure.libpqText); !tls.isEmpty()) {
                // Both values go into one arg() call, which fills the places in a single pass.
                // With two chained calls, a "%2" inside the first value, as in a socket path
                // written %2Fvar%2Frun, would be taken for the second place.
                return tls.arg(failure.place, failure.libpqText);
            }
            return QString(
                       "Az adatbázis-kiszolgáló nem érhető el (%1). Ellenőrizze, hogy a "
                       "kiszolgáló fut-e, és hogy a címe helyes-e. Részletek: %2")
                .arg(failure.place, failure.libpqText);
        case ConnectFailure::Ping::Rejected:
            return QString(
                       "Az adatbázis-kiszolgáló most nem fogad kapcsolatot: indul, leáll "
                       "vagy helyreállítást végez (%1).")
                .arg(failure.place);
        // Nothing was sent to a server in this case, so the message names no place and gives only
        // libpq's complaint about the settings.
        case ConnectFailure::Ping::NoAttempt:
            return "A kapcsolódási beállítások hibásak: " + failure.libpqText;
        // The one case that leaves the switch: the server is up, so the reason must lie in its
        // refusal code below.
        case ConnectFailure::Ping::Answered:
            break;
    }
    // An empty or unlisted code matches none of the tests and ends at the last return, which
    // passes on libpq's own words.
    const QByteArray& code = failure.refusal;
    if (code == "3D000") {
        return QString(
                   "Az adatbázis nem létezik a kiszolgálón (%1): '%2'. Az üres adatbázist a "
                   "kiszolgáló rendszergazdája hozza létre (createdb), a táblákat a "
                   "zendor-db init.")
            .arg(failure.place, database);
    }
    // With password authentication PostgreSQL answers the same way for a wrong password and for an
    // unknown role, so the text has to name both.
    if (code == "28P01") {
        return QString(
                   "Az adatbázis-kiszolgáló elutasította a(z) '%1' szerepkör "
                   "bejelentkezését: a jelszó hibás, vagy nincs ilyen szerepkör.")
            .arg(user);
    }
    if (code == "28000") {
        return QString(
                   "Az adatbázis-kiszolgáló nem engedi be a(z) '%1' szerepkört a(z) '%2' "
                   "adatbázisba: a szerepkör nem létezik, vagy a kiszolgáló hozzáférési "
                   "szabályai (pg_hba.conf) nem engedik a belépését.")
            .arg(user, database);
    }
    // The same code means a missing right on some object in statementError(); during connecting it
    // is the CONNECT right on the database.
    if (code == "42501") {
        return QString(
                   "A(z) '%1' szerepkörnek nincs joga kapcsolódni a(z) '%2' adatbázishoz "
                   "(CONNECT).")
            .arg(user, database);
    }
    if (code == "53300") {
        return "Az adatbázis-kiszolgáló nem fogad több kapcsolatot: elérte a legnagyobb "
               "megengedett számot.";
    }
    // Worded as the rejected ping above, for a server whose state changed between the ping and the
    // connection attempt.
    if (code == "57P03") {
        return QString(
                   "Az adatbázis-kiszolgáló most nem fogad kapcsolatot: indul, leáll vagy "
                   "helyreállítást végez (%1).")
            .arg(failure.place);
    }
    return "Nem sikerült kapcsolódni az adatbázis-kiszolgálóhoz: " + failure.libpqText;
}

DbError unreadableAddress(const QString& complaint) {
    return DbError(errc::kCantOpen, "Az adatbázis-kiszolgáló címe nem értelmezhető (" + complaint +
                                        "). A cím libpq-kapcsolódási szöveg (például: host=szerver "
                                        "dbname=zendor user=iroda) vagy service=NÉV.");
}

// Takes no argument, so the address, and the password in it, cannot get into the message.
DbError passwordInAddress() {
    return DbError(errc::kAuth,
                   "Az adatbázis-kiszolgáló címében nem állhat jelszó. A jelszót a libpq a "
                   "~/.pgpass fájlból, a PGPASSFILE változó által megnevezett fájlból, a "
                   "szolgáltatásfájlból (service=NÉV) vagy a PGPASSWORD környezeti "
                   "változóból veszi.");
}

DbError serverTooOld(const QString& version) {
    return DbError(errc::kCantOpen,
                   QString("Az adatbázis-kiszolgáló túl régi (%1): legalább PostgreSQL 12 kell "
                           "hozzá.")
                       .arg(version));
}

// An empty SQLSTATE counts as lost because libpq fills it only from a server's error report. 57P01
// and 57P02 are the server ending the session at a shutdown or a crash, and class 08 is the
// connection errors. A cancelled statement, 57014, is not among them: its session lives on.
bool meansLostConnection(const QByteArray& sqlstate) {
    return sqlstate.isEmpty() || sqlstate == "57P01" || sqlstate == "57P02" ||
           sqlstate.startsWith("08");
}

namespace {

// What the program does next, after the interrupted action.
QString afterwards(Interrupted what) {
    // Each text starts with a space, since callers append it straight after a full stop. Only
    // Saving speaks of data left in the window.
    switch (what) {
        case Interrupted::Saving:
            return " A beírt adatok az ablakban maradtak; a program a következő műveletnél újra "
                   "kapcsolódik, a mentés akkor megismételhető.";
        case Interrupted::Deleting:
            return " A program a következő műveletnél újra kapcsolódik, a törlés akkor "
                   "megismételhető.";
        case Interrupted::Reading:
            break;
    }
    return " A program a következő műveletnél újra kapcsolódik.";
}

}  // namespace

// An empty REASON means only that the connection broke; a filled one says why connecting again
// failed too. REASON is put in as it stands and another sentence follows it, so it should end as a
// sentence.
DbError connectionLost(const QString& reason, Interrupted what) {
    if (reason.isEmpty()) {
        // The wording for Saving, the one action without a branch of its own below.
        QString action = "a művelet nem fejeződött be.";
        if (what == Interrupted::Reading) {
            action = "az adatok olvasása nem fejeződött be.";
        } else if (what == Interrupted::Deleting) {
            action = "a törlés nem fejeződött be.";
        }
        return DbError(errc::kConnectionLost,
                       "A kapcsolat megszakadt az adatbázis-kiszolgálóval, ezért " + action +
                           afterwards(what));
    }
    return DbError(errc::kConnectionLost,
                   "A kapcsolat megszakadt az adatbázis-kiszolgálóval, és újra kapcsolódni sem "
                   "sikerült: " +
                       reason +
                       (what == Interrupted::Saving ? " A beírt adatok az ablakban maradtak; a "
                                                      "program a következő műveletnél ismét "
                                                      "megpróbál kapcsolódni."
                                                    : " A program a következő műveletnél ismét "
                                                      "megpróbál kapcsolódni."));
}

// SECONDS is in whole seconds while PgConnection keeps its limit in milliseconds, so the caller
// converts: 30000 becomes 30. The code is the same as for a lost connection, so handlers of
// kConnectionLost cover both.
DbError noAnswer(int seconds, Interrupted what) {
    // These are objects of the verb, in the accusative, so the phrases of connectionLost() cannot
    // be shared.
    QString action = "a műveletet.";
    if (what == Interrupted::Reading) {
        action = "az adatok olvasását.";
    } else if (what == Interrupted::Deleting) {
        action = "a törlést.";
    }
    return DbError(errc::kConnectionLost,
                   QString("Az adatbázis-kiszolgáló %1 másodperc alatt sem válaszolt, ezért a "
                           "program megszakította ")
                           .arg(seconds) +
                       action + afterwards(what));
}

// For use only once the server has said that the transaction was not stored: the text invites the
// user to save again, which would otherwise risk storing the data twice.
DbError commitNotStored() {
    return DbError(errc::kConnectionLost,
                   "A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval. Az "
                   "újrakapcsolódás után a kiszolgáló azt jelezte, hogy a mentés nem történt "
                   "meg, semmi sem került tárolásra. A beírt adatok az ablakban maradtak, a "
                   "mentés megismételhető.");
}

// Shares its error code with the other losses, so only the type OutcomeUnknown tells them apart.
// The text asks the user to check the list before entering anything again, as the data may already
// be stored.
OutcomeUnknown commitOutcomeUnknown(const QString& reason) {
    return OutcomeUnknown(
        errc::kConnectionLost,
        "A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval, és nem állapítható "
        "meg, hogy a mentés megtörtént-e." +
            (reason.isEmpty() ? QString() : " " + reason) +
            " Az ablak újra beolvassa a sorokat: mielőtt az adatokat újra felvinné, ellenőrizze "
            "a listában, hogy szerepelnek-e.");
}

// Plain text, not a DbError, because the save succeeded and only its answer was lost.
QString commitStoredNotice() {
    return "A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval. Az "
           "újrakapcsolódás után a kiszolgáló azt jelezte, hogy a mentés megtörtént: az adatok "
           "tárolva vannak.";
}

// Exact codes must stand before the test for their class, and the lost connection before
// everything, since an empty state would otherwise end as kGeneric at the bottom.
DbError statementError(const ServerError& error, Operation op, const QString& user) {
    const QByteArray& state = error.sqlstate;
    const QString& message = error.message;
    if (meansLostConnection(state)) {
        return connectionLost();
    }
    // The one place where OP shapes the text: the server gives this code both for deleting a row
    // still referred to and for storing one whose target does not exist.
    if (state == "23503") {
        return DbError(data::errc::kReferenced, engine::referenceDescription(op));
    }
    if (state == "23505") {
        return DbError(data::errc::kConstraint, engine::duplicateKeyDescription());
    }
    if (state == "23502") {
        return DbError(data::errc::kConstraint, engine::missingValueDescription());
    }
    // The rest of the integrity class, such as a failed CHECK (23514). Moved above the three tests
    // before it, this would swallow them.
    if (state.startsWith("23")) {
        return DbError(data::errc::kConstraint, engine::ruleDescription(message));
    }
    // A serialization failure and a deadlock: the server undid this transaction in favour of
    // another, so the same work can succeed when repeated.
    if (state == "40001" || state == "40P01") {
        return DbError(data::errc::kBusy,
                       "Egy másik munkaállomás egyidejű módosítása miatt a művelet nem "
                       "hajtható végre. Próbálja újra.");
    }
    // What the server reports when lock_timeout runs out. It is kBusy like the conflict above, but
    // worded as a wait for a lock.
    if (state == "55P03") {
        return DbError(data::errc::kBusy,
                       "A módosítandó adatokat egy másik munkaállomás zárolja. Próbálja újra "
                       "egy kis idő múlva.");
    }
    if (state == "57014") {
        return DbError(data::errc::kInterrupted,
                       "Az adatbázis-kiszolgáló megszakította a műveletet (időtúllépés vagy a "
                       "rendszergazda kérése).");
    }
    // The server's answer to a write in a read-only transaction, which is the only kind a standby
    // allows.
    if (state == "25006") {
        return DbError(data::errc::kReadOnly,
                       "Az adatbázis-kiszolgáló csak olvasható (például tartalék kiszolgáló), a "
                       "módosítás nem menthető.");
    }
    // The server's message is added after arg() has run, so a percent sign in it stays as it is.
    if (state == "42501") {
        return DbError(data::errc::kAuth,
                       withServerText(QString("A(z) '%1' szerepkörnek nincs joga ehhez a "
                                              "művelethez az adatbázis-kiszolgálón.")
                                          .arg(user),
                                      message));
    }
    if (state == "53100") {
        return DbError(data::errc::kFull,
                       "Megtelt az adatbázis-kiszolgáló lemeze, az adatbázisba nem írható több "
                       "adat.");
    }
    // The whole data exception class, for instance a number out of range (22003) or text that is
    // no valid number (22P02). The server's message tells which.
    if (state.startsWith("22")) {
        return DbError(errc::kMismatch,
                       withServerText("Egy érték nem tárolható a mezőjében: a típusa vagy a "
                                      "nagysága nem megfelelő.",
                                      message));
    }
    if (state.startsWith("XX")) {
        return DbError(data::errc::kCorrupt,
                       withServerText("Az adatbázis sérült az adatbázis-kiszolgálón.", message));
    }
    // Everything not sorted above, such as an unknown table (42P01), keeps the server's message as
    // its explanation.
    return DbError(data::errc::kGeneric, engine::engineDescription(message));
}

}  // namespace zendor::data::postgres
