#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Regenerates the seed corpora under fuzz/corpus/ from the demo's media and a few
# hand-made cases: small, valid examples of every input each target reads, which
# libFuzzer then mutates. Needs ImageMagick (convert).
# Usage: bash fuzz/make_corpus.sh   (from any directory)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
images="$here/../data/images"
music="$here/../data/music/hollowmere2.mp3"
corpus="$here/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"/{surface_to_image,image_file,drawing,soundtrack}

# Little-endian fields as bytes.
u8() { printf "\\x$(printf %02x "$1")"; }
u16() { u8 $(($1 & 255)); u8 $(($1 >> 8 & 255)); }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16 & 65535)); }
f32() { perl -e 'print pack("f<", $ARGV[0])' -- "$1"; }
# Noise-like bytes, the same on every run: entropy-coded data from a texture.
pattern() { head -c $((4000 + $1)) "$images/alumin1.jpg" | tail -c "$1"; }

# surface_to_image: width+2, height+2, pitch, depth, flags, R G B A masks, bytes.
surface() {
    local name=$1 width=$2 height=$3 pitch=$4 depth=$5 flags=$6 r=$7 g=$8 b=$9 a=${10}
    { u8 $((width + 2)); u8 $((height + 2)); u16 "$pitch"; u8 "$depth"; u8 "$flags"
      u32 "$r"; u32 "$g"; u32 "$b"; u32 "$a"; pattern 96; } >"$corpus/surface_to_image/$name"
}
surface rgb24-red-first      8 4 24 24 0 0x0000FF 0x00FF00 0xFF0000 0
surface rgba32-red-first     8 4 32 32 0 0x000000FF 0x0000FF00 0x00FF0000 0xFF000000
surface bgra32-masks         8 4 36 32 0 0x00FF0000 0x0000FF00 0x000000FF 0xFF000000
surface bgr24-masks          5 3 16 24 0 0xFF0000 0x00FF00 0x0000FF 0
surface rgb565               7 5 14 16 0 0xF800 0x07E0 0x001F 0
surface argb1555             6 2 12 16 0 0x7C00 0x03E0 0x001F 0x8000
surface grey8                9 3 12 8 0 0 0 0 0
surface depth4-refused       4 4 4 4 0 0 0 0 0
surface pitch-too-short      8 4 20 32 0 0x000000FF 0x0000FF00 0x00FF0000 0xFF000000
surface no-pixels            8 4 32 32 1 0x000000FF 0x0000FF00 0x00FF0000 0xFF000000
surface negative-width      -1 4 32 32 0 0x000000FF 0x0000FF00 0x00FF0000 0xFF000000

