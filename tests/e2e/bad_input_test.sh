#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Bad input end to end: every media file missing, empty, cut short, noise, of
# another format, of a size the drawing cannot take or of another bit depth; no
# display, no sound device, no data folder, stray arguments, closed standard
# streams and a report reader that has gone. Each case states its outcome:
#   fault FILE TEXT  the image cannot serve: status 1, standard output exactly
#                    "Loading the images.." and "Something went wrong with image
#                    loading", and one line of ours on standard error, naming FILE
#                    and saying TEXT
#   runs [TEXT]      the demo runs (until SIGTERM, which SDL turns into a close
#                    request, so the music is halted, freed and the device closed
#                    as after Escape) and ends with status 0; standard error holds
#                    no line of ours, or exactly one saying TEXT
#   novideo          status 1 before loading anything, one line of ours naming video
#   nodata           status 1, the two lines, one line for each of the six files
#   faults           status 1, the two lines, and every line of ours names an
#                    image file that cannot be loaded
# Lines of ours start with "./data/", "no sound:" or "cannot "; decoder libraries
# may add their own warnings. No case may draw a sanitizer report, and outside the
# sanitizer builds none may peak at 256 MB of memory or more. Each case's peak and
# its time (from start to exit, or from the stop signal, SIGTERM or the one the
# case says, to exit) are printed with it.
# Usage: bad_input_test.sh PROGRAM DATA_DIR RECORDER   (BAD_INPUT_CASES=REGEX: only those cases)
# RECORDER is tests/support/sdl_recorder.cpp's library, which makes SDL's dummy
# audio device run at the rate a case asks for, as a sound card of its own rate does.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
program=$(realpath "$1") data=$2 recorder=$(realpath "$3")

make_workdir "$data"
start_xvfb  # only the case that asks for a real display uses it
cd "$WORKDIR"
mv data pristine
mkdir variants

# Variants of the media, made from the real files.
texture=pristine/images/alumin1.jpg sprite=pristine/images/tumblewisp2.png music=pristine/music/hollowmere2.mp3
v=variants
head -c "$(($(stat -c %s "$texture") / 2))" "$texture" >$v/cut.jpg
head -c 300 "$sprite" >$v/cut.png
head -c 20000 "$music" >$v/cut.mp3
head -c 104096 "$music" | tail -c 4096 >$v/noise  # compressed audio: noise to every image decoder
echo "not a picture" >$v/text
convert "$texture" -resize 1024x512! $v/texture.png
convert "$texture" -resize 1024x512! $v/texture.gif
convert "$texture" -resize 1024x511! $v/short.jpg
convert "$texture" -resize 1000x512! $v/narrow.jpg
convert "$texture" -colorspace Gray $v/grey.jpg
convert "$texture" PNG8:$v/palette.png
convert "$texture" -depth 16 PNG48:$v/deep.png
convert "$texture" -colorspace Gray -depth 8 PNG8:$v/grey8.png
convert "$sprite" -background black -flatten -alpha off $v/sprite.jpg
convert "$sprite" $v/sprite.gif
convert "$sprite" -resize 245x218! $v/wide.png
convert "$sprite" -resize 244x219! $v/tall.png
convert "$sprite" PNG8:$v/sprite8.png
convert "$sprite" -depth 16 PNG64:$v/sprite16.png
convert "$sprite" -colorspace Gray $v/spritegrey.png
convert "$sprite" -colorspace Gray -alpha off PNG8:$v/spritegrey8.png
# The start of a WAV file behind the music's name, and a whole one.
printf 'RIFF\x24\0\0\0WAVEfmt ' >$v/not.wav
{ printf 'RIFF\x24\xfa\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x22\x56\0\0\x88\x58\x01\0\x04\0\x10\0data\0\xfa\0\0'
  head -c 64000 /dev/zero | tr '\0' '\177'; } >$v/full.wav
