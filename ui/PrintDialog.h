#pragma once

#include <QString>
#include <vector>

#include "app/Printout.h"

class QPrinter;
class QWidget;

// Printouts on a printer the user chooses (app/Printout.h lays them out).
namespace zendor::ui {

// Prints onto a printer as the print dialog set it up: the pages of its
// range, in its page order, and as many copies (collated or not) as it asks
// for where the printer does not make them itself. False when the printer
// cannot be written to.
bool printOn(const app::Printout& printout, QPrinter& printer);

// Asks for a printer with the print dialog (A4 portrait offered, a PDF file
// among its choices, the printout's pages for the range) and prints there;
// nothing when the dialog is cancelled. A printer that cannot be written to,
// or a range past the last page, is reported in a message box. True when
// it printed.
bool printPrintout(const app::Printout& printout, QWidget* parent);

// While one exists, printPrintout shows no dialog: it prints onto a PDF-file
// printer writing to pdfPath, set up as the dialog offers it, and records
// each printout. Scripts nest; the newest one prints.
class PrintScript {
  public:
    explicit PrintScript(QString pdfPath);
    ~PrintScript();
    PrintScript(const PrintScript&) = delete;
    PrintScript& operator=(const PrintScript&) = delete;

    const std::vector<app::Printout>& printed() const { return m_printed; }

  private:
    friend bool printPrintout(const app::Printout&, QWidget*);
    QString m_pdfPath;
    std::vector<app::Printout> m_printed;
    PrintScript* m_previous;
};

}  // namespace zendor::ui
