// zendor-bake-pictures OUT.cpp PICTURE.png ICON.png...: run by the build.
// Writes the main window's picture and the program's icon, decoded once here
// from their PNG files, as pixels in the format the window draws them in, so
// that start-up shows them without decoding anything (forms/Pictures.h).

#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>

namespace {

// The image as an array of 32-bit pixels, one row after another.
void writePixels(QTextStream& out, const QString& name, const QImage& image) {
    out << "alignas(16) const quint32 " << name << "[] = {";
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out << (n++ % 8 == 0 ? "\n    " : " ") << "0x" << QString::number(row[x], 16) << "u,";
        }
    }
    out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp PICTURE.png ICON.png...\n", argv[0]);
        return 2;
    }
    QList<QImage> images;
    for (int i = 2; i < argc; ++i) {
        QImage image(QString::fromLocal8Bit(argv[i]));
        if (image.isNull()) {
            std::fprintf(stderr, "%s: not a picture\n", argv[i]);
            return 1;
        }
        // The formats a window's pixmaps keep: opaque, or premultiplied.
        images << image.convertToFormat(i == 2 ? QImage::Format_RGB32
                                               : QImage::Format_ARGB32_Premultiplied);
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by zendor-bake-pictures from assets/; not to be edited.\n"
           "#include \"forms/Pictures.h\"\n\n"
           "namespace zendor::forms {\n\nnamespace {\n\n";
    for (int i = 0; i < images.size(); ++i) {
        writePixels(out, QString("pixels%1").arg(i), images[i]);
    }
    out << "}  // namespace\n\n";
    const auto imageOf = [](int i, const QImage& image) {
        return QString("QImage(reinterpret_cast<const uchar*>(pixels%1), %2, %3, %4, QImage::%5)")
            .arg(i)
            .arg(image.width())
            .arg(image.height())
            .arg(image.width() * 4)
            .arg(i == 0 ? "Format_RGB32" : "Format_ARGB32_Premultiplied");
    };
    out << "QImage mainWindowPicture() {\n    return " << imageOf(0, images[0]) << ";\n}\n\n";
    out << "QList<QImage> programIcon() {\n    return {";
    for (int i = 1; i < images.size(); ++i) {
        out << (i > 1 ? ",\n            " : "") << imageOf(i, images[i]);
    }
    out << "};\n}\n\n}  // namespace zendor::forms\n";
    out.flush();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
