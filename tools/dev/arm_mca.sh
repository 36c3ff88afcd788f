#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Estimated cycles per pixel of the rotozoomer's and the sprite blit's inner loops
# on 64-bit ARM, scalar and NEON, from llvm-mca's models of the Cortex-A72 and
# Cortex-A76. Speed on ARM cannot be timed on this machine, so this is the
# figure: the project's own sources are compiled to assembly by the cross
# compiler with the release flags, each function's inner loop is cut out, and
# llvm-mca runs it as a steady stream of iterations.
#
# Which path through a loop body: for the rotozoomer, the shortest cycle through
# its page store, the common group (not the rare one with a pixel in the last
# texel column, which reads texel by texel); for the sprite blit, the costliest
# path of the innermost loop that stores (an opaque word for the scalar loop; a
# group mixing transparent and opaque words for NEON, which reads the page back
# and blends) and, for NEON, also the shortest (an opaque group). Neither way
# depends on how the compiler lays out the blocks. llvm-mca has no cache or
# memory model: every load hits the L1 cache, branches are always predicted, and
# the figures are throughput estimates of the core alone.
#
# Usage: tools/dev/arm_mca.sh [--show-loops]   (needs g++-aarch64-linux-gnu, llvm-14)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${CXX_AARCH64:-aarch64-linux-gnu-g++}
mca=${LLVM_MCA:-llvm-mca-14}
show_loops=0
[ "${1:-}" = --show-loops ] && show_loops=1
command -v "$cxx" >/dev/null || { echo "arm_mca.sh: $cxx not found (g++-aarch64-linux-gnu)" >&2; exit 2; }
command -v "$mca" >/dev/null || { echo "arm_mca.sh: $mca not found (llvm-14)" >&2; exit 2; }

# The flags of the release build (CMAKE_BUILD_TYPE=Release and orvane_options).
cpus=(cortex-a72 cortex-a76)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The configuration CMake writes for a 64-bit ARM build with its fast paths.
mkdir -p "$work/generated/core"
sed 's/^#cmakedefine01 \(ORVANE_FAMILY_AARCH64\|ORVANE_NEON_PATHS\)$/#define \1 1/; s/^#cmakedefine01 \(.*\)$/#define \1 0/' \
    "$root/core/paths_config.h.in" >"$work/generated/core/paths_config.h"
flags=(-std=c++20 -O3 -DNDEBUG -ffp-contract=off -I"$root/core/include" -I"$root" -I"$work/generated")

# name | source | function (a part of its mangled name) | pixels per iteration |
# the loop body: "shortest", the shortest cycle through a store to the page (the
# pattern after it), or "longest", the innermost loop's longest path that stores
# (drawRowsILb1E is drawRows<true>, the row walk that reads ahead, which NEON runs)
kernels=(
    "rotozoom, scalar|core/fx/rotozoom.cpp|drawRotozoomScalar|1|shortest|^str[ \t]+w"
    "rotozoom, NEON|core/fx/rotozoom_neon.cpp|drawRowsILb1E|4|shortest|^str[ \t]+q"
    "sprite blit, scalar|core/images/sprite_blit.cpp|blitSpriteRowsScalar|1|longest|"
    "sprite blit, NEON, opaque|core/images/sprite_blit_neon.cpp|blitSpriteRowsNeon|4|shortest|^str[ \t]+q"
    "sprite blit, NEON, mixed|core/images/sprite_blit_neon.cpp|blitSpriteRowsNeon|4|longest|"
)

