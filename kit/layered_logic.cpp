/*
 * Decides, without calling the platform, how a layered window is styled, updated and blended; the
 * mode and the blend share one per-pixel test, so a bitmap that is not 32-bit counts as carrying
 * no alpha in both.
 */
#include "layered_logic.h"

namespace lm {

const wchar_t kBorderStyleWarning[] = L"BorderStyle is not set to bsNone";
const wchar_t kScaledWarning[] = L"Scaled is not set to false";

std::optional<std::uint32_t> ReplaceLayeringBits(std::uint32_t exStyle, bool layered, bool clickThrough) {
    const std::uint32_t wanted = (layered ? kExStyleLayered : 0) | (clickThrough ? kExStyleTransparent : 0);
    if ((exStyle & kLayeringBits) == wanted) return std::nullopt;
    // Bits outside the two layering ones pass through: 0x00080100 with both wanted becomes
    // 0x00080120.
    return (exStyle & ~kLayeringBits) | wanted;
}

bool UsesPerPixelAlphaFor(int bitsPerPixel, bool perPixelSwitch) { return bitsPerPixel == 32 && perPixelSwitch; }

LayeredUpdateMode ChooseUpdateMode(const LayeredSwitches& switches, int bitsPerPixel) {
    // Alpha outranks the colour key, which is used only when neither kind of alpha applies.
    if (switches.useConstantAlpha || UsesPerPixelAlphaFor(bitsPerPixel, switches.perPixelAlpha))
        return LayeredUpdateMode::Alpha;
    if (switches.useColorKey) return LayeredUpdateMode::ColorKey;
    return LayeredUpdateMode::RemoveLayering;
}

LayeredBlend BlendFor(const LayeredSwitches& switches, int bitsPerPixel) {
    LayeredBlend blend;
    if (switches.useConstantAlpha) blend.sourceConstantAlpha = switches.constantAlpha;
    if (UsesPerPixelAlphaFor(bitsPerPixel, switches.perPixelAlpha)) blend.alphaFormat = 1;
    return blend;
}

std::vector<const wchar_t*> FormPreparationWarnings(bool borderless, bool scaled) {
    std::vector<const wchar_t*> warnings;
    if (!borderless) warnings.push_back(kBorderStyleWarning);
    if (scaled) warnings.push_back(kScaledWarning);
    return warnings;
}

}  // namespace lm
