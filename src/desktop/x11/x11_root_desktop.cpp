#include "x11_root_desktop.h"

#include "desktop/picture_record.h"
#include "desktop/screen_canvas.h"

#include "x11_connection.h"

#include <algorithm>
#include <vector>


namespace {

const QString recordName = QStringLiteral("x11-root");
const QString pixmapKey = QStringLiteral("pixmap");

using X11::Reply;

xcb_pixmap_t pixmapProperty(xcb_connection_t *c, xcb_window_t root, xcb_atom_t property)
{
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_pixmap_t *>(xcb_get_property_value(r.get()));
}

// The QImage format whose bytes are the server's pixels at this depth.
std::optional<QImage::Format> imageFormat(xcb_connection_t *c, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth != depth)
            continue;
        if ((depth == 24 || depth == 32) && it.data->bits_per_pixel == 32)
            return QImage::Format_RGB32;
        if (depth == 16 && it.data->bits_per_pixel == 16)
            return QImage::Format_RGB16;
    }
    return std::nullopt;
}

using Cookies = std::vector<xcb_void_cookie_t>;

// The first error the server gave for any of the requests, as a message part.
std::optional<QString> firstError(xcb_connection_t *c, const Cookies &cookies)
{
    std::optional<QString> problem;
    for (const xcb_void_cookie_t cookie : cookies) {
        const Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        if (error && !problem)
            problem = QStringLiteral("the X server refused the background (error %1, request %2)")
                          .arg(error->error_code)
                          .arg(error->major_code);
    }
    return problem;
}

// Sends the image to the pixmap in strips that fit the server's request size.
void putImage(xcb_connection_t *c, xcb_pixmap_t pixmap, xcb_gcontext_t gc, const QImage &image, uint8_t depth,
              Cookies &cookies)
{
    const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int stride = int(image.bytesPerLine());
    const int rowsPerStrip = std::max(1, int(maxBytes / uint32_t(stride)));
    for (int y = 0; y < image.height(); y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, image.height() - y);
        cookies.push_back(xcb_put_image_checked(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()),
                                                uint16_t(rows), 0, int16_t(y), 0, depth, uint32_t(stride * rows),
                                                image.constScanLine(y)));
    }
}

std::optional<QString> showOnRoot(const QImage &canvas, xcb_pixmap_t *shown)
{
    const X11::Connection x;
    if (!x.ok())
        return QStringLiteral("cannot open the X display");
    xcb_connection_t *c = x.get();
    const xcb_screen_t *screen = x.screen();
    const auto format = imageFormat(c, screen->root_depth);
    if (!format)
        return QStringLiteral("unsupported X visual (depth %1)").arg(screen->root_depth);
    // The pixmap is exactly the root window: cut or pad the canvas to it (a
    // 4K canvas is 33 MB, so it is copied only when it must be).
    const QSize rootSize(screen->width_in_pixels, screen->height_in_pixels);
    const QImage sized = canvas.size() == rootSize ? canvas : canvas.copy(QRect(QPoint(0, 0), rootSize));
    const QImage image = sized.convertToFormat(*format);

    const xcb_window_t root = screen->root;
    const xcb_atom_t rootPmap = X11::atom(c, "_XROOTPMAP_ID");
    const xcb_atom_t esetroot = X11::atom(c, "ESETROOT_PMAP_ID");
    const xcb_pixmap_t oldRoot = pixmapProperty(c, root, rootPmap);
    const xcb_pixmap_t oldEsetroot = pixmapProperty(c, root, esetroot);

    if (rootPmap == XCB_ATOM_NONE || esetroot == XCB_ATOM_NONE)
        return QStringLiteral("the X server gave no atom for the background");

    // The pixmap is drawn and checked before anything points at it, so a
    // refused pixmap never becomes the background.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    Cookies drawing{xcb_create_pixmap_checked(c, screen->root_depth, pixmap, root, screen->width_in_pixels,
                                              screen->height_in_pixels)};
    const xcb_gcontext_t gc = xcb_generate_id(c);
    drawing.push_back(xcb_create_gc_checked(c, gc, pixmap, 0, nullptr));
    putImage(c, pixmap, gc, image, screen->root_depth, drawing);
    xcb_free_gc(c, gc);
    if (auto problem = firstError(c, drawing)) {
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
        return problem;
    }

    const Cookies showing{
        xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, rootPmap, XCB_ATOM_PIXMAP, 32, 1, &pixmap),
        xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, esetroot, XCB_ATOM_PIXMAP, 32, 1, &pixmap),
        xcb_change_window_attributes_checked(c, root, XCB_CW_BACK_PIXMAP, &pixmap),
        xcb_clear_area_checked(c, 0, root, 0, 0, 0, 0),
    };
    if (auto problem = firstError(c, showing))
        return problem;

    // The previous setter's pixmap lives in its retained client: free it, but
    // only when both properties agree that it is the background's.
    if (oldEsetroot != XCB_NONE && oldEsetroot == oldRoot)
        xcb_kill_client(c, oldEsetroot);
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);

    Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!sync || xcb_connection_has_error(c))
        return QStringLiteral("the X server refused the background");
    *shown = pixmap;
    return std::nullopt;
}

xcb_pixmap_t currentRootPixmap()
{
    const X11::Connection x;
    if (!x.ok())
        return XCB_NONE;
    return pixmapProperty(x.get(), x.screen()->root, X11::atom(x.get(), "_XROOTPMAP_ID"));
}

}  // namespace

X11RootDesktop::X11RootDesktop(QString desktopName, ScreenLister screens)
    : m_name(std::move(desktopName)), m_screens(std::move(screens))
{
}

std::optional<QString> X11RootDesktop::currentPicture(const ScreenInfo &screen)
{
    // Our record holds only while the root still shows the pixmap we made.
    const PictureRecord record(recordName);
    const auto ours = record.extra(pixmapKey);
    if (!ours.isDouble() || xcb_pixmap_t(ours.toInteger()) != currentRootPixmap())
        return std::nullopt;
    return record.file(screen.name);
}

QList<std::optional<QString>> X11RootDesktop::setPictures(const QList<PictureAssignment> &assignments)
{
    if (assignments.isEmpty())
        return {};
    PictureRecord record(recordName);
    for (const PictureAssignment &a : assignments)
        record.setFile(a.screen.name, a.file);

    QList<ScreenInfo> screens = m_screens();
    if (screens.isEmpty())
        return everyAssignment(assignments.size(), m_name + QStringLiteral(": cannot open the X display"));
    QList<CanvasPart> parts;
    QList<QRect> areas;
    for (const ScreenInfo &screen : screens) {
        parts.append({screen.geometry, record.file(screen.name).value_or(assignments.front().file)});
        areas.append(screen.geometry);
    }
    // The root window starts at 0,0; monitors cover part of it or all.
    const Canvas canvas = paintCanvas(QRect(QPoint(0, 0), boundingArea(areas).bottomRight()), parts);
    if (canvas.image.isNull())
        return everyAssignment(assignments.size(), m_name + QStringLiteral(": ") + canvas.problem);

    xcb_pixmap_t pixmap = XCB_NONE;
    if (auto problem = showOnRoot(canvas.image, &pixmap))
        return everyAssignment(assignments.size(), m_name + QStringLiteral(": ") + *problem);
    record.setExtra(pixmapKey, qint64(pixmap));
    QList<std::optional<QString>> results = everyAssignment(assignments.size(), std::nullopt);
    if (const auto problem = record.save())
        PictureRecord::markUnsaved(results, m_name + QStringLiteral(": ") + *problem);
    return results;
}
