#include "tools/TempSibling.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>

#include "tools/NewFile.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

const QString kPrefix = ".zendor-db-";

// The temporary files of this process, for the signal handler: plain byte
// buffers, as nothing else may be touched there.
struct Slot {
    volatile sig_atomic_t used = 0;
    char file[PATH_MAX] = {};
    char journal[PATH_MAX + 16] = {};
};
Slot tempSlots[4];

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeAndDie(int signal) {
    for (Slot& s : tempSlots) {
        if (s.used) {
            ::unlink(s.file);
            ::unlink(s.journal);
        }
    }
    // The handler was reset on entry: the signal, raised again, ends the
    // process as it would have without the handler.
    ::raise(signal);
}

void installHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    for (int sig : kSignals) {
        struct sigaction old = {};
        ::sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue;  // e.g. SIGHUP under nohup stays ignored
        }
        struct sigaction action = {};
        action.sa_handler = removeAndDie;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals) {
            sigaddset(&action.sa_mask, other);
        }
        ::sigaction(sig, &action, nullptr);
    }
}

// Runs FN with the handled signals held back, so that the handler never sees
// a slot half-written.
template <typename Fn>
void withSignalsBlocked(Fn fn) {
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : kSignals) {
        sigaddset(&block, sig);
    }
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    fn();
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

int registerFile(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray journal = file + "-journal";
    int found = -1;
    withSignalsBlocked([&] {
        for (int i = 0; i < int(std::size(tempSlots)); ++i) {
            if (!tempSlots[i].used && journal.size() < qsizetype(sizeof tempSlots[i].journal)) {
                std::memcpy(tempSlots[i].file, file.constData(), size_t(file.size()) + 1);
                std::memcpy(tempSlots[i].journal, journal.constData(), size_t(journal.size()) + 1);
                tempSlots[i].used = 1;
                found = i;
                return;
            }
        }
    });
    return found;
}

void unregisterFile(int slot) {
    if (slot >= 0) {
        withSignalsBlocked([&] { tempSlots[slot].used = 0; });
    }
}

// Removes the temporary files (and journals) in DIR of zendor-db runs whose
// process no longer exists.
void removeStale(const QDir& dir) {
    static const QRegularExpression name("^\\.zendor-db-([0-9]+)-[A-Za-z0-9]+(-journal)?$");
    for (const QString& entry :
         dir.entryList({kPrefix + "*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = name.match(entry);
        bool ok = false;
        const qint64 pid = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
        if (!ok || pid <= 0 || pid > INT_MAX || pid == ::getpid()) {
            continue;
        }
        if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH) {
            QFile::remove(dir.filePath(entry));
        }
    }
}

}  // namespace

TempSibling::TempSibling(const QString& path) {
    const QFileInfo target(path);
    const QString dir = QDir::toNativeSeparators(target.absolutePath());
    if (!target.absoluteDir().exists()) {
        throw ToolError("A célmappa nem létezik: " + dir);
    }
    removeStale(target.absoluteDir());
    installHandlers();
    QTemporaryFile f(
        target.absoluteDir().filePath(kPrefix + QString::number(::getpid()) + "-XXXXXX"));
    f.setAutoRemove(false);
    // A signal between the file's creation and its registration would leave
    // the file behind: both happen with the signals held back.
    bool opened = false;
    withSignalsBlocked([&] {
        opened = f.open();
        if (opened) {
            m_path = f.fileName();
            m_slot = registerFile(m_path);
        }
    });
    if (!opened) {
        throw ToolError("A célmappába nem írható fájl: " + dir + " (" + f.errorString() + ")");
    }
}

TempSibling::~TempSibling() {
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        QFile::remove(m_path + "-journal");
    }
    unregisterFile(m_slot);
}

void TempSibling::moveTo(const QString& target) {
    refuseExisting(target);
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(m_path, target)) {
        refuseExisting(target);
        throw ToolError("A fájl nem nevezhető át: " + shownPath(target));
    }
    m_path.clear();
}

}  // namespace zendor::tools