# Entropy-coded image data: noise to the frame walk.
head -c 204096 "$texture" | tail -c 65536 >$v/noise2
# Joined soundtracks: one 8 kHz mono MPEG-2.5 frame (72 bytes) or one 22050 Hz
# mono MPEG-2 frame (208 bytes) in front of ours, which is 22050 Hz joint stereo.
{ printf '\xff\xe3\x18\xc0'; head -c 68 /dev/zero; cat "$music"; } >$v/joined8k.mp3
{ printf '\xff\xf3\x80\xc0'; head -c 204 /dev/zero; cat "$music"; } >$v/joinedmono.mp3
# Ours with an ID3v2 tag in front and an ID3v1 tag behind.
{ printf 'ID3\x03\0\0\0\0\x01\0'; head -c 128 "$texture"; cat "$music"; printf 'TAG'; head -c 125 /dev/zero; } >$v/tagged.mp3
head -c 1000000 /dev/zero >$v/zeros
# Fields as bytes.
be32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
# Overwrites bytes of file $1 at offset $2 with the printf format $3.
patch_bytes() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
offset_of() { LC_ALL=C grep -obUaP "$2" "$1" | head -n 1 | cut -d: -f1; }
# Headers that claim huge images: a small JPEG whose frame says 1024x65500, an RLE
# BMP of 64 bytes saying 1024x65535, a PNG saying 16383x32768 (IHDR, an empty IDAT
# and IEND; the check never reaches the CRCs).
convert -size 1024x16 xc:gray $v/huge.jpg
patch_bytes $v/huge.jpg $(($(offset_of $v/huge.jpg '\xff\xc0') + 5)) '\xff\xdc'
{ printf 'BM'; printf "$(le32 64)\0\0\0\0$(le32 58)$(le32 40)$(le32 1024)$(le32 65535)\x01\0\x08\0$(le32 1)"
  printf "$(le32 6)$(le32 2835)$(le32 2835)$(le32 1)$(le32 1)\0\0\xff\0\0\x01"; head -c 2 /dev/zero; } >$v/huge.bmp
png_chunk() { printf "$(be32 $2)$1"; head -c "$2" /dev/zero; printf '\0\0\0\0'; }
{ printf '\x89PNG\r\n\x1a\n'; printf "$(be32 13)IHDR$(be32 16383)$(be32 32768)\x08\x06\0\0\0\0\0\0\0"
  png_chunk IDAT 0; png_chunk IEND 0; } >$v/huge.png
# The sprite with 2048 compressed text chunks of 7000 bytes each (14 MB) after its header.
{ printf "$(be32 7000)zTXtComment\0\0"; head -c 6991 /dev/zero; printf '\0\0\0\0'; } >$v/text.chunks
for _ in 1 2 3 4 5 6 7 8 9 10 11; do cat $v/text.chunks $v/text.chunks >$v/more && mv $v/more $v/text.chunks; done
{ head -c 33 "$sprite"; cat $v/text.chunks; tail -c +34 "$sprite"; } >$v/textual.png
# A chunk type that cannot be valid right after the header.
{ head -c 33 "$sprite"; printf "$(be32 4)a1b2xxxx\0\0\0\0"; tail -c +34 "$sprite"; } >$v/badchunk.png
# Colour keys: tRNS of an RGB image, 8 and 16 bits, and of a grey one.
convert "$sprite" -background black -flatten -transparent black PNG24:$v/key24.png
convert "$sprite" -background black -flatten -depth 16 -transparent black PNG48:$v/key48.png
for d in 8 16; do
    convert "$sprite" -background black -flatten -colorspace Gray -transparent black \
        -define png:color-type=0 -define png:bit-depth=$d PNG:$v/keygrey$d.png
