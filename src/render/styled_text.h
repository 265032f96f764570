#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

struct TextShadow {
    QColor color;
    double blur = 0;
    QPointF offset;  // Qt orientation: positive y is downwards
};

// A run of text with one set of attributes, laid out in lines that start at
// the top of their rectangle.
struct TextStyle {
    QFont font;
    QColor color = Qt::white;
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineHeightMultiple = 0;  // 0: the font's natural line height
    double kern = 0;                // pixels added after every character
    std::optional<TextShadow> shadow = std::nullopt;
    bool singleLineWithEllipsis = false;  // one line, cut at the end with "…"
};

struct StyledText {
    QString text;
    TextStyle style;
};

class QTextLayout;

namespace TextDrawing {

// A text laid out once in lines of one width, then measured and drawn as it
// is: shaping is the costly part of text.
class Layout {
public:
    Layout(const StyledText &text, double width);
    ~Layout();
    Layout(Layout &&) noexcept;
    Layout &operator=(Layout &&) noexcept;

    // The height the lines take, unbounded below.
    double height() const { return m_lines * m_lineHeight; }

    // Draws the lines, the first at rect's top; rect is as wide as the layout.
    // Lines wholly below the rectangle are left out when `clip` is set.
    void draw(QPainter &painter, const QRectF &rect, bool clip = false) const;

private:
    std::optional<TextShadow> m_shadow;
    QColor m_color;
    std::unique_ptr<QTextLayout> m_layout;  // none for an empty text
    double m_lineHeight = 0;
    int m_lines = 0;
};

// The height the text takes when wrapped at `width`, unbounded below.
double height(const StyledText &text, double width);

// Draws the text wrapped at rect's width, its first line at rect's top.
// Lines wholly below the rectangle are left out when `clip` is set.
void draw(QPainter &painter, const StyledText &text, const QRectF &rect, bool clip = false);

}  // namespace TextDrawing
