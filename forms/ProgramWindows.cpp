/*
 * Creates the form objects in one pass, handing each a reference to the same registry so that one
 * form can reach another through it. It then ties the finished-goods posting form to the
 * batch-tracing form with a callback, so neither needs to know the other. The form headers are
 * included here because creating and destroying the forms needs their full types.
 */
#include "forms/ProgramWindows.h"

#include "forms/frmAddKAlapanyag.h"
#include "forms/frmAddKCsomagolo.h"
#include "forms/frmAlapanyagArak.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmBeszallitok.h"
#include "forms/frmBevKimKesz.h"
#include "forms/frmBevetelezes.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKOsszetevok.h"
#include "forms/frmKeret.h"
#include "forms/frmKesztBev.h"
#include "forms/frmKesztermekArak.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmMegrendelok.h"
#include "forms/frmRaktar.h"
#include "forms/frmSarzsKovetes.h"

namespace zendor::forms {

// The reference is passed on while this object is still being built: a form's constructor may keep
// it, but must not call the accessor of a form further down, whose pointer is still null.
ProgramWindows::ProgramWindows()
    : m_keret(std::make_unique<frmKeret>(*this)),
      m_alapanyagok(std::make_unique<frmAlapanyagok>(*this)),
      m_csomagolo(std::make_unique<frmCsomagolo>(*this)),
      m_kesztermekek(std::make_unique<frmKesztermekek>(*this)),
      m_kOsszetevok(std::make_unique<frmKOsszetevok>(*this)),
      m_addKAlapanyag(std::make_unique<frmAddKAlapanyag>(*this)),
      m_addKCsomagolo(std::make_unique<frmAddKCsomagolo>(*this)),
      m_alapanyagArak(std::make_unique<frmAlapanyagArak>(*this)),
      m_kesztermekArak(std::make_unique<frmKesztermekArak>(*this)),
      m_raktarA(std::make_unique<frmRaktarA>(*this)),
      m_raktarCs(std::make_unique<frmRaktarCs>(*this)),
      m_raktarT(std::make_unique<frmRaktarT>(*this)),
      m_beszallitok(std::make_unique<frmBeszallitok>(*this)),
      m_megrendelok(std::make_unique<frmMegrendelok>(*this)),
      m_alapBev(std::make_unique<frmAlapBev>(*this)),
      m_kesztBev(std::make_unique<frmKesztBev>(*this)),
      m_bevKimAlap(std::make_unique<frmBevKimAlap>(*this)),
      m_bevKimIdo(std::make_unique<frmBevKimIdo>(*this)),
      m_bevKimBesz(std::make_unique<frmBevKimBesz>(*this)),
      m_bevKimKeszKesz(std::make_unique<frmBevKimKeszKesz>(*this)),
      m_bevKimKeszIdo(std::make_unique<frmBevKimKeszIdo>(*this)),
      m_sarzsKovetes(std::make_unique<frmSarzsKovetes>(*this)) {
    // A posted run's "Nyomkövetés..." traces its batch.
    m_kesztBev->onTraceLot = [this](const QString& lot) {
        // window() is asked when the callback runs, not when it is set, so ShowLot gets the window
        // that m_kesztBev has at that moment.
        m_sarzsKovetes->ShowLot(m_kesztBev->window(), lot);
    };
}

// Defaulted here, not in the header, since unique_ptr can delete a form only where its type is
// complete.
ProgramWindows::~ProgramWindows() = default;

}  // namespace zendor::forms
