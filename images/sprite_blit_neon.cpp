// The sprite blit with NEON: four words at a time, transparent lanes blended back
// from the page. Every 64-bit ARM processor has NEON, so this needs no target
// attribute and no run-time check.
#include "images/sprite_blit_paths.h"

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

namespace orvane {

void blitSpriteRowsNeon(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows)
{
    const uint32x4_t alpha = vdupq_n_u32(0xFF000000u);
    for (int r = 0; r < rows; ++r) {
        const Pixel* s = source + std::ptrdiff_t{r} * sourceStride;
        Pixel* t = target + std::ptrdiff_t{r} * targetStride;
        int k = 0;
        for (; k + 4 <= width; k += 4) {
            const uint32x4_t p = vld1q_u32(s + k);
            const uint32x4_t opaque = vtstq_u32(p, alpha); // all ones where the alpha byte is not 0
            // The four lane masks narrowed to 16 bits each, as one 64-bit word: 0
            // when every lane is transparent, all ones when none is.
            const std::uint64_t lanes = vget_lane_u64(vreinterpret_u64_u16(vmovn_u32(opaque)), 0);
            if (lanes == 0)
                continue; // nothing to store: a quick skip over transparent runs
            uint32x4_t out = p;
            if (lanes != ~std::uint64_t{0})
                out = vbslq_u32(opaque, p, vld1q_u32(t + k));
            vst1q_u32(t + k, out);
        }
        for (; k < width; ++k) {
            if (s[k] >> 24 != 0)
                t[k] = s[k];
        }
    }
}

} // namespace orvane
