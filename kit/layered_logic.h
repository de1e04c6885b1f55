#pragma once
// The platform-free side of the layered windows: the rendering switches, the choice
// of update, the extended-style bits, the form checks, and the bookkeeping of a
// handler that a drag delegate puts in place of a control's own.
#include <cstdint>
#include <optional>
#include <vector>

#include "Graphics_logic.h"

namespace lm {

constexpr std::uint32_t kExStyleTransparent = 0x00000020;   // WS_EX_TRANSPARENT
constexpr std::uint32_t kExStyleLayered = 0x00080000;       // WS_EX_LAYERED
constexpr std::uint32_t kLayeringBits = kExStyleLayered | kExStyleTransparent;

// The extended style with its layered and click-through bits replaced by the wanted
// ones; nothing when it already has them.
std::optional<std::uint32_t> ReplaceLayeringBits(std::uint32_t exStyle, bool layered, bool clickThrough);

// Per-pixel alpha is used for a 32-bit bitmap while the switch is on.
bool UsesPerPixelAlphaFor(int bitsPerPixel, bool perPixelSwitch);

enum class LayeredUpdateMode { Alpha, ColorKey, RemoveLayering };

// The switches that decide how a bitmap is pushed into a layered window.
struct LayeredSwitches {
    TColor colorKey = -1;
    bool useColorKey = false;
    bool clickThrough = false;
    bool useConstantAlpha = false;
    std::uint8_t constantAlpha = 255;
    bool perPixelAlpha = false;
};

LayeredUpdateMode ChooseUpdateMode(const LayeredSwitches& switches, int bitsPerPixel);

// The blend of an alpha update. Per-pixel alpha is read only from a 32-bit bitmap
// with the switch on; every other update blends the bitmap as opaque.
struct LayeredBlend {
    std::uint8_t sourceConstantAlpha = 255;
    std::uint8_t alphaFormat = 0;   // 1 = AC_SRC_ALPHA: the bitmap carries (premultiplied) alpha
};
LayeredBlend BlendFor(const LayeredSwitches& switches, int bitsPerPixel);

// A form maker's setter: a changed value is stored and asks for a render while
// the maker is attached. True when the form should be rendered again.
template <typename T>
bool StoreSwitch(T& field, T value, bool attached) {
    if (field == value) return false;
    field = value;
    return attached;
}

extern const wchar_t kBorderStyleWarning[];   // "BorderStyle is not set to bsNone"
extern const wchar_t kScaledWarning[];        // "Scaled is not set to false"

// The warnings that preparing a form shows, in order.
std::vector<const wchar_t*> FormPreparationWarnings(bool borderless, bool scaled);

// The handler a delegate installs in a control's event slot, and the one it keeps
// to call after its own and to put back. Installing twice never keeps the
// delegate's own handler, which would call itself without end.
template <typename Event>
class KeptHandler {
public:
    void Install(Event& slot, const Event& own) {
        if (slot != own) FKept = slot;
        slot = own;
    }
    void Uninstall(Event& slot) {
        slot = FKept;
        FKept = Event();
    }
    const Event& Kept() const { return FKept; }

private:
    Event FKept;
};

}  // namespace lm
