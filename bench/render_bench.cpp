// The framed wallpaper with text and a 4000 × 2500 photographic painting, next
// to the floor of the same work: decoding that painting and encoding a canvas
// of the same size and content as JPEG quality 90 with the same codec.
//
//   BM_Floor            the floor as the renderer meets it: the painting decoded
//                       at the reduced size the renderer asks the codec for, into
//                       the same pre-touched large-page buffer
//   BM_FloorFullDecode  the strict floor: the painting decoded at full size into
//                       freshly allocated memory
//   BM_Render           the whole render
//   BM_RadialFill       the glow around the painting alone, with the centre,
//                       radius and skipped rectangle the renderer uses (also
//                       at 2560 × 84, a panel-high strip)
//   BM_PaintingRead     the painting read at the size the renderer decodes it
//                       for each wallpaper size: by the codec directly, as the
//                       renderer reads it
//   BM_PaintingReadQt   the same through Qt's image reader (its JPEG plugin),
//                       as paintings were read before
//
//   render_bench                      run the benchmarks
//   render_bench --make-fixture DIR   write the painting and content files under
//                                     DIR/Velicor/Content (for timing the whole
//                                     --render process, see render_process.sh)
//   render_bench --decode-scale PAINTING W H
//                                     print the scale (M/8) at which the renderer
//                                     decodes that painting for a W × H canvas

#include "render/painting.h"
#include "render/canvas_frame.h"
#include "render/image_buffer.h"
#include "render/portrait_layout.h"
#include "render/radial_fill.h"
#include "render/wallpaper_renderer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// Smooth light and colour fields with fine grain and some hard edges: it costs
// the JPEG codec about what a photograph of a painting does.
QImage photographicPainting(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(7);
    std::normal_distribution<float> grain(0.f, 9.f);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float light = 0.55f + 0.35f * std::sin(3.1f * u + 1.3f * std::cos(5.0f * v)) * std::cos(2.3f * v);
            const float folds = 0.12f * std::sin(40.f * u + 25.f * v + 6.f * std::sin(9.f * v));
            const bool edge = (int(u * 13) + int(v * 7)) % 5 == 0;
            const float r = 255.f * (light + folds) * (edge ? 0.55f : 0.9f) + grain(random);
            const float g = 255.f * (0.8f * light + 0.5f * folds) * (edge ? 0.5f : 0.7f) + grain(random);
            const float b = 255.f * (0.5f * light - 0.3f * folds) * (edge ? 0.9f : 0.45f) + grain(random);
            row[x] = qRgb(std::clamp(int(r), 0, 255), std::clamp(int(g), 0, 255), std::clamp(int(b), 0, 255));
        }
    }
    return image;
}

const QByteArray calendar = R"({"names":{"stephen_the_first_martyr":"Saint Stephen, the First Martyr"},
  "calendars":{"us":{"2023-12-26":{"s":"CHRISTMAS_TIME","c":[["stephen_the_first_martyr","FEAST"]]}},"general":{}},"lastYear":2024})";
const QByteArray images = R"({"stephen_the_first_martyr":{"artist":"Giotto di Bondone","license":"Public domain","file":"stephen.jpg"}})";
const QByteArray bios = R"({"stephen_the_first_martyr":{"years":"died c. 36","bio":"One of the seven deacons chosen by the apostles to serve the Church in Jerusalem, Stephen was full of grace and power and did great wonders among the people. Accused of blasphemy, he was dragged out of the city and stoned, praying for those who killed him."}})";
const QByteArray art = R"({"stephen_the_first_martyr":{"text":"Giotto painted Saint Stephen around 1320 for a polyptych; the saint holds a book and bears the stones of his martyrdom."}})";

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Writes DIR/Velicor/Content with the content files and img/stephen.jpg.
QString makeFixture(const QString &dataHome)
{
    const QString content = dataHome + QStringLiteral("/Velicor/Content");
    QDir().mkpath(content + QStringLiteral("/img"));
    write(content + QStringLiteral("/calendar.json"), calendar);
    write(content + QStringLiteral("/images.json"), images);
    write(content + QStringLiteral("/bios.json"), bios);
    write(content + QStringLiteral("/art.json"), art);
    write(content + QStringLiteral("/sources.tsv"), "stephen_the_first_martyr\tSaint_Stephen\n");
    const QString painting = content + QStringLiteral("/img/stephen.jpg");
    photographicPainting(4000, 2500).save(painting, "JPEG", 90);
    return painting;
}

struct Fixture {
    QTemporaryDir dir;
    QString painting = makeFixture(dir.path());
    DayInfo info;