done
# CMYK: ImageMagick writes Adobe YCCK; without its Adobe marker the inks are unknown.
convert "$texture" -colorspace CMYK $v/cmyk.jpg
cp $v/cmyk.jpg $v/cmyk-bare.jpg
patch_bytes $v/cmyk-bare.jpg "$(offset_of $v/cmyk-bare.jpg Adobe)" 'Xdobe'
# The costliest media within the caps: progressive CMYK noise textures of 1024x4096
# at full quality (17 MB each, the decoder holding all four channels' coefficients
# at once), and 60 copies of the soundtrack (32 MB).
convert -size 1024x4096 xc: +noise Random -colorspace CMYK -quality 100 -sampling-factor 1x1 -interlace JPEG $v/big.jpg
for _ in $(seq 60); do cat "$music"; done >$v/long.mp3
# Textures that take a while to load, each well within a second.
convert -size 1024x2048 xc: +noise Random -quality 90 -interlace JPEG $v/tall.jpg
# Colour-mapped and 32-bit pictures, and metadata after the data it governs.
convert "$texture" -colors 16 PNG8:$v/indexed.png
convert "$sprite" -channel A -fx 'a*0.6' +channel -define png:color-type=3 PNG8:$v/sprite-translucent8.png
convert "$texture" rgb:- | bmp_from_rgb $v/texture32.bmp 1024 512 32 0 40
convert "$sprite" -background black -flatten rgb:- | bmp_from_rgb $v/sprite32.bmp 244 218 32 0 40
convert "$sprite" -background black -flatten rgb:- | bmp_from_rgb $v/sprite32-fields.bmp 244 218 32 3 40 0xFF0000 0xFF00 0xFF
convert "$sprite" -background black -flatten rgb:- | bmp_from_rgb $v/sprite-png.bmp 244 218 32 5 40
convert "$sprite" -background black -flatten rgb:- | bmp_from_rgb $v/sprite-unknown.bmp 244 218 32 9 40
png_move_chunk $v/sprite8.png $v/trns-late.png tRNS end
png_move_chunk $v/sprite8.png $v/trns-twice.png tRNS twice
cp $v/cmyk.jpg $v/cmyk-late.jpg
perl -e 'local $/; my $j = <STDIN>; $j =~ s/(\xff\xee..Adobe.{7})//s or die "no Adobe marker";
         substr($j, -2, 0) = $1; print $j' <$v/cmyk.jpg >$v/cmyk-late.jpg
# Decoders that would run on: image data going on far past the picture (4 MB).
png_runon $v/runon.png 1024 512 4000000
png_runon $v/runon-1x1.png 1 1 4000000
bmp_rle_runon $v/runon.bmp 1024 512 4000000
# MPEG-2 layer II mono frames of silence at 64 kbit/s: 22050 Hz (417 bytes) and
# 16000 Hz (576 bytes). On a 44100 or 48000 Hz device each frame outgrows the
# player's buffer once converted.
perl -e 'print(("\xff\xf5\x80\xc0" . "\0" x 413) x 300)' >$v/layer2-22k.mp3
perl -e 'print(("\xff\xf5\x88\xc0" . "\0" x 572) x 300)' >$v/layer2-16k.mp3

