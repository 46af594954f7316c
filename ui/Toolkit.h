#pragma once

class QApplication;

namespace zendor::ui {

// Style, font and the toolkit's own texts in Hungarian (Qt's translation),
// for the program and for tests alike.
void setupApplication(QApplication& app);

}  // namespace zendor::ui
