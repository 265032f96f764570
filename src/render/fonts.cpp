#include "fonts.h"

#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace WallpaperFonts {

namespace {

const QString sansFamily = QStringLiteral("Inter");
const QString serifFamily = QStringLiteral("Yrsa");

struct Registered {
    bool sans = false;
    bool serif = false;
};

// An embedded font file stored uncompressed is handed to the font database
// where it lies in the program's image, without copying a megabyte of fonts
// into fresh memory; a compressed one is read as a file.
int addEmbedded(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(resourcePath);
}

// Registers the embedded font files once; Qt needs a GUI application for that.
const Registered &registered()
{
    static const Registered once = [] {
        Registered r;
        auto add = [](const char *file, const QString &family) {
            const int id = addEmbedded(QStringLiteral(":/kalendra/fonts/") + QLatin1String(file));
            return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family);
        };
        // Every file is added, even after one fails.
        const bool sans[] = {add("Inter-Regular.otf", sansFamily), add("Inter-SemiBold.otf", sansFamily)};
        const bool serif[] = {add("Yrsa-Regular.ttf", serifFamily), add("Yrsa-SemiBold.ttf", serifFamily),
                              add("Yrsa-Italic.ttf", serifFamily)};
        r.sans = std::all_of(std::begin(sans), std::end(sans), [](bool ok) { return ok; });
        r.serif = std::all_of(std::begin(serif), std::end(serif), [](bool ok) { return ok; });
        return r;
    }();
    return once;
}

QFont make(const QString &family, double pixelSize, Weight weight, bool italic)
{
    QFont font(family);
    // Only the embedded family may be used: no substitution from the system.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferOutline));
    // Points equal pixels on the 72-dpi text surfaces, so sizes stay fractional.
    font.setPointSizeF(qMax(0.5, pixelSize));
    font.setWeight(weight == Weight::semibold ? QFont::DemiBold : QFont::Normal);
    font.setItalic(italic);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

QFont system(double pixelSize, Weight weight)
{
    registered();
    return make(sansFamily, pixelSize, weight, false);
}

QFont serif(double pixelSize, Weight weight, bool italic)
{
    if (!registered().serif)
        return system(pixelSize, weight);
    return make(serifFamily, pixelSize, weight, italic);
}

}  // namespace WallpaperFonts
