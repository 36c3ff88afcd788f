#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The API reference built afresh from the build's Doxyfile into a scratch folder:
# any warning fails (an undocumented public name above all), and every header of
# the covered folders has its page. Then the check itself, on a copy of the
# configuration given one more header whose function has no comment: doxygen
# must name it and fail, or a change to the configuration (EXTRACT_ALL, say)
# could silence every warning unseen.
# Usage: reference_test.sh DOXYGEN DOXYFILE WORK_DIR HEADER_DIR...
#        reference_test.sh --missing REASON   (fails, giving the reason)
set -euo pipefail
. "$(dirname "$0")/../support/check.sh"
[ "$1" != --missing ] || fail "the API reference cannot be built: $2"
doxygen=$1 doxyfile=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"

# Runs doxygen on the Doxyfile with the given lines after it (later lines win),
# output into DIR, warnings into DIR/warnings.log; its status is the result.
run_doxygen() { # DIR [LINE...]
    local dir=$1
    shift
    mkdir -p "$dir"
    {
        cat "$doxyfile"
        echo "OUTPUT_DIRECTORY = \"$dir\""
        echo "WARN_LOGFILE = \"$dir/warnings.log\""
        echo "WARN_AS_ERROR = FAIL_ON_WARNINGS"
        printf '%s\n' "$@"
    } | "$doxygen" - >"$dir/doxygen.out" 2>&1
}

reference=$work/reference
status=0
run_doxygen "$reference" || status=$?
if [ -s "$reference/warnings.log" ]; then
    note_fault "$(wc -l <"$reference/warnings.log") doxygen warnings:"$'\n'"$(cat "$reference/warnings.log")"
elif [ "$status" != 0 ]; then
    note_fault "doxygen failed ($status): $(cat "$reference/doxygen.out")"
fi
[ -f "$reference/html/index.html" ] || fail "no html/index.html in $reference"

# Each header's page, named as doxygen names it (rotozoom.h: rotozoom_8h.html;
# an underscore doubled).
for folder in "$@"; do
    while IFS= read -r header; do
        page=$(basename "$header" | sed -e 's/_/__/g' -e 's/\./_8/g').html
        grep -rlq "href=\"$page\"" "$reference/html/files.html" ||
            note_fault "no page for ${header#"$folder"/} (a /// @file comment opens every public header)"
    done < <(find "$folder" -name '*.h' | sort)
done

# The check itself: one undocumented function must be a warning and a failure.
probe=$work/probe
mkdir -p "$probe/orvane"
cat >"$probe/orvane/probe.h" <<'HEADER'
/// @file
/// A header whose one function has no comment.
#pragma once
namespace orvane {
int undocumentedProbe(int value);
}
HEADER
if run_doxygen "$probe/out" "INPUT += \"$probe/orvane\""; then
    note_fault "doxygen passed a public function without documentation"
fi
grep -q "undocumentedProbe" "$probe/out/warnings.log" 2>/dev/null ||
    note_fault "doxygen did not name the undocumented function: $(cat "$probe/out/warnings.log" 2>/dev/null)"

passed_if_no_fault "the reference builds without a warning, every header with its page; an undocumented name fails it"
