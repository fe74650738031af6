#!/bin/sh
# Draws the two 32x32 pictures at the left of the site dialogs' frames (ImageMagick), on the
# component's dialog background: a globe for the site, a key for its login. Run from anywhere;
# writes autologin/res/site_frame.bmp and autologin/res/login_frame.bmp.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/autologin/res"
bg='rgb(240,239,239)'

convert -size 32x32 "xc:$bg" \
  -fill 'rgb(86,140,214)' -stroke 'rgb(38,84,150)' -strokewidth 1.5 -draw 'circle 16,16 16,3' \
  -fill none -stroke 'rgb(232,240,252)' -strokewidth 1.2 \
  -draw 'ellipse 16,16 5,12.5 0,360' -draw 'line 16,3.5 16,28.5' \
  -draw 'line 3.5,16 28.5,16' -draw 'path "M 6,9.5 Q 16,12.5 26,9.5"' -draw 'path "M 6,22.5 Q 16,19.5 26,22.5"' \
  -fill 'rgb(96,176,96)' -stroke none -draw 'polygon 8,12 12,10 14,14 11,18 8,16' \
  -draw 'polygon 19,18 24,17 25,21 21,25 19,22' \
  -type TrueColor BMP3:"$out/site_frame.bmp"

convert -size 32x32 "xc:$bg" \
  -fill 'rgb(236,190,70)' -stroke 'rgb(150,108,20)' -strokewidth 1.5 \
  -draw 'circle 10,12 10,4' \
  -draw 'polygon 15,14 29,25 29,28 26,28 24,26 22,26 22,24 20,24 20,22 13,17' \
  -fill "$bg" -stroke 'rgb(150,108,20)' -strokewidth 1 -draw 'circle 8.5,10.5 8.5,7.5' \
  -type TrueColor BMP3:"$out/login_frame.bmp"
