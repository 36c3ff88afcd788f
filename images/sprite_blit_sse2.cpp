// The sprite blit with SSE2: four words at a time, transparent lanes blended back
// from the page.
#include "images/sprite_blit_paths.h"
#include "video/cpu_targets.h"

#include <immintrin.h>

#include <cstddef>

namespace orvane {

ORVANE_TARGET_SSE2 void blitSpriteRowsSse2(const Pixel* source, int sourceStride, Pixel* target, int targetStride,
                                           int width, int rows)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < rows; ++r) {
        const Pixel* s = source + std::ptrdiff_t{r} * sourceStride;
        Pixel* t = target + std::ptrdiff_t{r} * targetStride;
        int k = 0;
        for (; k + 4 <= width; k += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
            // A lane is transparent when its alpha byte is 0; the compare sets it to all ones
            // there.
            const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(p, alpha), zero);
            // Each lane's top bit: 0xF means all four words are transparent, 0 means none is.
            const int lanes = _mm_movemask_ps(_mm_castsi128_ps(transparent));
            if (lanes == 0xF)
                continue; // nothing to store: a quick skip over transparent runs
            __m128i out = p;
            if (lanes != 0) {
                const __m128i page = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k));
                // In a mixed group, transparent lanes take the page's current word, so the full
                // store rewrites them with their own value.
                out = _mm_or_si128(_mm_and_si128(transparent, page), _mm_andnot_si128(transparent, p));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t + k), out);
        }
        // The last 0 to 3 words go one by one, so nothing past the row's width is read or written.
        for (; k < width; ++k) {
            if (s[k] >> 24 != 0)
                t[k] = s[k];
        }
    }
}

} // namespace orvane
