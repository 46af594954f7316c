#pragma once

#include <QCoreApplication>
#include <memory>

namespace zendor::tools {

// The application object of zendor-db: a command that lays out text (its row
// says drawsText) takes fonts, so it runs on Qt's offscreen platform (no
// display needed); every other command needs Qt Core alone.
std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv);

}  // namespace zendor::tools
