#!/usr/bin/env bash
# Estimated cycles per pixel of the rotozoomer's and the sprite blit's inner loops
# on 64-bit ARM, scalar and NEON, from llvm-mca's models of the Cortex-A72 and
# Cortex-A76. Speed on ARM cannot be timed on this machine, so this is the
# figure: the project's own sources are compiled to assembly by the cross
# compiler with the release flags, each function's inner loop is cut out, and
# llvm-mca runs it as a steady stream of iterations.
#
# The loop is the innermost one (a loop whose code holds no other loop's head)
# with the longest path from its head back to it that calls nothing: for the
# rotozoomer the common group, not the rare one in the last texel column that
# calls out; for the sprite blit the group that costs most (opaque pixels for the
# scalar loop; a mix of transparent and opaque words for NEON, which reads the page
# back and blends). llvm-mca has no cache or memory model: every load hits the L1
# cache, branches are always predicted, and the figures are throughput estimates
# of the core alone.
#
# Usage: bench/arm_mca.sh [--show-loops]   (needs g++-aarch64-linux-gnu, llvm-14)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=${CXX_AARCH64:-aarch64-linux-gnu-g++}
mca=${LLVM_MCA:-llvm-mca-14}
show_loops=0
[ "${1:-}" = --show-loops ] && show_loops=1
command -v "$cxx" >/dev/null || { echo "arm_mca.sh: $cxx not found (g++-aarch64-linux-gnu)" >&2; exit 2; }
command -v "$mca" >/dev/null || { echo "arm_mca.sh: $mca not found (llvm-14)" >&2; exit 2; }

# The flags of the release build (CMAKE_BUILD_TYPE=Release and orvane_options).
flags=(-std=c++20 -O3 -DNDEBUG -ffp-contract=off -I"$root/include" -I"$root")
cpus=(cortex-a72 cortex-a76)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | source | function (a part of its mangled name) | pixels per iteration
kernels=(
    "rotozoom, scalar|fx/rotozoom.cpp|drawRotozoomScalar|1"
    "rotozoom, NEON|fx/rotozoom_neon.cpp|drawRotozoomNeon|4"
    "sprite blit, scalar|images/sprite_blit.cpp|blitSpriteRowsScalar|1"
    "sprite blit, NEON|images/sprite_blit_neon.cpp|blitSpriteRowsNeon|4"
)

# Prints the instructions of the chosen loop of one function, one a line.
extract_loop() {
    local assembly=$1 function=$2
    awk -v want="$function" '
    # The function: from its label to its .size line, without directives.
    $0 ~ "^_Z[A-Za-z0-9_]*" want "[A-Za-z0-9_]*:" { inside = 1; next }
    inside && /^[ \t]*\.size/ { inside = 0 }
    !inside { next }
    /^\.L[A-Za-z0-9_]+:/ { sub(/:.*/, ""); n++; label[n] = $0; at[$0] = n; next }
    /^[ \t]*\./ || /^[ \t]*$/ || /^[ \t]*\/\// { next }
    { sub(/^[ \t]+/, ""); sub(/[ \t]*\/\/.*/, ""); n++; text[n] = $0 }
    function target(i,    parts, count) { count = split(text[i], parts, /[ \t,]+/); return parts[count] }
    function conditional(i) {
        return text[i] ~ /^(b\.?(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)|cbn?z|tbn?z)[ \t]/
    }
    function unconditional(i) { return text[i] ~ /^b[ \t]/ }
    function stops(i) { return text[i] ~ /^(bl|blr|br|ret)([ \t]|$)/ }
    # The longest call-free path, in instructions, from line i back to the loop
    # head h without leaving the lines of the loop (h to its last back branch, hi); -1
    # when there is none. choice[i] is 1 where the branch is taken.
    function longest(i, h,    here, taken, fall, t) {
        if (i <= h || i > hi || (i in visiting)) return -1
        if (i in memo) return memo[i]
        visiting[i] = 1
        t = target(i)
        if (i in label) here = longest(i + 1, h)
        else if (stops(i)) here = -1
        else if (unconditional(i)) {
            here = t == label[h] ? 0 : ((t in at) ? longest(at[t], h) : -1)
            choice[i] = 1
            if (here >= 0) here++
        } else if (conditional(i)) {
            taken = t == label[h] ? 0 : ((t in at) ? longest(at[t], h) : -1)
            fall = longest(i + 1, h)
            choice[i] = taken >= 0 && taken >= fall
            here = choice[i] ? taken : fall
            if (here >= 0) here++
        } else {
            here = longest(i + 1, h)
            if (here >= 0) here++
        }
        delete visiting[i]
        memo[i] = here
        return here
    }
    function cycle(h) {
        delete memo; delete choice; delete visiting
        hi = span[h]
        return longest(h + 1, h)
    }
    END {
        # Candidate heads: labels that a later branch jumps back to. A loop is a
        # head with a call-free path back to itself within its lines; the
        # innermost loops hold the head of no other loop.
        for (i = 1; i <= n; i++)
            if ((i in text) && (conditional(i) || unconditional(i)) && (target(i) in at) && at[target(i)] < i)
                span[at[target(i)]] = i
        for (h in span) if (cycle(h) > 0) loop[h] = 1
        best = 0
        for (h in loop) {
            innermost = 1
            for (g in loop) if (g + 0 > h + 0 && g + 0 <= span[h]) innermost = 0
            if (!innermost) continue
            size = cycle(h)
            if (size > bestSize) { bestSize = size; best = h; delete bestChoice; for (c in choice) bestChoice[c] = choice[c] }
        }
        if (!best) { print "no call-free inner loop found" > "/dev/stderr"; exit 1 }
        i = best + 1
        while (1) {
            if (i in label) { i++; continue }
            print text[i]
            if ((conditional(i) || unconditional(i)) && (i in bestChoice) && bestChoice[i]) {
                if (target(i) == label[best]) break
                i = at[target(i)]
            } else i++
        }
    }' "$assembly"
}

printf '%-22s %8s' "loop" "px/iter"
for cpu in "${cpus[@]}"; do printf ' %12s' "$cpu"; done
printf '   (cycles per pixel)\n'
for kernel in "${kernels[@]}"; do
    IFS='|' read -r name source function pixels <<<"$kernel"
    assembly=$work/$(basename "$source" .cpp).s
    [ -f "$assembly" ] || "$cxx" "${flags[@]}" -S -o "$assembly" "$root/$source"
    loop=$work/$function.s
    extract_loop "$assembly" "$function" >"$loop"
    if [ "$show_loops" -eq 1 ]; then
        echo "== $name: $(wc -l <"$loop") instructions" >&2
        cat "$loop" >&2
    fi
    printf '%-22s %8s' "$name" "$pixels"
    for cpu in "${cpus[@]}"; do
        report=$("$mca" -mtriple=aarch64 -mcpu="$cpu" -iterations=1000 "$loop" 2>/dev/null)
        cycles=$(awk '/^Total Cycles:/ { print $3 }' <<<"$report")
        iterations=$(awk '/^Iterations:/ { print $2 }' <<<"$report")
        awk -v c="$cycles" -v i="$iterations" -v p="$pixels" 'BEGIN { printf " %12.2f", c / i / p }'
    done
    printf '\n'
done