textures=(alumin1.jpg alumin2.jpg alumin3.jpg alumin4.jpg)
img=data/images
# name | how the fresh copy of data/ is spoiled | how the program is started | outcome
# Every texture slot takes the same path: each fault once, the slots in turn.
texture_faults=(
    "missing|rm \$f|cannot load image"
    "empty|: >\$f|cannot load image"
    "noise|cp $v/noise \$f|cannot load image: not a JPEG, PNG or BMP file"
    "text|cp $v/text \$f|cannot load image: not a JPEG, PNG or BMP file"
    "a GIF|cp $v/texture.gif \$f|cannot load image: not a JPEG, PNG or BMP file"
    "511 high|cp $v/short.jpg \$f|texture is 1024x511 pixels"
    "1000 wide|cp $v/narrow.jpg \$f|texture is 1000x512 pixels"
    "the sprite|cp $sprite \$f|texture is"
    "a FIFO|rm \$f; mkfifo \$f|cannot load image: not a regular file but a FIFO"
)
cases=()
for i in "${!texture_faults[@]}"; do
    IFS='|' read -r fault spoil message <<<"${texture_faults[$i]}"
    t=${textures[i % ${#textures[@]}]}
    cases+=("$t $fault|f=$img/$t; $spoil|plain|fault $t $message")
done
cases+=(
    # Decodable textures in other forms: a cut JPEG decodes with grey rows in place
    # of the missing ones; a PNG is read by its content, whatever the name; 8-bit
    # images follow the grey rule (a paletted one shows its indices as grey levels,
    # still 1024 wide); 16-bit channels are narrowed to 8 with their real colours.
    "alumin1.jpg cut short|cp $v/cut.jpg $img/alumin1.jpg|plain|runs"
    "alumin2.jpg a PNG|cp $v/texture.png $img/alumin2.jpg|plain|runs"
    "alumin3.jpg grey JPEG|cp $v/grey.jpg $img/alumin3.jpg|plain|runs"
    "alumin4.jpg paletted PNG|cp $v/palette.png $img/alumin4.jpg|plain|runs"
    "alumin1.jpg 16-bit PNG|cp $v/deep.png $img/alumin1.jpg|plain|runs"
    "alumin2.jpg 8-bit grey PNG|cp $v/grey8.png $img/alumin2.jpg|plain|runs"
    "alumin3.jpg CMYK (Adobe YCCK)|cp $v/cmyk.jpg $img/alumin3.jpg|plain|runs"
    "alumin3.jpg CMYK without its Adobe marker|cp $v/cmyk-bare.jpg $img/alumin3.jpg|plain|fault alumin3.jpg cannot load image: four-channel JPEG without an Adobe marker"
    "alumin1.jpg declaring 1024x65500|cp $v/huge.jpg $img/alumin1.jpg|plain|fault alumin1.jpg texture is 1024x65500 pixels"
    "alumin2.jpg an RLE BMP declaring 1024x65535|cp $v/huge.bmp $img/alumin2.jpg|plain|fault alumin2.jpg texture is 1024x65535 pixels"
    "alumin3.jpg a directory|rm $img/alumin3.jpg; mkdir $img/alumin3.jpg|plain|fault alumin3.jpg cannot load image: not a regular file but a directory"
    "alumin4.jpg /dev/zero|ln -sf /dev/zero $img/alumin4.jpg|plain|fault alumin4.jpg cannot load image: not a regular file but a character device"
    "alumin1.jpg of 40 MB|truncate -s 40M $img/alumin1.jpg|plain|fault alumin1.jpg cannot load image: file of more than 33554432 bytes"
    # Colour-mapped pictures in their palette's colours, 32-bit BMPs opaque.
    "alumin2.jpg a 16-colour PNG|cp $v/indexed.png $img/alumin2.jpg|plain|runs"
    "alumin1.jpg a 32-bit BMP (B G R 0)|cp $v/texture32.bmp $img/alumin1.jpg|plain|runs"
    "alumin4.jpg CMYK with its Adobe marker after the scan|cp $v/cmyk-late.jpg $img/alumin4.jpg|plain|fault alumin4.jpg cannot load image: four-channel JPEG without an Adobe marker"
    "alumin3.jpg a PNG whose image data runs on (4 MB)|cp $v/runon.png $img/alumin3.jpg|plain|fault alumin3.jpg cannot load image: PNG file of 3999993 bytes of image data, more than the 2359902 its 1024x512 pixels can need"
    "alumin2.jpg an RLE8 BMP whose runs go on (4 MB)|cp $v/runon.bmp $img/alumin2.jpg|plain|fault alumin2.jpg cannot load image: BMP file whose run-length data writes more than the 524800 pixels"
    "the costliest textures under a 120 MB memory limit|for t in ${textures[*]}; do cp $v/big.jpg $img/\$t; done|memory-limited|faults"
    "the largest textures and music within the caps|for t in ${textures[*]}; do cp $v/big.jpg $img/\$t; done; cp $v/long.mp3 data/music/hollowmere2.mp3|plain|runs"

    "sprite missing|rm $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image"
    "sprite empty|: >$img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image"
    "sprite cut short|cp $v/cut.png $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: damaged PNG file"
    "sprite noise|cp $v/noise $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: not a JPEG, PNG or BMP file"
    "sprite a GIF|cp $v/sprite.gif $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: not a JPEG, PNG or BMP file"
    "sprite 245 wide|cp $v/wide.png $img/tumblewisp2.png|plain|fault tumblewisp2.png sprite is 245x218 pixels"
    "sprite 219 high|cp $v/tall.png $img/tumblewisp2.png|plain|fault tumblewisp2.png sprite is 244x219 pixels"
    "sprite a texture|cp $texture $img/tumblewisp2.png|plain|fault tumblewisp2.png sprite is 1024x512 pixels"
    # A JPEG sprite has no alpha: it draws as an opaque box. A paletted one draws in
    # its palette's colours with their alphas; a grey one follows the grey rule,
    # its level doubling as alpha (black is transparent).
    "sprite a JPEG|cp $v/sprite.jpg $img/tumblewisp2.png|plain|runs"
    "sprite paletted|cp $v/sprite8.png $img/tumblewisp2.png|plain|runs"
    "sprite 16-bit|cp $v/sprite16.png $img/tumblewisp2.png|plain|runs"
    "sprite grey with alpha|cp $v/spritegrey.png $img/tumblewisp2.png|plain|runs"
    "sprite 8-bit grey|cp $v/spritegrey8.png $img/tumblewisp2.png|plain|runs"
    "sprite paletted with translucent entries|cp $v/sprite-translucent8.png $img/tumblewisp2.png|plain|runs"
    "sprite a 32-bit BMP (B G R 0)|cp $v/sprite32.bmp $img/tumblewisp2.png|plain|runs"
    "sprite a 32-bit BMP of bit fields in a 40-byte header|cp $v/sprite32-fields.bmp $img/tumblewisp2.png|plain|runs"
    "sprite a BMP of PNG compression|cp $v/sprite-png.bmp $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: BMP file of PNG compression, which is not decoded"
    "sprite a BMP of unknown compression|cp $v/sprite-unknown.bmp $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: BMP file of unknown compression 9"
    "sprite with tRNS after its image data|cp $v/trns-late.png $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: damaged PNG file: chunk"
    "sprite with a second tRNS|cp $v/trns-twice.png $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: damaged PNG file: chunk"
    "sprite a 1x1 PNG whose image data runs on (4 MB)|cp $v/runon-1x1.png $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: PNG file of 3999993 bytes of image data, more than the 35"
    "sprite RGB colour key|cp $v/key24.png $img/tumblewisp2.png|plain|runs"
    "sprite 16-bit RGB colour key|cp $v/key48.png $img/tumblewisp2.png|plain|runs"
    "sprite grey colour key|cp $v/keygrey8.png $img/tumblewisp2.png|plain|runs"
    "sprite 16-bit grey colour key|cp $v/keygrey16.png $img/tumblewisp2.png|plain|runs"
    "sprite declaring 16383x32768|cp $v/huge.png $img/tumblewisp2.png|plain|fault tumblewisp2.png sprite is 16383x32768 pixels"
    "sprite with 2048 compressed text chunks|cp $v/textual.png $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: PNG file with more than 16384 bytes of compressed text"
    "sprite with an invalid chunk|cp $v/badchunk.png $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: damaged PNG file: chunk 1 at byte 33 has no valid type"
    "sprite padded to 2000 MB|head -c 33 $sprite >$img/tumblewisp2.png; truncate -s 2000M $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: file of more than 33554432 bytes"
    "sprite a FIFO|rm $img/tumblewisp2.png; mkfifo $img/tumblewisp2.png|plain|fault tumblewisp2.png cannot load image: not a regular file but a FIFO"

    # The soundtrack's frames are walked before the player sees it: whatever is
    # no single MP3 stream is named, and the demo runs silently.
    "music missing|rm data/music/hollowmere2.mp3|plain|runs no sound: cannot load ./data/music/hollowmere2.mp3: No such file"
    "music empty|: >data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: empty file"
    "music cut short|cp $v/cut.mp3 data/music/hollowmere2.mp3|plain|runs"
    "music a slice from its middle|cp $v/noise data/music/hollowmere2.mp3|plain|runs"
    "music with ID3v2 and ID3v1 tags|cp $v/tagged.mp3 data/music/hollowmere2.mp3|plain|runs"
    "music noise|cp $v/noise2 data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: no MPEG audio frame"
    "music a JPEG|cp $texture data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: no MPEG audio frame"
    "music a broken WAV|cp $v/not.wav data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: no MPEG audio frame"
    "music a WAV|cp $v/full.wav data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: no MPEG audio frame"
    "music of zeros|cp $v/zeros data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: no MPEG audio frame"
    "music joined behind an 8 kHz frame|cp $v/joined8k.mp3 data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: sample rate changes from 8000 to 22050 Hz at byte 72"
    "music joined behind a mono frame|cp $v/joinedmono.mp3 data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: channel mode changes from mono to stereo at byte 208"
    "music /dev/zero|ln -sf /dev/zero data/music/hollowmere2.mp3|plain|runs no sound: cannot load ./data/music/hollowmere2.mp3: not a regular file but a character device"
    "music a FIFO|rm data/music/hollowmere2.mp3; mkfifo data/music/hollowmere2.mp3|plain|runs no sound: cannot load ./data/music/hollowmere2.mp3: not a regular file but a FIFO"
    "music an 8 kHz MPEG-2.5 stream|for _ in \$(seq 300); do head -c 72 $v/joined8k.mp3; done >data/music/hollowmere2.mp3|plain|runs no sound: ./data/music/hollowmere2.mp3: MPEG-2.5 audio (8000 Hz)"
    "music of 40 MB|truncate -s 40M data/music/hollowmere2.mp3|plain|runs no sound: cannot load ./data/music/hollowmere2.mp3: file of more than 33554432 bytes"
    # The device the player really got: ours converts for 44.1 and 48 kHz within
    # the player's buffer, mono layer II at 22050 or 16000 Hz does not.
    "music on a 48000 Hz device|:|device-48000|runs"
    "music on a 44100 Hz device|:|device-44100|runs"
    "music layer II mono 22050 Hz on a 48000 Hz device|cp $v/layer2-22k.mp3 data/music/hollowmere2.mp3|device-48000|runs no sound: ./data/music/hollowmere2.mp3: each frame of MPEG-2 layer II, mono, 22050 Hz takes 10032 bytes to convert for the 48000 Hz stereo device"
    "music layer II mono 22050 Hz on a 44100 Hz device|cp $v/layer2-22k.mp3 data/music/hollowmere2.mp3|device-44100|runs no sound: ./data/music/hollowmere2.mp3: each frame of MPEG-2 layer II, mono, 22050 Hz takes 9216 bytes"
    "music layer II mono 16000 Hz on a 48000 Hz device|cp $v/layer2-16k.mp3 data/music/hollowmere2.mp3|device-48000|runs no sound: ./data/music/hollowmere2.mp3: each frame of MPEG-2 layer II, mono, 16000 Hz takes"
    "music layer II mono 22050 Hz on the device asked for|cp $v/layer2-22k.mp3 data/music/hollowmere2.mp3|plain|runs"

    "no display|:|no-display|novideo"
    "no sound device|:|no-audio|runs no sound: cannot open the audio device"
    "no data folder|rm -r data|plain|nodata"
    "arguments of all kinds|:|arguments|runs"
    "standard input closed|:|stdin-closed|runs"
    "standard output closed|:|stdout-closed|runs"
    "standard output closed on a real display|:|stdout-closed-x11|runs"
    "standard error closed, bad sprite|rm $img/tumblewisp2.png|stderr-closed|fault"
    "report reader gone|:|reader-gone|runs"
    "SIGINT while running|:|sigint|runs"
    "SIGHUP while running (a closed terminal)|:|sighup|runs"
    "SIGALRM from elsewhere while running|:|sigalrm|runs"
    # The drawing thread count from the environment: a bad one is named and ignored.
    "ORVANE_THREADS not a number|:|threads-two|runs ORVANE_THREADS=\"two\" ignored: not a positive whole number"
    "ORVANE_THREADS of 1|:|threads-one|runs"
    "SIGTERM while loading large textures|for t in ${textures[*]}; do cp $v/tall.jpg $img/\$t; done|signal-loading|runs"
)

# Under the sanitizers memory is theirs to count.
measure_memory=1
# Not grep -q: stopping early would break ldd's pipe, and under pipefail a
# sanitizer build would go unrecognised.
ldd "$program" | grep 'lib[at]san' >/dev/null && measure_memory=
# Starts the program as the case says, under GNU time for its peak memory; sets
# PID to the program's own process.
start() {
    local headless=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
    local timed=(/usr/bin/time -f '%M' -o stats.txt "$program")
    case $1 in
    plain | sig* | signal-loading) "${headless[@]}" "${timed[@]}" >out.txt 2>err.txt & ;;
    device-*)
        # The preload library wants to come after a sanitizer's runtime.
        "${headless[@]}" ORVANE_SDL_AUDIO_RATE="${1#device-}" \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
            /usr/bin/time -f '%M' -o stats.txt env LD_PRELOAD="$recorder" "$program" >out.txt 2>err.txt &
        ;;
    threads-two) "${headless[@]}" ORVANE_THREADS=two "${timed[@]}" >out.txt 2>err.txt & ;;
    threads-one) "${headless[@]}" ORVANE_THREADS=1 "${timed[@]}" >out.txt 2>err.txt & ;;
    memory-limited) (ulimit -v 120000 && exec "${headless[@]}" "${timed[@]}") >out.txt 2>err.txt & ;;
    no-display) env -u DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "${timed[@]}" >out.txt 2>err.txt & ;;
    no-audio) env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuchdriver "${timed[@]}" >out.txt 2>err.txt & ;;
    arguments) "${headless[@]}" "${timed[@]}" --help -f "" "two words" $'\n' -- 12 data >out.txt 2>err.txt & ;;
    stdin-closed) "${headless[@]}" "${timed[@]}" <&- >out.txt 2>err.txt & ;;
    stdout-closed) "${headless[@]}" "${timed[@]}" >&- 2>err.txt & ;;
    stdout-closed-x11) env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "${timed[@]}" >&- 2>err.txt & ;;
    stderr-closed) "${headless[@]}" "${timed[@]}" >out.txt 2>&- & ;;
    reader-gone) "${headless[@]}" "${timed[@]}" > >(exec true) 2>err.txt & ;;
    esac
    TIMER=$!
    PID=
    local deadline=$((SECONDS + 10))
    while [ -z "$PID" ] && [ $SECONDS -lt $deadline ]; do
        # By name: a process substitution may be time's child too.
        PID=$(pgrep -n -P "$TIMER" -x "$(basename "$program" | cut -c 1-15)" || true)
        [ -n "$PID" ] || { kill -0 "$TIMER" 2>/dev/null || break; sleep 0.01; }
    done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

