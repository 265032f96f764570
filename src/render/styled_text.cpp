#include "styled_text.h"

#include "blur.h"
#include "canvas_frame.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace TextDrawing {

namespace {

QFont effectiveFont(const TextStyle &style)
{
    QFont font = style.font;
    if (style.kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.kern);
    return font;
}

}  // namespace

// A larger line-height multiple adds its space above each line's glyphs, so
// the text still starts at the top.
Layout::Layout(const StyledText &text, double width) : m_shadow(text.style.shadow), m_color(text.style.color)
{
    if (text.text.isEmpty())
        return;
    const QFont font = effectiveFont(text.style);
    QString content = text.text;
    if (text.style.singleLineWithEllipsis)
        content = QFontMetricsF(font, TextSurface::measuring())
                      .elidedText(content.replace(u'\n', u' '), Qt::ElideRight, width);
    m_layout = std::make_unique<QTextLayout>(content, font, TextSurface::measuring());
    QTextOption option(text.style.alignment);
    option.setWrapMode(text.style.singleLineWithEllipsis ? QTextOption::NoWrap : QTextOption::WordWrap);
    m_layout->setTextOption(option);

    const QFontMetricsF metrics(font, TextSurface::measuring());
    const double natural = metrics.ascent() + metrics.descent() + metrics.leading();
    m_lineHeight = text.style.lineHeightMultiple > 0 ? natural * text.style.lineHeightMultiple : natural;

    m_layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Baseline at the line's bottom less the descent.
        line.setPosition(QPointF(0, y + m_lineHeight - metrics.descent() - metrics.ascent()));
        y += m_lineHeight;
        ++m_lines;
    }
    m_layout->endLayout();
}

Layout::~Layout() = default;
Layout::Layout(Layout &&) noexcept = default;
Layout &Layout::operator=(Layout &&) noexcept = default;

void Layout::draw(QPainter &painter, const QRectF &rect, bool clip) const
{
    if (!m_layout)
        return;
    auto paintGlyphs = [&](QPainter &p, const QColor &color) {
        p.setPen(color);
        for (int i = 0; i < m_lines; ++i) {
            // A clipped rectangle keeps its first line and every line that fits whole.
            if (clip && i > 0 && (i + 1) * m_lineHeight > rect.height() + 0.01)
                break;
            m_layout->lineAt(i).draw(&p, rect.topLeft());
        }
    };

    if (m_shadow) {
        const QRectF bounds(rect.topLeft(), QSizeF(rect.width(), clip ? rect.height() : height()));
        const Shadow soft = Shadows::make(bounds, m_shadow->blur, m_shadow->color,
                                          [&](QPainter &p) { paintGlyphs(p, Qt::black); });
        Shadows::draw(painter, soft, m_shadow->offset);
    }
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyphs(painter, m_color);
    painter.restore();
}

double height(const StyledText &text, double width)
{
    return Layout(text, width).height();
}

void draw(QPainter &painter, const StyledText &text, const QRectF &rect, bool clip)
{
    Layout(text, rect.width()).draw(painter, rect, clip);
}

}  // namespace TextDrawing
