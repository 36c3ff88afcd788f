# SPDX-License-Identifier: Zlib
# How every test script reports: one line "FAIL: ..." on standard error per fault.
# Sourced by the end-to-end, example, install and subproject tests.

# A fault that ends the script at once, with status 1.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# For scripts that check on after a fault: note it, go on, and end with
# passed_if_no_fault, which exits 1 if any was noted.
faults=0
note_fault() {
    echo "FAIL: $*" >&2
    faults=$((faults + 1))
}
passed_if_no_fault() {
    [ "$faults" = 0 ] || exit 1
    echo "PASS: $*"
}
