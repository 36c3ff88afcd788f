// SPDX-License-Identifier: Zlib
// The upscaler's row paths with NEON: four source pixels at a time, the same
// compare-and-select as the x86 paths. NEON's interleaving stores put the pairs
// and triples of sub-pixels into page order in one instruction each. Every 64-bit
// ARM processor has NEON, so no target attribute is needed.
#include "core/images/scaled_blit_paths.h"

#define ORVANE_LANES_NEON
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// The lanes whose alpha byte is not 0; a vector with none is not stored, one with
// some is merged with the page words under it. (The lane masks narrowed to 16 bits
// each make one 64-bit word: 0 for none, all ones for all.)
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p)
{
    const M opaque = vtstq_u32(p, vdupq_n_u32(0xFF000000u));
    const std::uint64_t lanes = vget_lane_u64(vreinterpret_u64_u16(vmovn_u32(opaque)), 0);
    if (lanes == 0)
        return;
    vst1q_u32(t, lanes == ~std::uint64_t{0} ? p : select(opaque, p, load(t)));
}

// Page words a0 b0 a1 b1 ... from p on.
ORVANE_PRIMITIVE void storePairs(Pixel* p, V a, V b) { vst2q_u32(p, (uint32x4x2_t{{a, b}})); }

// Page words a0 b0 c0 a1 b1 c1 ... from p on.
ORVANE_PRIMITIVE void storeTriples(Pixel* p, V a, V b, V c) { vst3q_u32(p, (uint32x4x3_t{{a, b, c}})); }

#include "core/images/scaled_blit_lanes.inc"

} // namespace

const ScaleRowPaths kScaleRowPathsNeon = kLaneRowPaths;

} // namespace orvane

#endif // ORVANE_LANES