# Prints the instructions of the chosen loop of one function, one a line.
extract_loop() {
    local assembly=$1 function=$2 pick=$3 store=$4
    awk -v want="$function" -v pick="$pick" -v store="$store" '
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
    # A path from a line back to the loop head h is valued 2 * its instructions
    # + 1 if it stores; -1 when there is none. Of two, the one that stores wins,
    # then the longer (pick "longest") or the shorter (pick "shortest").
    function better(a, b) {
        if (a < 0) return b
        if (b < 0) return a
        if (a % 2 != b % 2) return a % 2 ? a : b
        return (pick == "shortest") == (a < b) ? a : b
    }
    # The chosen call-free path from line i back to h without leaving the lines
    # of the loop (h to its last back branch, hi). choice[j] is 1 where the
    # branch at j is taken. Straight runs are walked in a loop: only branches
    # recurse.
    function path(i, h,    start, count, stores, here, taken, fall, t) {
        start = i
        if (i in memo) return memo[i]
        count = 0; stores = 0
        while (1) {
            if (i <= h || i > hi || (i in visiting)) { here = -1; break }
            if (i in label) { i++; continue }
            if (stops(i)) { here = -1; break }
            if (!conditional(i) && !unconditional(i)) {
                if (text[i] ~ /^(str|stp|st[1-4])/) stores = 1
                count++; i++; continue
            }
            t = target(i)
            visiting[start] = 1
            if (unconditional(i)) {
                here = t == label[h] ? 0 : ((t in at) ? path(at[t], h) : -1)
                choice[i] = 1
            } else {
                taken = t == label[h] ? 0 : ((t in at) ? path(at[t], h) : -1)
                fall = path(i + 1, h)
                here = better(taken, fall)
                choice[i] = here >= 0 && here == taken
            }
            delete visiting[start]
            if (here >= 0) here = here + 2 * (count + 1) + (stores && here % 2 == 0)
            break
        }
        memo[start] = here
        return here
    }
    function cycle(h) {
        delete memo; delete choice; delete visiting
        hi = span[h]
        return path(h + 1, h)
    }
    # The shortest call-free path from line i on that arrives at line goal, in
    # instructions; -1 when there is none. via[j] is 1 where the branch at j is
    # taken.
    function reach(i, goal,    start, count, here, taken, fall, t) {
        start = i
        if (i in near) return near[i]
        count = 0
        while (1) {
            if (i == goal) { here = 0; break }
            if (i > n || (i in visiting)) { here = -1; break }
            if (i in label) { i++; continue }
            if (stops(i)) { here = -1; break }
            if (!conditional(i) && !unconditional(i)) { count++; i++; continue }
            t = target(i)
            visiting[start] = 1
            taken = (t in at) ? reach(at[t], goal) : -1
            fall = unconditional(i) ? -1 : reach(i + 1, goal)
            delete visiting[start]
            via[i] = taken >= 0 && (fall < 0 || taken <= fall)
            here = via[i] ? taken : fall
            if (here >= 0) here += count + 1
            else count = 0
            break
        }
        if (here >= 0 && i == goal) here += count
        near[start] = here
        return here
    }
    END {
        if (pick == "shortest") {
            # The shortest cycle through a page store: the loop body that most
            # groups take.
            bestSize = -1
            for (s = 1; s <= n; s++) {
                if (!(s in text) || text[s] !~ store) continue
                delete near; delete via; delete visiting
                size = reach(s + 1, s)
                if (size >= 0 && (bestSize < 0 || size < bestSize)) {
                    bestSize = size; best = s; delete bestVia; for (c in via) bestVia[c] = via[c]
                }
            }
            if (bestSize < 0) { print "no call-free loop through a store found" > "/dev/stderr"; exit 1 }
            i = best + 1
            while (i != best) {
                if (i in label) { i++; continue }
                print text[i]
                if ((conditional(i) || unconditional(i)) && (i in bestVia) && bestVia[i]) i = at[target(i)]
                else i++
            }
            print text[best]
            exit 0
        }
        # Candidate heads: labels that a later branch jumps back to. A loop is a
        # head with a call-free path back to itself within its lines; the
        # innermost loops hold the head of no other loop.
        for (i = 1; i <= n; i++)
            if ((i in text) && (conditional(i) || unconditional(i)) && (target(i) in at) && at[target(i)] < i)
                span[at[target(i)]] = i
        for (h in span) if (cycle(h) > 0) loop[h] = 1
        # Of the innermost loops, the one with the longest chosen path: the main
        # loop rather than a scalar remainder.
        best = 0
        for (h in loop) {
            innermost = 1
            for (g in loop) if (g + 0 > h + 0 && g + 0 <= span[h]) innermost = 0
            if (!innermost) continue
            size = int(cycle(h) / 2)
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

declare -A estimate
printf '%-28s %8s' "loop" "px/iter"
for cpu in "${cpus[@]}"; do printf ' %12s' "$cpu"; done
printf '   (cycles per pixel)\n'
for kernel in "${kernels[@]}"; do
    IFS='|' read -r name source function pixels pick store <<<"$kernel"
    assembly=$work/$(basename "$source" .cpp).s
    [ -f "$assembly" ] || "$cxx" "${flags[@]}" -S -o "$assembly" "$root/$source"
    loop=$work/$function-$pick.s
    extract_loop "$assembly" "$function" "$pick" "$store" >"$loop"
    if [ "$show_loops" -eq 1 ]; then
        echo "== $name: $(wc -l <"$loop") instructions" >&2
        cat "$loop" >&2
    fi
    printf '%-28s %8s' "$name" "$pixels"
    for cpu in "${cpus[@]}"; do
        report=$("$mca" -mtriple=aarch64 -mcpu="$cpu" -iterations=1000 "$loop" 2>/dev/null)
        cycles=$(awk '/^Total Cycles:/ { print $3 }' <<<"$report")
        iterations=$(awk '/^Iterations:/ { print $2 }' <<<"$report")
        estimate[$name/$cpu]=$(awk -v c="$cycles" -v i="$iterations" -v p="$pixels" 'BEGIN { printf "%.2f", c / i / p }')
        printf ' %12s' "${estimate[$name/$cpu]}"
    done
    printf '\n'
done
for cpu in "${cpus[@]}"; do
    awk -v n="${estimate[rotozoom, NEON/$cpu]}" -v s="${estimate[rotozoom, scalar/$cpu]}" -v cpu="$cpu" \
        'BEGIN { printf "rotozoom on %s: NEON / scalar = %.2f (scalar / NEON = %.2fx; target: at most 1/2.5 = 0.40)\n", cpu, n / s, s / n }'
done