    Fixture()
    {
        info.dateKey = QStringLiteral("2023-12-26");
        info.date = QDate(2023, 12, 26).startOfDay();
        info.celebration.id = QStringLiteral("stephen_the_first_martyr");
        info.headline = QStringLiteral("Saint Stephen");
        info.subtitle = QStringLiteral("the First Martyr");
        info.years = QStringLiteral("died c. 36");
        info.rankLabel = QStringLiteral("Feast");
        info.color = LiturgicalColor::red;
        info.imageURL = painting;
        info.bio = QString::fromUtf8(bios).mid(57, 280);
        info.artNote = QStringLiteral("Giotto painted Saint Stephen around 1320 for a polyptych.");
        ImageCredit credit;
        credit.artist = QStringLiteral("Giotto di Bondone");
        credit.license = QStringLiteral("Public domain");
        info.credit = credit;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_Render(benchmark::State &state)
{
    const QSizeF size(double(state.range(0)), double(state.range(1)));
    size_t bytes = 0;
    for (auto _ : state) {
        const auto jpeg = WallpaperRenderer::shared().render(fixture().info, size, {true, true, 74});
        bytes = jpeg ? size_t(jpeg->size()) : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["jpeg_kB"] = double(bytes) / 1024;
}

// The canvas the floor encodes holds the wallpaper itself, so the codec sees
// the same content as when the renderer encodes.
QImage wallpaperCanvas(const benchmark::State &state)
{
    const QSizeF size(double(state.range(0)), double(state.range(1)));
    const auto jpeg = WallpaperRenderer::shared().render(fixture().info, size, {true, true, 74});
    return QImage::fromData(*jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
}

QByteArray encodeJpeg90(const QImage &canvas)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(canvas);
    return out;
}

// The decoded size the renderer asks for at this canvas size (with the
// render command's 74-pixel panel).
QSize renderDecodeSize(const QString &painting, int W, int H)
{
    const QSize own = Painting::size(painting).value_or(QSize());
    const PortraitLayout::Geometry g = PortraitLayout::geometry(W, H, 74, true, QSizeF(own));
    const QRect canvas(0, 0, W, H);
    return PortraitLayout::decodeSize(own, CanvasFrame{double(W), double(H)}.rect(g.picture).toRect(), canvas);
}

QSize renderDecodeSize(const benchmark::State &state)
{
    return renderDecodeSize(fixture().painting, int(state.range(0)), int(state.range(1)));
}

void BM_Floor(benchmark::State &state)
{
    const QImage canvas = wallpaperCanvas(state);
    const QSize decodeSize = renderDecodeSize(state);
    for (auto _ : state) {
        const QImage painting = Painting::read(fixture().painting, decodeSize);
        benchmark::DoNotOptimize(painting.constBits());
        benchmark::DoNotOptimize(encodeJpeg90(canvas).size());
    }
    state.counters["decoded_px"] = double(decodeSize.width()) * decodeSize.height();
}

void BM_FloorFullDecode(benchmark::State &state)
{
    const QImage canvas = wallpaperCanvas(state);
    for (auto _ : state) {
        QImage painting = QImageReader(fixture().painting).read();
        benchmark::DoNotOptimize(painting.constBits());
        benchmark::DoNotOptimize(encodeJpeg90(canvas).size());
    }
}

// The glow as PortraitLayout::draw lays it out for this canvas: centred on
// the painting's rectangle, which it leaves out.
void BM_RadialFill(benchmark::State &state)
{
    const int W = int(state.range(0)), H = int(state.range(1));
    const PortraitLayout::Geometry g = PortraitLayout::geometry(W, H, 74, true, QSizeF(4000, 2500));
    const QRect picture = CanvasFrame{double(W), double(H)}.rect(g.picture).toRect();
    const QPointF centre = QRectF(picture).center();
    const double radius = 0.85 * std::max(W, H);
    QImage canvas(W, H, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    for (auto _ : state) {
        RadialFill::fill(canvas, centre, radius, QColor(107, 60, 20), QColor(41, 23, 8), picture);
        benchmark::DoNotOptimize(canvas.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_PaintingRead(benchmark::State &state)
{
    const QSize decodeSize = renderDecodeSize(state);
    for (auto _ : state) {
        const QImage painting = Painting::read(fixture().painting, decodeSize);
        benchmark::DoNotOptimize(painting.constBits());
    }
    state.counters["decoded_px"] = double(decodeSize.width()) * decodeSize.height();
}

void BM_PaintingReadQt(benchmark::State &state)
{
    const QSize decodeSize = renderDecodeSize(state);
    for (auto _ : state) {
        QFile file(fixture().painting);
        file.open(QIODevice::ReadOnly);
        QImageReader reader(&file);
        reader.setScaledSize(decodeSize);
        QImage painting = ImageBuffer::allocate(decodeSize, QImage::Format_RGB32);
        reader.read(&painting);
        benchmark::DoNotOptimize(painting.constBits());
    }
    state.counters["decoded_px"] = double(decodeSize.width()) * decodeSize.height();
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({2560, 1664})->Args({2880, 1800})->Args({6016, 3384})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_FloorFullDecode)->Apply(sizes);
BENCHMARK(BM_Render)->Apply(sizes);
BENCHMARK(BM_RadialFill)->Apply(sizes)->Args({2560, 84});
BENCHMARK(BM_PaintingRead)->Apply(sizes);
BENCHMARK(BM_PaintingReadQt)->Apply(sizes);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--make-fixture") == 0) {
        makeFixture(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--decode-scale") == 0) {
        const QString painting = QString::fromLocal8Bit(argv[2]);
        const auto own = Painting::size(painting);
        if (!own)
            return 1;
        const QSize decoded = renderDecodeSize(painting, std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("%d/8\n", 8 * decoded.width() / own->width());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    // The painting is made before anything is timed, whichever benchmark runs first.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