# image_file: the slot (0-3 a texture, 4 the sprite), then the file.
file() {
    local name=$1 slot=$2 source=$3
    { u8 "$slot"; cat "$source"; } >"$corpus/image_file/$name"
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert "$images/alumin1.jpg" -resize 1024x512! -quality 5 "$work/texture.jpg"
convert "$images/alumin1.jpg" -resize 32x16 "$work/small.jpg"
convert "$images/alumin1.jpg" -resize 32x16 -colorspace Gray "$work/grey.jpg"
convert "$images/alumin1.jpg" -resize 32x16 -interlace JPEG "$work/progressive.jpg"
convert "$images/tumblewisp2.png" -resize 24x22 "$work/sprite.png"
convert "$work/sprite.png" PNG8:"$work/palette.png"
convert "$work/sprite.png" -depth 16 "$work/deep.png"
convert "$work/sprite.png" -colorspace Gray -alpha off "$work/grey.png"
convert "$work/sprite.png" -alpha off BMP3:"$work/sprite.bmp"
convert "$work/sprite.png" "$work/sprite.gif"
file texture-1024x512.jpg 0 "$work/texture.jpg"
file texture-too-small.jpg 1 "$work/small.jpg"
file grey.jpg 2 "$work/grey.jpg"
file progressive.jpg 3 "$work/progressive.jpg"
file sprite.png 4 "$work/sprite.png"
file palette.png 4 "$work/palette.png"
file deep.png 4 "$work/deep.png"
file grey.png 4 "$work/grey.png"
file bmp-as-sprite.png 4 "$work/sprite.bmp"
file gif-as-sprite.png 4 "$work/sprite.gif"
head -c 300 "$work/small.jpg" >"$work/cut.jpg"
file truncated.jpg 0 "$work/cut.jpg"
# Layouts the header walk reads for the decoder: 32-bit BMPs (plain, and bit
# fields in a 40-byte header), run-length BMPs, an indexed PNG with translucent
# entries and one whose tRNS comes after its image data, a PNG whose image data
# runs on.
. "$here/../tests/e2e/lib.sh"
convert "$work/sprite.png" -background black -flatten rgb:- >"$work/sprite.rgb"
bmp_from_rgb "$work/bgr0.bmp" 24 22 32 0 40 <"$work/sprite.rgb"
bmp_from_rgb "$work/fields.bmp" 24 22 32 3 40 0xFF0000 0xFF00 0xFF <"$work/sprite.rgb"
convert "$work/sprite.png" -alpha off -colors 16 -compress RLE BMP3:"$work/rle8.bmp"
convert "$work/sprite.png" -channel A -fx 'a*0.6' +channel -define png:color-type=3 PNG8:"$work/translucent.png"
png_move_chunk "$work/palette.png" "$work/late-trns.png" tRNS end
png_runon "$work/runon.png" 4 4 4000
bmp_rle_runon "$work/runon.bmp" 4 4 4000
file bmp-bgr0.png 4 "$work/bgr0.bmp"
file bmp-fields-40.png 4 "$work/fields.bmp"
file bmp-rle8.png 4 "$work/rle8.bmp"
file palette-translucent.png 4 "$work/translucent.png"
file palette-late-trns.png 4 "$work/late-trns.png"
file png-runon.png 4 "$work/runon.png"
file bmp-rle-runon.png 4 "$work/runon.bmp"

# drawing: operation, page width-1, height-1, then per operation (see drawing_fuzz.cpp).
draw() { { "$@"; pattern 256; } >"$corpus/drawing/$name"; }
name=sprite-inside       draw eval 'u8 0; u8 31; u8 23; u8 8; u8 6; u32 5; u32 3'
name=sprite-off-left-top draw eval 'u8 0; u8 31; u8 23; u8 12; u8 9; u32 -4; u32 -7'
name=sprite-off-far      draw eval 'u8 0; u8 16; u8 8; u8 12; u8 9; u32 0x7FFFFFF0; u32 0x80000001'
name=sprite-wider-page   draw eval 'u8 0; u8 7; u8 5; u8 40; u8 20; u32 -3; u32 1'
for mode in 0 1 2 3 4 255; do
    name=upscale-mode-$mode draw eval "u8 1; u8 40; u8 30; u8 $mode; u8 13; u8 9"
done
name=upscale-beyond-page draw eval 'u8 1; u8 20; u8 10; u8 2; u8 30; u8 30'
name=rotozoom-demo       draw eval 'u8 2; u8 63; u8 47; u8 0; u32 0x3F800000; u32 0x3F000000; u32 100; u32 -50'
name=rotozoom-no-zoom    draw eval 'u8 2; u8 33; u8 17; u8 0; u32 0; u32 0; u32 0; u32 0'
name=rotozoom-nan        draw eval 'u8 2; u8 20; u8 10; u8 0; u32 0x7FC00000; u32 0x3F800000; u32 0; u32 0'
name=rotozoom-too-few    draw eval 'u8 2; u8 20; u8 10; u8 1; u32 0x3F800000; u32 0x3F800000; u32 0; u32 0'
name=rotozoom-long-rows  draw eval 'u8 2; u8 20; u8 10; u8 3; u32 0x40490FDB; u32 0x3DCCCCCD; u32 -1; u32 7'
# The calls for any place: upscaled at a position (filter, alpha rule, image
# size, x, y); rotozoomed into a rectangle (texture side codes, pivot, texture
# point, angle, zoom as floats, then the rectangle).
name=upscale-at-top-left-copied     draw eval 'u8 3; u8 40; u8 30; u8 1; u8 0; u8 13; u8 9; u32 -7; u32 -5'
name=upscale-at-top-left-skipping   draw eval 'u8 3; u8 40; u8 30; u8 3; u8 1; u8 13; u8 9; u32 -7; u32 -5'
name=upscale-at-bottom-right        draw eval 'u8 3; u8 40; u8 30; u8 2; u8 1; u8 20; u8 12; u32 30; u32 25'
name=upscale-at-far                 draw eval 'u8 3; u8 20; u8 10; u8 0; u8 1; u8 30; u8 30; u32 0x7FFFFFF0; u32 0x80000001'
name=upscale-at-unknown-filter      draw eval 'u8 3; u8 20; u8 10; u8 7; u8 0; u8 5; u8 5; u32 1; u32 1'
name=rotozoom-view-16x16            draw eval 'u8 4; u8 40; u8 30; u8 4; u8 4; f32 20; f32 15; f32 3; f32 2; f32 0.5; f32 2; u32 -3; u32 2; u32 30; u32 20'
name=rotozoom-view-1x64             draw eval 'u8 4; u8 40; u8 30; u8 0; u8 6; f32 0; f32 0; f32 0; f32 63.5; f32 1.2; f32 0.7; u32 0; u32 0; u32 41; u32 31'
name=rotozoom-view-4096x1           draw eval 'u8 4; u8 40; u8 30; u8 12; u8 0; f32 -4; f32 9; f32 4095.5; f32 0; f32 -2; f32 3; u32 5; u32 -9; u32 100; u32 100'
name=rotozoom-view-3x4              draw eval 'u8 4; u8 20; u8 10; u8 0x81; u8 2; f32 0; f32 0; f32 0; f32 0; f32 0; f32 1; u32 0; u32 0; u32 21; u32 11'
name=rotozoom-view-8192x1           draw eval 'u8 4; u8 20; u8 10; u8 13; u8 0; f32 0; f32 0; f32 0; f32 0; f32 0; f32 1; u32 0; u32 0; u32 21; u32 11'
name=rotozoom-view-far-rectangle    draw eval 'u8 4; u8 20; u8 10; u8 3; u8 3; f32 0; f32 0; f32 0; f32 0; f32 0; f32 1; u32 0x80000000; u32 0x80000000; u32 0x7FFFFFFF; u32 0x7FFFFFFF'
name=rotozoom-view-zoom-0           draw eval 'u8 4; u8 20; u8 10; u8 3; u8 3; f32 0; f32 0; f32 0; f32 0; f32 0; f32 0; u32 0; u32 0; u32 21; u32 11'

# soundtrack: the device (rate index, then format and channels: 0x03 0x13 is
# 22050 Hz 16-bit stereo, what the demo asks for; 0x07 48000 Hz), then the file's
# bytes. A few frames of ours, tagged, cut, joined to a frame of another rate or
# channel count, frames of each layer, and mono layer II that outgrows the
# player's buffer on a 48 kHz device.
sound="$corpus/soundtrack"
asked() { printf '\x03\x13'; }
{ asked; head -c 1570 "$music"; } >"$sound/frames"
{ printf '\x07\x13'; head -c 1570 "$music"; } >"$sound/frames-48khz"
{ asked; printf 'ID3\x03\0\0\0\0\0\x20'; head -c 32 /dev/zero; head -c 1570 "$music"; printf 'TAG'; head -c 125 /dev/zero; } >"$sound/id3-tags"
{ asked; head -c 1000 "$music"; } >"$sound/cut-frame"
{ asked; printf '\xff\xe3\x18\xc0'; head -c 68 /dev/zero; head -c 940 "$music"; } >"$sound/joined-8khz-mono"
{ asked; head -c 940 "$music"; printf '\xff\xf3\x80\xc0'; head -c 204 /dev/zero; head -c 626 "$music"; } >"$sound/joined-mono"
layer_frames() { asked; for _ in 1 2 3; do printf "$1"; head -c "$2" /dev/zero; done; }
layer_frames '\xff\xff\xc0\x00' 412 >"$sound/layer1-44khz"     # 416-byte frames
layer_frames '\xff\xfd\x86\xc0' 381 >"$sound/layer2-48khz-mono" # 385-byte frames, padded
layer_frames '\xff\xe3\x18\xc0' 68 >"$sound/mpeg25-8khz"        # 72-byte frames
{ printf '\x07\x13'; for _ in 1 2 3; do printf '\xff\xf5\x80\xc0'; head -c 413 /dev/zero; done; } >"$sound/layer2-22khz-mono-on-48khz"
{ printf '\x06\x03'; for _ in 1 2 3; do printf '\xff\xf5\x88\xc0'; head -c 572 /dev/zero; done; } >"$sound/layer2-16khz-mono-on-44khz-mono"
{ asked; printf 'RIFF\x24\0\0\0WAVEfmt '; } >"$sound/wav"
