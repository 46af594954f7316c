#include "data/postgres/PgErrors.h"

#include "data/engine/Engine.h"

namespace zendor::data::postgres {

namespace {

QString withServerText(const QString& text, const QString& message) {
    return message.isEmpty() ? text : text + " (" + message + ")";
}

}  // namespace

bool meansLostConnection(const QByteArray& sqlstate) {
    return sqlstate.isEmpty() || sqlstate == "57P01" || sqlstate == "57P02" ||
           sqlstate.startsWith("08");
}

namespace {

// What the program does next, after the interrupted action.
QString afterwards(Interrupted what) {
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

DbError connectionLost(const QString& reason, Interrupted what) {
    if (reason.isEmpty()) {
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

DbError noAnswer(int seconds, Interrupted what) {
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

DbError commitNotStored() {
    return DbError(errc::kConnectionLost,
                   "A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval. Az "
                   "újrakapcsolódás után a kiszolgáló azt jelezte, hogy a mentés nem történt "
                   "meg, semmi sem került tárolásra. A beírt adatok az ablakban maradtak, a "
                   "mentés megismételhető.");
}

OutcomeUnknown commitOutcomeUnknown(const QString& reason) {
    return OutcomeUnknown(
        errc::kConnectionLost,
        "A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval, és nem állapítható "
        "meg, hogy a mentés megtörtént-e." +
            (reason.isEmpty() ? QString() : " " + reason) +
            " Az ablak újra beolvassa a sorokat: mielőtt az adatokat újra felvinné, ellenőrizze "
            "a listában, hogy szerepelnek-e.");
}

QString commitStoredNotice() {
    return "A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval. Az "
           "újrakapcsolódás után a kiszolgáló azt jelezte, hogy a mentés megtörtént: az adatok "
           "tárolva vannak.";
}

DbError statementError(const ServerError& error, Operation op, const QString& user) {
    const QByteArray& state = error.sqlstate;
    const QString& message = error.message;
    if (meansLostConnection(state)) {
        return connectionLost();
    }
    if (state == "23503") {
        return DbError(data::errc::kReferenced, engine::referenceDescription(op));
    }
    if (state == "23505") {
        return DbError(data::errc::kConstraint, engine::duplicateKeyDescription());
    }
    if (state == "23502") {
        return DbError(data::errc::kConstraint, engine::missingValueDescription());
    }
    if (state.startsWith("23")) {
        return DbError(data::errc::kConstraint, engine::ruleDescription(message));
    }
    if (state == "40001" || state == "40P01") {
        return DbError(data::errc::kBusy,
                       "Egy másik munkaállomás egyidejű módosítása miatt a művelet nem "
                       "hajtható végre. Próbálja újra.");
    }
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
    if (state == "25006") {
        return DbError(data::errc::kReadOnly,
                       "Az adatbázis-kiszolgáló csak olvasható (például tartalék kiszolgáló), a "
                       "módosítás nem menthető.");
    }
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
    return DbError(data::errc::kGeneric, engine::engineDescription(message));
}

}  // namespace zendor::data::postgres
