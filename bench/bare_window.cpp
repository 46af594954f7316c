// The bare Qt program that start-up and memory are measured against: one
// window with one captioned button. It ends after its first paint, as the
// program does with ZENDOR_EXIT_AFTER_FIRST_PAINT; with --memory it first
// prints its peak resident memory in KiB.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class ExitAfterFirstPaint : public QObject {
  public:
    explicit ExitAfterFirstPaint(bool memory) : m_memory(memory) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            QMetaObject::invokeMethod(
                qApp,
                [memory = m_memory] {
                    if (memory) {
                        QFile status("/proc/self/status");
                        status.open(QIODevice::ReadOnly);
                        for (const QByteArray& line : status.readAll().split('\n')) {
                            if (line.startsWith("VmHWM:")) {
                                std::printf("%s\n", line.mid(6).trimmed().split(' ')[0].data());
                            }
                        }
                    }
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    bool m_memory;
    bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ExitAfterFirstPaint exitAfterPaint(app.arguments().contains("--memory"));
    app.installEventFilter(&exitAfterPaint);
    QWidget window;
    window.setWindowTitle("ZENDOR");
    window.resize(640, 480);
    auto* button = new QPushButton("&Kilép", &window);
    button->move(20, 20);
    window.show();
    return app.exec();
}
