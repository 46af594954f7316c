// zendor-bake-group-frame OUT.cpp: run by the build. Writes the picture the
// Fusion style draws a group box's frame from, taken from the widget
// library's own resources, as pixels in the format a pixmap keeps, so that
// painting a frame decodes nothing (ui/StylePictures.h).

#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.cpp\n", argv[0]);
        return 2;
    }
    // A use of the widget library, so that it is loaded and its resources
    // are registered.
    if (QWidget::staticMetaObject.className() == nullptr) {
        return 1;
    }
    const QImage image =
        QImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "the style's group frame picture is missing\n");
        return 1;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by zendor-bake-group-frame from the style's resources; not to be edited.\n"
           "#include \"ui/StylePictures.h\"\n\n"
           "namespace zendor::ui {\n\nnamespace {\n\n"
           "alignas(16) const quint32 pixels[] = {";
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out << (n++ % 8 == 0 ? "\n    " : " ") << "0x" << QString::number(row[x], 16) << "u,";
        }
    }
    out << "\n};\n\n}  // namespace\n\nQImage groupFramePicture() {\n"
        << "    return QImage(reinterpret_cast<const uchar*>(pixels), " << image.width() << ", "
        << image.height() << ", " << image.width() * 4
        << ", QImage::Format_ARGB32_Premultiplied);\n}\n\n}  // namespace zendor::ui\n";
    out.flush();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
