// The rotozoomer's loop with NEON, four page pixels at a time. Every 64-bit ARM
// processor has NEON, so this needs no target attribute and no run-time check.
//
// Texels: each pixel's two neighbours in a texel row are one 64-bit read, split
// into left and right texels by an unzip; a group with a pixel in the last texel
// column (whose right neighbour wraps to column 0) reads texel by texel instead.
//
// Blending gives the scalar loop's bits exactly. The upper channel stays in 32-bit
// lanes: NEON's 32-bit multiply keeps the low 32 bits of each product, the
// wrapping product the scalar loop reads as signed. Blue and green share a 32-bit
// lane as two 16-bit ones (see lerpBlueGreen), so one widening multiply serves
// both channels of two pixels.
#include "fx/rotozoom_paths.h"

#include <arm_neon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvane {

namespace {

constexpr int kLanes = 4;

// a + ((int32)((uint32)(b - a) * weight) >> 16): the multiply wraps in 32 bits and
// the shift-right-and-accumulate shifts the product as signed.
inline int32x4_t lerpUpper(int32x4_t a, int32x4_t b, uint32x4_t weight)
{
    const uint32x4_t product = vmulq_u32(vreinterpretq_u32_s32(vsubq_s32(b, a)), weight);
    return vsraq_n_s32(a, vreinterpretq_s32_u32(product), 16);
}

// The same blend for channels of 0..255 in 16-bit lanes, the weight w (0..65535)
// in both halves of each 32-bit lane and negative its top bit in weightSign. The
// widening signed product of d and w read as signed, w - 65536 * s with s its top
// bit, is exact; its upper half is floor(d * w / 65536) - d * s, and adding d * s
// back gives the scalar step exactly. With d within +-255 nothing leaves 16 bits.
inline int16x8_t lerpBlueGreen(int16x8_t a, int16x8_t b, int16x8_t weight, int16x8_t weightSign)
{
    const int16x8_t d = vsubq_s16(b, a);
    const int32x4_t low = vmull_s16(vget_low_s16(d), vget_low_s16(weight));
    const int32x4_t high = vmull_high_s16(d, weight);
    // The upper 16 bits of each 32-bit product, in lane order.
    const int16x8_t step = vuzp2q_s16(vreinterpretq_s16_s32(low), vreinterpretq_s16_s32(high));
    return vaddq_s16(a, vaddq_s16(step, vandq_s16(d, weightSign)));
}

// Each 32-bit lane's low 16 bits copied into both of its halves.
inline int16x8_t twice(uint32x4_t weights)
{
    const int16x8_t halves = vreinterpretq_s16_u32(weights);
    return vtrn1q_s16(halves, halves);
}

// Blue to the low 16-bit half of each lane, green to the high one; a table index
// of 255 reads as 0.
inline int16x8_t blueGreen(uint32x4_t p)
{
    static constexpr std::uint8_t kBytes[16] = {0, 255, 1, 255, 4, 255, 5, 255, 8, 255, 9, 255, 12, 255, 13, 255};
    return vreinterpretq_s16_u8(vqtbl1q_u8(vreinterpretq_u8_u32(p), vld1q_u8(kBytes)));
}

// The blend of the four texels of each lane with the fractions fx and fy (0..65535).
inline uint32x4_t blend(uint32x4_t p00, uint32x4_t p10, uint32x4_t p01, uint32x4_t p11, uint32x4_t fx, uint32x4_t fy)
{
    const auto upper = [](uint32x4_t p) { return vreinterpretq_s32_u32(vshrq_n_u32(p, 16)); };
    const int32x4_t top = lerpUpper(upper(p00), upper(p10), fx);
    const int32x4_t bottom = lerpUpper(upper(p01), upper(p11), fx);
    const int32x4_t resultUpper = lerpUpper(top, bottom, fy);

    const int16x8_t fx2 = twice(fx), fy2 = twice(fy);
    const int16x8_t fxSign = vshrq_n_s16(fx2, 15), fySign = vshrq_n_s16(fy2, 15);
    const int16x8_t topBG = lerpBlueGreen(blueGreen(p00), blueGreen(p10), fx2, fxSign);
    const int16x8_t bottomBG = lerpBlueGreen(blueGreen(p01), blueGreen(p11), fx2, fxSign);
    const int16x8_t resultBG = lerpBlueGreen(topBG, bottomBG, fy2, fySign);
    // Blue and green (each 0..255) narrowed to bytes 0 and 1 of each lane, then the
    // upper channel inserted above them.
    const uint32x4_t lowHalf = vmovl_u16(vreinterpret_u16_u8(vmovn_u16(vreinterpretq_u16_s16(resultBG))));
    return vsliq_n_u32(lowHalf, vreinterpretq_u32_s32(resultUpper), 16);
}

// Texels index and index + 1 of each lane, as the lanes' left and right texels.
inline void fetchPairs(const Pixel* texture, uint32x4_t index, uint32x4_t* left, uint32x4_t* right)
{
    const uint32x4_t pairs01 =
        vcombine_u32(vld1_u32(texture + vgetq_lane_u32(index, 0)), vld1_u32(texture + vgetq_lane_u32(index, 1)));
    const uint32x4_t pairs23 =
        vcombine_u32(vld1_u32(texture + vgetq_lane_u32(index, 2)), vld1_u32(texture + vgetq_lane_u32(index, 3)));
    *left = vuzp1q_u32(pairs01, pairs23);
    *right = vuzp2q_u32(pairs01, pairs23);
}

// Texels index[0..3] as one vector.
inline uint32x4_t fetch(const Pixel* texture, uint32x4_t index)
{
    uint32x4_t texels = vdupq_n_u32(texture[vgetq_lane_u32(index, 0)]);
    texels = vsetq_lane_u32(texture[vgetq_lane_u32(index, 1)], texels, 1);
    texels = vsetq_lane_u32(texture[vgetq_lane_u32(index, 2)], texels, 2);
    return vsetq_lane_u32(texture[vgetq_lane_u32(index, 3)], texels, 3);
}

// The page pixels of sample positions (u, v) with a pixel in the last texel
// column, whose right neighbour wraps to column 0: texel by texel. Rare, and kept
// out of line so that the common path computes nothing for it.
[[gnu::noinline]] uint32x4_t wrappingSamples(const Pixel* texture, uint32x4_t u, uint32x4_t v)
{
    const uint32x4_t columnMask = vdupq_n_u32(1023);
    const uint32x4_t rowMask = vdupq_n_u32(511 << 10);
    const uint32x4_t x0 = vandq_u32(vshrq_n_u32(u, 16), columnMask);
    const uint32x4_t x1 = vandq_u32(vaddq_u32(x0, vdupq_n_u32(1)), columnMask);
    const uint32x4_t row0 = vandq_u32(vshrq_n_u32(v, 6), rowMask);
    const uint32x4_t row1 = vandq_u32(vaddq_u32(row0, vdupq_n_u32(1024)), rowMask);
    const uint32x4_t low16 = vdupq_n_u32(0xFFFF);
    return blend(fetch(texture, vaddq_u32(row0, x0)), fetch(texture, vaddq_u32(row0, x1)),
                 fetch(texture, vaddq_u32(row1, x0)), fetch(texture, vaddq_u32(row1, x1)), vandq_u32(u, low16),
                 vandq_u32(v, low16));
}

// The page pixels of the sample positions (u, v), lane by lane.
inline uint32x4_t samples(const Pixel* texture, uint32x4_t u, uint32x4_t v)
{
    const uint32x4_t columnMask = vdupq_n_u32(1023);
    const uint32x4_t rowMask = vdupq_n_u32(511 << 10);
    const uint32x4_t x0 = vandq_u32(vshrq_n_u32(u, 16), columnMask);
    // The lanes in the last column, narrowed to one 64-bit word: 0 when there are none.
    const uint32x4_t lastColumn = vceqq_u32(x0, columnMask);
    if (vget_lane_u64(vreinterpret_u64_u16(vmovn_u32(lastColumn)), 0) != 0)
        return wrappingSamples(texture, u, v);
    // Row y times 1024 straight from v: bits 16-24 of v moved to bits 10-18.
    const uint32x4_t row0 = vandq_u32(vshrq_n_u32(v, 6), rowMask);
    const uint32x4_t row1 = vandq_u32(vaddq_u32(row0, vdupq_n_u32(1024)), rowMask);
    uint32x4_t p00, p10, p01, p11;
    fetchPairs(texture, vaddq_u32(row0, x0), &p00, &p10);
    fetchPairs(texture, vaddq_u32(row1, x0), &p01, &p11);
    const uint32x4_t low16 = vdupq_n_u32(0xFFFF);
    return blend(p00, p10, p01, p11, vandq_u32(u, low16), vandq_u32(v, low16));
}

} // namespace

