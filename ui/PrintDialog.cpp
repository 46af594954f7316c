/*
 * Prints a printout on a printer picked in the print dialog, or into a PDF file while a script is
 * active. The printer is set up first, then the dialog or the script chooses the output, and the
 * pages are counted again before painting starts. Painting gets its page list from a callback that
 * turns a page count into the printer's range, order and copies.
 */
#include "ui/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "ui/MessageBox.h"

namespace zendor::ui {

namespace {

// The newest live script, or null when the dialog is to be shown.
PrintScript* g_script = nullptr;

// The pages of the printer's range, in its order, with the copies it does
// not make itself.
QVector<int> chosenPages(const QPrinter& printer, int pages) {
    int from = 1;
    int to = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        // With 5 pages, a range of 2 to 9 gives 2 to 5; a range starting at 7 gives to = 5 and so
        // an empty list.
        to = qMin(qMax(from, printer.toPage()), pages);
    }
    QVector<int> once;
    for (int p = from; p <= to; ++p) {
        once << p;
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        std::reverse(once.begin(), once.end());
    }
    // One pass is enough where the printer multiplies the pages itself; repeating them here too
    // would multiply the copies twice.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QVector<int> all;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c) {
            all << once;
        }
    } else {
        // Two copies of pages 1 to 3 come out as 1 1 2 2 3 3, against 1 2 3 1 2 3 when collated.
        for (int p : once) {
            all << QVector<int>(copies, p);
        }
    }
    return all;
}

}  // namespace

bool printOn(const app::Printout& printout, QPrinter& printer) {
    return app::paintPrintout(printout, printer,
                              [&printer](int pages) { return chosenPages(printer, pages); });
}

bool printPrintout(const app::Printout& printout, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    app::setUpPage(printer);
    printer.setDocName(printout.title);
    printer.setCreator(QStringLiteral("ZENDOR"));
    if (g_script != nullptr) {
        // Recorded before printing, so a printout that then fails is still listed.
        g_script->m_printed.push_back(printout);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_script->m_pdfPath);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, app::printoutPages(printout, printer));
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
    }
    // Another paper chosen in the dialog may give fewer pages than offered.
    const int pages = app::printoutPages(printout, printer);
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > pages) {
        msgBox(QString("A megadott oldalak nem nyomtathatók: a nyomtatás %1 oldalas.").arg(pages),
               MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    if (!printOn(printout, printer)) {
        msgBox("A nyomtatás nem sikerült!", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    return true;
}

PrintScript::PrintScript(QString pdfPath) : m_pdfPath(std::move(pdfPath)), m_previous(g_script) {
    g_script = this;
}

// Restores the script that was active before, so nested scripts must end in the reverse order of
// their creation.
PrintScript::~PrintScript() {
    g_script = m_previous;
}

}  // namespace zendor::ui
