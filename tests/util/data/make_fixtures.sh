#!/bin/sh
# Remakes the picture fixtures with ImageMagick. animated.gif: four frames on a 40x30 screen
# with a white background entry; red full frame (delay 3, kept), blue 10x10 at 5,5 (delay 20,
# restore to background), lime 10x10 at 20,10 (delay 10, restore previous), yellow 8x8 at
# 30,20 (delay 7, kept).
set -e
cd "$(dirname "$0")"
convert \
  -size 40x30 -page 40x30+0+0 -dispose None -delay 3 xc:red -fill white -draw "point 39,29" \
  -size 10x10 -page +5+5 -dispose Background -delay 20 xc:blue \
  -size 10x10 -page +20+10 -dispose Previous -delay 10 xc:lime \
  -size 8x8 -page +30+20 -dispose None -delay 7 xc:yellow \
  -background white -loop 0 animated.gif
convert -size 24x16 xc:"#3366cc" still.gif
convert -size 24x16 xc:"#cc6633" BMP3:still.bmp
convert -size 16x16 xc:"#00a000" -fill "#ffff00" -draw "rectangle 4,4 11,11" icon.ico