void drawRotozoomNeon(const Pixel* texture, const RotozoomSteps& steps, Screen& screen)
{
    const auto C = static_cast<std::uint32_t>(steps.c);
    const auto S = static_cast<std::uint32_t>(steps.s);
    const int width = screen.width;
    const int height = screen.height;
    Pixel* page = screen.page();
    // Lane i of a group starting at column k is k + i + 1 steps to the right.
    const std::uint32_t laneSteps[kLanes] = {1, 2, 3, 4};
    const uint32x4_t lanes = vld1q_u32(laneSteps);
    const uint32x4_t laneU = vmulq_n_u32(lanes, C);
    const uint32x4_t laneV = vmulq_n_u32(lanes, S);
    const uint32x4_t groupU = vdupq_n_u32(C * kLanes);
    const uint32x4_t groupV = vdupq_n_u32(S * kLanes);
    for (int r0 = 0; r0 < height; r0 += kRotozoomTileRows) {
        const int rEnd = std::min(r0 + kRotozoomTileRows, height);
        for (int k0 = 0; k0 < width; k0 += kRotozoomTileColumns) {
            const int kEnd = std::min(k0 + kRotozoomTileColumns, width);
            for (int r = r0; r < rEnd; ++r) {
                const auto rows = static_cast<std::uint32_t>(r + 1);
                const auto columns = static_cast<std::uint32_t>(k0);
                const std::uint32_t u = steps.u0 - rows * S + columns * C;
                const std::uint32_t v = steps.v0 + rows * C + columns * S;
                uint32x4_t us = vaddq_u32(vdupq_n_u32(u), laneU);
                uint32x4_t vs = vaddq_u32(vdupq_n_u32(v), laneV);
                Pixel* out = page + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
                int k = k0;
                for (; k + kLanes <= kEnd; k += kLanes) {
                    vst1q_u32(out + k, samples(texture, us, vs));
                    us = vaddq_u32(us, groupU);
                    vs = vaddq_u32(vs, groupV);
                }
                if (k < kEnd) {
                    Pixel last[kLanes];
                    vst1q_u32(last, samples(texture, us, vs));
                    std::memcpy(out + k, last, static_cast<std::size_t>(kEnd - k) * sizeof(Pixel));
                }
            }
        }
    }
}

} // namespace orvane