ran=0
two_lines=$'Loading the images..\nSomething went wrong with image loading'
for entry in "${cases[@]}"; do
    IFS='|' read -r name spoil how outcome <<<"$entry"
    # BAD_INPUT_CASES=REGEX runs only the cases whose names match.
    [[ $name =~ ${BAD_INPUT_CASES:-.} ]] || continue
    # A sanitizer reserves more address space than any such limit allows.
    [ "$how" != memory-limited ] || [ -n "$measure_memory" ] || { echo "skipped under a sanitizer: $name"; continue; }
    ran=$((ran + 1))
    rm -rf data out.txt err.txt stats.txt
    cp -r pristine data
    eval "$spoil"
    : >out.txt
    : >err.txt
    began=$(now_ms)
    start "$how"
    kind=${outcome%% *} detail=${outcome#* }
    [ "$detail" = "$outcome" ] && detail=
    stopped=
    if [ "$kind" = runs ]; then
        # Running: the first frame-count report, or two seconds where output is not
        # kept; loading: its first line.
        if [ "$how" = stdout-closed ] || [ "$how" = stdout-closed-x11 ] || [ "$how" = reader-gone ]; then
            sleep 2
        elif [ "$how" = signal-loading ]; then
            wait_for_lines out.txt 1 30 "$TIMER"
        else
            wait_for_lines out.txt 2 30 "$TIMER"
        fi
        [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null || fail "$name: ended by itself: $(cat err.txt)"
        stopped=$(now_ms)
        case $how in
        sigint) kill -INT "$PID" ;;
        sighup) kill -HUP "$PID" ;;
        sigalrm) kill -ALRM "$PID" ;;
        *) kill -TERM "$PID" ;;
        esac
    fi
    wait_for_exit "$TIMER" 30
    ended=$(now_ms)
    peak=$(grep -E '^[0-9]+$' stats.txt | tail -n 1)
    # Times are reported, not judged (a loaded machine may be slow); a stop
    # signal left unanswered for seconds is a fault whatever the load.
    if [ -n "$stopped" ]; then
        [ $((ended - stopped)) -le 5000 ] || fail "$name: ended $((ended - stopped)) ms after its stop signal"
        timing="stopped in $((ended - stopped)) ms"
    else
        timing="ended in $((ended - began)) ms"
    fi
    if [ -n "$measure_memory" ]; then
        [ "$peak" -lt $((256 * 1024)) ] || fail "$name: peak memory $((peak / 1024)) MB"
    fi
    ours=$(grep -E '^(\./data/|no sound:|cannot |ORVANE_THREADS)' err.txt || true)
    count=$(printf '%s' "$ours" | grep -c . || true)
    ! grep -qE 'Sanitizer|runtime error' err.txt || fail "$name: sanitizer report: $(cat err.txt)"
    case $kind in
    runs)
        [ "$STATUS" = 0 ] || fail "$name: exit status $STATUS, expected 0; stderr: $(cat err.txt)"
        if [ "$how" = signal-loading ]; then
            # Stopped between two files: no frame, and no failure line either.
            [ "$(cat out.txt)" = "Loading the images.." ] || fail "$name: standard output was: $(cat out.txt)"
        elif [ -s out.txt ]; then
            check_report_lines out.txt 1
        fi
        if [ -z "$detail" ]; then
            [ "$count" = 0 ] || fail "$name: expected no line of ours on stderr, got: $ours"
        else
            [ "$count" = 1 ] && [[ $ours == "$detail"* ]] || fail "$name: expected one line '$detail...', got: $ours"
        fi
        ;;
    fault)
        [ "$STATUS" = 1 ] || fail "$name: exit status $STATUS, expected 1; stderr: $(cat err.txt)"
        [ "$(cat out.txt)" = "$two_lines" ] || fail "$name: standard output was: $(cat out.txt)"
        if [ -n "$detail" ]; then
            file=${detail%% *} text=${detail#* }
            [ "$count" = 1 ] && [[ $ours == "./data/images/$file: $text"* ]] ||
                fail "$name: expected one line './data/images/$file: $text...', got: $ours"
        fi
        ;;
    novideo)
        [ "$STATUS" = 1 ] || fail "$name: exit status $STATUS, expected 1"
        [ ! -s out.txt ] || fail "$name: standard output was: $(cat out.txt)"
        [ "$count" = 1 ] && [[ $ours == "cannot initialise SDL video: "* ]] ||
            fail "$name: expected one line naming video, got: $ours"
        ;;
    faults)
        [ "$STATUS" = 1 ] || fail "$name: exit status $STATUS, expected 1; stderr: $(cat err.txt)"
        [ "$(cat out.txt)" = "$two_lines" ] || fail "$name: standard output was: $(cat out.txt)"
        [ "$count" -ge 1 ] && ! printf '%s\n' "$ours" | grep -vqE '^\./data/images/[^:]+: cannot load image: ' ||
            fail "$name: expected lines naming image files, got: $ours"
        ;;
    nodata)
        [ "$STATUS" = 1 ] || fail "$name: exit status $STATUS, expected 1"
        [ "$(cat out.txt)" = "$two_lines" ] || fail "$name: standard output was: $(cat out.txt)"
        [ "$count" = 6 ] || fail "$name: expected six lines of ours, got: $ours"
        ;;
    esac
    echo "ok: $name -> $outcome (status $STATUS; peak $((peak / 1024)) MB; $timing)${ours:+; stderr: ${ours//$'\n'/ | }}"
done
echo "PASS: $ran bad inputs, each with its stated outcome"
