#include "ui/Toolkit.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

namespace zendor::ui {

namespace {

// 9 pixels at 96 dpi: the longest captions of the windows ("Űrtartalom
// mennyisége:" in the 1710 twips before its box) fit, and so do the button
// captions in 915 x 285 twips. Rounded down at other densities, so that what
// fits at 96 dpi still fits.
constexpr double kFontPixelsAt96Dpi = 9.0;

int fontPixelSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return qMax(1, static_cast<int>(kFontPixelsAt96Dpi * dpi / 96.0));
}

void installQtTranslation(QApplication& app, const QString& catalogue) {
    const QString objectName = QStringLiteral("zendor_") + catalogue;
    if (app.findChild<QTranslator*>(objectName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    auto* translator = new QTranslator(&app);
    translator->setObjectName(objectName);
    if (translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace

void setupApplication(QApplication& app) {
    QApplication::setStyle(QStringLiteral("Fusion"));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(fontPixelSize());
    QApplication::setFont(font);

    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // The catalogues are searched newest first: the Qt base texts win over
    // the older all-in-one catalogue.
    installQtTranslation(app, QStringLiteral("qt_hu"));
    installQtTranslation(app, QStringLiteral("qtbase_hu"));
}

}  // namespace zendor::ui
