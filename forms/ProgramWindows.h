/*
 * Owns the program's forms and hands them out by reference, so that forms and start-up code reach
 * each other through one object. The constructor fills every pointer and nothing here resets one,
 * so after construction an accessor needs no null check. RunProgram creates the object first, sets
 * the main form's options through keret(), and only then lets shell::Main build and show it.
 */
#pragma once

#include <memory>

namespace zendor::forms {

// Forward declarations are enough for the references and pointers below and keep the form headers
// out of this one; code that calls a form's members must include that form's own header.
class frmKeret;
class frmAlapanyagok;
class frmCsomagolo;
class frmKesztermekek;
class frmKOsszetevok;
class frmAddKAlapanyag;
class frmAddKCsomagolo;
class frmAlapanyagArak;
class frmKesztermekArak;
class frmRaktarA;
class frmRaktarCs;
class frmRaktarT;
class frmBeszallitok;
class frmMegrendelok;
class frmAlapBev;
class frmKesztBev;
class frmBevKimAlap;
class frmBevKimIdo;
class frmBevKimBesz;
class frmBevKimKeszKesz;
class frmBevKimKeszIdo;
class frmSarzsKovetes;

// The one instance of every window, alive for the whole run, so that the
// windows' public members keep their values between showings. Main creates
// it; tests create a fresh one for each test.
class ProgramWindows {
  public:
    // RunProgram calls this before shell::Main, so a form's constructor cannot count on anything
    // shell::Main sets up.
    ProgramWindows();
    ~ProgramWindows();
    // The forms are given a reference to this object and the trace callback captures its address,
    // so it must stay where it was built; deleting the copies rules out moves as well.
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    frmKeret& keret() { return *m_keret; }
    frmAlapanyagok& alapanyagok() { return *m_alapanyagok; }
    frmCsomagolo& csomagolo() { return *m_csomagolo; }
    frmKesztermekek& kesztermekek() { return *m_kesztermekek; }
    frmKOsszetevok& kOsszetevok() { return *m_kOsszetevok; }
    frmAddKAlapanyag& addKAlapanyag() { return *m_addKAlapanyag; }
    frmAddKCsomagolo& addKCsomagolo() { return *m_addKCsomagolo; }
    frmAlapanyagArak& alapanyagArak() { return *m_alapanyagArak; }
    frmKesztermekArak& kesztermekArak() { return *m_kesztermekArak; }
    frmRaktarA& raktarA() { return *m_raktarA; }
    frmRaktarCs& raktarCs() { return *m_raktarCs; }
    frmRaktarT& raktarT() { return *m_raktarT; }
    frmBeszallitok& beszallitok() { return *m_beszallitok; }
    frmMegrendelok& megrendelok() { return *m_megrendelok; }
    frmAlapBev& alapBev() { return *m_alapBev; }
    frmKesztBev& kesztBev() { return *m_kesztBev; }
    frmBevKimAlap& bevKimAlap() { return *m_bevKimAlap; }
    frmBevKimIdo& bevKimIdo() { return *m_bevKimIdo; }
    frmBevKimBesz& bevKimBesz() { return *m_bevKimBesz; }
    frmBevKimKeszKesz& bevKimKeszKesz() { return *m_bevKimKeszKesz; }
    frmBevKimKeszIdo& bevKimKeszIdo() { return *m_bevKimKeszIdo; }
    frmSarzsKovetes& sarzsKovetes() { return *m_sarzsKovetes; }

  private:
    // Declaration order is construction order, and destruction runs backwards: m_keret is made
    // first and destroyed last. Keep the constructor's list in the same order.
    std::unique_ptr<frmKeret> m_keret;
    std::unique_ptr<frmAlapanyagok> m_alapanyagok;
    std::unique_ptr<frmCsomagolo> m_csomagolo;
    std::unique_ptr<frmKesztermekek> m_kesztermekek;
    std::unique_ptr<frmKOsszetevok> m_kOsszetevok;
    std::unique_ptr<frmAddKAlapanyag> m_addKAlapanyag;
    std::unique_ptr<frmAddKCsomagolo> m_addKCsomagolo;
    std::unique_ptr<frmAlapanyagArak> m_alapanyagArak;
    std::unique_ptr<frmKesztermekArak> m_kesztermekArak;
    std::unique_ptr<frmRaktarA> m_raktarA;
    std::unique_ptr<frmRaktarCs> m_raktarCs;
    std::unique_ptr<frmRaktarT> m_raktarT;
    std::unique_ptr<frmBeszallitok> m_beszallitok;
    std::unique_ptr<frmMegrendelok> m_megrendelok;
    std::unique_ptr<frmAlapBev> m_alapBev;
    std::unique_ptr<frmKesztBev> m_kesztBev;
    std::unique_ptr<frmBevKimAlap> m_bevKimAlap;
    std::unique_ptr<frmBevKimIdo> m_bevKimIdo;
    std::unique_ptr<frmBevKimBesz> m_bevKimBesz;
    std::unique_ptr<frmBevKimKeszKesz> m_bevKimKeszKesz;
    std::unique_ptr<frmBevKimKeszIdo> m_bevKimKeszIdo;
    // Destroyed first, before m_kesztBev, whose onTraceLot uses it; that callback must therefore
    // not run during teardown.
    std::unique_ptr<frmSarzsKovetes> m_sarzsKovetes;
};

}  // namespace zendor::forms
