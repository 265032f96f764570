#include "tool_modes.h"

#include "crop_rules.h"
#include "smart_crop.h"

namespace ToolModes {

// Crops a painting to the wallpaper's shape around its point of interest.
int prepare(const QStringList &args, qsizetype i)
{
    const std::optional<QPointF> override =
        i + 3 < args.size() ? CropRules::parseOverride(args[i + 3]) : std::nullopt;
    return SmartCrop::run(args[i + 1], args[i + 2], override) ? 0 : 1;
}

}  // namespace ToolModes
